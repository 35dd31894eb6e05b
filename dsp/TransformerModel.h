#pragma once

#include "dsp/OnePole.h"
#include "dsp/RationalTanh.h"
#include "dsp/Voicing.h"

#include <array>
#include <cmath>

namespace tarn::dsp
{
/** The transformer-style saturation shared by the Channel's TONE and the Bus amp.
    The low band (below the voicing's corner) drives a soft clipper; only the
    clipper's residual, tilted around 700 Hz, band-limited to 12 kHz and freed of DC,
    is returned, so the caller adds it to the untouched dry signal. */
class TransformerModel final
{
public:
    /** At most this many channels are processed. */
    static constexpr int kMaxChannels = 2;

    /** Residuals below this magnitude (-600 dB) are returned as exact zeros. */
    static constexpr float kSilentResidual = 1.0e-30f;

    /** The voicing in place before any other is loaded. */
    static constexpr Voicing kDefaultVoicing{55.0f, 1.0f, 0.65f, 0.0f};

    //==============================================================================
    /** Stores the rate and channel count, computes the coefficients of the current
        voicing and clears every filter. */
    void prepare (double sampleRate, int numChannels) noexcept;

    /** Clears every filter state. */
    void reset() noexcept;

    /** Loads a voicing: new coefficients, filter states kept so that the change does
        not click. */
    void setVoicing (const Voicing& newVoicing) noexcept;

    /** The voicing in use. */
    const Voicing& getVoicing() const noexcept { return voicing; }

    //==============================================================================
    /** Runs one sample of one channel at drive d and returns the residual to add. */
    float processSample (int channel, float x, float drive) noexcept
    {
        return residualOf (state[(std::size_t) channel], x, drive);
    }

    /** Adds the residual to n samples in place, sample i at drive[i]; right is null
        for one channel. */
    void addResidual (float* left, float* right, const float* drive, int n) noexcept
    {
        // local copies stay in registers; the two channels' recursions interleave
        auto stL = state[0];
        if (right == nullptr)
        {
            for (int i = 0; i < n; ++i)
                left[i] += residualOf (stL, left[i], drive[i]);
        }
        else
        {
            auto stR = state[1];
            for (int i = 0; i < n; ++i)
            {
                left[i] += residualOf (stL, left[i], drive[i]);
                right[i] += residualOf (stR, right[i], drive[i]);
            }
            state[1] = stR;
        }
        state[0] = stL;
    }

private:
    //==============================================================================
    struct ChannelState
    {
        OnePole corner; // saturating band, at the voicing's corner
        OnePole tilt;   // 700 Hz split of the tilt stage
        OnePole air;    // 12 kHz band limit of the residual
        OnePole dc;     // 10 Hz, removes the residual's DC
    };

    float residualOf (ChannelState& st, float x, float drive) const noexcept
    {
        const float lp = st.corner.processSample (x);

        float y = 0.0f;
        if (drive > 1.0e-6f)
        {
            const float u = lp * driveScale * drive;
            const float t = rationalTanh (u);
            y = ((t - u) * oddCoef + t * u * evenCoef) / drive;
        }

        const float l7 = st.tilt.processSample (y);
        const float y2 = hiGain * y + loDiff * l7;
        const float a = st.air.processSample (y2);
        const float b = st.dc.processSample (a);

        // Under flush-to-zero a decaying one-pole stalls near 1e-35 instead of
        // reaching 0; a residual that small is silence, and treating it as such lets
        // the dry signal, digital silence included, pass bit for bit once the tails
        // have died away.
        const float residual = a - b;
        return std::abs (residual) < kSilentResidual ? 0.0f : residual;
    }

    double sampleRate = 44100.0;
    int channels = 2;
    float driveScale = 3.0f;
    float evenCoef = 0.0f;
    float oddCoef = 0.0f;
    float hiGain = 1.0f;
    float loDiff = 0.0f;
    Voicing voicing = kDefaultVoicing;
    std::array<ChannelState, kMaxChannels> state{};
};
} // namespace tarn::dsp
