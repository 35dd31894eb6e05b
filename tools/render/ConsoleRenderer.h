#pragma once

// The console run headless: one Channel processor per stem summing into one
// Bus processor of the same group, block by block, as a host would run them.

#include "LevelMeter.h"
#include "RenderJob.h"

#include <functional>
#include <string>
#include <vector>

namespace tarn::render
{

/** What the report says of one signal. */
struct SignalReport
{
    std::string name;
    int channels = 0;
    Levels levels;            ///< zeros unless the render was measured
    ReductionStats reduction; ///< the Channel's COMP, or the Bus's PUSH (negative while FLOOD lifts)
};

/** What a finished render reports. */
struct RenderReport
{
    std::vector<SignalReport> stems;
    SignalReport mix;
    int sampleRate = 0;
    long long frames = 0;
    double seconds = 0.0;       ///< length of the mix
    double renderSeconds = 0.0; ///< wall-clock time the render took
    bool measured = false;      ///< whether the levels were measured (not for a quiet render without JSON)
};

/** Runs a job. Returns an empty string on success, else the one-line reason;
    nothing is written to the output unless the whole render succeeds. The
    progress callback gets the share done, 0 to 1, now and then. */
std::string renderJob (const RenderJob& job, RenderReport& report,
                       const std::function<void (double)>& progress = {});

} // namespace tarn::render
