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
