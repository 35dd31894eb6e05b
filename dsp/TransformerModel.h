#pragma once

#include "dsp/OnePole.h"
#include "dsp/RationalTanh.h"
#include "dsp/Simd.h"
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

    /** At or below this drive the clipper is skipped and the residual filters run on 0. */
    static constexpr float kMinimumDrive = 1.0e-6f;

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

    /** Adds the residual to n stereo frames in place, stored interleaved (left,
        right, left, right, ...), frame i at drive[i]; with one channel the second
        sample of each frame is a copy of the first and its result is not used. */
    void addResidual (float* frames, int n, const float* drive, int numChannels) noexcept;

    /** The same at one drive for all n frames. */
    void addResidual (float* frames, int n, float drive, int numChannels) noexcept;

    //==============================================================================
    /** The model for both channels at once, in the lanes of one register: lane 0
        runs the first channel, lane 1 the second (lanes 2 and 3 are free), with
        the arithmetic of processSample. It works on copies of the model's states,
        which store() writes back. */
    class Lanes
    {
    public:
        explicit Lanes (const TransformerModel& model) noexcept
            : corner (simd::lanes (model.state[0].corner.state, model.state[1].corner.state))
            , tilt (simd::lanes (model.state[0].tilt.state, model.state[1].tilt.state))
            , air (simd::lanes (model.state[0].air.state, model.state[1].air.state))
            , dc (simd::lanes (model.state[0].dc.state, model.state[1].dc.state))
            , cornerCoef (simd::broadcast (model.state[0].corner.coef))
            , tiltCoef (simd::broadcast (model.state[0].tilt.coef))
            , airCoef (simd::broadcast (model.state[0].air.coef))
            , dcCoef (simd::broadcast (model.state[0].dc.coef))
            , driveScale (simd::broadcast (model.driveScale))
            , evenCoef (simd::broadcast (model.evenCoef))
            , oddCoef (simd::broadcast (model.oddCoef))
            , hiGain (simd::broadcast (model.hiGain))
            , loDiff (simd::broadcast (model.loDiff))
        {
        }

        /** Adds the residual to n stereo frames in place, as
            TransformerModel::addResidual does. */
        void addResidual (float* frames, int n, const float* drive) noexcept;

        /** The same at one drive for all n frames. */
        void addResidual (float* frames, int n, float drive) noexcept;

        /** Writes the states of the first numChannels lanes back to the model. */
        void store (TransformerModel& model, int numChannels) const noexcept
        {
            model.state[0].corner.state = simd::first (corner);
            model.state[0].tilt.state = simd::first (tilt);
            model.state[0].air.state = simd::first (air);
            model.state[0].dc.state = simd::first (dc);
            if (numChannels > 1)
            {
                model.state[1].corner.state = simd::second (corner);
                model.state[1].tilt.state = simd::second (tilt);
                model.state[1].air.state = simd::second (air);
                model.state[1].dc.state = simd::second (dc);
            }
        }

    private:
        /** Frames a run of the pipelined form takes at most. */
        static constexpr int kMaxRun = 256;

        /** addResidual on at most kMaxRun frames, frame i at drive driveOf (i). */
        template <typename DriveOf>
        void addResidualRun (float* frames, int n, DriveOf driveOf) noexcept;

        /** The clipper's output for two successive frames (the first in lanes 0
            and 1 of lp, the second in lanes 2 and 3) at drives d0 and d1: 0 for
            a frame at or below kMinimumDrive. Every lane's arithmetic is that of
            the clipper in processSample. */
        simd::Float4 clipPair (simd::Float4 lp, float d0, float d1) const noexcept
        {
            using namespace simd;
            const bool driven0 = d0 > kMinimumDrive, driven1 = d1 > kMinimumDrive;
            if (!driven0 && !driven1)
                return zero4();

            const Float4 drives = lanes (d0, d0, d1, d1);
            if (driven0 && driven1)
                return clip (lp, drives);

            // one frame rests: its lanes divide by 1 and are then cleared
            const Float4 driven = greaterThan (drives, broadcast (kMinimumDrive));
            return select (driven, clip (lp, select (driven, drives, broadcast (1.0f))), zero4());
        }

        /** The clipper's output at drives above kMinimumDrive, one per lane of d. */
        simd::Float4 clip (simd::Float4 lp, simd::Float4 d) const noexcept
        {
            using namespace simd;
            const Float4 u = lp * driveScale * d;
            const Float4 t = rationalTanh (u);
            return ((t - u) * oddCoef + t * u * evenCoef) / d;
        }

        /** The tilt and the 12 kHz band limit of one frame's clipper output (a),
            and the DC the residual sheds (b). */
        void bandLimit (simd::Float4 y, simd::Float4& a, simd::Float4& b) noexcept
        {
            using namespace simd;
            const Float4 l7 = onePole (tilt, y, tiltCoef);
            const Float4 y2 = hiGain * y + loDiff * l7;
            a = onePole (air, y2, airCoef);
            b = onePole (dc, a, dcCoef);
        }

        static simd::Float4 silenceTiny (simd::Float4 r) noexcept
        {
            using namespace simd;
            return select (lessThan (abs (r), broadcast (kSilentResidual)), zero4(), r);
        }

        simd::Float4 corner, tilt, air, dc;
        simd::Float4 cornerCoef, tiltCoef, airCoef, dcCoef;
        simd::Float4 driveScale, evenCoef, oddCoef, hiGain, loDiff;
    };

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
        if (drive > kMinimumDrive)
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
