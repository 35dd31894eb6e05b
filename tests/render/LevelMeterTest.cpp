// The report's level meter reads what libebur128 reads on a table of signals,
// at every oversampling factor: its loudness is libebur128's own, its peaks come
// from our interpolator. Its readings do not depend on how a signal is cut into blocks.

#include <gtest/gtest.h>

#include "LevelMeter.h"

#include <ebur128.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace tarn::render;

namespace
{
/** A signal: one vector per channel. */
using Signal = std::vector<std::vector<float>>;

// Each sample comes from gen with its channel and frame index, filled one channel at a time, and
// every channel has the same length; for example 0.3 seconds at 48000 gives 14400 frames per
// channel.
Signal makeSignal (int channels, int rate, double seconds, const std::function<float (int, int)>& gen)
{
    // Rounding rather than truncating keeps a product such as 2.5 × 48000 at exactly 120000 frames
    // even if the double lands a hair below it.
    const auto n = static_cast<size_t> (std::lround (seconds * rate));
    Signal s (static_cast<size_t> (channels), std::vector<float> (n));
    for (int ch = 0; ch < channels; ++ch)
        for (size_t i = 0; i < n; ++i)
            s[static_cast<size_t> (ch)][i] = gen (ch, static_cast<int> (i));
    return s;
}

// A positive level maps to decibels, so 0.1 reads -20 dB; zero, as in the silence case, becomes
// -infinity, which expectClose then compares exactly.
double toDb (double linear)
{
    return linear > 0.0 ? 20.0 * std::log10 (linear) : -std::numeric_limits<double>::infinity();
}

/** The measures as libebur128 takes them, fed in blocks of 512 frames. */
Levels referenceLevels (const Signal& s, int rate)
{
    // The signal must have at least one channel, and every channel must be as long as the first,
    // as makeSignal guarantees; the frame count is read from channel 0 only.
    const auto channels = static_cast<int> (s.size());
    auto* st =
        ebur128_init (static_cast<unsigned> (channels), static_cast<unsigned long> (rate),
                      EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_SAMPLE_PEAK);
    const auto frames = s[0].size();
    std::vector<float> interleaved;
    double squares = 0.0;

    // The last block is usually short: 14400 frames go as 28 blocks of 512 (14336 frames) and then
    // one of 64.
    for (size_t start = 0; start < frames; start += 512)
    {
        const auto n = std::min<size_t> (512, frames - start);
        // Resizing on every pass means the short last block hands libebur128 exactly n frames and
        // no stale samples from the block before.
        interleaved.resize (n * static_cast<size_t> (channels));
        for (size_t i = 0; i < n; ++i)
            for (int ch = 0; ch < channels; ++ch)
            {
                const auto x = s[static_cast<size_t> (ch)][start + i];
                // libebur128 takes frames interleaved, channel within frame: in stereo, frame 3's
                // right sample lands at index 3 × 2 + 1 = 7.
                interleaved[i * static_cast<size_t> (channels) + static_cast<size_t> (ch)] = x;
                // The RMS is computed here rather than by libebur128, summing every sample of
                // every channel in double, frame by frame; the meter's different summing order is
                // why the test allows 1e-9 dB.
                squares += static_cast<double> (x) * x;
            }
        ebur128_add_frames_float (st, interleaved.data(), n);
    }

    Levels l;
    double samplePeak = 0.0, truePeak = 0.0;
    // The report carries one peak for the whole signal, so each measure takes the largest value
    // over all channels.
    for (int ch = 0; ch < channels; ++ch)
    {
        double p = 0.0;
        ebur128_sample_peak (st, static_cast<unsigned> (ch), &p);
        samplePeak = std::max (samplePeak, p);
        ebur128_true_peak (st, static_cast<unsigned> (ch), &p);
        truePeak = std::max (truePeak, p);
    }

    double loudness = 0.0, range = 0.0;
    ebur128_loudness_global (st, &loudness);
    ebur128_loudness_range (st, &range);
    // The state is destroyed only after every query above, since each one reads from it.
    ebur128_destroy (&st);

    l.samplePeakDb = toDb (samplePeak);
    l.truePeakDb = toDb (truePeak);
    // The mean runs over frames × channels samples: a sine of amplitude 0.1 has an RMS of 0.0707,
    // which is about -23.01 dB.
    l.rmsDb = toDb (std::sqrt (squares / static_cast<double> (frames * static_cast<size_t> (channels))));
    // A loudness that is not finite, as for silence or a signal too short to gate, is reported as
    // -infinity, and a range that is not finite as 0.
    l.loudnessLufs = std::isfinite (loudness) ? loudness : -std::numeric_limits<double>::infinity();
    l.loudnessRangeLu = std::isfinite (range) ? range : 0.0;
    return l;
}

// The meter is fed per-channel pointers that advance by block frames at a time, so the same signal
// can be cut at any size; a block as long as the signal makes a single add call.
Levels meterLevels (const Signal& s, int rate, int block)
{
    LevelMeter meter (static_cast<int> (s.size()), rate);
    const auto frames = static_cast<int> (s[0].size());
    std::vector<const float*> pointers (s.size());

    // For example, 100 frames in blocks of 37 go as 37, 37 and 26.
    for (int start = 0; start < frames; start += block)
    {
        for (size_t ch = 0; ch < s.size(); ++ch)
            pointers[ch] = s[ch].data() + start;
        // The minimum keeps the last call from reading past the end of each channel's vector.
        meter.add (pointers.data(), std::min (block, frames - start));
    }

    return meter.levels();
}

// The distribution is rebuilt on each call, and the sequence lives in the shared generator, so the
// noise a case gets depends on the order in which cases are built.
float noise (std::mt19937& random)
{
    return std::uniform_real_distribution<float> (-1.0f, 1.0f) (random);
}

/** Equal infinities, or finite values within the tolerance. */
void expectClose (double measured, double expected, double tolerance)
{
    // Infinities are compared with equality because subtracting two infinities gives NaN, which
    // EXPECT_NEAR would report as a failure.
    if (std::isfinite (expected))
        EXPECT_NEAR (measured, expected, tolerance);
    else
        EXPECT_EQ (measured, expected);
}

struct Case
{
    std::string name;
    int rate;
    Signal signal;
};

// The generator is seeded with a fixed value inside this function, so every call rebuilds
// identical signals; both tests, and meterLevels across block sizes, see the same noise.
std::vector<Case> cases()
{
    constexpr double twoPi = 6.283185307179586;
    std::mt19937 random (7);
    std::vector<Case> c;

    // An amplitude of 0.1 is -20 dBFS, held for 10 seconds.
    c.push_back ({"1 kHz sine at -20 dBFS, mono", 48000,
                  makeSignal (1, 48000, 10.0,
                              [] (int, int i) {
                                  return 0.1f * static_cast<float> (std::sin (twoPi * 1000.0 * i / 48000.0));
                              })});

    // A quarter of the rate, 45 degrees off the samples: every sample reads
    // 0.707 of a crest the interpolation finds between them.
    c.push_back (
        {"inter-sample peaks at a quarter of the rate, stereo", 44100,
         makeSignal (2, 44100, 5.0,
                     [] (int ch, int i)
                     { return 0.9f * static_cast<float> (std::sin (twoPi * i / 4.0 + 0.785398 + ch)); })});

    // The noise stands at 0.5 for five seconds, then 0.02, then 0.0002, so that later stretches
    // fall under the loudness gates.
    c.push_back ({"noise stepping down through both gates", 48000,
                  makeSignal (2, 48000, 16.0,
                              [&] (int, int i)
                              {
                                  // Integer division turns a frame into whole seconds: frame
                                  // 240000 is second 5, which takes the 0.02 level.
                                  const auto second = i / 48000;
                                  const auto level = second < 5 ? 0.5f : (second < 10 ? 0.02f : 0.0002f);
                                  return level * noise (random);
                              })});

    // The swell climbs 1 dB per second from -40 dB, so at t = 20 s it is -20 dB (×0.1); the right
    // channel's upper partial sits 1 Hz above the left's.
    c.push_back ({"a swelling chord for the loudness range", 48000,
                  makeSignal (2, 48000, 40.0,
                              [] (int ch, int i)
                              {
                                  const auto t = i / 48000.0;
                                  const auto swell = std::pow (10.0, (-40.0 + t) / 20.0);
                                  return static_cast<float> (swell *
                                                             (std::sin (twoPi * 220.0 * t) +
                                                              0.5 * std::sin (twoPi * (330.0 + ch) * t)));
                              })});

    // A click falls on every 5000th frame, starting with frame 0: 8 seconds at 22050 Hz is 176400
    // frames, which gives 36 clicks over a 50 Hz hum of amplitude 0.05.
    c.push_back ({"clicks over a low hum, mono at 22.05 kHz", 22050,
                  makeSignal (1, 22050, 8.0,
                              [] (int, int i)
                              {
                                  const auto click = (i % 5000) == 0 ? 0.8f : 0.0f;
                                  return click +
                                         0.05f * static_cast<float> (std::sin (twoPi * 50.0 * i / 22050.0));
                              })});

    c.push_back ({"noise at 32 kHz", 32000,
                  makeSignal (2, 32000, 6.0, [&] (int, int) { return 0.3f * noise (random); })});

    c.push_back ({"noise at 96 kHz (2x)", 96000,
                  makeSignal (2, 96000, 6.0, [&] (int, int) { return 0.3f * noise (random); })});

    // At amplitude 0.5, every sample reads about 0.354 while the interpolated crest reaches 0.5.
    c.push_back ({"inter-sample peaks at 176.4 kHz (2x)", 176400,
                  makeSignal (1, 176400, 4.0,
                              [] (int, int i) {
                                  return 0.5f * static_cast<float> (std::sin (twoPi * i / 4.0 + 0.785398));
                              })});

    c.push_back ({"noise at 192 kHz (sample peak only)", 192000,
                  makeSignal (2, 192000, 4.0, [&] (int, int) { return 0.3f * noise (random); })});

    // 0.3 s is 14400 frames, less than one 400 ms gating block.
    c.push_back ({"shorter than a gating block", 48000,
                  makeSignal (2, 48000, 0.3, [&] (int, int) { return 0.5f * noise (random); })});

    // 2.5 s is 120000 frames, less than one 3 s short-term block.
    c.push_back ({"shorter than a short-term block", 48000,
                  makeSignal (2, 48000, 2.5, [&] (int, int) { return 0.5f * noise (random); })});

    // Every measure here lands on an edge value: -infinity for the peaks, the RMS and the
    // loudness, and a range of 0.
    c.push_back ({"silence", 48000, makeSignal (2, 48000, 5.0, [] (int, int) { return 0.0f; })});

    // Forty frames high and forty low make an 80-frame period, which is 600 Hz at 48 kHz; peaks
    // and RMS all sit at 0 dB.
    c.push_back ({"full-scale square wave", 48000,
                  makeSignal (2, 48000, 4.0, [] (int, int i) { return (i / 40) % 2 == 0 ? 1.0f : -1.0f; })});
    return c;
}
} // namespace

TEST (LevelMeter, ReadsWhatLibebur128ReadsOnATableOfSignals)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        const auto expected = referenceLevels (c.signal, c.rate);
        const auto measured = meterLevels (c.signal, c.rate, 512);

        // Peaks are the same samples; RMS sums the same squares in another order.
        EXPECT_EQ (measured.samplePeakDb, expected.samplePeakDb);
        // The tolerance is in dB; for silence, both readings are -infinity and are compared
        // exactly.
        expectClose (measured.rmsDb, expected.rmsDb, 1.0e-9);

        // The interpolator sums in single precision where libebur128 sums in
        // double: a few parts in ten million of the peak.
        expectClose (measured.truePeakDb, expected.truePeakDb, 1.0e-5);

        // The loudness is libebur128's, fed the same frames.
        EXPECT_EQ (measured.loudnessLufs, expected.loudnessLufs);
        // The range is compared exactly, just like the loudness above it.
        EXPECT_EQ (measured.loudnessRangeLu, expected.loudnessRangeLu);
    }
}

TEST (LevelMeter, ReadsTheSameWhateverTheBlockSize)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        // A block spanning the whole signal feeds everything in a single call, which serves as the
        // baseline for the cut runs.
        const auto whole = meterLevels (c.signal, c.rate, static_cast<int> (c.signal[0].size()));

        // Block sizes range from one frame per call, through 37 (which divides none of the
        // others), up to 8192, which still cuts every signal, since the shortest has 14400 frames.
        for (const auto block : {1, 37, 512, 8192})
        {
            SCOPED_TRACE (block);
            const auto cut = meterLevels (c.signal, c.rate, block);
            // Exact equality requires the meter to accumulate bit for bit the same, wherever the
            // signal is cut.
            EXPECT_EQ (cut.samplePeakDb, whole.samplePeakDb);
            EXPECT_EQ (cut.truePeakDb, whole.truePeakDb);
            EXPECT_EQ (cut.rmsDb, whole.rmsDb);
            EXPECT_EQ (cut.loudnessLufs, whole.loudnessLufs);
            EXPECT_EQ (cut.loudnessRangeLu, whole.loudnessRangeLu);
        }
    }
}
