#include "dsp/WidthStage.h"

#include "dsp/Coefficients.h"
#include "dsp/FastMath.h"
#include "dsp/RationalTanh.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <type_traits>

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
// The side runs through a chain of filters, each waiting on the one before it,
// and every filter is a recursion that waits on its own last step. So the
// chain is skewed: at step t the first crossover section takes frame t and the
// second frame t - 1 (the two share one register, a section per pair of
// lanes), and the three one-pole splits take frames t - 1, t - 2 and t - 3 (one
// per lane of a second register, each lane's input the previous step's
// high-pass remainder of the lane below). Band k is then the frame t - 1 - k of
// step t, and the energy and boost recursions run on these skewed steps lane by
// lane; the levels are gathered frame by frame only at the end. A run of n
// frames takes n + kChainLag steps; in the first and last few, a lane with no
// frame to take keeps its state. Every lane's arithmetic is that of the plain
// per-frame chain, in the same order.
namespace
{
    constexpr int kChainLag = 4;   // the last band's frame trails the first section's by this many steps
    constexpr int kLevelGroup = 8; // steps whose level conversions run side by side

} // namespace

void WidthStage::process (float* left, float* right, int numSamples, const float* w,
                          const float* engage) noexcept
{
    using namespace simd;
    jassert (numSamples <= kMaxSamples);
    const int n = std::min (numSamples, kMaxSamples);
    const int steps = n + kChainLag;
    constexpr int kMaxSteps = kMaxSamples + kChainLag;

    // the side of each frame (0 past the run), and the widths with kChainLag
    // zeros before the run and after it
    alignas (16) float sides[kMaxSteps];
    alignas (16) float widths[kMaxSamples + 2 * kChainLag];
    for (int i = 0; i < n; ++i)
        sides[i] = (left[i] - right[i]) / 2.0f;
    std::fill (sides + n, sides + steps, 0.0f);
    std::fill (widths, widths + kChainLag, 0.0f);
    std::copy (w, w + n, widths + kChainLag);
    std::fill (widths + kChainLag + n, widths + steps + kChainLag, 0.0f);

    // per step: the crossover's outputs (the sections' low-pass and high-pass of
    // frames t and t - 1), the four bands and their fast and slow energies
    alignas (16) float crossed[4 * kMaxSteps];
    Float4 bands[kMaxSteps];
    Float4 fast[kMaxSteps];
    Float4 slow[kMaxSteps];

    // the side split at 130 Hz by a fourth-order Linkwitz-Riley crossover (its
    // low-pass in lanes 0 and 2, its high-pass in lanes 1 and 3), and above it
    // into four bands, each followed by a fast and a slow energy
    BiquadLanes crossover;
    crossover.b0 = lanes (lowPass[0].b0, highPass[0].b0, lowPass[1].b0, highPass[1].b0);
    crossover.b1 = lanes (lowPass[0].b1, highPass[0].b1, lowPass[1].b1, highPass[1].b1);
    crossover.b2 = lanes (lowPass[0].b2, highPass[0].b2, lowPass[1].b2, highPass[1].b2);
    crossover.a1 = lanes (lowPass[0].a1, highPass[0].a1, lowPass[1].a1, highPass[1].a1);
    crossover.a2 = lanes (lowPass[0].a2, highPass[0].a2, lowPass[1].a2, highPass[1].a2);
    crossover.z1 = lanes (lowPass[0].z1, highPass[0].z1, lowPass[1].z1, highPass[1].z1);
    crossover.z2 = lanes (lowPass[0].z2, highPass[0].z2, lowPass[1].z2, highPass[1].z2);

    // lane 3 of the splits runs no filter: its coefficient and state stay 0
    Float4 splitState = lanes (split[0].state, split[1].state, split[2].state, 0.0f);
    const Float4 splitCoef = lanes (split[0].coef, split[1].coef, split[2].coef, 0.0f);
    const Float4 lastLane = greaterThan (lanes (0.0f, 0.0f, 0.0f, 1.0f), broadcast (0.5f));
    const Float4 crossLag = lanes (0.0f, 0.0f, 1.0f, 1.0f);
    const Float4 bandLag = lanes (1.0f, 2.0f, 3.0f, 4.0f);

    Float4 fastE = fastEnergy, slowE = slowEnergy;
    Float4 lastCrossed = zero4(); // the step before's crossover outputs
    Float4 remainders = zero4();  // the step before's split inputs less their outputs

    const auto step = [&] (int t, auto everyLane)
    {
        constexpr bool full = decltype (everyLane)::value;

        const BiquadLanes crossBefore = crossover;
        const Float4 y = crossover.processSample (joinLowHalves (broadcast (sides[t]), lastCrossed));
        if (!full)
        {
            const Float4 on = framesInRun (t, crossLag, n);
            crossover.keepStateWhereOff (on, crossBefore);
        }
        store (crossed + 4 * t, y);
        lastCrossed = y;

        // the high side of frame t - 1 enters the splits; each remainder
        // moves up to the next split, the last one is the top band
        const Float4 x = shiftInLast (y, remainders);
        const Float4 splitBefore = splitState;
        const Float4 b = onePole (splitState, x, splitCoef);
        remainders = x - b;
        const Float4 band = select (lastLane, x, b);
        bands[t] = band;

        const Float4 energy = band * band;
        const Float4 fastBefore = fastE, slowBefore = slowE;
        fastE += (energy - fastE) * fastEnergyCoef;
        slowE += (energy - slowE) * slowEnergyCoef;
        if (!full)
        {
            const Float4 on = framesInRun (t, bandLag, n);
            splitState = select (on, splitState, splitBefore);
            fastE = select (on, fastE, fastBefore);
            slowE = select (on, slowE, slowBefore);
        }
        fast[t] = fastE + 1.0e-20f;
        slow[t] = slowE + 1.0e-20f;
    };

    forSkewedSteps (n, kChainLag, step);

    lowPass[0].z1 = lane (crossover.z1, 0);
    highPass[0].z1 = lane (crossover.z1, 1);
    lowPass[1].z1 = lane (crossover.z1, 2);
    highPass[1].z1 = lane (crossover.z1, 3);
    lowPass[0].z2 = lane (crossover.z2, 0);
    highPass[0].z2 = lane (crossover.z2, 1);
    lowPass[1].z2 = lane (crossover.z2, 2);
    highPass[1].z2 = lane (crossover.z2, 3);
    split[0].state = lane (splitState, 0);
    split[1].state = lane (splitState, 1);
    split[2].state = lane (splitState, 2);
    fastEnergy = fastE;
    slowEnergy = slowE;

    // Transient boost of each band: up to 2 dB while its short-term energy runs
    // more than 3 dB above its long-term energy. With d = fast level - (slow
    // level + 3 dB), nothing happens while d <= -3 dB, that is while the fast
    // energy does not exceed the slow one, or below -60 dB. (The level is taken
    // with the nearly correctly rounded logarithm: the boost reaches SPACE's
    // low band, whose filters magnify differences in the last place.)
    // (The logarithm runs on kLevelGroup steps at once, so that their long
    // chains of arithmetic overlap, and the boost's recursion, which waits on
    // its own last step, runs on a group while the logarithms of the next are
    // under way.) Step 0 holds no band's frame.
    const auto inLevelGroups = [steps] (auto&& group)
    {
        int t = 1;
        for (; t + kLevelGroup <= steps; t += kLevelGroup)
            group (t, std::integral_constant<int, kLevelGroup>{});
        for (; t < steps; ++t)
            group (t, std::integral_constant<int, 1>{});
    };

    Float4 boost = boostDb;
    const auto boostGroup = [&] (int i, auto count)
    {
        constexpr int kCount = decltype (count)::value;
        Float4 ratio[(std::size_t) kCount], over[(std::size_t) kCount];
        for (int k = 0; k < kCount; ++k)
            ratio[k] = fast[i + k] / slow[i + k];
        powerToDecibelsRounded<kCount> (ratio, over);
        for (int k = 0; k < kCount; ++k)
        {
            const Float4 d = over[k] - 3.0f;
            const Float4 knee = select (lessThan (d, broadcast (3.0f)), (d + 3.0f) * (d + 3.0f) / 12.0f, d);
            const Float4 rising = select (greaterThan (fast[i + k], broadcast (kFloorEnergy)),
                                          greaterThan (fast[i + k], slow[i + k]), zero4());
            fast[i + k] = select (rising, 2.0f * rationalTanh (0.5f * knee), zero4());
        }

        for (int k = 0; k < kCount; ++k)
        {
            const int at = i + k;
            const Float4 target = fast[at];
            const Float4 before = boost;
            boost += (target - boost) * select (greaterThan (target, boost), attackCoef, releaseCoef);
            if (at < kChainLag || at > n)
                boost = select (framesInRun (at, bandLag, n), boost, before);
            slow[at] = boost;
        }
    };
    inLevelGroups (boostGroup);
    boostDb = boost;

    // the upper side grows by up to 30 % and each band by its boost (at most
    // 2 dB, and w at most 1); the bands of frame j come from steps j + 1 to
    // j + 4, and so do the widths of their lanes
    alignas (16) float newSide[kMaxSamples];
    std::fill (newSide, newSide + n, 0.0f);
    if (std::any_of (engage, engage + n, [] (float e) { return e > 0.0f; }))
    {
        alignas (16) float boosted[4 * kMaxSteps];
        const auto gains = [&] (int i, auto count)
        {
            constexpr int kCount = decltype (count)::value;
            Float4 decibels[(std::size_t) kCount], gain[(std::size_t) kCount];
            for (int k = 0; k < kCount; ++k)
                decibels[k] = slow[i + k] * reverseLanes (load (widths + i + k));
            smallDecibelsToGainRounded<kCount> (decibels, gain);
            for (int k = 0; k < kCount; ++k)
                store (boosted + 4 * (i + k), bands[i + k] * gain[k]);
        };
        inLevelGroups (gains);

        for (int j = 0; j < n; ++j)
            if (engage[j] > 0.0f)
            {
                const float upper =
                    (((0.0f + boosted[4 * (j + 1)]) + boosted[4 * (j + 2) + 1]) + boosted[4 * (j + 3) + 2]) +
                    boosted[4 * (j + 4) + 3];
                newSide[j] = crossed[4 * (j + 1) + 2] + (1.0f + 0.3f * w[j]) * upper;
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
