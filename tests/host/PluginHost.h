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
    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate = 48000.0,
                                                     int blockSize = 512);

    /** The description the format reports for the bundle. */
    juce::PluginDescription describe (Format format);

    /** The name a format gives to the product's parameters in host order. */
    static juce::String nameOf (Format format);

private:
    juce::AudioPluginFormatManager formats;
    juce::File lv2Home;
};

} // namespace tarn::hosttest

namespace tarn::hosttest
{

/** The product's own state document inside a state blob that JUCE's VST3
    hosting saved (its "IComponent" stream starts with our wrapped document). */
std::unique_ptr<juce::XmlElement> productDocumentOf (const juce::MemoryBlock& hostedState);

/** A copy of a hosted VST3 state blob whose product document is replaced by
    the given one; the wrapper's own data after it is kept. */
juce::MemoryBlock withProductDocument (const juce::MemoryBlock& hostedState,
                                       const juce::XmlElement& document);

} // namespace tarn::hosttest
