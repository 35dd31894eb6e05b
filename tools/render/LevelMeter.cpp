/*
 * Feeds each block to three measures at once. libebur128 takes an interleaved copy for integrated
 * loudness and loudness range. The TruePeakMeter takes the channel arrays for the sample and true
 * peaks. Per-channel sums of squares, split four ways by absolute frame number, give the RMS. add
 * may be called any number of times before levels, which reads all three measures without changing
 * them.
 */
#include "LevelMeter.h"

#include <cmath>
#include <limits>

namespace tarn::render
{
namespace
{
    // Zero or negative input gives minus infinity without calling log10; 1.0 gives 0 dB, and 0.5
    // about -6.02 dB.
    double toDb (double linear)
    {
        return linear > 0.0 ? 20.0 * std::log10 (linear) : -std::numeric_limits<double>::infinity();
    }
} // namespace

// ebur128_init returns null on failure, so add and levels test loudness before each use.
LevelMeter::LevelMeter (int channels, int sampleRate)
    : channelCount (channels)
    , loudness (ebur128_init (static_cast<unsigned> (channels), static_cast<unsigned long> (sampleRate),
                              EBUR128_MODE_I | EBUR128_MODE_LRA))
    , truePeak (channels, sampleRate)
    , sumsOfSquares (static_cast<size_t> (channels), {0.0, 0.0, 0.0, 0.0})
{
}

LevelMeter::~LevelMeter()
{
    if (loudness != nullptr)
        ebur128_destroy (&loudness);
}

void LevelMeter::add (const float* const* channels, int n)
{
    // resize never shrinks the capacity, so blocks of a repeated size allocate only once.
    interleaved.resize (static_cast<size_t> (n) * static_cast<size_t> (channelCount));

    for (int ch = 0; ch < channelCount; ++ch)
    {
        const auto* x = channels[ch];
        for (int i = 0; i < n; ++i)
            interleaved[static_cast<size_t> (i * channelCount + ch)] = x[i];

        // Frame k's square goes to part k % 4, so that four sums run side by
        // side and each part holds the same frames however the signal is cut.
        auto& parts = sumsOfSquares[static_cast<size_t> (ch)];
        const auto square = [x] (int i) { return static_cast<double> (x[i]) * x[i]; };
        // The part follows the absolute frame number, not the index in this block: with framesSeen
        // = 6, i = 0 goes to part 2 and i = 2 to part 0.
        const auto partOf = [this] (int i) { return static_cast<size_t> ((framesSeen + i) & 3); };
        int i = 0;
        // Head: frames go one by one into their own part until the next absolute multiple of four,
        // so the unrolled loop starts at part 0.
        for (; i < n && partOf (i) != 0; ++i)
            parts[partOf (i)] += square (i);

        // Locals let the four sums run as independent chains, each adding one square per step,
        // with the same placement as partOf.
        auto p0 = parts[0], p1 = parts[1], p2 = parts[2], p3 = parts[3];
        for (; i + 4 <= n; i += 4)
        {
            p0 += square (i);
            p1 += square (i + 1);
            p2 += square (i + 2);
            p3 += square (i + 3);
        }
        parts = {p0, p1, p2, p3};

        // Tail: fewer than four frames remain, and partOf places them where the next call's head
        // continues.
        for (; i < n; ++i)
            parts[partOf (i)] += square (i);
    }

    // Advanced only after every channel, because partOf reads framesSeen for each channel of this
    // block.
    framesSeen += n;

    if (loudness != nullptr)
        ebur128_add_frames_float (loudness, interleaved.data(), static_cast<size_t> (n));

    truePeak.add (channels, n);
}

Levels LevelMeter::levels() const
{
    Levels l;
    l.samplePeakDb = toDb (truePeak.sampleMagnitude());
    l.truePeakDb = toDb (truePeak.peak());
    auto squares = 0.0;
    for (const auto& parts : sumsOfSquares)
        squares += (parts[0] + parts[1]) + (parts[2] + parts[3]);
    // samples counts every sample of every channel, so one second of stereo at 48 kHz gives 96000.
    const auto samples = framesSeen * channelCount;
    l.rmsDb = samples > 0 ? toDb (std::sqrt (squares / static_cast<double> (samples)))
                          : -std::numeric_limits<double>::infinity();

    // With no state, or no block past libebur128's gates, integrated stays non-finite and is
    // reported as minus infinity; a non-finite range reads as 0.
    double integrated = -HUGE_VAL, range = 0.0;

    if (loudness != nullptr)
    {
        ebur128_loudness_global (loudness, &integrated);
        ebur128_loudness_range (loudness, &range);
    }

    l.loudnessLufs = std::isfinite (integrated) ? integrated : -std::numeric_limits<double>::infinity();
    l.loudnessRangeLu = std::isfinite (range) ? range : 0.0;
    return l;
}

} // namespace tarn::render
