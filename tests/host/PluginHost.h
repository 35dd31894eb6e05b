#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tarn::hosttest
{

/** The plug-in formats a Linux host can load the product in. */
enum class Format
{
    vst3,
    lv2
};

/** Loads the built bundles the way a host does, through JUCE's plug-in hosting. */
class PluginHost final
{
public:
    PluginHost();
    ~PluginHost();

    /** A new, prepared-for-nothing instance; fails the calling test when it cannot load. */
    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate = 48000.0, int blockSize = 512);

    /** The description the format reports for the bundle. */
    juce::PluginDescription describe (Format format);

    /** The name a format gives to the product's parameters in host order. */
    static juce::String nameOf (Format format);

private:
    juce::AudioPluginFormatManager formats;
    juce::File lv2Home;
};

} // namespace tarn::hosttest
