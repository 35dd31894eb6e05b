/*
 * Runs the bus chain in place over each piece. processChunk sets the ramp targets and the EQ and
 * PUSH glides once per piece, then walks the piece in runs of kRunLength samples. Each run is
 * sanitised and copied to the dry buffers, then passes through the amp and EQ, PUSH, WIDTH and
 * SPACE, and finally MIX against the dry copy and OUTPUT gain. The amp, EQ and SPACE work on an
 * interleaved frame buffer that toFrames fills and fromFrames empties; their states are copied
 * into Lanes before the runs and stored back after them. prepare must come first, since it sizes
 * the dry copies that bound every piece.
 */
#include "dsp/BusEngine.h"

#include "dsp/Sanitise.h"
#include "dsp/Simd.h"

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
namespace
{
    // ALL SATURATION is clamped to 0..kMaxSaturation, so the amp's drive spans 0..1.2.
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

    // Gives the target for WIDTH, SPACE and PUSH: the amount clamped to 0..1 while the module is
    // on, else 0, so switching a module off glides it to its bypass amount instead of cutting it.
    float moduleTarget (float amount, bool on) noexcept
    {
        return on ? clampOr (amount, 0.0f, 1.0f, 0.0f) : 0.0f;
    }

    /** Stands in for the band gains while the EQ is off. */
    const std::array<float, kNumEqBands>& flatEq() noexcept
    {
        // All bands are 0 dB, so with the EQ switched off beginPiece glides every band back to
        // flat. Once the bands snap to 0 the EQ is skipped.
        static constexpr std::array<float, kNumEqBands> kEqFlat{};
        return kEqFlat;
    }
} // namespace

//==============================================================================
void BusEngine::prepare (double newSampleRate, int numChannels, int blockSize)
{
    jassert (newSampleRate > 0.0 && blockSize > 0);
    sampleRate = newSampleRate;
    // Any count below 2, including 0, is treated as one channel, and channels past the second are
    // never touched.
    channelCount = numChannels < 2 ? 1 : 2;

    amp.setVoicing (kAmpVoicing);
    amp.prepare (sampleRate, channelCount);
    eq.prepare (sampleRate, channelCount);
    push.prepare (sampleRate);
    width.prepare (sampleRate);
    space.prepare (sampleRate, channelCount);

    // getMaxBlockSize reads this size, so every later piece is clamped to blockSize.
    dryLeft.assign ((std::size_t) blockSize, 0.0f);
    dryRight.assign ((std::size_t) blockSize, 0.0f);

    // Each step is the reciprocal of the ramp time in samples: 0.02 s at 48 kHz is 960 samples, a
    // step of about 0.00104.
    driveRamp.step = (float) (1.0 / (kDriveRampSeconds * sampleRate));
    widthRamp.step = (float) (1.0 / (kWidthRampSeconds * sampleRate));
    // The engage fade uses WIDTH's step, so both move over the same 20 ms.
    widthEngage.step = widthRamp.step;
    spaceRamp.step = (float) (1.0 / (kSpaceRampSeconds * sampleRate));
    mixRamp.step = (float) (1.0 / (kMixRampSeconds * sampleRate));
    outputRamp.step = (float) (1.0 / (kOutputRampSeconds * sampleRate));

    correlation.prepare (sampleRate);
    // Runs last, after every module has been prepared for the new rate.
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
    // Acts as a switch: any width above 1e-6 sets the target to 1, and 0 or WIDTH off sets it to
    // 0.
    widthEngage.target = widthRamp.target > kBypassAmount ? 1.0f : 0.0f;
    spaceRamp.target = moduleTarget (p.space, p.spaceOn);
    mixRamp.target = clampOr (p.mix, 0.0f, 1.0f, 0.0f);

    const float outputDb = clampOr (p.outputDb, kMinOutputDb, kMaxOutputDb, 0.0f);
    // At the floor the stored -12 dB gain is used directly. Otherwise the gain is 10^(dB/20), so 6
    // dB gives about 1.995.
    outputRamp.target = outputDb <= kMinOutputDb ? kMinOutputGain : std::pow (10.0f, outputDb / 20.0f);

    // Every drive target is 0..1.2, so a negative current value cannot come from gliding. Only
    // then are all six ramps started together.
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

    // Two channels are processed only when both the caller and prepare supplied at least two.
    const bool stereo = numChannels >= 2 && channelCount >= 2;
    float* left = channels[0];
    float* right = stereo ? channels[1] : nullptr;

    // set-up: targets, EQ glide, PUSH amount and direction
    setTargets (params);
    // Passing flat gains when EQ is off lets the bands glide out instead of jumping.
    eq.beginPiece (params.eqOn ? params.eqDb : flatEq(), numSamples);
    push.beginPiece (moduleTarget (params.push, params.pushOn), params.flood, numSamples);

    // Runs of up to 64 samples, stage by stage, so that each stage's recursions
    // run on their own and its independent work overlaps. Sanitising, MIX and
    // OUTPUT take four successive samples of a channel at a time; the amp, the
    // EQ and SPACE the stereo pair of each frame (one channel: the same sample in
    // both lanes, the second discarded).
    using namespace simd;
    // With one channel the second lane carries a copy of the left channel, so only the first
    // lane's states are written back.
    const int lanesUsed = stereo ? 2 : 1;
    const bool eqActive = eq.isActive();
    const bool pushRunning = push.isRunning();
    // Each Lanes object copies its module's states here; store() after the runs writes them back.
    TransformerModel::Lanes ampLanes (amp);
    BusEq::Lanes eqLanes (eq);
    SpaceHarmonics::Lanes spaceLanes (space);
    Float4 peak = zero4();
    float* frameData = frames.data();

    // Interleaves m samples of two channels into frameData. For one channel the caller passes l
    // twice, so both lanes hold the same sample.
    const auto toFrames = [&] (const float* l, const float* r, int m)
    {
        for (int i = 0; i < m; i += 4)
        {
            const int k = std::min (4, m - i);
            const Float4 l4 = loadPartial (l + i, k);
            const Float4 r4 = loadPartial (r + i, k);
            store (frameData + 2 * i, interleaveLow (l4, r4));
            store (frameData + 2 * i + 4, interleaveHigh (l4, r4));
        }
    };
    // Even lanes go back to the left channel and odd lanes to the right; the right lane is dropped
    // when r is null.
    const auto fromFrames = [&] (float* l, float* r, int m)
    {
        for (int i = 0; i < m; i += 4)
        {
            const int k = std::min (4, m - i);
            const Float4 a = load (frameData + 2 * i);
            const Float4 b = load (frameData + 2 * i + 4);
            storePartial (l + i, evenLanes (a, b), k);
            if (r != nullptr)
                storePartial (r + i, oddLanes (a, b), k);
        }
    };

    for (int run = 0; run < numSamples; run += kRunLength)
    {
        const int m = std::min (kRunLength, numSamples - run);
        float* l = left + run;
        float* r = stereo ? right + run : nullptr;
        // The dry pointers advance with the run, so after the loop the dry buffers hold the whole
        // piece for MIX and getDry.
        float* dryL = dryLeft.data() + run;
        float* dryR = dryRight.data() + run;

        // sanitise, keep the dry copy, measure the input
        for (int i = 0; i < m; i += 4)
        {
            const int k = std::min (4, m - i);
            // The sanitised value replaces the input, so every later stage and the dry copy see
            // the same signal.
            const Float4 x = sanitiseSamples (loadPartial (l + i, k));
            storePartial (l + i, x, k);
            storePartial (dryL + i, x, k);
            // The peak is kept per lane across all runs and collapsed to one value after the loop.
            peak = max (peak, abs (x));
            if (stereo)
            {
                const Float4 y = sanitiseSamples (loadPartial (r + i, k));
                storePartial (r + i, y, k);
                storePartial (dryR + i, y, k);
                peak = max (peak, abs (y));
            }
        }

        // bus amp and EQ
        driveRamp.fill (driveValues.data(), m);
        toFrames (l, stereo ? r : l, m);
        ampLanes.addResidual (frameData, m, driveValues.data());
        // Skipped while every smoothed band is exactly 0, so a flat EQ leaves the samples
        // untouched.
        if (eqActive)
            eqLanes.process (frameData, m);
        fromFrames (l, r, m);

        // PUSH / FLOOD
        if (pushRunning)
            push.process (l, r, m);

        // WIDTH
        widthRamp.fill (widthValues.data(), m);
        widthEngage.fill (engageValues.data(), m);
        // With one channel WIDTH is skipped, although its ramps are still filled for each run.
        if (stereo)
            width.process (l, r, m, widthValues.data(), engageValues.data());

        // SPACE
        spaceRamp.fill (spaceValues.data(), m);
        // SPACE runs even with one channel, on the duplicated lane.
        toFrames (l, stereo ? r : l, m);
        spaceLanes.process (frameData, m, spaceValues.data());
        fromFrames (l, r, m);

        // MIX, OUTPUT and the correlation sums
        mixRamp.fill (mixValues.data(), m);
        outputRamp.fill (outputValues.data(), m);
        for (int i = 0; i < m; i += 4)
        {
            const int k = std::min (4, m - i);
            const Float4 mix = loadPartial (mixValues.data() + i, k);
            const Float4 gain = loadPartial (outputValues.data() + i, k);
            const Float4 dl = loadPartial (dryL + i, k);
            // Blends as dry + (wet - dry) * mix, then applies the gain. For example, dry 0.2, wet
            // 0.6, mix 0.5 and gain 2 give 0.8.
            const Float4 outL = (dl + (loadPartial (l + i, k) - dl) * mix) * gain;
            storePartial (l + i, outL, k);
            // With one channel the meter receives the same output on both sides.
            Float4 outR = outL;
            if (stereo)
            {
                const Float4 dr = loadPartial (dryR + i, k);
                outR = (dr + (loadPartial (r + i, k) - dr) * mix) * gain;
                storePartial (r + i, outR, k);
            }
            correlation.addFrames (outL, outR, k);
        }
    }

    ampLanes.store (amp, lanesUsed);
    eqLanes.store (eq, lanesUsed);
    spaceLanes.store (space, lanesUsed);
    if (pushRunning)
        push.endPiece();
    // Reduces the four lanes of the running peak to the largest magnitude of the piece.
    inputPeak =
        std::max (std::max (lane (peak, 0), lane (peak, 1)), std::max (lane (peak, 2), lane (peak, 3)));

    correlation.endPiece (numSamples);
}
} // namespace tarn::dsp
