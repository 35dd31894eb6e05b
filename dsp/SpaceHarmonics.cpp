#include "dsp/SpaceHarmonics.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace tarn::dsp
{
namespace
{
    constexpr float kWarmthHz = 300.0f;
    constexpr float kPresenceLowHz = 1350.0f;
    constexpr float kPresenceHighHz = 5500.0f;
    constexpr float kDcHz = 10.0f;

    // 2Q of the sections of a sixth-order Butterworth (Q 0.5176, 0.7071, 1.9319)
    // and of a fourth-order one (Q 0.5412, 1.3066)
    constexpr std::array<float, 3> kSixthOrderK{1.0352f, 1.4142f, 3.8638f};
    constexpr std::array<float, 2> kFourthOrderK{1.0824f, 2.6132f};
} // namespace

void SpaceHarmonics::prepare (double newSampleRate, int numChannels) noexcept
{
    jassert (newSampleRate > 0.0);
    sampleRate = newSampleRate;
    channels = numChannels < 2 ? 1 : 2;

    for (auto& st : state)
    {
        for (std::size_t i = 0; i < kSixthOrderK.size(); ++i)
        {
            st.low[i].setLowPass (kWarmthHz, kSixthOrderK[i], sampleRate);
            st.high[i].setHighPass (kPresenceLowHz, kSixthOrderK[i], sampleRate);
        }

        for (std::size_t i = 0; i < kFourthOrderK.size(); ++i)
            st.high[kSixthOrderK.size() + i].setLowPass (kPresenceHighHz, kFourthOrderK[i], sampleRate);

        st.dc.setFrequency (kDcHz, sampleRate);
    }

    reset();
}

void SpaceHarmonics::reset() noexcept
{
    for (auto& st : state)
    {
        for (auto& f : st.low)
            f.reset();
        for (auto& f : st.high)
            f.reset();
        st.dc.reset();
    }
}
} // namespace tarn::dsp

namespace tarn::dsp
{
SpaceHarmonics::Lanes::Lanes (const SpaceHarmonics& space) noexcept
    : dcState (simd::lanes (space.state[0].dc.state, space.state[1].dc.state))
    , dcCoef (simd::broadcast (space.state[0].dc.coef))
    , evenMix (simd::broadcast (0.35f * space.voicing.evenShape))
    , oddMix (simd::broadcast (0.5f * space.voicing.oddShape))
    , evenGain (simd::broadcast (0.02f * space.voicing.evenLevel))
    , oddGain (simd::broadcast (0.03f * space.voicing.oddLevel))
{
    const auto& first = space.state[0];
    const auto& second = space.state[1];
    for (std::size_t i = 0; i < sharedCascade.size(); ++i)
    {
        const auto& low = first.low[i];
        const auto& high = first.high[i];
        auto& f = sharedCascade[i];
        f.b0 = simd::lanes (low.b0, low.b0, high.b0, high.b0);
        f.b1 = simd::lanes (low.b1, low.b1, high.b1, high.b1);
        f.b2 = simd::lanes (low.b2, low.b2, high.b2, high.b2);
        f.a1 = simd::lanes (low.a1, low.a1, high.a1, high.a1);
        f.a2 = simd::lanes (low.a2, low.a2, high.a2, high.a2);
        f.z1 = simd::lanes (first.low[i].z1, second.low[i].z1, first.high[i].z1, second.high[i].z1);
        f.z2 = simd::lanes (first.low[i].z2, second.low[i].z2, first.high[i].z2, second.high[i].z2);
    }

    const auto& tail0 = first.high[sharedCascade.size()];
    const auto& tail1 = first.high[sharedCascade.size() + 1];
    highTail.b0 = simd::lanes (tail0.b0, tail0.b0, tail1.b0, tail1.b0);
    highTail.b1 = simd::lanes (tail0.b1, tail0.b1, tail1.b1, tail1.b1);
    highTail.b2 = simd::lanes (tail0.b2, tail0.b2, tail1.b2, tail1.b2);
    highTail.a1 = simd::lanes (tail0.a1, tail0.a1, tail1.a1, tail1.a1);
    highTail.a2 = simd::lanes (tail0.a2, tail0.a2, tail1.a2, tail1.a2);
    highTail.z1 = simd::lanes (tail0.z1, second.high[sharedCascade.size()].z1, tail1.z1,
                               second.high[sharedCascade.size() + 1].z1);
    highTail.z2 = simd::lanes (tail0.z2, second.high[sharedCascade.size()].z2, tail1.z2,
                               second.high[sharedCascade.size() + 1].z2);
}

void SpaceHarmonics::Lanes::store (SpaceHarmonics& space, int numChannels) const noexcept
{
    for (int ch = 0; ch < std::min (numChannels, kMaxChannels); ++ch)
    {
        auto& st = space.state[(std::size_t) ch];
        const auto laneOf = [] (simd::Float4 v, int k) { return simd::lane (v, k); };
        for (std::size_t i = 0; i < sharedCascade.size(); ++i)
        {
            st.low[i].z1 = laneOf (sharedCascade[i].z1, ch);
            st.low[i].z2 = laneOf (sharedCascade[i].z2, ch);
            st.high[i].z1 = laneOf (sharedCascade[i].z1, 2 + ch);
            st.high[i].z2 = laneOf (sharedCascade[i].z2, 2 + ch);
        }
        for (std::size_t i = 0; i < 2; ++i)
        {
            st.high[sharedCascade.size() + i].z1 = laneOf (highTail.z1, 2 * (int) i + ch);
            st.high[sharedCascade.size() + i].z2 = laneOf (highTail.z2, 2 * (int) i + ch);
        }
        st.dc.state = laneOf (dcState, ch);
    }
}

void SpaceHarmonics::Lanes::process (float* frames, int n, const float* amounts) noexcept
{
    Lanes local (*this);
    for (int start = 0; start < n; start += kMaxRun)
        local.processRun (frames + 2 * start, std::min (kMaxRun, n - start), amounts + start);
    *this = local;
}

// At step t the three shared sections take frames t, t - 1 and t - 2 (the low
// cascade in lanes 0 and 1, the high one in lanes 2 and 3), and the high
// cascade's last two sections, which share a register, frames t - 3 and t - 4.
// A run of n frames takes n + kChainLag steps; in the first and last few, a
// section with no frame to take keeps its state. The generators then take the
// bands frame by frame.
void SpaceHarmonics::Lanes::processRun (float* frames, int n, const float* amounts) noexcept
{
    using namespace simd;
    constexpr int kChainLag = 4; // the last section's frame trails the first's by this many steps
    const Float4 tailLag = lanes (3.0f, 3.0f, 4.0f, 4.0f);

    // per frame: the low band in lanes 0 and 1, the presence band in lanes 2 and 3
    Float4 bands[kMaxRun];

    // A run that SPACE passes unchanged only lets the DC filter decay, a
    // recursion of its own that runs beside the band filters.
    const bool bypassed = std::all_of (amounts, amounts + n, [] (float a) { return a <= kBypassAmount; });

    // local copies, whose states stay in registers
    BiquadLanes first = sharedCascade[0], second = sharedCascade[1], third = sharedCascade[2],
                tail = highTail;
    Float4 dc = dcState;
    Float4 out0 = zero4(), out1 = zero4(), out2 = zero4(), tailOut = zero4(); // outputs of the step before

    const auto step = [&] (int t, auto everySection)
    {
        constexpr bool full = decltype (everySection)::value;
        const Float4 tailIn = upperThenLower (out2, tailOut);
        if (full || (t >= 2 && t - 2 < n))
        {
            out2 = third.processSample (out1);
            bands[t - 2] = out2;
        }
        if (full || (t >= 1 && t - 1 < n))
            out1 = second.processSample (out0);
        if (full || t < n)
        {
            const Float4 x = loadPair (frames + 2 * t);
            out0 = first.processSample (joinLowHalves (x, x));
            if (bypassed)
                dc += 2.0f * dcCoef * (zero4() - dc);
        }
        if (full || t >= 3)
        {
            const BiquadLanes before = tail;
            tailOut = tail.processSample (tailIn);
            if (!full)
            {
                const Float4 on = framesInRun (t, tailLag, n);
                tail.keepStateWhereOff (on, before);
            }
        }
        if (full || t >= kChainLag)
            bands[t - kChainLag] = joinLowHalves (bands[t - kChainLag], upperHalf (tailOut));
    };

    forSkewedSteps (n, kChainLag, step);

    sharedCascade[0] = first;
    sharedCascade[1] = second;
    sharedCascade[2] = third;
    highTail = tail;
    // the generators, two frames at a time where both are heard
    if (!bypassed)
    {
        int i = 0;
        for (; i + 1 < n; i += 2)
        {
            if (amounts[i] > kBypassAmount && amounts[i + 1] > kBypassAmount)
                generatePair (frames + 2 * i, bands[i], bands[i + 1], amounts[i], amounts[i + 1], dc);
            else
            {
                generate (frames + 2 * i, bands[i], amounts[i], dc);
                generate (frames + 2 * i + 2, bands[i + 1], amounts[i + 1], dc);
            }
        }
        if (i < n)
            generate (frames + 2 * i, bands[i], amounts[i], dc);
    }
    dcState = dc;
}

// The generators on two successive frames a and b, both heard: each
// frame's pair of lanes has the arithmetic of generate, but the frames share
// the registers (a in lanes 0 and 1, b in lanes 2 and 3) wherever they do not
// wait on each other; the DC filter takes a, then b.
forcedinline void SpaceHarmonics::Lanes::generatePair (float* twoFrames, simd::Float4 bandsA,
                                                       simd::Float4 bandsB, float amountA, float amountB,
                                                       simd::Float4& dc) const noexcept
{
    using namespace simd;
    const Float4 x = load (twoFrames);
    const Float4 uLA = 2.2f * bandsA, uLB = 2.2f * bandsB;
    const Float4 uHA = 2.6f * upperHalf (bandsA), uHB = 2.6f * upperHalf (bandsB);
    const Float4 clippedA = rationalTanh (joinLowHalves (uLA, uHA));
    const Float4 clippedB = rationalTanh (joinLowHalves (uLB, uHB));

    const Float4 uL = joinLowHalves (uLA, uLB);
    const Float4 uH = joinLowHalves (uHA, uHB);
    const Float4 p = uL * joinLowHalves (clippedA, clippedB);
    const Float4 e = (1.0f - evenMix) * p + evenMix * p * p;
    const Float4 eHpA = e - onePole (dc, e, dcCoef);
    const Float4 eB = upperHalf (e);
    const Float4 eHpB = eB - onePole (dc, eB, dcCoef);
    const Float4 eHp = joinLowHalves (eHpA, eHpB);

    const Float4 r1 = joinLowHalves (upperHalf (clippedA), upperHalf (clippedB)) - uH;
    const Float4 r2 = 0.35f * (rationalTanh (1.7f * uH) - 1.7f * uH);
    const Float4 o = (1.0f - oddMix) * r1 + oddMix * r2;

    simd::store (twoFrames, x + lanes (amountA, amountA, amountB, amountB) * (evenGain * eHp + oddGain * o));
}

// The generators on one frame, whose bands (the low one in lanes 0 and 1, the
// presence band in lanes 2 and 3) the filters have made.
forcedinline void SpaceHarmonics::Lanes::generate (float* frame, simd::Float4 bands, float amount,
                                                   simd::Float4& dc) const noexcept
{
    using namespace simd;

    if (amount <= kBypassAmount)
    {
        dc += 2.0f * dcCoef * (zero4() - dc);
        return;
    }

    // the clipper on both bands at once: low in lanes 0 and 1, high in 2 and 3
    const Float4 x = loadPair (frame);
    const Float4 high = upperHalf (bands);
    const Float4 uL = 2.2f * bands;
    const Float4 uH = 2.6f * high;
    const Float4 clipped = rationalTanh (joinLowHalves (uL, uH));

    const Float4 p = uL * clipped;
    const Float4 e = (1.0f - evenMix) * p + evenMix * p * p;
    const Float4 eHp = e - onePole (dc, e, dcCoef);

    const Float4 r1 = upperHalf (clipped) - uH;
    const Float4 r2 = 0.35f * (rationalTanh (1.7f * uH) - 1.7f * uH);
    const Float4 o = (1.0f - oddMix) * r1 + oddMix * r2;

    storePair (frame, x + amount * (evenGain * eHp + oddGain * o));
}
} // namespace tarn::dsp
