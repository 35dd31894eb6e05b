#include "LevelMeter.h"

#include <cmath>
#include <numeric>
#include <limits>

namespace tarn::render
{
namespace
{
    double toDb (double linear)
    {
        return linear > 0.0 ? 20.0 * std::log10 (linear) : -std::numeric_limits<double>::infinity();
    }
} // namespace

LevelMeter::LevelMeter (int channels, int sampleRate)
    : channelCount (channels)
    , loudness (ebur128_init (static_cast<unsigned> (channels), static_cast<unsigned long> (sampleRate),
                              EBUR128_MODE_I | EBUR128_MODE_LRA))
    , truePeak (channels, sampleRate)
    , sumsOfSquares (static_cast<size_t> (channels), 0.0)
{
}

LevelMeter::~LevelMeter()
{
    if (loudness != nullptr)
        ebur128_destroy (&loudness);
}

void LevelMeter::add (const float* const* channels, int n)
{
    interleaved.resize (static_cast<size_t> (n) * static_cast<size_t> (channelCount));

    for (int ch = 0; ch < channelCount; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const auto x = channels[ch][i];
            interleaved[static_cast<size_t> (i * channelCount + ch)] = x;
            sumsOfSquares[static_cast<size_t> (ch)] += static_cast<double> (x) * x;
        }

    samplesSeen += static_cast<long long> (n) * channelCount;

    if (loudness != nullptr)
        ebur128_add_frames_float (loudness, interleaved.data(), static_cast<size_t> (n));

    truePeak.add (channels, n);
}

Levels LevelMeter::levels() const
{
    Levels l;
    l.samplePeakDb = toDb (truePeak.sampleMagnitude());
    l.truePeakDb = toDb (truePeak.peak());
    const auto squares = std::accumulate (sumsOfSquares.begin(), sumsOfSquares.end(), 0.0);
    l.rmsDb = samplesSeen > 0 ? toDb (std::sqrt (squares / static_cast<double> (samplesSeen)))
                              : -std::numeric_limits<double>::infinity();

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
