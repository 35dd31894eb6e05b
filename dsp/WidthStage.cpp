#include "dsp/WidthStage.h"

#include "dsp/Coefficients.h"
#include "dsp/FastMath.h"
#include "dsp/RationalTanh.h"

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

    const auto perBand = [this] (const std::array<double, kNumBands>& seconds)
    {
        return simd::lanes (
            timeCoefficient (seconds[0], sampleRate), timeCoefficient (seconds[1], sampleRate),
            timeCoefficient (seconds[2], sampleRate), timeCoefficient (seconds[3], sampleRate));
    };
    attackCoef = perBand (kAttackSeconds);
    releaseCoef = perBand (kReleaseSeconds);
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
    fastEnergy = simd::broadcast (1.0e-12f);
    slowEnergy = simd::broadcast (1.0e-12f);
    boostDb = simd::zero4();
}

//==============================================================================
void WidthStage::process (simd::Float4& left, simd::Float4& right, const float* w, const float* engage,
                          int k) noexcept
{
    using namespace simd;
    jassert (k >= 1 && k <= 4);

    const Float4 side = (left - right) / 2.0f;
    const Float4 mid = (left + right) / 2.0f;

    alignas (16) float sides[4];
    alignas (16) float newSides[4] = {};
    store (sides, side);

    for (int i = 0; i < k; ++i)
    {
        const float sideLow = lowPass[1].processSample (lowPass[0].processSample (sides[i]));
        const float sideHigh = highPass[1].processSample (highPass[0].processSample (sides[i]));

        const float b0 = split[0].processSample (sideHigh);
        const float h1 = sideHigh - b0;
        const float b1 = split[1].processSample (h1);
        const float h2 = h1 - b1;
        const float b2 = split[2].processSample (h2);
        const Float4 bands = lanes (b0, b1, b2, h2 - b2);

        // Transient boost of each band: up to 2 dB while its short-term energy runs
        // more than 3 dB above its long-term energy. With d = fast level - (slow
        // level + 3 dB), nothing happens while d <= -3 dB, that is while the fast
        // energy does not exceed the slow one, or below -60 dB.
        const Float4 energy = bands * bands;
        fastEnergy += (energy - fastEnergy) * fastEnergyCoef;
        slowEnergy += (energy - slowEnergy) * slowEnergyCoef;
        const Float4 fast = fastEnergy + 1.0e-20f;
        const Float4 slow = slowEnergy + 1.0e-20f;
        const Float4 d = powerToDecibels (fast / slow) - 3.0f;
        const Float4 knee = select (lessThan (d, broadcast (3.0f)), (d + 3.0f) * (d + 3.0f) / 12.0f, d);
        const Float4 rising =
            select (greaterThan (fast, broadcast (kFloorEnergy)), greaterThan (fast, slow), zero4());
        const Float4 target = select (rising, 2.0f * rationalTanh (0.5f * knee), zero4());
        boostDb += (target - boostDb) * select (greaterThan (target, boostDb), attackCoef, releaseCoef);

        if (engage[i] > 0.0f)
        {
            const float upper = sumLanes (bands * decibelsToGain (boostDb * w[i]));
            newSides[i] = sideLow + (1.0f + 0.3f * w[i]) * upper;
        }
    }

    // Even at a width of 0 the rebuilt side is the crossover's all-pass of the
    // side, not the side itself (near 130 Hz almost its inverse), so switching
    // between the two at once would click: they are crossfaded instead.
    const Float4 share = loadPartial (engage, k);
    const Float4 newSide = load (newSides);
    const auto blend = [&] (Float4 x, Float4 wide)
    {
        const Float4 faded = select (greaterThan (share, zero4()), x + share * (wide - x), x);
        return select (lessThan (share, broadcast (1.0f)), faded, wide);
    };
    left = blend (left, mid + newSide);
    right = blend (right, mid - newSide);
}
} // namespace tarn::dsp
