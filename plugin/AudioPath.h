#pragma once

#include "dsp/BusEngine.h"
#include "dsp/ChannelStrip.h"
#include "group/Membership.h"
#include "plugin/BypassFade.h"
#include "plugin/ParameterValues.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace tarn
{

/** What a Bus shows in its own window and nowhere else: written by the audio
    thread once per block, read by the window once per frame, both without a lock. */
struct BusMeters
{
    /** Smoothed stereo correlation of the Bus output, -1..1. */
    group::Relaxed<float> phase{1.0f};
    /** Linear peak of the Bus input over the last processed chunk. */
    group::Relaxed<float> level{0.0f};
};

/** One instance's per-block audio frame: it sanitises the host's buffer, cuts
    it into chunks of the prepared size, runs the Channel strip or the Bus
    engine in place, crossfades to the dry signal while the host bypasses the
    instance, and publishes the block's meters into the instance's slot (and,
    for a Bus, its ALL SATURATION into its group and its own meters).

    Only the audio thread calls process(); prepare() runs on the message thread
    while no audio runs. Nothing here allocates or locks after prepare(). */
class AudioPath final
{
public:
    AudioPath (const ParameterValues& values, group::Membership& membership, BusMeters& busMeters);

    /** Sizes every buffer for blocks of up to maximumBlockSize (at least 16)
        and resets both engines; the SPACE voicing is derived again at the next block. */
    void prepare (double sampleRate, int numChannels, int maximumBlockSize);

    /** Processes one host block in place in the given mode. */
    void process (juce::AudioBuffer<float>& buffer, group::Role mode, uint64_t spaceSeed) noexcept;

    /** The engines, for the instance's own inspection. */
    const dsp::ChannelStrip& getChannelStrip() const noexcept { return channelStrip; }
    const dsp::BusEngine& getBusEngine() const noexcept { return busEngine; }

private:
    void publish (group::Role mode, bool bypassOn, const float* peaks, int numChannels,
                  float busInputPeak) noexcept;

    const ParameterValues& values;
    group::Membership& membership;
    BusMeters& busMeters;

    dsp::ChannelStrip channelStrip;
    dsp::BusEngine busEngine;
    /** The Channel's dry copy of the current chunk (the Bus engine keeps its own, which serves the fade too).
     */
    juce::AudioBuffer<float> dryBuffer;
    BypassFade bypass;
    uint64_t seedCache = 0;
};

} // namespace tarn
