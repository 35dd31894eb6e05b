// The window's one clock without a display: display refreshes thinned to 80
// ticks a second, time steps capped at 100 ms, and the 30 Hz watchdog that
// drives the window when refreshes stop and hands back when they return.

#include <gtest/gtest.h>

#include "plugin/RenderClock.h"

#include <vector>

using tarn::RenderClock;

namespace
{
/** A clock that records every tick it runs, and which source ran it. */
struct RecordingClock
{
    RecordingClock()
    {
        clock.onTick = [this] (float dtMs) { steps.push_back (dtMs); };
    }

    /** Display refreshes every period seconds from start up to (not including) end. */
    void refreshes (double start, double end, double period)
    {
        for (int i = 0; start + i * period < end - 1e-9; ++i)
            clock.displayFrameAt (start + i * period);
    }

    /** Watchdog timer ticks at 30 Hz from start up to (not including) end. */
    void watchdogTicks (double start, double end)
    {
        for (int i = 0; start + i / 30.0 < end - 1e-9; ++i)
            clock.getWatchdog().tickAt (start + i / 30.0);
    }

    RenderClock clock;
    std::vector<float> steps;
};

struct RefreshRate
{
    double hz;
    int expectedTicksPerSecond; ///< accepted refreshes in one second
    float expectedStepMs;       ///< the time step of every tick after the first
};

void PrintTo (const RefreshRate& r, std::ostream* os)
{
    *os << r.hz << " Hz";
}

class RenderClockThinning : public ::testing::TestWithParam<RefreshRate>
{
};
} // namespace

TEST_P (RenderClockThinning, AcceptsAtMostEightyRefreshesASecondWithTheirRealTimeSteps)
{
    const auto rate = GetParam();
    RecordingClock c;
    c.refreshes (10.0, 11.0, 1.0 / rate.hz);

    EXPECT_EQ (c.clock.getDisplayTicks(), rate.expectedTicksPerSecond);
    ASSERT_FALSE (c.steps.empty());
    EXPECT_FLOAT_EQ (c.steps.front(), RenderClock::kFirstTickMs);
    for (size_t i = 1; i < c.steps.size(); ++i)
        EXPECT_NEAR (c.steps[i], rate.expectedStepMs, 1e-3f) << "tick " << i;
}

INSTANTIATE_TEST_SUITE_P (Rates, RenderClockThinning,
                          ::testing::Values (RefreshRate{60.0, 60, 1000.0f / 60.0f},
                                             RefreshRate{75.0, 75, 1000.0f / 75.0f},
                                             // 100 Hz: every other refresh is too soon
                                             RefreshRate{100.0, 50, 20.0f},
                                             // 144 Hz: each accepted one waits for the next after 12.5 ms
                                             RefreshRate{144.0, 72, 1000.0f / 72.0f}));

TEST (RenderClock, DropsARefreshThatComesTooSoonAndMeasuresFromTheLastAcceptedOne)
{
    RecordingClock c;
    EXPECT_TRUE (c.clock.displayFrameAt (0.0));
    EXPECT_FALSE (c.clock.displayFrameAt (0.005));
    EXPECT_FALSE (c.clock.displayFrameAt (0.0124));
    EXPECT_TRUE (c.clock.displayFrameAt (0.0125));

    ASSERT_EQ (c.steps.size(), 2u);
    EXPECT_FLOAT_EQ (c.steps[0], 16.666666f);
    EXPECT_NEAR (c.steps[1], 12.5f, 1e-3f);
    EXPECT_DOUBLE_EQ (c.clock.getLastTickTime(), 0.0125);
}

TEST (RenderClock, CapsTheTimeStepAtOneHundredMilliseconds)
{
    RecordingClock c;
    c.clock.displayFrameAt (5.0);
    c.clock.displayFrameAt (5.099);
    c.clock.displayFrameAt (7.0); // the window stalled for two seconds

    ASSERT_EQ (c.steps.size(), 3u);
    EXPECT_NEAR (c.steps[1], 99.0f, 1e-3f);
    EXPECT_FLOAT_EQ (c.steps[2], RenderClock::kMaxTickMs);
}

TEST (RenderClock, WatchdogWaitsWhileRefreshesArriveThenDrivesAfterAQuarterSecondAndHandsBack)
{
    RecordingClock c;

    // Refreshes at 60 Hz for a second, the watchdog timer running beside them.
    for (int i = 0; i < 60; ++i)
    {
        c.clock.displayFrameAt (i / 60.0);
        c.clock.getWatchdog().tickAt (i / 60.0 + 0.001);
    }
    const auto lastRefresh = c.clock.getLastTickTime();
    EXPECT_EQ (c.clock.getWatchdogTicks(), 0);

    // The refreshes stop: nothing for a quarter of a second, then the watchdog drives.
    const auto displayTicks = c.clock.getDisplayTicks();
    c.steps.clear();
    std::vector<double> driveTimes;
    for (int i = 1; i < 30; ++i)
    {
        const auto t = lastRefresh + i / 30.0;
        const auto before = c.steps.size();
        c.clock.getWatchdog().tickAt (t);
        if (c.steps.size() > before)
            driveTimes.push_back (t);
    }

    ASSERT_FALSE (driveTimes.empty());
    EXPECT_GE (driveTimes.front() - lastRefresh, RenderClock::kStallSeconds);
    EXPECT_LT (driveTimes.front() - lastRefresh, RenderClock::kStallSeconds + 1.0 / 30.0 + 1e-9);
    EXPECT_NEAR (c.steps.front(), 1000.0f / 30.0f, 1e-3f); // its first step: one of its own ticks
    for (size_t i = 1; i < c.steps.size(); ++i)
        EXPECT_NEAR (c.steps[i], 1000.0f / 30.0f, 1e-2f);
    EXPECT_EQ (c.clock.getDisplayTicks(), displayTicks);

    // A refresh arrives again: the watchdog stops driving at once.
    const auto back = lastRefresh + 1.0;
    const auto watchdogTicks = c.clock.getWatchdogTicks();
    for (int i = 0; i < 30; ++i)
    {
        c.clock.displayFrameAt (back + i / 60.0);
        c.clock.getWatchdog().tickAt (back + i / 60.0 + 0.001);
    }
    EXPECT_EQ (c.clock.getWatchdogTicks(), watchdogTicks);
}

TEST (RenderClock, WatchdogCapsItsStepAndRestsWhileTheWindowIsHidden)
{
    RecordingClock c;
    auto showing = true;
    c.clock.isActive = [&showing] { return showing; };

    c.clock.getWatchdog().tickAt (0.0);
    c.clock.getWatchdog().tickAt (0.3); // nothing for 0.3 s: drives, first step one tick
    c.clock.getWatchdog().tickAt (1.3); // the timer itself stalled for a second
    ASSERT_EQ (c.steps.size(), 2u);
    EXPECT_NEAR (c.steps[0], 1000.0f / 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ (c.steps[1], RenderClock::kMaxTickMs);

    // Hidden: it rests, then waits a quarter second again once the window shows.
    showing = false;
    c.watchdogTicks (1.4, 2.0);
    EXPECT_EQ (c.steps.size(), 2u);

    showing = true;
    c.watchdogTicks (2.0, 2.2);
    EXPECT_EQ (c.steps.size(), 2u);
    c.watchdogTicks (2.26, 2.27);
    ASSERT_EQ (c.steps.size(), 3u);
    EXPECT_NEAR (c.steps[2], 1000.0f / 30.0f, 1e-3f);
}
