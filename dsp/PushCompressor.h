#pragma once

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
    /** Longest run that process takes at once. */
    static constexpr int kMaxSamples = 64;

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
    /** Glues (or floods) up to kMaxSamples frames in place; right is null for one
        channel, whose detector then reads x squared. */
    void process (float* left, float* right, int numSamples) noexcept;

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
