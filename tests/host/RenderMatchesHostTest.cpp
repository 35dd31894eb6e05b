// tarn-render runs the console outside any host; a host running the built VST3
// with the same settings, the same blocks and the same order (every Channel,
// then the Bus) must hear exactly the same mix.

#include <gtest/gtest.h>

#include "PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace tarn::hosttest;

namespace
{
// tarn-render's --block argument, the hosted instances and the WAV files all share this rate and
// block size, so both sides cut the audio at the same points.
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// This is not a multiple of kBlock: 58 blocks of 512 cover 29696 frames, and a last block of 304
// follows, so a short block is exercised too.
constexpr int kFrames = 30000;

/** Writes a stereo float WAV. */
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    // JUCE's FileOutputStream writes at the end of an existing file, so any old file is removed
    // first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), kRate, 2, 32, {}, 0));
    // ASSERT_NE here returns from writeWav only, not from the test.
    ASSERT_NE (writer, nullptr);
    // The writer finishes the file when it is destroyed at the end of this function, which is
    // before tarn-render runs.
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::FileInputStream (file), true));
    juce::AudioBuffer<float> b;
    // An unreadable file gives an empty buffer, which the caller's sample-count check then
    // rejects.
    if (reader == nullptr)
        return b;
    b.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&b, 0, b.getNumSamples(), 0, true, true);
    return b;
}

// The left channel carries a sine at low Hz and the right one a sine at twice that. Each also gets
// 0.3 of a sine at high Hz, its phase shifted by the channel index in radians. For example, stem
// (55, 900, 0.5) puts 55 Hz on the left and 110 Hz on the right.
juce::AudioBuffer<float> stem (double low, double high, float level)
{
    juce::AudioBuffer<float> b (2, kFrames);
    for (int i = 0; i < kFrames; ++i)
        for (int ch = 0; ch < 2; ++ch)
            b.setSample (ch, i,
                         level *
                             static_cast<float> (0.7 * std::sin (6.283185307 * low * (ch + 1) * i / kRate) +
                                                 0.3 * std::sin (6.283185307 * high * i / kRate + ch)));
    return b;
}

/** Loads a state that tarn-render saved into a hosted instance. */
void loadProductState (juce::AudioPluginInstance& instance, const juce::File& file)
{
    juce::MemoryBlock saved;
    ASSERT_TRUE (file.loadFileAsData (saved)) << file.getFullPathName();
    // tarn-render saves the bare product document as JUCE binary XML, so it is parsed here and
    // then wrapped in a hosted blob.
    const auto document =
        juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (document, nullptr);

    // The instance's current state supplies the wrapper data that goes around the document.
    juce::MemoryBlock hosted;
    instance.getStateInformation (hosted);
    const auto replaced = withProductDocument (hosted, *document);
    instance.setStateInformation (replaced.getData(), static_cast<int> (replaced.getSize()));
}
} // namespace

TEST (RenderMatchesHost, TarnRenderAndTheHostedVst3MixTheSameStemsToTheSameSamples)
{
    // createTempFile only picks an unused name; createDirectory turns it into the folder.
    const auto folder = juce::File::createTempFile ("tarn-render-host");
    ASSERT_TRUE (folder.createDirectory());
    const auto cleanUp = [&] { folder.deleteRecursively(); };

    const juce::AudioBuffer<float> stems[] = {stem (55.0, 900.0, 0.5f), stem (110.0, 2400.0, 0.3f)};
    writeWav (folder.getChildFile ("a.wav"), stems[0]);
    writeWav (folder.getChildFile ("b.wav"), stems[1]);

    const auto command =
        juce::String ("'") + TARN_RENDER_BINARY + "' '" + folder.getChildFile ("a.wav").getFullPathName() +
        "' --tone 70 --comp 40 '" + folder.getChildFile ("b.wav").getFullPathName() +
        "' --trim -3 --program 'Push Forward Rock' --bus width=30 --format float --quiet" + " --block " +
        juce::String (kBlock) + " --save-state '" + folder.getChildFile ("states").getFullPathName() +
        "' -o '" + folder.getChildFile ("mix.wav").getFullPathName() + "'";
    // The exit status is 0 only when the command succeeded. Its mix and the per-instance state
    // files under states are read below.
    ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;

    const auto rendered = readWav (folder.getChildFile ("mix.wav"));
    ASSERT_EQ (rendered.getNumSamples(), kFrames);

    // The same console in a host: the Bus first, then the Channels, each from the
    // state tarn-render saved (mode, group, voicing, seed and every parameter).
    PluginHost host;
    auto bus = host.load (Format::vst3, kRate, kBlock);
    std::unique_ptr<juce::AudioPluginInstance> channels[] = {host.load (Format::vst3, kRate, kBlock),
                                                             host.load (Format::vst3, kRate, kBlock)};
    ASSERT_TRUE (bus != nullptr && channels[0] != nullptr && channels[1] != nullptr);

    loadProductState (*bus, folder.getChildFile ("states/bus.tzstate"));
    loadProductState (*channels[0], folder.getChildFile ("states/01-a.tzstate"));
    loadProductState (*channels[1], folder.getChildFile ("states/02-b.tzstate"));

    for (auto* p : {bus.get(), channels[0].get(), channels[1].get()})
    {
        // Two inputs and two outputs at the shared rate and block are set before prepareToPlay, as
        // a host sets up a stereo insert.
        p->setPlayConfigDetails (2, 2, kRate, kBlock);
        p->prepareToPlay (kRate, kBlock);
    }

    juce::AudioBuffer<float> hosted (2, kFrames), work (2, kBlock), mix (2, kBlock);
    juce::MidiBuffer midi;

    for (int start = 0; start < kFrames; start += kBlock)
    {
        // The last pass gets 30000 - 29696 = 304 frames.
        const auto n = std::min (kBlock, kFrames - start);
        mix.clear();

        for (int c = 0; c < 2; ++c)
        {
            // This is a view over work's memory limited to n frames. It owns nothing, so both
            // Channels reuse one buffer without allocating.
            juce::AudioBuffer<float> part (work.getArrayOfWritePointers(), 2, n);
            for (int ch = 0; ch < 2; ++ch)
                part.copyFrom (ch, 0, stems[c], ch, start, n);
            // Each Channel processes its stem in place, and its output is summed into mix.
            channels[c]->processBlock (part, midi);
            for (int ch = 0; ch < 2; ++ch)
                mix.addFrom (ch, 0, part, ch, 0, n);
        }

        // The Bus processes the summed Channels in place, through an n-frame view so the last
        // block stays short.
        juce::AudioBuffer<float> mixPart (mix.getArrayOfWritePointers(), 2, n);
        bus->processBlock (mixPart, midi);
        for (int ch = 0; ch < 2; ++ch)
            hosted.copyFrom (ch, start, mixPart, ch, 0, n);
    }

    int differences = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kFrames; ++i)
            if (hosted.getSample (ch, i) != rendered.getSample (ch, i) && differences++ < 3)
                ADD_FAILURE() << "channel " << ch << " sample " << i << ": host " << hosted.getSample (ch, i)
                              << ", tarn-render " << rendered.getSample (ch, i);

    EXPECT_EQ (differences, 0);
    // This guards against both sides agreeing only because both are silent.
    EXPECT_GT (rendered.getMagnitude (0, kFrames), 0.1f);

    for (auto* p : {channels[0].get(), channels[1].get(), bus.get()})
        p->releaseResources();

    cleanUp();
}
