#pragma once

#include "dsp/FastMath.h"
#include "dsp/Smoothing.h"

#include <cmath>

namespace tarn::dsp
{
/** PUSH: an opto-style 2:1 glue compressor with program-dependent ballistics and a
    3 dB ceiling, which lifts transient edges by up to 1.2 dB; FLOOD turns the same
    detector into an upward expander by flipping the gain's direction, crossing
    through unity over 120 ms. */
class PushCompressor final
{
public:
    /** Largest applied gain change in dB, before the transient lift. */
    static constexpr float kMaxChangeDb = 3.0f;
    /** Largest lift of transient edges in dB, at full amount. */
    static constexpr float kMaxTransientLiftDb = 1.2f;

    //==============================================================================
    /** Computes the coefficients for the rate, then resets. */
    void prepare (double sampleRate) noexcept;

    /** Clears detector and followers; the amount jumps to its target at the next
        piece and the direction at the next running piece. */
    void reset() noexcept;

    /** Glides the amount towards its target over a piece of numSamples and sets the
        direction's target (FLOOD lifts, PUSH glues). Skipped pieces settle the
        direction and clear the reduction. */
    void beginPiece (float targetAmount, bool flood, int numSamples) noexcept;

    /** True when the dynamics pass runs for the current piece: while the amount is
        above 0, and for the 20 ms in which its gain change fades out after that. */
    bool isRunning() const noexcept { return running; }

    /** The clamped amount of the current piece. */
    float getAmount() const noexcept { return amount; }

    /** Signed gain change of the last piece in dB: positive while gluing, negative
        while flooding, 0 while bypassed. The transient lift is not included. */
    float getReduction() const noexcept { return reduction; }

    /** Call after the last frame of a running piece: publishes the reduction. */
    void endPiece() noexcept;

    //==============================================================================
    /** Runs the detector on one frame and returns the linear gain to apply to it. */
    float processFrame (float xL, float xR) noexcept
    {
        const float meanSquare = (xL * xL + xR * xR) / 2.0f;
        envelope += (meanSquare - envelope) * detectorCoef;

        const float level = powerToDecibels (envelope + 1.0e-20f) + levelOffset;
        const float over = level + 18.0f;

        // 2:1 above the threshold, 6 dB soft knee
        float gr = 0.0f;
        if (over >= 3.0f)
            gr = over / 2.0f;
        else if (over > -3.0f)
            gr = (over + 3.0f) * (over + 3.0f) / 24.0f;

        // attack quickens from 60 towards 30 ms as the reduction grows; release slows
        // from 80 towards 350 ms after sustained reduction
        memory += (grSmoothed - memory) * memoryCoef;
        float coef;
        if (gr > grSmoothed)
        {
            const float k = gr > 6.0f ? 1.0f : gr / 6.0f;
            coef = slowAttackCoef + (fastAttackCoef - slowAttackCoef) * k;
        }
        else
        {
            const float r = memory > 2.0f ? 1.0f : memory / 2.0f;
            coef = fastReleaseCoef + (slowReleaseCoef - fastReleaseCoef) * r;
        }
        grSmoothed += (gr - grSmoothed) * coef;
        change = kMaxChangeDb * fastTanh (grSmoothed / kMaxChangeDb);

        // transient edges: how far the fast level runs ahead of the slow one
        fastLevel += (level - fastLevel) * fastFollowerCoef;
        slowLevel += (level - slowLevel) * slowFollowerCoef;
        const float edge = std::fmin (std::fmax (fastLevel - slowLevel, 0.0f), 12.0f) / 12.0f;
        const float liftTarget = amount * kMaxTransientLiftDb * edge;
        transientLift +=
            (liftTarget - transientLift) * (liftTarget > transientLift ? liftAttackCoef : liftReleaseCoef);

        direction.next();
        const float gainDb = (direction.current * change + transientLift) * engage.next();
        return decibelsToGain (gainDb);
    }

private:
    //==============================================================================
    double sampleRate = 44100.0;
    AmountGlide smoothedAmount;
    float amount = 0.0f;
    float levelOffset = -18.0f;
    bool running = false;

    // 0..1: the share of the gain change applied. The amount only moves the
    // threshold, so a hot bus is still being glued (or lifted) when the amount snaps
    // to 0; this lets that change fade out over 20 ms instead of stopping at once.
    LinearRamp engage;

    float detectorCoef = 0.0f;
    float slowAttackCoef = 0.0f, fastAttackCoef = 0.0f;
    float fastReleaseCoef = 0.0f, slowReleaseCoef = 0.0f;
    float memoryCoef = 0.0f;
    float fastFollowerCoef = 0.0f, slowFollowerCoef = 0.0f;
    float liftAttackCoef = 0.0f, liftReleaseCoef = 0.0f;

    float envelope = 1.0e-12f;
    float grSmoothed = 0.0f;
    float memory = 0.0f;
    float fastLevel = -80.0f;
    float slowLevel = -80.0f;
    float transientLift = 0.0f;
    float change = 0.0f;
    LinearRamp direction; // -1 glues, +1 floods
    bool snapDirection = true;

    float reduction = 0.0f;
};
} // namespace tarn::dsp
