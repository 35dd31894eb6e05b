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
void WidthStage::process (float* left, float* right, int numSamples, const float* w,
                          const float* engage) noexcept
{
    using namespace simd;
    jassert (numSamples <= kMaxSamples);
    const int n = std::min (numSamples, kMaxSamples);

    // Stage by stage over the run: the filters and the energy and boost
    // recursions on their own, the level conversions with nothing to wait for.
    alignas (16) float sideLow[kMaxSamples];
    alignas (16) float newSide[kMaxSamples];
    Float4 bands[kMaxSamples];
    Float4 fast[kMaxSamples];
    Float4 slow[kMaxSamples];

    // the side split at 130 Hz by a fourth-order Linkwitz-Riley crossover (its
    // low-pass in lane 0, its high-pass in lane 1), and above it into four bands,
    // each followed by a fast and a slow energy
    std::array<BiquadLanes, 2> crossover;
    for (std::size_t k = 0; k < crossover.size(); ++k)
        crossover[k] = BiquadLanes::pair (lowPass[k], highPass[k]);

    for (int i = 0; i < n; ++i)
    {
        const Float4 split2 =
            crossover[1].processSample (crossover[0].processSample (broadcast ((left[i] - right[i]) / 2.0f)));
        sideLow[i] = first (split2);
        const float sideHigh = second (split2);

        const float b0 = split[0].processSample (sideHigh);
        const float h1 = sideHigh - b0;
        const float b1 = split[1].processSample (h1);
        const float h2 = h1 - b1;
        const float b2 = split[2].processSample (h2);
        bands[i] = lanes (b0, b1, b2, h2 - b2);

        const Float4 energy = bands[i] * bands[i];
        fastEnergy += (energy - fastEnergy) * fastEnergyCoef;
        slowEnergy += (energy - slowEnergy) * slowEnergyCoef;
        fast[i] = fastEnergy + 1.0e-20f;
        slow[i] = slowEnergy + 1.0e-20f;
    }

    for (std::size_t k = 0; k < crossover.size(); ++k)
        crossover[k].storePair (lowPass[k], highPass[k]);

    // Transient boost of each band: up to 2 dB while its short-term energy runs
    // more than 3 dB above its long-term energy. With d = fast level - (slow
    // level + 3 dB), nothing happens while d <= -3 dB, that is while the fast
    // energy does not exceed the slow one, or below -60 dB. (The level is taken
    // with the nearly correctly rounded logarithm: the boost reaches SPACE's
    // low band, whose filters magnify differences in the last place.)
    // (The logarithm is a pass of its own: its arithmetic is a long chain per
    // sample, and with nothing after it in the loop many samples are under way
    // at once.)
    Float4 over[kMaxSamples];
    for (int i = 0; i < n; ++i)
        over[i] = powerToDecibelsRounded (fast[i] / slow[i]) - 3.0f;
    for (int i = 0; i < n; ++i)
    {
        const Float4 d = over[i];
        const Float4 knee = select (lessThan (d, broadcast (3.0f)), (d + 3.0f) * (d + 3.0f) / 12.0f, d);
        const Float4 rising =
            select (greaterThan (fast[i], broadcast (kFloorEnergy)), greaterThan (fast[i], slow[i]), zero4());
        fast[i] = select (rising, 2.0f * rationalTanh (0.5f * knee), zero4());
    }

    for (int i = 0; i < n; ++i)
    {
        const Float4 target = fast[i];
        boostDb += (target - boostDb) * select (greaterThan (target, boostDb), attackCoef, releaseCoef);
        slow[i] = boostDb;
    }

    // the upper side grows by up to 30 % and each band by its boost
    for (int i = 0; i < n; ++i)
    {
        newSide[i] = 0.0f;
        if (engage[i] > 0.0f)
        {
            // the boost is at most 2 dB, and w at most 1
            const float upper = sumLanes (bands[i] * smallDecibelsToGainRounded (slow[i] * w[i]));
            newSide[i] = sideLow[i] + (1.0f + 0.3f * w[i]) * upper;
        }
    }

    // Even at a width of 0 the rebuilt side is the crossover's all-pass of the
    // side, not the side itself (near 130 Hz almost its inverse), so switching
    // between the two at once would click: they are crossfaded instead.
    for (int i = 0; i < n; i += 4)
    {
        const int k = std::min (4, n - i);
        const Float4 l = loadPartial (left + i, k);
        const Float4 r = loadPartial (right + i, k);
        const Float4 mid = (l + r) / 2.0f;
        const Float4 side = loadPartial (newSide + i, k);
        const Float4 share = loadPartial (engage + i, k);
        const auto blend = [&] (Float4 x, Float4 wide)
        {
            const Float4 faded = select (greaterThan (share, zero4()), x + share * (wide - x), x);
            return select (lessThan (share, broadcast (1.0f)), faded, wide);
        };
        storePartial (left + i, blend (l, mid + side), k);
        storePartial (right + i, blend (r, mid - side), k);
    }
}
} // namespace tarn::dsp
