#include "LevelMeter.h"

#include <algorithm>
#include <cmath>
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
{
    state = ebur128_init (static_cast<unsigned> (channels), static_cast<unsigned long> (sampleRate),
                          EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK);
}

LevelMeter::~LevelMeter()
{
    if (state != nullptr)
        ebur128_destroy (&state);
}

void LevelMeter::add (const float* const* channels, int n)
{
    interleaved.resize (static_cast<size_t> (n) * static_cast<size_t> (channelCount));

    for (int ch = 0; ch < channelCount; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const auto x = channels[ch][i];
            interleaved[static_cast<size_t> (i * channelCount + ch)] = x;
            sumOfSquares += static_cast<double> (x) * x;
            samplePeak = std::max (samplePeak, std::abs (x));
        }

    samplesSeen += static_cast<long long> (n) * channelCount;

    if (state != nullptr)
        ebur128_add_frames_float (state, interleaved.data(), static_cast<size_t> (n));
}

Levels LevelMeter::levels() const
{
    Levels l;
    l.samplePeakDb = toDb (samplePeak);
    l.rmsDb = samplesSeen > 0 ? toDb (std::sqrt (sumOfSquares / static_cast<double> (samplesSeen)))
                              : -std::numeric_limits<double>::infinity();

    double truePeak = 0.0;
    double loudness = -HUGE_VAL, range = 0.0;

    if (state != nullptr)
    {
        for (int ch = 0; ch < channelCount; ++ch)
        {
            double p = 0.0;
            if (ebur128_true_peak (state, static_cast<unsigned> (ch), &p) == EBUR128_SUCCESS)
                truePeak = std::max (truePeak, p);
        }

        ebur128_loudness_global (state, &loudness);
        ebur128_loudness_range (state, &range);
    }

    l.truePeakDb = toDb (truePeak);
    l.loudnessLufs = std::isfinite (loudness) ? loudness : -std::numeric_limits<double>::infinity();
    l.loudnessRangeLu = std::isfinite (range) ? range : 0.0;
    return l;
}

} // namespace tarn::render
