#pragma once

// Signals, renderers and measurements shared by the DSP tests.

#include "dsp/BusEngine.h"
#include "dsp/ChannelStrip.h"
#include "dsp/Sanitise.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace tarn::dsp::test
{
inline constexpr double kRate = 48000.0;
inline constexpr double kTwoPi = 6.283185307179586;

/** Samples in a number of seconds at a rate. */
inline int samples (double seconds, double rate = kRate)
{
    return (int) std::lround (seconds * rate);
}

/** Decibels of a linear ratio. */
inline double toDb (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

//==============================================================================
/** A stereo (or mono) buffer of n samples filled by a generator per channel. */
inline juce::AudioBuffer<float> makeSignal (int numChannels, int n,
                                            const std::function<float (int channel, int i)>& gen)
{
    juce::AudioBuffer<float> b (numChannels, n);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, gen (ch, i));
    return b;
}

/** A sine of the given peak amplitude. */
inline float sine (double frequency, double amplitude, int i, double rate = kRate, double phase = 0.0)
{
    return (float) (amplitude * std::sin (kTwoPi * frequency * i / rate + phase));
}

/** Deterministic white noise, uniform in [-amplitude, amplitude]. */
class Noise
{
public:
    explicit Noise (std::uint32_t seed)
        : engine (seed)
    {
    }
    float next (float amplitude) { return amplitude * dist (engine); }

private:
    std::mt19937 engine;
    std::uniform_real_distribution<float> dist{-1.0f, 1.0f};
};

/** A stereo noise buffer with independent channels, uniform at the given peak
    (a peak of 0.22 gives about -18 dBFS RMS). */
inline juce::AudioBuffer<float> makeNoise (int numChannels, int n, float amplitude, std::uint32_t seed)
{
    Noise noise (seed);
    return makeSignal (numChannels, n, [&] (int, int) { return noise.next (amplitude); });
}

//==============================================================================
/** Runs a Channel strip over the whole buffer in blocks, with the same targets for
    every block. */
inline void renderChannel (ChannelStrip& strip, const ChannelBlockParams& params,
                           juce::AudioBuffer<float>& buffer, int blockSize = 256, int start = 0,
                           std::optional<int> length = {})
{
    const int end = length ? start + *length : buffer.getNumSamples();
    for (int pos = start; pos < end; pos += blockSize)
    {
        const int n = std::min (blockSize, end - pos);
        float* chans[2] = {buffer.getWritePointer (0, pos),
                           buffer.getNumChannels() > 1 ? buffer.getWritePointer (1, pos) : nullptr};
        strip.beginBlock (params);
        strip.process (chans, buffer.getNumChannels(), n);
    }
}

/** Runs a Bus engine over the whole buffer in pieces, with the same parameters for
    every piece. */
inline void renderBus (BusEngine& engine, const BusBlockParams& params, juce::AudioBuffer<float>& buffer,
                       int blockSize = 256, int start = 0, std::optional<int> length = {})
{
    const int end = length ? start + *length : buffer.getNumSamples();
    for (int pos = start; pos < end; pos += blockSize)
    {
        const int n = std::min (blockSize, end - pos);
        float* chans[2] = {buffer.getWritePointer (0, pos),
                           buffer.getNumChannels() > 1 ? buffer.getWritePointer (1, pos) : nullptr};
        engine.processChunk (chans, buffer.getNumChannels(), n, params);
    }
}

//==============================================================================
/** RMS of one channel over [start, start + length). */
inline double rms (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += (double) b.getSample (channel, i) * b.getSample (channel, i);
    return std::sqrt (sum / length);
}

/** Largest sample-to-sample change of one channel over [start, start + length). */
inline float maxStep (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    float m = 0.0f;
    for (int i = std::max (start, 1); i < start + length; ++i)
        m = std::max (m, std::abs (b.getSample (channel, i) - b.getSample (channel, i - 1)));
    return m;
}

/** Empty when both ranges are bit-identical, else a description of the first
    difference. */
inline std::string firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                                    int start = 0, std::optional<int> length = {})
{
    const int end = length ? start + *length : a.getNumSamples();
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = start; i < end; ++i)
        {
            const float x = a.getSample (ch, i), y = b.getSample (ch, i);
            if (std::memcmp (&x, &y, sizeof (float)) != 0)
                return "channel " + std::to_string (ch) + " sample " + std::to_string (i) + ": " +
                       std::to_string (x) + " vs " + std::to_string (y);
        }
    return {};
}

/** True when every sample is finite and none is subnormal. */
inline bool allFiniteAndNormal (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const float x = b.getSample (ch, i);
            if (!std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                return false;
        }
    return true;
}

/** Gain in dB of a one-channel process at one frequency: a sine of 0.5 runs through
    it for one second and the second half is measured. */
template <typename Process>
double sineGainDb (Process&& process, double frequency, double rate = kRate)
{
    const int n = (int) rate, skip = (int) rate / 2;
    double in = 0.0, out = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float x = sine (frequency, 0.5, i, rate);
        const float y = process (x);
        if (i >= skip)
        {
            in += (double) x * x;
            out += (double) y * y;
        }
    }
    return 10.0 * std::log10 (out / in);
}

/** Amplitude of one frequency in a channel (Goertzel over [start, start + length)). */
inline double toneAmplitude (const juce::AudioBuffer<float>& b, int channel, int start, int length,
                             double frequency, double rate = kRate)
{
    const double w = kTwoPi * frequency / rate;
    const double coeff = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        // Hann window against leakage from the strong fundamental
        const double win = 0.5 - 0.5 * std::cos (kTwoPi * (i - start) / (length - 1));
        const double s0 = b.getSample (channel, i) * win + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt (std::max (power, 0.0)) / (0.5 * length);
}
} // namespace tarn::dsp::test
