#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TarnZividerAudioProcessor;

/** The plug-in window. For now a plain panel naming the instance's mode,
    group and display name; the Channel and Bus views take its place. */
class TarnZividerAudioProcessorEditor final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit TarnZividerAudioProcessorEditor (TarnZividerAudioProcessor&);
    ~TarnZividerAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    TarnZividerAudioProcessor& processor;
    int32_t seenVersion = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnZividerAudioProcessorEditor)
};
