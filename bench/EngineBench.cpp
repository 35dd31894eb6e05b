// Cost of the audio engines per stereo frame: 48 kHz, 256-sample blocks, noise at
// about -18 dBFS RMS. Run with `make bench`.

#include "tests/support/BusySettings.h"
#include "dsp/BusEngine.h"
#include "dsp/ChannelStrip.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <random>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kSourceBlocks = 64; // a few seconds of distinct noise, cycled

/** Stereo noise, uniform at a peak of 0.22 (about -18 dBFS RMS). */
struct NoiseSource
{
    NoiseSource()
    {
        // The fixed seed gives every benchmark and every run the same noise, and the left channel
        // takes its draws before the right, so the two channels differ.
        std::mt19937 rng (1);
        std::uniform_real_distribution<float> dist (-0.22f, 0.22f);
        for (auto* ch : {&left, &right})
        {
            ch->resize ((size_t) (kBlock * kSourceBlocks));
            for (auto& x : *ch)
                x = dist (rng);
        }
    }

    /** Copies block k of the noise into the work buffers. */
    void fill (int k, std::vector<float>& l, std::vector<float>& r) const
    {
        // The block index wraps modulo 64, so k = 65 starts at sample 256; the targets must hold
        // at least kBlock samples, which the 256-sample work buffers do.
        const auto offset = (size_t) ((k % kSourceBlocks) * kBlock);
        std::copy_n (left.begin() + (long) offset, kBlock, l.begin());
        std::copy_n (right.begin() + (long) offset, kBlock, r.begin());
    }

    std::vector<float> left, right;
};

/** CPU nanoseconds per stereo frame. */
void setFrameCounter (benchmark::State& state)
{
    // kIsRate divides by elapsed seconds and kInvert flips the result, giving seconds per
    // (iterations × 256 × 1e-9), that is nanoseconds per frame; 1 µs per block reads as about 3.9.
    state.counters["ns_per_frame"] =
        benchmark::Counter ((double) state.iterations() * kBlock * 1.0e-9,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void runChannel (benchmark::State& state, float tone, float comp)
{
    // Flushing denormals for the whole run keeps near-zero tails from taking the processor's slow
    // path and skewing the timing.
    juce::ScopedNoDenormals noDenormals;
    const NoiseSource noise;
    std::vector<float> l (kBlock), r (kBlock);
    // These pointers stay valid because fill copies into l and r in place and never resizes them.
    float* chans[2] = {l.data(), r.data()};

    tarn::dsp::ChannelStrip strip;
    strip.prepare (kRate, 2);
    tarn::dsp::ChannelBlockParams p;
    p.tone = tone;
    p.comp = comp;

    int k = 0;
    for (auto _ : state)
    {
        noise.fill (k++, l, r);
        // Parameters are handed over at the start of every block, before process, on each
        // iteration.
        strip.beginBlock (p);
        strip.process (chans, 2, kBlock);
        // Marks the output as used, so the processing cannot be optimised away.
        benchmark::DoNotOptimize (l.data());
    }
    setFrameCounter (state);
}

void runBus (benchmark::State& state, const tarn::dsp::BusBlockParams& p)
{
    juce::ScopedNoDenormals noDenormals;
    const NoiseSource noise;
    std::vector<float> l (kBlock), r (kBlock);
    float* chans[2] = {l.data(), r.data()};

    tarn::dsp::BusEngine engine;
    // The largest block is given as kBlock, and processChunk is then always called with exactly
    // that many frames.
    engine.prepare (kRate, 2, kBlock);

    int k = 0;
    for (auto _ : state)
    {
        noise.fill (k++, l, r);
        engine.processChunk (chans, 2, kBlock, p);
        benchmark::DoNotOptimize (l.data());
    }
    setFrameCounter (state);
}

} // namespace

static void ChannelToneOnly (benchmark::State& state)
{
    runChannel (state, 0.5f, 0.0f);
}
static void ChannelToneComp (benchmark::State& state)
{
    runChannel (state, 0.5f, 0.5f);
}
static void BusDefaults (benchmark::State& state)
{
    runBus (state, tarn::dsp::BusBlockParams{});
}
static void BusEveryModule (benchmark::State& state)
{
    // The flooded variant differs only in the flag passed to busyBusParams.
    runBus (state, tarn::test::busyBusParams (false));
}
static void BusEveryModuleFlood (benchmark::State& state)
{
    runBus (state, tarn::test::busyBusParams (true));
}

BENCHMARK (ChannelToneOnly);
BENCHMARK (ChannelToneComp);
BENCHMARK (BusDefaults);
BENCHMARK (BusEveryModule);
BENCHMARK (BusEveryModuleFlood);
