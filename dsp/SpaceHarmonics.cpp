#include "dsp/SpaceHarmonics.h"

#include <juce_core/juce_core.h>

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

    for (std::size_t i = 0; i < highTail.size(); ++i)
    {
        const auto k = sharedCascade.size() + i;
        highTail[i] = BiquadLanes (first.high[k]);
        highTail[i].z1 = simd::lanes (first.high[k].z1, second.high[k].z1);
        highTail[i].z2 = simd::lanes (first.high[k].z2, second.high[k].z2);
    }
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
        for (std::size_t i = 0; i < highTail.size(); ++i)
        {
            st.high[sharedCascade.size() + i].z1 = laneOf (highTail[i].z1, ch);
            st.high[sharedCascade.size() + i].z2 = laneOf (highTail[i].z2, ch);
        }
        st.dc.state = laneOf (dcState, ch);
    }
}
} // namespace tarn::dsp
