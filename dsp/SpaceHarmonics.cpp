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
    const auto lanesOf = [] (const Biquad& a, const Biquad& b)
    {
        BiquadLanes f (a);
        f.z1 = simd::lanes (a.z1, b.z1);
        f.z2 = simd::lanes (a.z2, b.z2);
        return f;
    };

    for (std::size_t i = 0; i < lowCascade.size(); ++i)
        lowCascade[i] = lanesOf (space.state[0].low[i], space.state[1].low[i]);
    for (std::size_t i = 0; i < highCascade.size(); ++i)
        highCascade[i] = lanesOf (space.state[0].high[i], space.state[1].high[i]);
}

void SpaceHarmonics::Lanes::store (SpaceHarmonics& space, int numChannels) const noexcept
{
    for (int ch = 0; ch < std::min (numChannels, kMaxChannels); ++ch)
    {
        auto& st = space.state[(std::size_t) ch];
        const auto laneOf = [ch] (simd::Float4 v) { return ch == 0 ? simd::first (v) : simd::second (v); };
        for (std::size_t i = 0; i < lowCascade.size(); ++i)
        {
            st.low[i].z1 = laneOf (lowCascade[i].z1);
            st.low[i].z2 = laneOf (lowCascade[i].z2);
        }
        for (std::size_t i = 0; i < highCascade.size(); ++i)
        {
            st.high[i].z1 = laneOf (highCascade[i].z1);
            st.high[i].z2 = laneOf (highCascade[i].z2);
        }
        st.dc.state = laneOf (dcState);
    }
}
} // namespace tarn::dsp
