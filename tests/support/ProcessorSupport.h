#pragma once

// Driving a processor as a host would, for the tests: parameters in their own
// units, state blocks, and the registry's names.

#include "group/Slot.h"
#include "tests/support/BusySettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace tarn::test
{

/** Sets a parameter to a value in its own units, telling the host. */
inline void setParameter (juce::AudioProcessor& p, const juce::String& id, float value)
{
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
            ranged != nullptr && ranged->paramID == id)
        {
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
            return;
        }

    jassertfalse; // no such parameter
}

/** A parameter's current value in its own units. */
inline float valueOf (juce::AudioProcessor& p, const juce::String& id)
{
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
            ranged != nullptr && ranged->paramID == id)
            return ranged->convertFrom0to1 (ranged->getValue());

    jassertfalse;
    return 0.0f;
}

/** Puts a Bus to work on every module. */
inline void setBusyBus (juce::AudioProcessor& p)
{
    for (const auto& [id, value] : kBusyBus)
        setParameter (p, id, value);
}

/** The state a host would save. */
inline juce::MemoryBlock saveState (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** Restores a saved state. */
inline void loadState (juce::AudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

/** A document text wrapped as hosts store plug-in state (empty when it does not parse). */
inline juce::MemoryBlock wrapDocument (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    if (const auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

/** A text wrapped as hosts store plug-in state, byte for byte and unparsed, with its NUL. */
inline juce::MemoryBlock wrapText (const std::string& text)
{
    juce::MemoryBlock block;
    const auto count = static_cast<juce::uint32> (text.size() + 1);
    block.append ("VC2!", 4);
    const char le[4] = {static_cast<char> (count & 0xff), static_cast<char> ((count >> 8) & 0xff),
                        static_cast<char> ((count >> 16) & 0xff), static_cast<char> ((count >> 24) & 0xff)};
    block.append (le, 4);
    block.append (text.data(), text.size());
    block.append ("", 1);
    return block;
}

/** The document inside a processor's saved state. */
inline std::unique_ptr<juce::XmlElement> documentOf (juce::AudioProcessor& p)
{
    const auto block = saveState (p);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

/** A slot's published display name. */
inline std::string nameOf (const group::Slot& slot)
{
    char buffer[group::AtomicName::kCapacity];
    slot.name.load (buffer);
    return buffer;
}

} // namespace tarn::test
