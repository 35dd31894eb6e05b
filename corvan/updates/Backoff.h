#pragma once

#include <juce_core/juce_core.h>

namespace corvan::updates
{
/** Consecutive failed checks counted at most. */
inline constexpr int kMaxFailures = 16;

/** The wait after a failed check, given the failures counted before it: one minute, doubling
    with each failure (2, 4 ... 256 minutes), capped at six hours. */
juce::int64 backoffMs (int failuresBefore) noexcept;

/** The backoff plus a jitter drawn uniformly from 0 to a quarter of it (whole milliseconds), so
    that plug-ins that failed together do not all ask again at the same moment. */
juce::int64 backoffWithJitterMs (int failuresBefore, juce::Random& random);
} // namespace corvan::updates
