#include "dsp/BusEngine.h"

#include "dsp/Sanitise.h"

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

    // first pass: sanitise, keep the dry copy, measure the input
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = sanitiseSample (left[i]);
        left[i] = dryLeft[(std::size_t) i] = x;
        peak = std::max (peak, std::abs (x));
    }
    if (stereo)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = sanitiseSample (right[i]);
            right[i] = dryRight[(std::size_t) i] = x;
            peak = std::max (peak, std::abs (x));
        }
    }
    inputPeak = peak;

    // second pass: bus amp and EQ
    const bool eqActive = eq.isActive();
    for (int i = 0; i < numSamples; ++i)
    {
        const float drive = driveRamp.next();

        float xL = left[i];
        xL += amp.processSample (0, xL, drive);
        if (eqActive)
            xL = eq.processSample (0, xL);
        left[i] = xL;

        if (stereo)
        {
            float xR = right[i];
            xR += amp.processSample (1, xR, drive);
            if (eqActive)
                xR = eq.processSample (1, xR);
            right[i] = xR;
        }
    }

    // third pass: PUSH / FLOOD
    if (push.isRunning())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float xL = left[i];
            const float xR = stereo ? right[i] : xL;
            const float g = push.processFrame (xL, xR);
            left[i] = xL * g;
            if (stereo)
                right[i] = xR * g;
        }
        push.endPiece();
    }

    // fourth pass: WIDTH, SPACE, MIX, OUTPUT and the correlation sums
    for (int i = 0; i < numSamples; ++i)
    {
        const float w = widthRamp.next();
        const float engage = widthEngage.next();
        const float s = spaceRamp.next();
        const float mix = mixRamp.next();
        const float out = outputRamp.next();

        float xL = left[i];
        if (stereo)
        {
            float xR = right[i];
            width.processFrame (xL, xR, w, engage);
            xL = space.processSample (0, xL, s);
            xR = space.processSample (1, xR, s);

            const float dryR = dryRight[(std::size_t) i];
            xR = (dryR + (xR - dryR) * mix) * out;
            right[i] = xR;

            const float dryL = dryLeft[(std::size_t) i];
            xL = (dryL + (xL - dryL) * mix) * out;
            left[i] = xL;
            correlation.addFrame (xL, xR);
        }
        else
        {
            xL = space.processSample (0, xL, s);
            const float dryL = dryLeft[(std::size_t) i];
            xL = (dryL + (xL - dryL) * mix) * out;
            left[i] = xL;
            correlation.addFrame (xL, xL);
        }
    }

    correlation.endPiece (numSamples);
}
} // namespace tarn::dsp
