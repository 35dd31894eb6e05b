#include "dsp/ChannelStrip.h"

#include "dsp/Sanitise.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace tarn::dsp
{
    namespace
    {
        constexpr double kCompTimeSeconds = 0.03;    // detector and attack
        constexpr double kReleaseSeconds = 0.12;
        constexpr double kDriveRampSeconds = 0.02;   // one unit of drive per 20 ms
        constexpr double kGainRampSeconds = 0.01;    // MUTE and ducking fade
        constexpr double kTrimRampSeconds = 0.02;
        constexpr float kMaxTrimDb = 12.0f;
        constexpr float kMaxDrive = 2.0f;
        constexpr float kBypassAmount = 1.0e-6f;
        constexpr float kMaxReductionDb = 6.0f;      // soft ceiling of the shown reduction
    } // namespace

    //==============================================================================
    void ChannelStrip::prepare (double newSampleRate, int numChannels) noexcept
    {
        jassert (newSampleRate > 0.0);
        sampleRate = newSampleRate;
        channelCount = numChannels < 2 ? 1 : 2;
        model.prepare (sampleRate, channelCount);

        detectorCoef = attackCoef = timeCoefficient (kCompTimeSeconds, sampleRate);
        releaseCoef = timeCoefficient (kReleaseSeconds, sampleRate);

        driveRamp.step = (float) (1.0 / (kDriveRampSeconds * sampleRate));
        gainRamp.step = (float) (1.0 / (kGainRampSeconds * sampleRate));
        trimRamp.step = (float) (1.0 / (kTrimRampSeconds * sampleRate));

        reset();
    }

    void ChannelStrip::reset() noexcept
    {
        model.reset();
        envelope = 1.0e-12f;
        grSmoothed = 0.0f;
        grShown = 0.0f;
        reduction = 0.0f;
        driveRamp.restart();
        gainRamp.restart();
        trimRamp.restart();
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

        const bool ducked = params.soloCount > 0 && ! params.solo;
        gainRamp.target = (params.mute || ducked) ? 0.0f : 1.0f;

        const float trimDb = clampOr (params.trimDb, -kMaxTrimDb, kMaxTrimDb, 0.0f);
        trimRamp.target = std::pow (10.0f, trimDb / 20.0f);

        compTarget = clampOr (params.comp, 0.0f, 1.0f, 0.0f);
    }

    //==============================================================================
    float ChannelStrip::compressorGain (float meanSquare) noexcept
    {
        envelope += (meanSquare - envelope) * detectorCoef;
        const float levelDb = 10.0f * std::log10 (envelope + 1.0e-20f);
        const float over = levelDb - thresholdDb;

        // 1.5:1 above the threshold, with a 6 dB soft knee
        float gr = 0.0f;
        if (over >= 3.0f)
            gr = over / 3.0f;
        else if (over > -3.0f)
            gr = (over + 3.0f) * (over + 3.0f) / 36.0f;

        grSmoothed += (gr - grSmoothed) * (gr > grSmoothed ? attackCoef : releaseCoef);
        grShown = kMaxReductionDb * std::tanh (grSmoothed / kMaxReductionDb);
        return std::pow (10.0f, -grShown / 20.0f);
    }

    void ChannelStrip::process (float* const* channels, int numChannels, int numSamples) noexcept
    {
        jassert (numSamples >= 0);
        const int numCh = std::min (numChannels, channelCount);
        if (numCh <= 0 || numSamples <= 0)
            return;

        compAmount = std::clamp (compSmoothed.advance (compTarget, numSamples), 0.0f, 1.0f);
        thresholdDb = -8.0f - 24.0f * compAmount;
        const bool compActive = compAmount > kBypassAmount;

        driveRamp.startIfNeeded();
        gainRamp.startIfNeeded();
        trimRamp.startIfNeeded();

        float* left = channels[0];
        float* right = numCh > 1 ? channels[1] : nullptr;

        for (int i = 0; i < numSamples; ++i)
        {
            const float drive = driveRamp.next();
            const float gain = gainRamp.next();
            const float trim = trimRamp.next();

            float xL = sanitiseSample (left[i]);
            float xR = right != nullptr ? sanitiseSample (right[i]) : 0.0f;

            if (compActive)
            {
                const float meanSquare = right != nullptr ? (xL * xL + xR * xR) / 2.0f : xL * xL;
                const float g = compressorGain (meanSquare);
                xL *= g;
                xR *= g;
            }

            left[i] = (xL + model.processSample (0, xL, drive)) * gain * trim;
            if (right != nullptr)
                right[i] = (xR + model.processSample (1, xR, drive)) * gain * trim;
        }

        reduction = compActive ? grShown : 0.0f;
    }
} // namespace tarn::dsp
