#include "dsp/ChannelStrip.h"

#include "dsp/Sanitise.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace tarn::dsp
{
namespace
{
    constexpr double kDriveRampSeconds = 0.02; // one unit of drive per 20 ms
    constexpr double kGainRampSeconds = 0.01;  // MUTE and ducking fade
    constexpr double kTrimRampSeconds = 0.02;
    constexpr double kCompEngageSeconds = 0.02;
    constexpr float kMaxTrimDb = 12.0f;
    constexpr float kMaxDrive = 2.0f;
    constexpr float kBypassAmount = 1.0e-6f;
} // namespace

//==============================================================================
void ChannelStrip::prepare (double newSampleRate, int numChannels) noexcept
{
    jassert (newSampleRate > 0.0);
    sampleRate = newSampleRate;
    channelCount = numChannels < 2 ? 1 : 2;
    model.prepare (sampleRate, channelCount);

    compressor.prepare (sampleRate);

    driveRamp.step = (float) (1.0 / (kDriveRampSeconds * sampleRate));
    gainRamp.step = (float) (1.0 / (kGainRampSeconds * sampleRate));
    trimRamp.step = (float) (1.0 / (kTrimRampSeconds * sampleRate));
    compEngage.step = (float) (1.0 / (kCompEngageSeconds * sampleRate));

    reset();
}

void ChannelStrip::reset() noexcept
{
    model.reset();
    compressor.reset();
    reduction = 0.0f;
    driveRamp.restart();
    gainRamp.restart();
    trimRamp.restart();
    compEngage.restart();
    compSmoothed.restart();
}

void ChannelStrip::beginBlock (const ChannelBlockParams& params) noexcept
{
    if (params.varSlot != voicingSlot)
    {
        voicingSlot = params.varSlot;
        model.setVoicing (voicingForSlot (voicingSlot));
    }

    driveRamp.target = clampOr (params.tone * params.saturation, 0.0f, kMaxDrive, 0.0f);

    const bool ducked = params.soloCount > 0 && !params.solo;
    gainRamp.target = (params.mute || ducked) ? 0.0f : 1.0f;

    const float trimDb = clampOr (params.trimDb, -kMaxTrimDb, kMaxTrimDb, 0.0f);
    trimRamp.target = std::pow (10.0f, trimDb / 20.0f);

    compTarget = clampOr (params.comp, 0.0f, 1.0f, 0.0f);
}

//==============================================================================
void ChannelStrip::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    jassert (numSamples >= 0);
    const int numCh = std::min (numChannels, channelCount);
    if (numCh <= 0 || numSamples <= 0)
        return;

    compAmount = std::clamp (compSmoothed.advance (compTarget, numSamples), 0.0f, 1.0f);
    compressor.setAmount (compAmount);
    compEngage.target = compAmount > kBypassAmount ? 1.0f : 0.0f;

    driveRamp.startIfNeeded();
    gainRamp.startIfNeeded();
    trimRamp.startIfNeeded();
    compEngage.startIfNeeded();

    // COMP runs while its amount is above 0 and while its reduction fades out
    const bool compRunning = compEngage.target > 0.0f || compEngage.current > 0.0f;

    for (int start = 0; start < numSamples; start += kRunLength)
        processRun (channels[0] + start, numCh > 1 ? channels[1] + start : nullptr,
                    std::min (kRunLength, numSamples - start), compRunning);

    reduction = compRunning ? compressor.getReduction() : 0.0f;
}

void ChannelStrip::processRun (float* left, float* right, int n, bool compRunning) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        driveValues[(std::size_t) i] = driveRamp.next();
        gainValues[(std::size_t) i] = gainRamp.next();
        trimValues[(std::size_t) i] = trimRamp.next();
    }

    for (int i = 0; i < n; ++i)
        left[i] = sanitiseSample (left[i]);
    if (right != nullptr)
        for (int i = 0; i < n; ++i)
            right[i] = sanitiseSample (right[i]);

    // COMP; once it has faded out it is skipped and its detector rests
    if (compRunning)
    {
        for (int i = 0; i < n; ++i)
            engageValues[(std::size_t) i] = compEngage.next();
        compressor.process (left, right, n, engageValues.data());
    }

    // TONE: x + the transformer's residual, then MUTE/solo gain and trim
    model.addResidual (left, right, driveValues.data(), n);
    for (auto* x : {left, right})
        if (x != nullptr)
            for (int i = 0; i < n; ++i)
                x[i] = x[i] * gainValues[(std::size_t) i] * trimValues[(std::size_t) i];
}
} // namespace tarn::dsp
