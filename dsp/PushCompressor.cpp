#include "dsp/PushCompressor.h"

#include "dsp/Coefficients.h"
#include "dsp/FastMath.h"
#include "dsp/Sanitise.h"

#include <juce_core/juce_core.h>

namespace tarn::dsp
{
namespace
{
    constexpr float kBypassAmount = 1.0e-6f;
    constexpr double kDirectionFlipSeconds = 0.12;
    constexpr double kEngageSeconds = 0.02;
} // namespace

void PushCompressor::prepare (double newSampleRate) noexcept
{
    jassert (newSampleRate > 0.0);
    sampleRate = newSampleRate;

    detectorCoef = timeCoefficient (0.03, sampleRate);
    slowAttackCoef = timeCoefficient (0.06, sampleRate);
    fastAttackCoef = timeCoefficient (0.03, sampleRate);
    fastReleaseCoef = timeCoefficient (0.08, sampleRate);
    slowReleaseCoef = timeCoefficient (0.35, sampleRate);
    memoryCoef = timeCoefficient (1.5, sampleRate);
    fastFollowerCoef = timeCoefficient (0.005, sampleRate);
    slowFollowerCoef = timeCoefficient (0.05, sampleRate);
    liftAttackCoef = timeCoefficient (0.002, sampleRate);
    liftReleaseCoef = timeCoefficient (0.06, sampleRate);

    // the direction runs from -1 to +1, so a flip covers 2 units in 120 ms
    direction.step = (float) (2.0 / (kDirectionFlipSeconds * sampleRate));
    engage.step = (float) (1.0 / (kEngageSeconds * sampleRate));

    reset();
}

void PushCompressor::reset() noexcept
{
    smoothedAmount.restart();
    amount = 0.0f;
    levelOffset = -18.0f;
    running = false;
    engage.restart();
    envelope = 1.0e-12f;
    grSmoothed = 0.0f;
    memory = 0.0f;
    fastLevel = slowLevel = -80.0f;
    transientLift = 0.0f;
    change = 0.0f;
    direction.current = direction.target = -1.0f;
    snapDirection = true;
    reduction = 0.0f;
}

void PushCompressor::beginPiece (float targetAmount, bool flood, int numSamples) noexcept
{
    amount = std::clamp (smoothedAmount.advance (clampOr (targetAmount, 0.0f, 1.0f, 0.0f), numSamples), 0.0f,
                         1.0f);
    levelOffset = 30.0f * amount - 18.0f;
    direction.target = flood ? 1.0f : -1.0f;
    engage.target = amount > kBypassAmount ? 1.0f : 0.0f;
    engage.startIfNeeded();
    running = engage.target > 0.0f || engage.current > 0.0f;

    if (!running)
    {
        reduction = 0.0f;
        direction.current = direction.target;
    }
    else if (snapDirection)
    {
        direction.current = direction.target;
        snapDirection = false;
    }
}

simd::Float4 PushCompressor::process (simd::Float4 meanSquares, int k) noexcept
{
    using namespace simd;
    jassert (k >= 1 && k <= 4);

    // The recursions (detector, ballistics, level followers, transient lift and
    // the two ramps) run frame by frame; levels, the soft cap and the gains of the
    // k frames are taken together in between. They are taken with the C library's
    // logf and expf, not the faster forms: WIDTH follows PUSH, and its band
    // followers switch at fixed energies (the -60 dB floor, the fast energy
    // passing the slow one), so a difference in the last place of the glued
    // signal can move such a switch by a sample and change the widened side by
    // far more than the difference itself.
    alignas (16) float work[4];
    alignas (16) float energies[4] = {1.0f, 1.0f, 1.0f, 1.0f};

    store (work, meanSquares);
    float env = envelope;
    for (int i = 0; i < k; ++i)
    {
        env += (work[i] - env) * detectorCoef;
        energies[i] = env;
    }
    envelope = env;

    alignas (16) float levels[4];
    store (levels, libraryMath::powerToDecibels (load (energies) + 1.0e-20f) + levelOffset);

    alignas (16) float smoothed[4] = {}, lifts[4] = {}, directions[4] = {}, engages[4] = {};
    for (int i = 0; i < k; ++i)
    {
        const float level = levels[i];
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
            const float a = gr > 6.0f ? 1.0f : gr / 6.0f;
            coef = slowAttackCoef + (fastAttackCoef - slowAttackCoef) * a;
        }
        else
        {
            const float r = memory > 2.0f ? 1.0f : memory / 2.0f;
            coef = fastReleaseCoef + (slowReleaseCoef - fastReleaseCoef) * r;
        }
        grSmoothed += (gr - grSmoothed) * coef;
        smoothed[i] = grSmoothed;

        // transient edges: how far the fast level runs ahead of the slow one
        fastLevel += (level - fastLevel) * fastFollowerCoef;
        slowLevel += (level - slowLevel) * slowFollowerCoef;
        const float edge = std::fmin (std::fmax (fastLevel - slowLevel, 0.0f), 12.0f) / 12.0f;
        const float liftTarget = amount * 1.2f * edge;
        transientLift +=
            (liftTarget - transientLift) * (liftTarget > transientLift ? liftAttackCoef : liftReleaseCoef);
        lifts[i] = transientLift;

        directions[i] = direction.next();
        engages[i] = engage.next();
    }

    const Float4 changes = kMaxChangeDb * libraryMath::fastTanh (load (smoothed) / kMaxChangeDb);
    change = lane (changes, k - 1);
    return libraryMath::decibelsToGain ((load (directions) * changes + load (lifts)) * load (engages));
}

void PushCompressor::endPiece() noexcept
{
    reduction = -direction.current * change * engage.current;
}
} // namespace tarn::dsp
