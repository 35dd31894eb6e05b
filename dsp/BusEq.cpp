/*
 * Keeps four smoothed band gains and designs one set of biquad coefficients from them for channel
 * 0, copied to channel 1; each channel keeps its own filter states. beginPiece must run before the
 * piece's audio: it glides the gains once per piece, redesigns the filters only when a gain moved,
 * and decides whether the EQ is active. Lanes packs the coefficients and both channels' states
 * into two four-lane registers, runs the bands skewed over interleaved frames, and its store
 * writes the states back.
 */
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
        // Q runs from 0.55 times the base at 0 dB up to the full base at ±6 dB. For band 1 at ±3
        // dB: 0.55 * (0.55 + 0.225) ≈ 0.43.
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
    // Setting dirty forces the next beginPiece to design the filters (all identity at 0 dB) before
    // any audio runs.
    dirty = true;
    active = false;
}

float BusEq::getAirFrequency() const noexcept
{
    // At 44.1 kHz the air shelf sits at 0.45 * 44100 = 19845 Hz; from 48.9 kHz upward it stays at
    // 22 kHz.
    return std::min (kAirMaxShareOfRate * (float) sampleRate, kAirHz);
}

void BusEq::beginPiece (const std::array<float, kNumEqBands>& gainsDb, int numSamples) noexcept
{
    // The per-block coefficient is converted for this piece's length, so the glide keeps its time
    // constant whatever the piece size.
    const float alpha = coefficientForSamples (smoothingPerBlock, numSamples);

    active = false;
    for (std::size_t b = 0; b < smoothedDb.size(); ++b)
    {
        float target = clampOr (gainsDb[b], -kMaxGainDb, kMaxGainDb, 0.0f);
        // A request such as 0.008 dB is treated as flat, so it cannot keep the EQ active.
        if (std::abs (target) < kDeadZoneDb)
            target = 0.0f;

        const float before = smoothedDb[b];
        float s = before + (target - before) * alpha;
        // Without the snap the one-pole glide would only approach its target; snapping lets a band
        // reach exactly 0, and with it active can become false.
        if (std::abs (s - target) <= kSnapDb)
            s = target;

        // Only a real change marks the coefficients for redesign, so a steady EQ costs no design
        // work.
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
    // Only channel 0 is designed; the other channel's coefficients are copied from it below.
    auto& reference = filters[0];
    const auto design = [this] (Biquad& f, std::size_t band, float gainDb)
    {
        // A band at exactly 0 dB becomes an identity filter, without going through the shelf or
        // bell design.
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

//==============================================================================
BusEq::Lanes::Lanes (const BusEq& eq) noexcept
{
    using namespace simd;
    const auto pairOf = [&eq] (std::size_t a, std::size_t b)
    {
        const auto& f = eq.filters;
        BiquadLanes p;
        // The coefficients are read from channel 0 alone; this holds only because
        // updateCoefficients copies them to channel 1. Lane order is channel 0 then channel 1 for
        // band a, then the same for band b.
        p.b0 = lanes (f[0][a].b0, f[0][a].b0, f[0][b].b0, f[0][b].b0);
        p.b1 = lanes (f[0][a].b1, f[0][a].b1, f[0][b].b1, f[0][b].b1);
        p.b2 = lanes (f[0][a].b2, f[0][a].b2, f[0][b].b2, f[0][b].b2);
        p.a1 = lanes (f[0][a].a1, f[0][a].a1, f[0][b].a1, f[0][b].a1);
        p.a2 = lanes (f[0][a].a2, f[0][a].a2, f[0][b].a2, f[0][b].a2);
        // The states differ per channel, so both channels' values are packed.
        p.z1 = lanes (f[0][a].z1, f[1][a].z1, f[0][b].z1, f[1][b].z1);
        p.z2 = lanes (f[0][a].z2, f[1][a].z2, f[0][b].z2, f[1][b].z2);
        return p;
    };
    lower = pairOf (0, 1);
    upper = pairOf (2, 3);
}

void BusEq::Lanes::store (BusEq& eq, int numChannels) const noexcept
{
    // With one channel only the first lane of each band is written back, leaving channel 1's
    // stored states as they were.
    for (int ch = 0; ch < std::min (numChannels, kMaxChannels); ++ch)
    {
        auto& f = eq.filters[(std::size_t) ch];
        f[0].z1 = simd::lane (lower.z1, ch);
        f[0].z2 = simd::lane (lower.z2, ch);
        f[1].z1 = simd::lane (lower.z1, 2 + ch);
        f[1].z2 = simd::lane (lower.z2, 2 + ch);
        f[2].z1 = simd::lane (upper.z1, ch);
        f[2].z2 = simd::lane (upper.z2, ch);
        f[3].z1 = simd::lane (upper.z1, 2 + ch);
        f[3].z2 = simd::lane (upper.z2, 2 + ch);
    }
}

// At step t the bands take frames t, t - 1, t - 2 and t - 3; a run of n frames
// takes n + 3 steps, and in the first and last three a band with no frame to
// take keeps its state. The run works on local copies, whose states stay in
// registers.
void BusEq::Lanes::process (float* frames, int n) noexcept
{
    using namespace simd;
    constexpr int kLag = 3; // the top band's frame trails the lowest band's by this many steps
    // Each lane's lag is how many steps its band trails the input. framesInRun uses it to tell
    // whether that lane has a frame at step t.
    const Float4 lowerLag = lanes (0.0f, 0.0f, 1.0f, 1.0f);
    const Float4 upperLag = lanes (2.0f, 2.0f, 3.0f, 3.0f);

    BiquadLanes lo = lower, hi = upper;
    Float4 loOut = zero4(), hiOut = zero4(); // the outputs of the step before

    const auto step = [&] (int t, auto everyBand)
    {
        constexpr bool full = decltype (everyBand)::value;
        // After the last frame the lowest band takes zeros, and the masking below keeps its state
        // unchanged.
        const Float4 in = full || t < n ? loadPair (frames + 2 * t) : zero4();
        // Band 0 takes the new frame, and band 1 takes band 0's output from the step before.
        const Float4 loIn = joinLowHalves (in, loOut);
        // Band 2 takes band 1's previous output, and band 3 takes band 2's.
        const Float4 hiIn = upperThenLower (loOut, hiOut);
        // These copies let the edge steps restore the lanes that had no frame.
        const BiquadLanes loBefore = lo, hiBefore = hi;
        loOut = lo.processSample (loIn);
        hiOut = hi.processSample (hiIn);
        if (!full)
        {
            const Float4 loOn = framesInRun (t, lowerLag, n), hiOn = framesInRun (t, upperLag, n);
            lo.keepStateWhereOff (loOn, loBefore);
            hi.keepStateWhereOff (hiOn, hiBefore);
        }
        // Band 3's output belongs to frame t - 3. With n = 2 the steps run 0 to 4, writing frame 0
        // at step 3 and frame 1 at step 4.
        if (full || t >= kLag)
            storePair (frames + 2 * (t - kLag), upperHalf (hiOut));
    };

    // everyBand carries, as a compile-time value, whether all four bands have a frame at a step,
    // so only the edge steps pay for masking.
    forSkewedSteps (n, kLag, step);

    lower = lo;
    upper = hi;
}
} // namespace tarn::dsp
