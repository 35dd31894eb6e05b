#include "plugin/PluginEditor.h"

#include "plugin/PluginProcessor.h"

TarnZividerAudioProcessorEditor::TarnZividerAudioProcessorEditor (TarnZividerAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
{
    setSize (540, 430);
    startTimerHz (10);
}

TarnZividerAudioProcessorEditor::~TarnZividerAudioProcessorEditor() = default;

void TarnZividerAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171a));
    g.setColour (juce::Colour (0xffe8e4dc));
    g.setFont (18.0f);

    const auto isBus = processor.getMode() == tarn::group::Role::Bus;
    const auto name = processor.getDisplayName();
    const auto text = juce::String ("Tarn Zivider - ") + (isBus ? "Bus" : "Channel") + " - Console " +
                      juce::String (processor.getGroup() + 1) +
                      (name.isNotEmpty() ? " - " + name : juce::String());

    g.drawFittedText (text, getLocalBounds().reduced (20), juce::Justification::centred, 2);
}

void TarnZividerAudioProcessorEditor::timerCallback()
{
    const auto version = processor.stateVersion.load();

    if (version != seenVersion)
    {
        seenVersion = version;
        repaint();
    }
}
