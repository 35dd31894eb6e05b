#pragma once

// Counts what the audio thread must never do: heap allocations (malloc and its
// relatives, which operator new goes through) and lock calls (pthread mutexes,
// read-write locks, spin locks, semaphores). The test binary replaces those C
// functions with counting versions that forward to the C library; the counts grow
// only on a thread that has armed the probe.

namespace tarn::dsp::test
{
/** What the calling thread did while armed. */
struct RealtimeCounts
{
    int allocations = 0;
    int locks = 0;
};

/** False in sanitizer builds, whose runtimes own the allocator. */
bool realtimeProbeAvailable() noexcept;

/** Starts counting on the calling thread, from zero. */
void armRealtimeProbe() noexcept;

/** Stops counting on the calling thread and returns the counts. */
RealtimeCounts disarmRealtimeProbe() noexcept;
} // namespace tarn::dsp::test
