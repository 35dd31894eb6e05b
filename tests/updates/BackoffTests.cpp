// The wait after failed checks: doubling from one minute to a six-hour cap, plus jitter.

#include <gtest/gtest.h>

#include "corvan/updates/Backoff.h"

using corvan::updates::backoffMs;

// Each entry is the wait in milliseconds before the next check after that many failures in a row.
// It starts at 60000 and doubles per failure until the 360-minute cap takes over. For example, 8
// failures give 256 minutes, while 9 would give 512 and are capped to 360.
TEST (UpdateBackoff, DoublesFromOneMinuteToSixHours)
{
    constexpr juce::int64 minute = 60000;
    const juce::int64 expected[] = {1 * minute,   2 * minute,   4 * minute,   8 * minute,   16 * minute,
                                    32 * minute,  64 * minute,  128 * minute, 256 * minute, 360 * minute,
                                    360 * minute, 360 * minute, 360 * minute, 360 * minute, 360 * minute,
                                    360 * minute, 360 * minute};

    // The table has 17 entries, so this loop stays inside it only while kMaxFailures is at most
    // 16.
    for (int failures = 0; failures <= corvan::updates::kMaxFailures; ++failures)
        EXPECT_EQ (backoffMs (failures), expected[failures]) << failures << " failures before";

    // Counts outside the range are clamped: a negative count waits like zero failures, and a huge
    // one waits the cap.
    EXPECT_EQ (backoffMs (-1), minute);
    EXPECT_EQ (backoffMs (1000), 360 * minute);
}

TEST (UpdateBackoff, JitterAddsUpToAQuarterAndSpreadsOut)
{
    for (int failures : {0, 4, 9})
    {
        const auto base = backoffMs (failures);
        // Twice the base is above any allowed wait, so the first draw always replaces this
        // starting minimum.
        juce::int64 lowest = base * 2, highest = 0;
        // A fixed seed makes the 400 draws the same on every run.
        juce::Random random (42);

        for (int draw = 0; draw < 400; ++draw)
        {
            const auto wait = corvan::updates::backoffWithJitterMs (failures, random);
            lowest = juce::jmin (lowest, wait);
            highest = juce::jmax (highest, wait);
        }

        EXPECT_GE (lowest, base);
        EXPECT_LE (highest, base + base / 4);
        // Over 400 draws, a spread wider than an eighth of the base shows the extra wait varies
        // rather than being a fixed offset.
        EXPECT_GT (highest - lowest, base / 8) << "the jitter spreads retries over the quarter";
    }
}
