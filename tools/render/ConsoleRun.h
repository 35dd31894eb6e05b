#pragma once

// One pass of the stems through the console: every Channel, then the Bus,
// block by block, with the mix written and every signal measured. Two ways to
// run it give the same bytes: in plain host order on one thread, or as a
// pipeline over several threads.

#include "AudioFiles.h"
#include "ConsoleRenderer.h"
#include "LevelMeter.h"

#include "plugin/PluginProcessor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarn::render
{

/** One stem: its file, its Channel and what is measured of it. */
struct Strip
{
    std::unique_ptr<StemReader> reader;
    std::unique_ptr<TarnZividerAudioProcessor> channel;
    std::unique_ptr<LevelMeter> meter; ///< null when the render is not measured
    juce::AudioBuffer<float> buffer;   ///< one block, for the host-order run
    SignalReport report;

    int channels() const noexcept { return reader->channels(); }
};

/** The prepared console and where its output goes. */
struct ConsoleRun
{
    std::vector<Strip>& strips;
    TarnZividerAudioProcessor& bus;
    int mixChannels;
    int blockSize;
    int64_t frames; ///< length of the mix: the longest stem
    MixWriter& writer;
    LevelMeter* mixMeter; ///< null when the render is not measured
    ReductionStats& busReduction;
    std::function<void (double)> progress; ///< share done, 0 to 1; may be empty
};

/** Runs a Channel over one block in place and notes its gain reduction. */
void runChannelBlock (Strip& strip, float* const* channels, int n);

/** Sums one block of every stem into the mix in stem order (a mono stem feeds
    both sides of a stereo mix), runs the Bus over it in place and notes its
    gain reduction. stems[s] holds stem s's channels. */
void runBusBlock (ConsoleRun& run, const float* const* const* stems, float* const* mix, int n);

/** Runs the whole pass on the calling thread, block by block, as a host
    runs the console: every Channel, then the Bus. Returns an error text or
    an empty string. */
std::string runInHostOrder (ConsoleRun& run);

/** Runs the whole pass on this thread and threads - 1 more, with the same
    result as runInHostOrder: stems' Channels run ahead of the Bus, and the
    measuring and writing overlap both. Returns an error text or an empty string. */
std::string runPipelined (ConsoleRun& run, int threads);

} // namespace tarn::render
