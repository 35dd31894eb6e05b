// The host bypass fade at rest: resting on the processed signal it hands that
// signal back bit for bit and measures its peak, and only a sample that is
// not finite is replaced, by 0, wherever it sits in the block; resting on the
// dry signal it hands back the dry signal.

#include "plugin/BypassFade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** A block of noise-like samples whose largest magnitude is 0.9 at sample peakAt. */
std::vector<float> block (int n, int seed, int peakAt)
{
    std::vector<float> b ((size_t) n);
    for (int i = 0; i < n; ++i)
        b[(size_t) i] = 0.5f * std::sin (0.37f * (float) (i + 13 * seed));
    b[(size_t) peakAt] = seed % 2 != 0 ? 0.9f : -0.9f;
    return b;
}
} // namespace

TEST (BypassFade, AtRestOnTheProcessedSignalOnlySamplesThatAreNotFiniteChange)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();

    for (const int n : {1, 3, 4, 7, 64, 257})
        for (const float bad : {0.0f, kNaN, kInf, -kInf})
            for (const int badAt : {0, n / 2, n - 1})
            {
                SCOPED_TRACE (::testing::Message() << n << " samples, " << bad << " at " << badAt);
                tarn::BypassFade fade;
                fade.prepare (48000.0);
                fade.beginBlock (false);

                auto left = block (n, 1, n - 1 - badAt), right = block (n, 2, n / 3);
                const auto dryLeft = block (n, 3, 0), dryRight = block (n, 4, 0);
                const bool damaged = !std::isfinite (bad);
                if (damaged)
                    left[(size_t) badAt] = bad;
                const auto expected = left;

                float* processed[] = {left.data(), right.data()};
                const float* dry[] = {dryLeft.data(), dryRight.data()};
                float peaks[] = {0.25f, 0.0f};
                fade.processBlockOut (processed, dry, 2, n, peaks);

                float peak = 0.25f;
                for (size_t i = 0; i < (size_t) n; ++i)
                {
                    const float want = damaged && i == (size_t) badAt ? 0.0f : expected[i];
                    ASSERT_TRUE (sameBits (left[i], want)) << i << ": " << left[i];
                    ASSERT_TRUE (sameBits (right[i], block (n, 2, n / 3)[i])) << i;
                    peak = std::max (peak, std::abs (want));
                }
                EXPECT_EQ (peaks[0], peak);
                EXPECT_EQ (peaks[1], 0.9f);
            }
}

TEST (BypassFade, AtRestOnTheDrySignalHandsBackTheDrySignal)
{
    tarn::BypassFade fade;
    fade.prepare (48000.0);
    fade.beginBlock (true);

    constexpr int n = 37;
    auto left = block (n, 1, 5), right = block (n, 2, 6);
    auto dryLeft = block (n, 3, 7), dryRight = block (n, 4, 8);
    dryRight[9] = std::numeric_limits<float>::quiet_NaN();
    float* processed[] = {left.data(), right.data()};
    const float* dry[] = {dryLeft.data(), dryRight.data()};
    float peaks[] = {0.0f, 0.0f};
    fade.processBlockOut (processed, dry, 2, n, peaks);

    for (size_t i = 0; i < (size_t) n; ++i)
    {
        EXPECT_TRUE (sameBits (left[i], dryLeft[i])) << i;
        EXPECT_TRUE (sameBits (right[i], i == 9 ? 0.0f : dryRight[i])) << i;
    }
    EXPECT_EQ (peaks[0], 0.9f);
    EXPECT_EQ (peaks[1], 0.9f);
}
