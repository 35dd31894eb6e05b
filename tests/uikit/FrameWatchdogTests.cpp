// The frame watchdog's states, driven by explicit times; and once by its real timer.

#include "UiTestSupport.h"

#include "loomkit/ui/FrameWatchdog.h"

using loomkit::ui::FrameWatchdog;

namespace
{
struct WatchdogTest : ::testing::Test
{
    FrameWatchdog watchdog;
    std::vector<float> ticks;
    std::vector<double> tickTimes;
    double lastFrame = -1.0;
    bool active = true;

    WatchdogTest()
    {
        watchdog.onTick = [this] (float ms) { ticks.push_back (ms); };
        watchdog.isActive = [this] { return active; };
    }

    /** Runs 30 Hz timer ticks from `from` to `to` seconds, noting frames at 60 Hz until `framesUntil`. */
    void run (double from, double to, double framesUntil = -1.0)
    {
        auto nextFrame = from;
        for (auto t = from; t < to; t += 1.0 / 30.0)
        {
            for (; nextFrame <= t && nextFrame < framesUntil; nextFrame += 1.0 / 60.0)
            {
                watchdog.noteFrameAt (nextFrame);
                lastFrame = nextFrame;
            }

            const auto before = ticks.size();
            watchdog.tickAt (t);
            if (ticks.size() > before)
                tickTimes.push_back (t);
        }
    }
};
} // namespace

TEST_F (WatchdogTest, StaysQuietWhileFramesArrive)
{
    run (10.0, 12.0, 12.0);
    EXPECT_TRUE (ticks.empty());
    EXPECT_EQ (watchdog.fireCount, 0);
}

TEST_F (WatchdogTest, TakesOverAQuarterSecondAfterTheLastFrame)
{
    run (10.0, 11.0, 10.5);
    ASSERT_FALSE (ticks.empty());
    EXPECT_NEAR (ticks.front(), 1000.0f / 30.0f, 1e-3f);
    for (size_t i = 1; i < ticks.size(); ++i)
        EXPECT_NEAR (ticks[i], 1000.0f / 30.0f, 1e-2f); // the measured tick interval

    // The first driving tick is the first timer tick at least 0.25 s after the last frame.
    EXPECT_GE (tickTimes.front() - lastFrame, 0.25);
    EXPECT_LT (tickTimes.front() - lastFrame, 0.25 + 1.0 / 30.0);
}

TEST_F (WatchdogTest, MeasuresTheTimeBetweenTicksUpTo100Ms)
{
    watchdog.tickAt (1.0);
    watchdog.tickAt (1.3); // 0.3 s since watching began: drives, first tick
    watchdog.tickAt (1.34);
    watchdog.tickAt (2.0);
    ASSERT_EQ (ticks.size(), 3u);
    EXPECT_NEAR (ticks[0], 1000.0f / 30.0f, 1e-3f);
    EXPECT_NEAR (ticks[1], 40.0f, 1e-3f);
    EXPECT_FLOAT_EQ (ticks[2], 100.0f);
}

TEST_F (WatchdogTest, AFrameEndsDrivingAndAPauseRestartsTheWait)
{
    watchdog.tickAt (1.0);
    watchdog.tickAt (1.3);
    ASSERT_EQ (ticks.size(), 1u);

    watchdog.noteFrameAt (1.31);
    watchdog.tickAt (1.34);
    EXPECT_EQ (ticks.size(), 1u);
    EXPECT_LT (watchdog.lastFireTime, 0.0);

    // Resting forgets when watching began: after the pause it waits a full quarter second again.
    active = false;
    watchdog.tickAt (5.0);
    EXPECT_LT (watchdog.watchStart, 0.0);
    active = true;
    watchdog.tickAt (6.0);
    watchdog.tickAt (6.2);
    EXPECT_EQ (ticks.size(), 1u);
    watchdog.tickAt (6.26);
    ASSERT_EQ (ticks.size(), 2u);
    EXPECT_NEAR (ticks[1], 1000.0f / 30.0f, 1e-3f);
}

TEST_F (WatchdogTest, WithoutOnTickItStillCountsAndWithoutIsActiveItIsAlwaysOn)
{
    watchdog.onTick = nullptr;
    watchdog.isActive = nullptr;
    watchdog.tickAt (1.0);
    watchdog.tickAt (1.5);
    EXPECT_EQ (watchdog.fireCount, 1);
}

TEST_F (WatchdogTest, ItsRealTimerDrivesWhenNoFramesCome)
{
    watchdog.start();
    uikit_test::runMessageLoopFor (800);
    watchdog.stopTimer();

    ASSERT_FALSE (ticks.empty());
    EXPECT_NEAR (ticks.front(), 1000.0f / 30.0f, 1e-3f);
    for (auto ms : ticks)
        EXPECT_LE (ms, 100.0f);
}
