#include "plugin/PluginProcessor.h"

TarnZividerAudioProcessor::TarnZividerAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

TarnZividerAudioProcessor::~TarnZividerAudioProcessor() = default;

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnZividerAudioProcessor();
}
