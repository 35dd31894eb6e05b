#include "dsp/WidthStage.h"

#include "dsp/Coefficients.h"

#include <juce_core/juce_core.h>

namespace tarn::dsp
{
namespace
{
    constexpr float kMonoFloorHz = 130.0f;
    constexpr std::array<float, 3> kSplitHz{550.0f, 2000.0f, 8000.0f};
    constexpr std::array<double, WidthStage::kNumBands> kAttackSeconds{0.06, 0.03, 0.012, 0.012};
    constexpr std::array<double, WidthStage::kNumBands> kReleaseSeconds{0.15, 0.15, 0.3, 0.15};
    constexpr double kFastEnergySeconds = 0.03;
    constexpr double kSlowEnergySeconds = 2.5;
} // namespace

void WidthStage::prepare (double newSampleRate) noexcept
{
    jassert (newSampleRate > 0.0);
    sampleRate = newSampleRate;

    for (auto& f : lowPass)
        f.setLowPass (kMonoFloorHz, kButterworthK, sampleRate);
    for (auto& f : highPass)
        f.setHighPass (kMonoFloorHz, kButterworthK, sampleRate);
    for (std::size_t i = 0; i < split.size(); ++i)
        split[i].setFrequency (kSplitHz[i], sampleRate);

    for (std::size_t b = 0; b < kNumBands; ++b)
    {
        attackCoef[b] = timeCoefficient (kAttackSeconds[b], sampleRate);
        releaseCoef[b] = timeCoefficient (kReleaseSeconds[b], sampleRate);
    }
    fastEnergyCoef = timeCoefficient (kFastEnergySeconds, sampleRate);
    slowEnergyCoef = timeCoefficient (kSlowEnergySeconds, sampleRate);

    reset();
}

void WidthStage::reset() noexcept
{
    for (auto& f : lowPass)
        f.reset();
    for (auto& f : highPass)
        f.reset();
    for (auto& f : split)
        f.reset();
    fastEnergy.fill (1.0e-12f);
    slowEnergy.fill (1.0e-12f);
    boostDb.fill (0.0f);
}
} // namespace tarn::dsp
