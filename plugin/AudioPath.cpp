#include "plugin/AudioPath.h"

#include "dsp/Sanitise.h"

namespace tarn
{
namespace
{
    /** Smallest chunk the engines are prepared for. */
    constexpr int kMinimumBlockSize = 16;

    constexpr int kBypass = id::indexOf (id::bypass);
    constexpr int kMute = id::indexOf (id::mute);
    constexpr int kTrim = id::indexOf (id::trim);
    constexpr int kTone = id::indexOf (id::tone);
    constexpr int kAllSat = id::indexOf (id::allsat);
    constexpr int kBusOut = id::indexOf (id::busout);

    /** Replaces every sample that is not finite by 0, in place. */
    void zeroNonFinite (float* samples, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            samples[i] = dsp::zeroIfNotFinite (samples[i]);
    }
} // namespace

AudioPath::AudioPath (const ParameterValues& valuesToRead, group::Membership& membershipToUse,
                      BusMeters& busMetersToWrite)
    : values (valuesToRead)
    , membership (membershipToUse)
    , busMeters (busMetersToWrite)
{
}

void AudioPath::prepare (double sampleRate, int numChannels, int maximumBlockSize)
{
    const auto channels = numChannels >= 2 ? 2 : 1;
    const auto blockSize = juce::jmax (maximumBlockSize, kMinimumBlockSize);

    // Both engines reset and jump to their targets on the next block.
    channelStrip.prepare (sampleRate, channels);
    busEngine.prepare (sampleRate, channels, blockSize);

    if (dryBuffer.getNumChannels() != channels || dryBuffer.getNumSamples() != blockSize)
        dryBuffer.setSize (channels, blockSize);

    bypass.prepare (sampleRate);
    seedCache = 0;
}

void AudioPath::process (juce::AudioBuffer<float>& buffer, group::Role mode, uint64_t spaceSeed) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    const auto bufferChannels = buffer.getNumChannels();

    // The engines run on the first one or two channels the instance was prepared for.
    const auto numChannels = juce::jmin (bufferChannels, 2, dryBuffer.getNumChannels());
    const auto chunkCapacity = dryBuffer.getNumSamples();

    if (numSamples <= 0 || bufferChannels <= 0)
        return;

    if (numChannels <= 0 || chunkCapacity <= 0)
    {
        jassertfalse; // processBlock before prepareToPlay
        return;
    }

    const auto& slot = membership.slot();
    const auto groupAtStart = slot.clampedGroup();
    const auto isBus = mode == group::Role::Bus;
    const auto bypassOn = values.isOn (kBypass);

    if (spaceSeed != seedCache)
    {
        busEngine.setSpaceVoicing (dsp::SpaceVoicing::fromSeed (spaceSeed));
        seedCache = spaceSeed;
    }

    dsp::BusBlockParams busParams;

    if (isBus)
    {
        values.fill (busParams);
        membership.publishBusSaturation (busParams.allSaturation, groupAtStart);
    }
    else
    {
        const auto& group = membership.groupAt (groupAtStart);
        dsp::ChannelBlockParams channelParams;
        values.fill (channelParams);
        channelParams.saturation = group.saturation.load();
        channelParams.soloCount = group.soloCount.load();
        channelParams.solo = slot.solo.load() != 0;
        channelParams.varSlot = slot.varSlot.load();
        channelStrip.beginBlock (channelParams);
    }

    bypass.beginBlock (bypassOn);

    float peaks[2] = {0.0f, 0.0f};
    float busInputPeak = 0.0f;

    for (int start = 0; start < numSamples; start += chunkCapacity)
    {
        const auto n = juce::jmin (chunkCapacity, numSamples - start);
        float* chunk[2] = {buffer.getWritePointer (0, start),
                           numChannels > 1 ? buffer.getWritePointer (1, start) : nullptr};
        const float* dry[2] = {};

        if (isBus)
        {
            // The engine sanitises its input, keeps the dry copy the fade needs
            // and measures the input level, all in its first pass.
            busEngine.processChunk (chunk, numChannels, n, busParams);
            busInputPeak = busEngine.getInputPeak();
            dry[0] = busEngine.getDry (0);
            dry[1] = busEngine.getDry (1);
        }
        else
        {
            // The strip sanitises its own input; the dry copy is needed only while
            // the bypass fade is not resting on the processed signal.
            if (!bypass.isProcessedOnly())
            {
                for (int ch = 0; ch < numChannels; ++ch)
                {
                    zeroNonFinite (chunk[ch], n);
                    dryBuffer.copyFrom (ch, 0, chunk[ch], n);
                    dry[ch] = dryBuffer.getReadPointer (ch);
                }
            }

            channelStrip.process (chunk, numChannels, n);
        }

        bypass.processBlockOut (chunk, dry, numChannels, n, peaks);

        // Channels the engines do not run on pass through, but never carry NaN
        // or infinity back to a host that broke its own layout.
        for (int ch = numChannels; ch < bufferChannels; ++ch)
            zeroNonFinite (buffer.getWritePointer (ch, start), n);
    }

    publish (mode, bypassOn, peaks, numChannels, busInputPeak);
}

void AudioPath::publish (group::Role mode, bool bypassOn, const float* peaks, int numChannels,
                         float busInputPeak) noexcept
{
    auto& slot = membership.slot();
    slot.peakLeft = peaks[0];
    slot.peakRight = numChannels > 1 ? peaks[1] : peaks[0];
    slot.bypassed = static_cast<uint8_t> (bypassOn ? 1 : 0);

    if (mode == group::Role::Bus)
    {
        slot.muted = 0;
        slot.trimDb = values.get (kBusOut);
        slot.tone = values.get (kAllSat) / 200.0f;
        slot.reduction = busEngine.getPushReduction();
        busMeters.phase = busEngine.getCorrelation();
        busMeters.level = busInputPeak;
    }
    else
    {
        slot.muted = static_cast<uint8_t> (values.isOn (kMute) ? 1 : 0);
        slot.trimDb = values.get (kTrim);
        slot.tone = values.get (kTone) / 100.0f;
        slot.reduction = channelStrip.getReduction();
    }
}

} // namespace tarn
