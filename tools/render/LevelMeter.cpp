#include "LevelMeter.h"

#include <juce_audio_basics/juce_audio_basics.h>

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
    : loudness (channels, sampleRate)
    , truePeak (channels, sampleRate)
{
}

void LevelMeter::add (const float* const* channels, int n) noexcept
{
    {
        // The K-weighting's memories decay through denormals after a signal ends.
        const juce::ScopedNoDenormals noDenormals;
        loudness.add (channels, n);
    }

    truePeak.add (channels, n);
}

Levels LevelMeter::levels() const
{
    Levels l;
    l.samplePeakDb = toDb (truePeak.sampleMagnitude());
    l.truePeakDb = toDb (truePeak.peak());
    l.rmsDb = toDb (std::sqrt (loudness.meanSquare()));

    const auto integrated = loudness.integrated();
    l.loudnessLufs = std::isfinite (integrated) ? integrated : -std::numeric_limits<double>::infinity();
    l.loudnessRangeLu = loudness.range();
    return l;
}

} // namespace tarn::render
