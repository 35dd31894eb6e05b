/*
 * Runs one Channel strip in place. beginBlock turns the block's parameters into ramp targets and a
 * COMP target. process must follow it: it smooths the COMP amount once per block, starts the
 * ramps, and splits the block into pieces. Each piece is sanitised, compressed in runs of
 * kRunLength while COMP runs, interleaved into frames for TONE (the transformer residual), and
 * written back with the MUTE/solo gain and trim. A steady ramp skips filling its per-sample array
 * and its current value is used for the whole piece.
 */
#include "dsp/ChannelStrip.h"

#include "dsp/Sanitise.h"
#include "dsp/Simd.h"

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
    // Any count below 2 is treated as one channel.
    channelCount = numChannels < 2 ? 1 : 2;
    model.prepare (sampleRate, channelCount);

    compressor.prepare (sampleRate);

    driveRamp.step = (float) (1.0 / (kDriveRampSeconds * sampleRate));
    // At 48 kHz a MUTE or duck fade spans 480 samples, a step of about 0.00208 per sample.
    gainRamp.step = (float) (1.0 / (kGainRampSeconds * sampleRate));
    trimRamp.step = (float) (1.0 / (kTrimRampSeconds * sampleRate));
    compEngage.step = (float) (1.0 / (kCompEngageSeconds * sampleRate));

    reset();
}

void ChannelStrip::reset() noexcept
{
    model.reset();
    compressor.reset();
    // Clears the reduction reported for the meter along with the states.
    reduction = 0.0f;
    driveRamp.restart();
    gainRamp.restart();
    trimRamp.restart();
    compEngage.restart();
    compSmoothed.restart();
}

void ChannelStrip::beginBlock (const ChannelBlockParams& params) noexcept
{
    // The model's voicing is rebuilt only when the slot changes, not on every block.
    if (params.varSlot != voicingSlot)
    {
        voicingSlot = params.varSlot;
        model.setVoicing (voicingForSlot (voicingSlot));
    }

    // For example, TONE 25 % with saturation 1 gives a drive of 0.25; the clamp keeps it at 2 or
    // below.
    driveRamp.target = clampOr (params.tone * params.saturation, 0.0f, kMaxDrive, 0.0f);

    // While any member of the group is soloed, every non-soloed Channel fades to silence, even
    // when its own MUTE is off.
    const bool ducked = params.soloCount > 0 && !params.solo;
    gainRamp.target = (params.mute || ducked) ? 0.0f : 1.0f;

    const float trimDb = clampOr (params.trimDb, -kMaxTrimDb, kMaxTrimDb, 0.0f);
    // A trim of -6 dB gives a gain of about 0.501, and the clamp holds trims to ±12 dB.
    trimRamp.target = std::pow (10.0f, trimDb / 20.0f);

    compTarget = clampOr (params.comp, 0.0f, 1.0f, 0.0f);
}

//==============================================================================
void ChannelStrip::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    jassert (numSamples >= 0);
    // Only channels that both the caller and prepare supplied are processed.
    const int numCh = std::min (numChannels, channelCount);
    if (numCh <= 0 || numSamples <= 0)
        return;

    // The COMP amount moves once per block, so the threshold stays fixed for the whole block.
    compAmount = std::clamp (compSmoothed.advance (compTarget, numSamples), 0.0f, 1.0f);
    compressor.setAmount (compAmount);
    // Any amount above 1e-6 fades the reduction in, and 0 fades it out.
    compEngage.target = compAmount > kBypassAmount ? 1.0f : 0.0f;

    driveRamp.startIfNeeded();
    gainRamp.startIfNeeded();
    trimRamp.startIfNeeded();
    compEngage.startIfNeeded();

    // COMP runs while its amount is above 0 and while its reduction fades out
    const bool compRunning = compEngage.target > 0.0f || compEngage.current > 0.0f;

    // Each piece takes at most kPieceLength samples; with one channel the right pointer is null.
    for (int start = 0; start < numSamples; start += kPieceLength)
        processPiece (channels[0] + start, numCh > 1 ? channels[1] + start : nullptr,
                      std::min (kPieceLength, numSamples - start), compRunning);

    // The reported reduction is 0 while COMP is skipped.
    reduction = compRunning ? compressor.getReduction() : 0.0f;
}

void ChannelStrip::processPiece (float* left, float* right, int n, bool compRunning) noexcept
{
    using namespace simd;
    // A steady ramp is neither filled nor read per sample; the loops below use its current value.
    const bool steadyDrive = driveRamp.isSteady();
    const bool steadyLevel = gainRamp.isSteady() && trimRamp.isSteady();
    if (!steadyDrive)
        driveRamp.fill (driveValues.data(), n);
    if (!steadyLevel)
    {
        gainRamp.fill (gainValues.data(), n);
        trimRamp.fill (trimValues.data(), n);
    }

    // Four samples at a time, except TONE, which runs on the stereo pair of each
    // frame (one channel: the same sample in both lanes, the second discarded),
    // on the frames stored interleaved. COMP takes runs of kRunLength; TONE
    // takes the whole piece at once, so that its filters and its clipper,
    // which run some frames apart, seldom wait at the ends of a run.
    const float* r = right != nullptr ? right : left;
    // Interleaves the range [start, start + m) into frames. It optionally sanitises on the way,
    // for the path where COMP has not already done so.
    const auto toFrames = [&] (int start, int m, bool sanitise)
    {
        for (int i = start; i < start + m; i += 4)
        {
            const int k = std::min (4, start + m - i);
            Float4 l4 = loadPartial (left + i, k);
            Float4 r4 = loadPartial (r + i, k);
            if (sanitise)
            {
                l4 = sanitiseSamples (l4);
                r4 = sanitiseSamples (r4);
            }
            store (frames.data() + 2 * i, interleaveLow (l4, r4));
            store (frames.data() + 2 * i + 4, interleaveHigh (l4, r4));
        }
    };

    // The compressor reads left and right in place, so they are sanitised before it runs.
    if (compRunning)
    {
        for (int i = 0; i < n; i += 4)
        {
            const int k = std::min (4, n - i);
            storePartial (left + i, sanitiseSamples (loadPartial (left + i, k)), k);
            if (right != nullptr)
                storePartial (right + i, sanitiseSamples (loadPartial (right + i, k)), k);
        }

        // COMP
        for (int start = 0; start < n; start += kRunLength)
        {
            const int m = std::min (kRunLength, n - start);
            compEngage.fill (engageValues.data(), m);
            compressor.process (left + start, right != nullptr ? right + start : nullptr, m,
                                engageValues.data());
            // Each compressed run is interleaved at once, so the frames cover the piece after all
            // runs.
            toFrames (start, m, false);
        }
    }
    else
    {
        // COMP has faded out: it is skipped and its detector rests
        toFrames (0, n, true);
    }

    // TONE: x + the transformer's residual
    if (steadyDrive)
        model.addResidual (frames.data(), n, driveRamp.current, right != nullptr ? 2 : 1);
    else
        model.addResidual (frames.data(), n, driveValues.data(), right != nullptr ? 2 : 1);

    // MUTE/solo gain and trim
    const Float4 steadyGain = broadcast (gainRamp.current), steadyTrim = broadcast (trimRamp.current);
    for (int i = 0; i < n; i += 4)
    {
        const int k = std::min (4, n - i);
        const Float4 a = load (frames.data() + 2 * i);
        const Float4 b = load (frames.data() + 2 * i + 4);
        // A level counts as steady only when both gain and trim are steady, so both arrays are
        // filled together.
        const Float4 gain = steadyLevel ? steadyGain : loadPartial (gainValues.data() + i, k);
        const Float4 trim = steadyLevel ? steadyTrim : loadPartial (trimValues.data() + i, k);
        storePartial (left + i, evenLanes (a, b) * gain * trim, k);
        if (right != nullptr)
            storePartial (right + i, oddLanes (a, b) * gain * trim, k);
    }
}
} // namespace tarn::dsp
