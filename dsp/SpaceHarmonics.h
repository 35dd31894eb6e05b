#pragma once

#include "dsp/Biquad.h"
#include "dsp/OnePole.h"
#include "dsp/RationalTanh.h"
#include "dsp/SpaceVoicing.h"

#include <array>

namespace tarn::dsp
{
/** SPACE: even-order warmth generated from the band below 300 Hz and odd-order
    presence generated from the band between 1350 and 5500 Hz, both added to the
    signal. The generators' levels and shapes come from the instance's voicing. */
class SpaceHarmonics final
{
public:
    /** At most this many channels are processed. */
    static constexpr int kMaxChannels = 2;

    //==============================================================================
    /** Stores the rate and channel count (at most 2), computes every filter and
        clears all states. */
    void prepare (double sampleRate, int numChannels) noexcept;

    /** Clears every filter state. */
    void reset() noexcept;

    /** Sets the generators' voicing; filter states are kept. */
    void setVoicing (const SpaceVoicing& newVoicing) noexcept { voicing = newVoicing; }

    /** The voicing in use. */
    const SpaceVoicing& getVoicing() const noexcept { return voicing; }

    //==============================================================================
    /** One sample of one channel at the current SPACE amount (0..1). At an amount of
        at most 1e-6 the input is returned unchanged, while the band filters keep
        running so that they are current when SPACE comes back. */
    float processSample (int channel, float x, float amount) noexcept
    {
        auto& st = state[(std::size_t) channel];

        float low = x;
        for (auto& f : st.low)
            low = f.processSample (low);

        float high = x;
        for (auto& f : st.high)
            high = f.processSample (high);

        if (amount <= kBypassAmount)
        {
            st.dc.decay();
            return x;
        }

        // even term: a rectifying shaper on the low band, blended towards its square
        const float uL = 2.2f * low;
        const float p = uL * rationalTanh (uL);
        const float evenMix = 0.35f * voicing.evenShape;
        const float e = (1.0f - evenMix) * p + evenMix * p * p;
        const float eHp = e - st.dc.processSample (e);

        // odd term: the residuals of a soft and a harder clip of the presence band
        const float uH = 2.6f * high;
        const float r1 = rationalTanh (uH) - uH;
        const float r2 = 0.35f * (rationalTanh (1.7f * uH) - 1.7f * uH);
        const float oddMix = 0.5f * voicing.oddShape;
        const float o = (1.0f - oddMix) * r1 + oddMix * r2;

        return x + amount * (0.02f * voicing.evenLevel * eHp + 0.03f * voicing.oddLevel * o);
    }

    //==============================================================================
    /** SPACE for both channels at once, with the arithmetic of processSample:
        lane 0 runs the first channel, lane 1 the second. The band filters run
        first, as a chain skewed over the frames (each section a frame behind
        the one before, so that none waits on another within a step), then the
        generators, frame by frame. It works on copies of the states, which
        store() writes back. */
    class Lanes
    {
    public:
        explicit Lanes (const SpaceHarmonics& space) noexcept;

        /** Runs n stereo frames, stored interleaved (left, right, left, right,
            ...), in place, frame i at the SPACE amount amounts[i]. */
        void process (float* frames, int n, const float* amounts) noexcept;

        /** Writes the states of the first numChannels lanes back. */
        void store (SpaceHarmonics& space, int numChannels) const noexcept;

    private:
        /** Frames a run of process takes at most. */
        static constexpr int kMaxRun = 64;

        void processRun (float* frames, int n, const float* amounts) noexcept;
        void generate (float* frame, simd::Float4 bands, float amount, simd::Float4& dc) const noexcept;
        void generatePair (float* twoFrames, simd::Float4 bandsA, simd::Float4 bandsB, float amountA,
                           float amountB, simd::Float4& dc) const noexcept;

        std::array<BiquadLanes, 3> sharedCascade;
        BiquadLanes highTail; // the two last sections of the high cascade, the first in lanes 0 and 1
        simd::Float4 dcState, dcCoef;
        simd::Float4 evenMix, oddMix, evenGain, oddGain;
    };

private:
    //==============================================================================
    /** At or below this amount SPACE passes its input unchanged. */
    static constexpr float kBypassAmount = 1.0e-6f;

    struct ChannelState
    {
        std::array<Biquad, 3> low;  // sixth-order Butterworth low-pass at 300 Hz
        std::array<Biquad, 5> high; // sixth-order high-pass at 1350 Hz, fourth-order low-pass at 5500 Hz
        OnePole dc;                 // 10 Hz, removes the even term's DC
    };

    double sampleRate = 44100.0;
    int channels = 2;
    SpaceVoicing voicing;
    std::array<ChannelState, kMaxChannels> state{};
};
} // namespace tarn::dsp
