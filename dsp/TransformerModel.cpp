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
// Each filter is a recursion that waits for its own last step, and between the
// corner filter and the residual's filters sits the clipper, whose divisions
// take far longer than a filter step. Stepped frame by frame through the whole
// chain, the filters would wait on the clipper; instead the corner filter and
// the clipper run kClipLag pairs of frames ahead of the residual's filters, so
// that every recursion always has its input ready and all four run side by
// side. The run works on a local copy, whose states stay in registers (stores
// to the frames could otherwise be writes to this object). Every frame's
// arithmetic is that of processSample, in the same order for each filter.
namespace
{
    constexpr int kClipLag = 3;
} // namespace

template <typename DriveOf>
forcedinline void TransformerModel::Lanes::addResidualRun (float* frames, int n, DriveOf driveOf) noexcept
{
    using namespace simd;
    jassert (n <= kMaxRun);
    const int pairs = (n + 1) / 2; // the last pair holds one frame when n is odd
    Float4 clipped[kMaxRun / 2];

    for (int p = 0; p < pairs + kClipLag; ++p)
    {
        if (p < pairs)
        {
            const int i = 2 * p;
            if (i + 1 < n)
            {
                const Float4 xx = load (frames + 2 * i);
                const Float4 lpFirst = onePole (corner, xx, cornerCoef);
                const Float4 lpSecond = onePole (corner, upperHalf (xx), cornerCoef);
                clipped[p] = clipPair (joinLowHalves (lpFirst, lpSecond), driveOf (i), driveOf (i + 1));
            }
            else
            {
                const Float4 lp = onePole (corner, loadPair (frames + 2 * i), cornerCoef);
                clipped[p] = clipPair (lp, driveOf (i), 0.0f);
            }
        }

        if (p >= kClipLag)
        {
            const int i = 2 * (p - kClipLag);
            const Float4 y = clipped[p - kClipLag];
            Float4 aFirst, bFirst;
            bandLimit (y, aFirst, bFirst);
            if (i + 1 < n)
            {
                Float4 aSecond, bSecond;
                bandLimit (upperHalf (y), aSecond, bSecond);
                const Float4 xx = load (frames + 2 * i);
                simd::store (frames + 2 * i, xx + silenceTiny (joinLowHalves (aFirst, aSecond) -
                                                               joinLowHalves (bFirst, bSecond)));
            }
            else
            {
                const Float4 x = loadPair (frames + 2 * i);
                storePair (frames + 2 * i, x + silenceTiny (aFirst - bFirst));
            }
        }
    }
}

void TransformerModel::Lanes::addResidual (float* frames, int n, const float* drive) noexcept
{
    Lanes local (*this);
    for (int start = 0; start < n; start += kMaxRun)
        local.addResidualRun (frames + 2 * start, std::min (kMaxRun, n - start),
                              [drive = drive + start] (int i) { return drive[i]; });
    *this = local;
}

void TransformerModel::Lanes::addResidual (float* frames, int n, float drive) noexcept
{
    Lanes local (*this);
    for (int start = 0; start < n; start += kMaxRun)
        local.addResidualRun (frames + 2 * start, std::min (kMaxRun, n - start),
                              [drive] (int) { return drive; });
    *this = local;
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
