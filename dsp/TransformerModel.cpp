#include "dsp/TransformerModel.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <type_traits>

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
// take far longer than a filter step. So the corner filter and the clipper run
// kClipLag frames ahead of the residual's filters, and the four filters, each
// on a stereo pair, share two registers: the corner filter on frame i beside
// the tilt filter on frame i - kClipLag, and the air filter on that frame
// beside the DC filter on the frame before it. Every recursion then has its
// input ready, and each register step moves two filters. At the ends of a run
// a filter with no frame to take keeps its state. The run works on local
// copies, whose states stay in registers (stores to the frames could
// otherwise be writes to this object). Every frame's arithmetic is that of
// processSample, in the same order for each filter.
namespace
{
    constexpr int kClipLag = 8;
} // namespace

template <typename DriveOf>
forcedinline void TransformerModel::Lanes::addResidualRun (float* frames, int n, DriveOf driveOf) noexcept
{
    using namespace simd;
    jassert (n <= kMaxRun);

    // the clipper's output, frame by frame, two places per frame (and two to
    // spare for the second half of a last, single frame)
    alignas (16) float clipped[2 * kMaxRun + 2];

    const Float4 lowerPair = lessThan (lanes (0.0f, 0.0f, 1.0f, 1.0f), broadcast (0.5f));
    Float4 cornerTilt = joinLowHalves (corner, tilt);
    const Float4 cornerTiltCoef = joinLowHalves (cornerCoef, tiltCoef);
    Float4 airDc = joinLowHalves (air, dc);
    const Float4 airDcCoef = joinLowHalves (airCoef, dcCoef);
    Float4 lastAirDc = zero4(); // the air filter's output of the frame before, in lanes 0 and 1
    Float4 firstOfPair = zero4();

    // One step of both registers at time t: the corner filter on frame t, the
    // tilt and air filters on frame t - kClipLag, the DC filter on the frame
    // before; the clipper takes each pair of frames once the corner filter has
    // passed both. The steps in the middle of the run, where every filter has
    // its frame, come in pairs (an even frame, then an odd one) and are
    // compiled without the tests the steps at the ends need.
    const auto step = [&] (int t, auto everyFilter, auto oddFrame)
    {
        constexpr bool full = decltype (everyFilter)::value;
        constexpr bool odd = decltype (oddFrame)::value;
        const int i = t;            // the corner filter's frame
        const int j = t - kClipLag; // the tilt and air filters' frame; the DC filter's is j - 1
        const bool cornerOn = full || i < n, tiltOn = full || (j >= 0 && j < n),
                   dcOn = full || (j >= 1 && j <= n);

        Float4 x = zero4(), y = zero4();
        if (cornerOn || tiltOn)
        {
            x = joinLowHalves (cornerOn ? loadPair (frames + 2 * i) : zero4(),
                               tiltOn ? loadPair (clipped + 2 * j) : zero4());
            const Float4 before = cornerTilt;
            y = onePole (cornerTilt, x, cornerTiltCoef);
            if (!tiltOn)
                cornerTilt = select (lowerPair, cornerTilt, before);
            else if (!cornerOn)
                cornerTilt = select (lowerPair, before, cornerTilt);

            if ((full && odd) || (!full && cornerOn && i % 2 == 1))
                simd::store (clipped + 2 * (i - 1),
                             clipPair (joinLowHalves (firstOfPair, y), driveOf (i - 1), driveOf (i)));
            else if (full || (cornerOn && i + 1 < n))
                firstOfPair = y;
            else if (cornerOn)
                simd::store (clipped + 2 * i, clipPair (y, driveOf (i), 0.0f));
        }

        if (tiltOn || dcOn)
        {
            // the tilt's output: hiGain y + loDiff l7, in lanes 2 and 3
            const Float4 tilted = hiGain * x + loDiff * y;
            const Float4 before = airDc;
            const Float4 out = onePole (airDc, upperThenLower (tilted, lastAirDc), airDcCoef);
            if (!dcOn)
                airDc = select (lowerPair, airDc, before);
            else if (!tiltOn)
                airDc = select (lowerPair, before, airDc);

            if (dcOn)
            {
                float* frame = frames + 2 * (j - 1);
                storePair (frame, loadPair (frame) + silenceTiny (lastAirDc - upperHalf (out)));
            }
            lastAirDc = out;
        }
    };

    using Yes = std::true_type;
    using No = std::false_type;
    constexpr int kFirstFull = kClipLag + 2; // even, and every filter has its frame from here on
    int t = 0;
    for (; t < std::min (kFirstFull, n); ++t)
        step (t, No{}, No{});
    for (; t + 1 < n; t += 2)
    {
        step (t, Yes{}, No{});
        step (t + 1, Yes{}, Yes{});
    }
    for (; t <= n + kClipLag; ++t)
        step (t, No{}, No{});

    corner = cornerTilt;
    tilt = upperHalf (cornerTilt);
    air = airDc;
    dc = upperHalf (airDc);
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
