#include "dsp/BusEq.h"

#include "dsp/Coefficients.h"
#include "dsp/Sanitise.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
namespace
{
    constexpr float kLowShelfHz = 45.0f;
    constexpr float kLowMidHz = 550.0f;
    constexpr float kHighMidHz = 3000.0f;
    constexpr float kAirHz = 22000.0f;
    constexpr float kAirMaxShareOfRate = 0.45f; // keeps the air shelf below Nyquist
    constexpr double kGlideSeconds = 0.03;
    constexpr float kDeadZoneDb = 0.01f; // smaller targets count as flat
    constexpr float kSnapDb = 0.005f;

    /** Bell quality: it narrows slightly as the gain grows. */
    float bellQ (float baseQ, float gainDb) noexcept
    {
        return baseQ * (0.55f + 0.45f * std::abs (gainDb) / BusEq::kMaxGainDb);
    }
} // namespace

void BusEq::prepare (double newSampleRate, int numChannels) noexcept
{
    jassert (newSampleRate > 0.0);
    sampleRate = newSampleRate;
    channels = numChannels < 2 ? 1 : 2;
    smoothingPerBlock = blockCoefficient (kGlideSeconds, sampleRate);
    reset();
}

void BusEq::reset() noexcept
{
    smoothedDb.fill (0.0f);
    for (auto& channelFilters : filters)
        for (auto& f : channelFilters)
            f.reset();
    dirty = true;
    active = false;
}

float BusEq::getAirFrequency() const noexcept
{
    return std::min (kAirMaxShareOfRate * (float) sampleRate, kAirHz);
}

void BusEq::beginPiece (const std::array<float, kNumEqBands>& gainsDb, int numSamples) noexcept
{
    const float alpha = coefficientForSamples (smoothingPerBlock, numSamples);

    active = false;
    for (std::size_t b = 0; b < smoothedDb.size(); ++b)
    {
        float target = clampOr (gainsDb[b], -kMaxGainDb, kMaxGainDb, 0.0f);
        if (std::abs (target) < kDeadZoneDb)
            target = 0.0f;

        const float before = smoothedDb[b];
        float s = before + (target - before) * alpha;
        if (std::abs (s - target) <= kSnapDb)
            s = target;

        if (s != before)
        {
            smoothedDb[b] = s;
            dirty = true;
        }

        active = active || s != 0.0f;
    }

    if (dirty)
    {
        updateCoefficients();
        dirty = false;
    }
}

void BusEq::updateCoefficients() noexcept
{
    auto& reference = filters[0];
    const auto design = [this] (Biquad& f, std::size_t band, float gainDb)
    {
        if (gainDb == 0.0f)
        {
            f.setIdentity();
            return;
        }

        switch (band)
        {
            case 0:
                f.setLowShelf (kLowShelfHz, gainDb, sampleRate);
                break;
            case 1:
                f.setPeak (kLowMidHz, bellQ (0.55f, gainDb), gainDb, sampleRate);
                break;
            case 2:
                f.setPeak (kHighMidHz, bellQ (0.6f, gainDb), gainDb, sampleRate);
                break;
            default:
                f.setHighShelf (getAirFrequency(), gainDb, sampleRate);
                break;
        }
    };

    for (std::size_t b = 0; b < reference.size(); ++b)
        design (reference[b], b, smoothedDb[b]);

    // both channels share the coefficients and keep their own states
    for (std::size_t ch = 1; ch < filters.size(); ++ch)
        for (std::size_t b = 0; b < reference.size(); ++b)
            filters[ch][b].copyCoefficientsFrom (reference[b]);
}
} // namespace tarn::dsp
