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

void PushCompressor::process (float* left, float* right, int numSamples) noexcept
{
    using namespace simd;
    jassert (numSamples <= kMaxSamples);
    const int n = std::min (numSamples, kMaxSamples);

    // The recursions (detector, ballistics, level followers, transient lift,
    // the two ramps) run on their own, the conversions with nothing to wait
    // for. The conversions use the C library's logf and expf, not the faster
    // forms: WIDTH follows PUSH, and its band followers switch at fixed
    // energies (the -60 dB floor, the fast energy passing the slow one), so a
    // difference in the last place of the glued signal can move such a switch
    // by a sample and change the widened side by far more than the difference
    // itself.
    alignas (16) float levels[kMaxSamples];
    alignas (16) float smoothed[kMaxSamples];
    alignas (16) float lifts[kMaxSamples];
    alignas (16) float targets[kMaxSamples];
    alignas (16) float attacks[kMaxSamples];

    // detector: the mean square of both channels (one channel: x squared)
    float env = envelope;
    const auto detect = [&] (int i)
    {
        const float xL = left[i];
        const float xR = right != nullptr ? right[i] : xL;
        const float meanSquare = (xL * xL + xR * xR) / 2.0f;
        env += (meanSquare - env) * detectorCoef;
        levels[i] = env;
    };

    // the level, then the static curve, 2:1 above the threshold with a 6 dB
    // soft knee, and the attack coefficient each reduction would take: all
    // depend on the detector alone, so they form passes with nothing to wait for
    const auto convert = [&] (int from, int to)
    {
        for (int i = from; i < to; ++i)
            levels[i] = std::log (levels[i] + 1.0e-20f) * kTenOverLn10 + levelOffset;

        for (int i = from; i < to; ++i)
        {
            const float over = levels[i] + 18.0f;
            float gr = 0.0f;
            if (over >= 3.0f)
                gr = over / 2.0f;
            else if (over > -3.0f)
                gr = (over + 3.0f) * (over + 3.0f) / 24.0f;
            targets[i] = gr;

            // attack quickens from 60 towards 30 ms as the reduction grows
            const float a = gr > 6.0f ? 1.0f : gr / 6.0f;
            attacks[i] = slowAttackCoef + (fastAttackCoef - slowAttackCoef) * a;
        }
    };

    // The ballistics, and beside them the transient edges (how far the fast
    // level runs ahead of the slow one): two recursions that do not wait on
    // each other. Release slows from 80 towards 350 ms after sustained
    // reduction.
    float grState = grSmoothed, memoryState = memory;
    float fastState = fastLevel, slowState = slowLevel, liftState = transientLift;
    const auto follow = [&] (int i)
    {
        const float gr = targets[i];
        memoryState += (grState - memoryState) * memoryCoef;
        const float r = memoryState > 2.0f ? 1.0f : memoryState / 2.0f;
        const float release = fastReleaseCoef + (slowReleaseCoef - fastReleaseCoef) * r;
        const float coef = gr > grState ? attacks[i] : release;
        grState += (gr - grState) * coef;
        smoothed[i] = grState;

        const float level = levels[i];
        fastState += (level - fastState) * fastFollowerCoef;
        slowState += (level - slowState) * slowFollowerCoef;
        // fmin (fmax (ahead, 0), 12), a NaN taken as 0
        const float ahead = fastState - slowState;
        const float edge = (ahead > 0.0f ? (ahead < 12.0f ? ahead : 12.0f) : 0.0f) / 12.0f;
        const float liftTarget = amount * kMaxTransientLiftDb * edge;
        liftState += (liftTarget - liftState) * (liftTarget > liftState ? liftAttackCoef : liftReleaseCoef);
        lifts[i] = liftState;
    };

    // The run in segments: the detector on one segment runs beside the
    // followers on the segment before, so that the three recursions overlap.
    constexpr int kSegment = 8;
    int done = std::min (kSegment, n); // frames through the detector
    for (int i = 0; i < done; ++i)
        detect (i);
    convert (0, done);
    for (int from = 0; from < n; from += kSegment)
    {
        const int to = std::min (from + kSegment, n);
        const int next = std::min (to + kSegment, n);
        int i = from;
        for (; i < to && done < next; ++i, ++done)
        {
            detect (done);
            follow (i);
        }
        for (; i < to; ++i)
            follow (i);
        for (; done < next; ++done)
            detect (done);
        convert (to, next);
    }
    envelope = env;
    grSmoothed = grState;
    memory = memoryState;
    fastLevel = fastState;
    slowLevel = slowState;
    transientLift = liftState;

    // the soft cap, 3 tanh (x / 3)
    for (int i = 0; i < n; ++i)
    {
        const float e = std::exp (2.0f * std::clamp (smoothed[i] / kMaxChangeDb, -9.0f, 9.0f));
        smoothed[i] = kMaxChangeDb * ((e - 1.0f) / (e + 1.0f));
    }
    change = smoothed[n - 1];

    // the gain: glue or flood, plus the transient lift
    for (int i = 0; i < n; ++i)
    {
        const float gainDb = (direction.next() * smoothed[i] + lifts[i]) * engage.next();
        levels[i] = std::exp (gainDb * kLn10Over20);
    }

    for (int i = 0; i < n; ++i)
        left[i] *= levels[i];
    if (right != nullptr)
        for (int i = 0; i < n; ++i)
            right[i] *= levels[i];
}

void PushCompressor::endPiece() noexcept
{
    reduction = -direction.current * change * engage.current;
}
} // namespace tarn::dsp
