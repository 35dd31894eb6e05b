/*
 * Loads the built VST3 and LV2 bundles through JUCE's format manager, and reads or rewrites the
 * product's XML document inside a state blob that JUCE's VST3 hosting saved. The constructor
 * prepares everything else: it points HOME and LV2_PATH at a temporary folder holding a copy of
 * the LV2 bundle, and registers VST3 as format 0 and LV2 as format 1, which describe relies on.
 * load goes through describe, and both report failures into the running test. The state helpers
 * decode the blob's IComponent text from base64, read the document's length from its header, and
 * splice a new document in front of the bytes that follow it.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarn::hosttest
{

namespace
{
    /** The .vst3 bundle folder that holds the built binary. */
    juce::File vst3Bundle()
    {
        // The VST3 bundle layout keeps the binary in Contents/<architecture>/, so two parents up
        // is the .vst3 folder.
        return juce::File (TARN_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    }
} // namespace

PluginHost::PluginHost()
{
    // JUCE's LV2 hosting finds bundles only in the standard folders, so give
    // this process a home of its own with the bundle in ~/.lv2.
    lv2Home = juce::File::createTempFile ("tarn-host-home");
    lv2Home.createDirectory();
    const juce::File bundle (TARN_LV2_BUNDLE);
    bundle.copyDirectoryTo (lv2Home.getChildFile (".lv2").getChildFile (bundle.getFileName()));
    // setenv changes the environment of the whole process, so every later format scan sees the
    // temporary home.
    setenv ("HOME", lv2Home.getFullPathName().toRawUTF8(), 1);
    setenv ("LV2_PATH", lv2Home.getChildFile (".lv2").getFullPathName().toRawUTF8(), 1);

    // Order matters: describe picks VST3 as format 0 and LV2 as format 1.
    formats.addFormat (new juce::VST3PluginFormat());
    formats.addFormat (new juce::LV2PluginFormat());
}

PluginHost::~PluginHost()
{
    lv2Home.deleteRecursively();
}

juce::String PluginHost::nameOf (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

juce::PluginDescription PluginHost::describe (Format format)
{
    juce::OwnedArray<juce::PluginDescription> found;
    auto* pluginFormat = formats.getFormat (format == Format::vst3 ? 0 : 1);
    // VST3 is found by its bundle path, LV2 by its URI.
    pluginFormat->findAllTypesForFile (found, format == Format::vst3 ? vst3Bundle().getFullPathName()
                                                                     : juce::String (TARN_LV2_URI));
    if (found.isEmpty())
    {
        ADD_FAILURE() << "the " << nameOf (format) << " bundle was not found";
        return {};
    }

    return *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load (Format format, double sampleRate, int blockSize)
{
    const auto description = describe (format);
    juce::String error;
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "the " << nameOf (format) << " instance did not load: " << error;

    return instance;
}

} // namespace tarn::hosttest

namespace tarn::hosttest
{
namespace
{
    /** The decoded "IComponent" stream of a hosted VST3 state, and the XML that holds it. */
    struct ComponentState
    {
        std::unique_ptr<juce::XmlElement> head;
        juce::MemoryBlock stream;
    };

    ComponentState componentStateOf (const juce::MemoryBlock& hostedState)
    {
        ComponentState result;
        result.head = juce::AudioProcessor::getXmlFromBinary (hostedState.getData(),
                                                              static_cast<int> (hostedState.getSize()));
        if (result.head == nullptr)
            return result;

        if (auto* component = result.head->getChildByName ("IComponent"))
            result.stream.fromBase64Encoding (component->getAllSubText());

        return result;
    }

    /** Bytes taken by our wrapped document at the start of the stream. */
    size_t productLength (const juce::MemoryBlock& stream)
    {
        // Too short to hold the header, so no document bytes are counted.
        if (stream.getSize() < 9)
            return 0;
        // With the marker, a 32-bit little-endian count follows it. Without the marker the count
        // is 0, and the length below becomes 9, or the stream size if that is smaller. For
        // example, a count of 100 in a 500-byte stream gives 109.
        const auto count =
            juce::ByteOrder::littleEndianInt (stream.getData()) == 0x21324356u
                ? juce::ByteOrder::littleEndianInt (static_cast<const char*> (stream.getData()) + 4)
                : 0u;
        return std::min (stream.getSize(), static_cast<size_t> (count) + 9);
    }
} // namespace

std::unique_ptr<juce::XmlElement> productDocumentOf (const juce::MemoryBlock& hostedState)
{
    const auto state = componentStateOf (hostedState);
    const auto length = productLength (state.stream);
    // Only the document's own bytes are parsed; the wrapper's data after them is left out.
    return juce::AudioProcessor::getXmlFromBinary (state.stream.getData(), static_cast<int> (length));
}

juce::MemoryBlock withProductDocument (const juce::MemoryBlock& hostedState, const juce::XmlElement& document)
{
    auto state = componentStateOf (hostedState);
    if (state.head == nullptr)
        return {};

    juce::MemoryBlock product;
    juce::AudioProcessor::copyXmlToBinary (document, product);

    const auto oldLength = productLength (state.stream);
    // Appends everything past the old document's length. When that length is 0, this is the whole
    // old stream.
    product.append (static_cast<const char*> (state.stream.getData()) + oldLength,
                    state.stream.getSize() - oldLength);

    if (auto* component = state.head->getChildByName ("IComponent"))
    {
        // Clearing first stops the new base64 from landing beside the old text.
        component->deleteAllTextElements();
        component->addTextElement (product.toBase64Encoding());
    }

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*state.head, result);
    return result;
}

} // namespace tarn::hosttest
