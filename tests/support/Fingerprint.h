#pragma once

// A fingerprint of a render or of saved bytes: 64-bit FNV-1a over the bits.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>

namespace tarn::test
{

/** 64-bit FNV-1a over bytes, continued from a running hash. */
inline uint64_t fnv1a (const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

/** The bits of every sample of every channel, in channel order. */
inline uint64_t fingerprint (const juce::AudioBuffer<float>& b)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        hash = fnv1a (b.getReadPointer (ch), sizeof (float) * static_cast<size_t> (b.getNumSamples()), hash);
    return hash;
}

} // namespace tarn::test
