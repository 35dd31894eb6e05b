#include "dsp/TransformerModel.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace tarn::dsp
{
namespace
{
    constexpr float kTiltSplitHz = 700.0f;
    constexpr float kAirHz = 12000.0f;
    constexpr float kDcHz = 10.0f;
} // namespace

void TransformerModel::prepare (double newSampleRate, int numChannels) noexcept
{
    jassert (newSampleRate > 0.0);
    sampleRate = newSampleRate;
    channels = numChannels < 2 ? 1 : 2;
    setVoicing (voicing);
    reset();
}

void TransformerModel::reset() noexcept
{
    for (auto& st : state)
    {
        st.corner.reset();
        st.tilt.reset();
        st.air.reset();
        st.dc.reset();
    }
}

void TransformerModel::addResidual (float* frames, int n, const float* drive, int numChannels) noexcept
{
    Lanes lanes (*this);
    lanes.addResidual (frames, n, drive);
    lanes.store (*this, numChannels);
}

void TransformerModel::addResidual (float* frames, int n, float drive, int numChannels) noexcept
{
    Lanes lanes (*this);
    lanes.addResidual (frames, n, drive);
    lanes.store (*this, numChannels);
}

//==============================================================================
void TransformerModel::Lanes::addResidual (float* frames, int n, const float* drive) noexcept
{
    using namespace simd;
    int i = 0;
    for (; i + 1 < n; i += 2)
    {
        if (drive[i] > kMinimumDrive && drive[i + 1] > kMinimumDrive)
        {
            const Float4 xx = load (frames + 2 * i);
            simd::store (
                frames + 2 * i,
                xx + residualDrivenPair (xx, simd::lanes (drive[i], drive[i], drive[i + 1], drive[i + 1])));
        }
        else
        {
            for (int j = i; j < i + 2; ++j)
            {
                const Float4 x = loadPair (frames + 2 * j);
                storePair (frames + 2 * j, x + residual (x, drive[j]));
            }
        }
    }
    for (; i < n; ++i)
    {
        const Float4 x = loadPair (frames + 2 * i);
        storePair (frames + 2 * i, x + residual (x, drive[i]));
    }
}

void TransformerModel::Lanes::addResidual (float* frames, int n, float drive) noexcept
{
    using namespace simd;
    if (drive > kMinimumDrive)
    {
        const Float4 d = broadcast (drive);
        int i = 0;
        for (; i + 1 < n; i += 2)
        {
            const Float4 xx = load (frames + 2 * i);
            simd::store (frames + 2 * i, xx + residualDrivenPair (xx, d));
        }
        for (; i < n; ++i)
        {
            const Float4 x = loadPair (frames + 2 * i);
            storePair (frames + 2 * i, x + residualDriven (x, d));
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const Float4 x = loadPair (frames + 2 * i);
            storePair (frames + 2 * i, x + residualUndriven (x));
        }
    }
}

void TransformerModel::setVoicing (const Voicing& newVoicing) noexcept
{
    voicing = newVoicing;
    driveScale = 3.0f * voicing.drive;
    evenCoef = 0.0086f * voicing.balance;
    oddCoef = 0.17f * (1.0f - voicing.balance);

    const float tiltDb = 0.25f * voicing.tilt;
    hiGain = std::pow (10.0f, tiltDb / 40.0f);
    loDiff = std::pow (10.0f, -tiltDb / 40.0f) - hiGain;

    for (auto& st : state)
    {
        st.corner.setFrequency (voicing.corner, sampleRate);
        st.tilt.setFrequency (kTiltSplitHz, sampleRate);
        st.air.setFrequency (kAirHz, sampleRate);
        st.dc.setFrequency (kDcHz, sampleRate);
    }
}
} // namespace tarn::dsp
