#pragma once

// Reference renders: the product's output taken before its engines were made
// faster, kept as files under tests/dsp/reference/, and the check every later
// build must pass on them: every sample within 1e-6 (-120 dBFS) of the
// reference. Each file carries a fingerprint of its samples, and the tests pin
// that fingerprint too, so a damaged or silently replaced file fails loudly.
//
// Writing: with TARN_WRITE_REFERENCES set to a folder, the tests write their
// renders there instead of comparing them, and print each file's fingerprint
// for the tables in the tests. Only ever do that from code whose sound is the
// reference.

#include "tests/support/Fingerprint.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace tarn::test::reference
{
/** Largest difference allowed between a render and its reference, per sample. */
inline constexpr float kTolerance = 1.0e-6f;

/** File layout, little-endian: the magic, channel count, frame count, the
    FNV-1a fingerprint of the samples' bits, then the samples of each channel
    in turn as float32. */
inline constexpr char kMagic[8] = {'T', 'Z', 'R', 'E', 'F', '0', '0', '1'};
inline constexpr int kHeaderBytes = 8 + 4 + 4 + 8;

/** The folder the tests write to instead of comparing, or none. */
inline std::optional<juce::File> writeFolder()
{
    if (const auto* path = std::getenv ("TARN_WRITE_REFERENCES"); path != nullptr && *path != 0)
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    return std::nullopt;
}

/** The reference folder of the source tree. The test programs run in the
    build folder, which lies in the source tree (build, build-asan, ...), so the
    folder is looked for from there and from the program's own folder upwards. */
inline juce::File folder()
{
    const auto lookUpFrom = [] (juce::File dir) -> std::optional<juce::File>
    {
        for (int depth = 0; depth < 6 && dir.exists(); ++depth, dir = dir.getParentDirectory())
        {
            const auto candidate = dir.getChildFile ("tests/dsp/reference");
            if (candidate.isDirectory())
                return candidate;
        }
        return std::nullopt;
    };

    if (auto f = lookUpFrom (juce::File::getCurrentWorkingDirectory()))
        return *f;
    if (auto f = lookUpFrom (juce::File::getSpecialLocation (juce::File::currentExecutableFile)))
        return *f;
    return {};
}

/** The file of one named render. */
inline juce::File fileFor (const juce::File& dir, const std::string& name)
{
    return dir.getChildFile (juce::String (name) + ".f32");
}

/** Writes a render; false when the file could not be written. */
inline bool write (const juce::File& file, const juce::AudioBuffer<float>& render)
{
    juce::MemoryOutputStream out;
    out.write (kMagic, sizeof (kMagic));
    out.writeInt (render.getNumChannels());
    out.writeInt (render.getNumSamples());
    out.writeInt64 ((juce::int64) fingerprint (render));
    for (int ch = 0; ch < render.getNumChannels(); ++ch)
        for (int i = 0; i < render.getNumSamples(); ++i)
            out.writeFloat (render.getSample (ch, i));

    file.getParentDirectory().createDirectory();
    return file.replaceWithData (out.getData(), out.getDataSize());
}

/** Reads a render and checks it against the fingerprint in its header. */
inline std::optional<juce::AudioBuffer<float>> read (const juce::File& file, std::string& error)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData (data) || data.getSize() < (size_t) kHeaderBytes)
    {
        error = "cannot read " + file.getFullPathName().toStdString();
        return std::nullopt;
    }

    juce::MemoryInputStream in (data, false);
    char magic[sizeof (kMagic)];
    in.read (magic, sizeof (magic));
    const int channels = in.readInt();
    const int frames = in.readInt();
    const auto stored = (uint64_t) in.readInt64();

    if (std::memcmp (magic, kMagic, sizeof (kMagic)) != 0 || channels < 1 || channels > 2 || frames < 0 ||
        data.getSize() != (size_t) kHeaderBytes + sizeof (float) * (size_t) channels * (size_t) frames)
    {
        error = "malformed reference file " + file.getFullPathName().toStdString();
        return std::nullopt;
    }

    juce::AudioBuffer<float> render (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            render.setSample (ch, i, in.readFloat());

    if (fingerprint (render) != stored)
    {
        error = "damaged reference file " + file.getFullPathName().toStdString() +
                ": its samples do not match its fingerprint";
        return std::nullopt;
    }
    return render;
}

//==============================================================================
/** Where two renders differ most. */
struct Difference
{
    float largest = 0.0f;
    int channel = 0;
    int sample = 0;
};

/** The largest absolute difference between two renders of the same size; a
    NaN anywhere counts as an infinite difference. */
inline Difference largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    Difference d;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            float diff = std::abs (a.getSample (ch, i) - b.getSample (ch, i));
            if (std::isnan (diff))
                diff = std::numeric_limits<float>::infinity();
            if (diff > d.largest)
                d = {diff, ch, i};
        }
    return d;
}

/** The largest difference seen by the checks of this test program so far. */
inline Difference& largestSeen()
{
    static Difference d;
    return d;
}

/** Compares a render with its reference file (or writes the file, in writing
    mode). The file's fingerprint must be the pinned one: the reference is the
    product's sound as it was, not whatever was written last. */
inline ::testing::AssertionResult
matchesReference (const std::string& name, const juce::AudioBuffer<float>& render, uint64_t pinnedFingerprint)
{
    if (const auto out = writeFolder())
    {
        const auto file = fileFor (*out, name);
        if (!write (file, render))
            return ::testing::AssertionFailure() << "cannot write " << file.getFullPathName();
        std::cout << "reference " << name << " 0x" << std::hex << fingerprint (render) << std::dec << "\n";
        return ::testing::AssertionSuccess();
    }

    const auto dir = folder();
    if (!dir.isDirectory())
        return ::testing::AssertionFailure() << "no tests/dsp/reference folder above "
                                             << juce::File::getCurrentWorkingDirectory().getFullPathName();

    std::string error;
    const auto reference = read (fileFor (dir, name), error);
    if (!reference)
        return ::testing::AssertionFailure() << error;

    if (fingerprint (*reference) != pinnedFingerprint)
        return ::testing::AssertionFailure() << name << ": the reference file is not the pinned render (0x"
                                             << std::hex << fingerprint (*reference) << ")";

    if (reference->getNumChannels() != render.getNumChannels() ||
        reference->getNumSamples() != render.getNumSamples())
        return ::testing::AssertionFailure()
               << name << ": the render has " << render.getNumChannels() << " x " << render.getNumSamples()
               << " samples, the reference " << reference->getNumChannels() << " x "
               << reference->getNumSamples();

    const auto d = largestDifference (render, *reference);
    ::testing::Test::RecordProperty (name + " largest difference",
                                     juce::String (d.largest, 3, true).toStdString());
    if (d.largest > largestSeen().largest)
        largestSeen() = d;

    if (!(d.largest <= kTolerance))
        return ::testing::AssertionFailure()
               << name << ": channel " << d.channel << " sample " << d.sample << " differs by " << d.largest
               << " (render " << render.getSample (d.channel, d.sample) << ", reference "
               << reference->getSample (d.channel, d.sample) << ")";

    return ::testing::AssertionSuccess() << name << ": largest difference " << d.largest;
}
} // namespace tarn::test::reference
