/*
 * Holds the steps one block of the console takes, and the single-threaded pass built from them.
 * For each block, every stem is read into its strip's buffer, processed in place by its Channel
 * and metered. runBusBlock then sums those same buffers into the mix, the Bus processes the mix,
 * and the block is written and metered. Each step records its processor's gain reduction after the
 * block.
 */
#include "ConsoleRun.h"

#include <algorithm>

namespace tarn::render
{

void runChannelBlock (Strip& strip, float* const* channels, int n)
{
    // The buffer wraps the caller's channel pointers without copying, so processBlock works on
    // them in place.
    juce::AudioBuffer<float> block (channels, strip.channels(), n);
    juce::MidiBuffer midi;
    strip.channel->processBlock (block, midi);
    strip.report.reduction.add (strip.channel->getMembership().slot().reduction.load());
}

void runBusBlock (ConsoleRun& run, const float* const* const* stems, float* const* mix, int n)
{
    // The sum goes through the buffer's own clear and addFrom, as a host's
    // would: the first stem is copied into the cleared mix, the rest added.
    juce::AudioBuffer<float> sum (mix, run.mixChannels, n);
    sum.clear();

    for (size_t s = 0; s < run.strips.size(); ++s)
    {
        const auto channels = run.strips[s].channels();
        // The cast is there only to fit AudioBuffer's constructor; the stem is read, never
        // written.
        const juce::AudioBuffer<float> stem (const_cast<float* const*> (stems[s]), channels, n);

        for (int ch = 0; ch < run.mixChannels; ++ch)
            sum.addFrom (ch, 0, stem, std::min (ch, channels - 1), 0, n);
    }

    juce::MidiBuffer midi;
    run.bus.processBlock (sum, midi);
    run.busReduction.add (run.bus.getMembership().slot().reduction.load());
}

std::string runInHostOrder (ConsoleRun& run)
{
    const auto block = run.blockSize;
    juce::AudioBuffer<float> mix (run.mixChannels, block);
    std::vector<const float* const*> stems (run.strips.size());

    for (size_t s = 0; s < run.strips.size(); ++s)
    {
        auto& strip = run.strips[s];
        strip.buffer.setSize (strip.channels(), block);
        stems[s] = strip.buffer.getArrayOfReadPointers();
    }

    // This gives about 200 progress calls per pass: 28,800,000 frames in 512-sample blocks make
    // 56250 blocks, so every 281st block reports; short files report on every block.
    const auto reportEvery = std::max<int64_t> (1, run.frames / block / 200);
    int64_t blockIndex = 0;

    for (int64_t done = 0; done < run.frames; done += block, ++blockIndex)
    {
        // Only the last block may be short: 1000 frames in 512-sample blocks run as 512, then 488.
        const auto n = static_cast<int> (std::min<int64_t> (block, run.frames - done));

        for (auto& strip : run.strips)
        {
            auto* const* channels = strip.buffer.getArrayOfWritePointers();
            strip.reader->read (channels, n);
            runChannelBlock (strip, channels, n);
            if (strip.meter != nullptr)
                strip.meter->add (strip.buffer.getArrayOfReadPointers(), n);
        }

        runBusBlock (run, stems.data(), mix.getArrayOfWritePointers(), n);

        if (!run.writer.write (mix.getArrayOfReadPointers(), n))
            return run.writer.error();

        if (run.mixMeter != nullptr)
            run.mixMeter->add (mix.getArrayOfReadPointers(), n);

        if (run.progress && blockIndex % reportEvery == 0)
            run.progress (static_cast<double> (done) / static_cast<double> (run.frames));
    }

    return {};
}

} // namespace tarn::render
