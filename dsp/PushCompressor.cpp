#include "dsp/PushCompressor.h"

#include "dsp/Coefficients.h"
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

void PushCompressor::endPiece() noexcept
{
    reduction = -direction.current * change * engage.current;
}
} // namespace tarn::dsp
