#include "dsp/BusEngine.h"

#include "dsp/Sanitise.h"
#include "dsp/Simd.h"

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
namespace
{
    constexpr float kAmpDrivePerSaturation = 0.6f; // ALL SATURATION 100 % drives the amp at 0.6
    constexpr float kMaxSaturation = 2.0f;
    constexpr float kMaxOutputDb = 12.0f;
    constexpr float kMinOutputDb = -12.0f;
    constexpr float kMinOutputGain = 0.251188636f; // -12 dB
    constexpr float kBypassAmount = 1.0e-6f;
    constexpr double kDriveRampSeconds = 0.02;
    constexpr double kWidthRampSeconds = 0.02;
    constexpr double kSpaceRampSeconds = 0.02;
    constexpr double kMixRampSeconds = 0.015;
    constexpr double kOutputRampSeconds = 0.02;

    float moduleTarget (float amount, bool on) noexcept
    {
        return on ? clampOr (amount, 0.0f, 1.0f, 0.0f) : 0.0f;
    }

    /** Stands in for the band gains while the EQ is off. */
    const std::array<float, kNumEqBands>& flatEq() noexcept
    {
        static constexpr std::array<float, kNumEqBands> kEqFlat{};
        return kEqFlat;
    }
} // namespace

//==============================================================================
void BusEngine::prepare (double newSampleRate, int numChannels, int blockSize)
{
    jassert (newSampleRate > 0.0 && blockSize > 0);
    sampleRate = newSampleRate;
    channelCount = numChannels < 2 ? 1 : 2;

    amp.setVoicing (kAmpVoicing);
    amp.prepare (sampleRate, channelCount);
    eq.prepare (sampleRate, channelCount);
    push.prepare (sampleRate);
    width.prepare (sampleRate);
    space.prepare (sampleRate, channelCount);

    dryLeft.assign ((std::size_t) blockSize, 0.0f);
    dryRight.assign ((std::size_t) blockSize, 0.0f);

    driveRamp.step = (float) (1.0 / (kDriveRampSeconds * sampleRate));
    widthRamp.step = (float) (1.0 / (kWidthRampSeconds * sampleRate));
    widthEngage.step = widthRamp.step;
    spaceRamp.step = (float) (1.0 / (kSpaceRampSeconds * sampleRate));
    mixRamp.step = (float) (1.0 / (kMixRampSeconds * sampleRate));
    outputRamp.step = (float) (1.0 / (kOutputRampSeconds * sampleRate));

    correlation.prepare (sampleRate);
    reset();
}

void BusEngine::reset() noexcept
{
    amp.reset();
    eq.reset();
    push.reset();
    width.reset();
    space.reset();
    driveRamp.restart();
    widthRamp.restart();
    widthEngage.restart();
    spaceRamp.restart();
    mixRamp.restart();
    outputRamp.restart();
    inputPeak = 0.0f;
    correlation.reset();
}

//==============================================================================
void BusEngine::setTargets (const BusBlockParams& p) noexcept
{
    driveRamp.target = kAmpDrivePerSaturation * clampOr (p.allSaturation, 0.0f, kMaxSaturation, 0.0f);
    widthRamp.target = moduleTarget (p.width, p.widthOn);
    widthEngage.target = widthRamp.target > kBypassAmount ? 1.0f : 0.0f;
    spaceRamp.target = moduleTarget (p.space, p.spaceOn);
    mixRamp.target = clampOr (p.mix, 0.0f, 1.0f, 0.0f);

    const float outputDb = clampOr (p.outputDb, kMinOutputDb, kMaxOutputDb, 0.0f);
    outputRamp.target = outputDb <= kMinOutputDb ? kMinOutputGain : std::pow (10.0f, outputDb / 20.0f);

    if (driveRamp.current < 0.0f)
    {
        driveRamp.startIfNeeded();
        widthRamp.startIfNeeded();
        widthEngage.startIfNeeded();
        spaceRamp.startIfNeeded();
        mixRamp.startIfNeeded();
        outputRamp.startIfNeeded();
    }
}

void BusEngine::processChunk (float* const* channels, int numChannels, int numSamples,
                              const BusBlockParams& params) noexcept
{
    jassert (numSamples <= getMaxBlockSize());
    numSamples = std::min (numSamples, getMaxBlockSize());
    if (numChannels <= 0 || numSamples <= 0)
        return;

    const bool stereo = numChannels >= 2 && channelCount >= 2;
    float* left = channels[0];
    float* right = stereo ? channels[1] : nullptr;

    // set-up: targets, EQ glide, PUSH amount and direction
    setTargets (params);
    eq.beginPiece (params.eqOn ? params.eqDb : flatEq(), numSamples);
    push.beginPiece (moduleTarget (params.push, params.pushOn), params.flood, numSamples);

    // One pass, four samples at a time, in runs whose ramp values are kept in
    // fixed arrays. Sanitising, PUSH, WIDTH, MIX and OUTPUT run on four
    // successive samples of each channel; the amp, the EQ and SPACE on the stereo
    // pair of each frame (one channel: the same samples in both lanes, the second
    // lane discarded).
    using namespace simd;
    const int lanesUsed = stereo ? 2 : 1;
    const bool eqActive = eq.isActive();
    const bool pushRunning = push.isRunning();
    TransformerModel::Lanes ampLanes (amp);
    BusEq::Lanes eqLanes (eq);
    SpaceHarmonics::Lanes spaceLanes (space);
    Float4 peak = zero4();

    // frame by frame through a stage, on the stereo pairs of four samples
    const auto perFrame = [] (Float4& l, Float4& r, int k, auto&& stage)
    {
        const Float4 pairs[2] = {interleaveLow (l, r), interleaveHigh (l, r)};
        Float4 out[4] = {zero4(), zero4(), zero4(), zero4()};
        for (int j = 0; j < k; ++j)
            out[j] = stage ((j & 1) != 0 ? upperHalf (pairs[j >> 1]) : pairs[j >> 1], j);
        const Float4 first2 = joinLowHalves (out[0], out[1]);
        const Float4 last2 = joinLowHalves (out[2], out[3]);
        l = evenLanes (first2, last2);
        r = oddLanes (first2, last2);
    };

    for (int run = 0; run < numSamples; run += kRunLength)
    {
        const int m = std::min (kRunLength, numSamples - run);
        driveRamp.fill (driveValues.data(), m);
        widthRamp.fill (widthValues.data(), m);
        widthEngage.fill (engageValues.data(), m);
        spaceRamp.fill (spaceValues.data(), m);
        mixRamp.fill (mixValues.data(), m);
        outputRamp.fill (outputValues.data(), m);

        for (int start = 0; start < m; start += 4)
        {
            const int k = std::min (4, m - start);
            const int at = run + start;

            // sanitise, keep the dry copy, measure the input
            const Float4 dryL = sanitiseSamples (loadPartial (left + at, k));
            const Float4 dryR = stereo ? sanitiseSamples (loadPartial (right + at, k)) : dryL;
            storePartial (dryLeft.data() + at, dryL, k);
            if (stereo)
                storePartial (dryRight.data() + at, dryR, k);
            peak = max (max (peak, abs (dryL)), abs (dryR));

            // bus amp and EQ
            Float4 l = dryL, r = dryR;
            perFrame (l, r, k,
                      [&] (Float4 x, int j)
                      {
                          x = x + ampLanes.residual (x, driveValues[(std::size_t) (start + j)]);
                          return eqActive ? eqLanes.process (x) : x;
                      });

            // PUSH / FLOOD (one channel: its mean square is x squared)
            if (pushRunning)
            {
                const Float4 gains =
                    push.process (stereo ? (l * l + r * r) / 2.0f : (l * l + l * l) / 2.0f, k);
                l = l * gains;
                r = r * gains;
            }

            // WIDTH, SPACE
            if (stereo)
                width.process (l, r, widthValues.data() + start, engageValues.data() + start, k);
            perFrame (l, r, k,
                      [&] (Float4 x, int j)
                      { return spaceLanes.process (x, spaceValues[(std::size_t) (start + j)]); });

            // MIX, OUTPUT and the correlation sums
            const Float4 mix = loadPartial (mixValues.data() + start, k);
            const Float4 gain = loadPartial (outputValues.data() + start, k);
            l = (dryL + (l - dryL) * mix) * gain;
            r = (dryR + (r - dryR) * mix) * gain;
            storePartial (left + at, l, k);
            if (stereo)
                storePartial (right + at, r, k);
            correlation.addFrames (l, stereo ? r : l, k);
        }
    }

    ampLanes.store (amp, lanesUsed);
    eqLanes.store (eq, lanesUsed);
    spaceLanes.store (space, lanesUsed);
    if (pushRunning)
        push.endPiece();
    inputPeak =
        std::max (std::max (lane (peak, 0), lane (peak, 1)), std::max (lane (peak, 2), lane (peak, 3)));

    correlation.endPiece (numSamples);
}
} // namespace tarn::dsp
