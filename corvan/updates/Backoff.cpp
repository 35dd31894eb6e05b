/*
 * Computes the wait after failed update checks: one minute doubled once per earlier failure,
 * capped, plus random jitter.
 */
#include "corvan/updates/Backoff.h"

namespace corvan::updates
{
namespace
{
    constexpr juce::int64 kFirstBackoffMs = 60000;
    constexpr juce::int64 kLongestBackoffMs = 21600000;
    constexpr int kMaxDoublings = 9;
} // namespace

juce::int64 backoffMs (int failuresBefore) noexcept
{
    // Counts below zero act as zero. 60000 << 8 is 256 minutes, and << 9 already passes six hours,
    // so the cap takes over.
    const auto doublings = juce::jlimit (0, kMaxDoublings, failuresBefore);
    return juce::jmin (kFirstBackoffMs << doublings, kLongestBackoffMs);
}

juce::int64 backoffWithJitterMs (int failuresBefore, juce::Random& random)
{
    const auto backoff = backoffMs (failuresBefore);
    // nextInt(n) yields 0 to n - 1, so the + 1 lets the jitter reach a full quarter.
    return backoff + random.nextInt (static_cast<int> (backoff / 4 + 1));
}
} // namespace corvan::updates
