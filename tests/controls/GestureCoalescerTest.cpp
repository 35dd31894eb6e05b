// One host gesture per burst of steps, paired even when the host calls back
// into the coalescer from inside a gesture call.

#include "loomkit/ui/GestureCoalescer.h"
#include "ui/widgets/KnobFeels.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

using namespace tarn::test;
using Kind = HostEvent::Kind;
using loomkit::ui::GestureCoalescer;

namespace
{
// Drives a GestureCoalescer on its own against the trim parameter, with no slider.
class GestureCoalescerTest : public ::testing::Test
{
protected:
    // Binds the coalescer to trim before any test body runs.
    GestureCoalescerTest() { coalescer->setParameter (&host.parameter (tarn::id::trim)); }

    float trim() { return host.realValue (tarn::id::trim); }

    ParameterHost host;
    HostRecorder recorder{host};
    // Held in a unique_ptr so tests can destroy it while a gesture is still open.
    std::unique_ptr<GestureCoalescer> coalescer = std::make_unique<GestureCoalescer>();
    // On this feel a step is 0.5 dB and a fine step is 0.1 dB, as the grid test's numbers show.
    const loomkit::ui::FeelSpec dB = tarn::widgets::decibelFeel (0.0);
};

TEST_F (GestureCoalescerTest, FiveStepsInASecondAreOneGestureEndingAfterTheHold)
{
    juce::uint32 lastStepStart = 0;

    for (int i = 0; i < 5; ++i)
    {
        // The 150 ms gaps spread the five steps over 600 ms while keeping them in one gesture.
        if (i > 0)
            runMessageLoopFor (150);

        lastStepStart = juce::Time::getMillisecondCounter();
        coalescer->stepBy (1, dB, false);
    }

    EXPECT_EQ (recorder.kinds(), "BVVVVV");
    EXPECT_NEAR (trim(), 2.5f, kValueTolerance);

    ASSERT_TRUE (runLoopUntil ([this] { return recorder.hasEnded(); }, 2000));
    EXPECT_EQ (recorder.kinds(), "BVVVVVE");

    expectEndAfterHold (recorder, lastStepStart);
    EXPECT_FALSE (coalescer->isGestureOpen());
}

TEST_F (GestureCoalescerTest, FineStepsAndMultipleStepsFollowTheGrid)
{
    host.setRealValue (tarn::id::trim, 1.87f); // stored as 1.9 (0.1 interval)
    recorder.clear();

    // 1.9 is off the 0.5 grid, so +1 lands on 2.0. Three fine steps down give 1.7, and +100 clamps
    // at the 12 dB top.
    coalescer->stepBy (1, dB, false);
    EXPECT_NEAR (trim(), 2.0f, kValueTolerance);
    coalescer->stepBy (-3, dB, true);
    EXPECT_NEAR (trim(), 1.7f, kValueTolerance);
    coalescer->stepBy (100, dB, false);
    EXPECT_NEAR (trim(), 12.0f, kValueTolerance);

    // No time passes between the steps, so all three stay in one gesture.
    EXPECT_EQ (recorder.kinds(), "BVVV");
}

TEST_F (GestureCoalescerTest, ProportionalStepsMoveAFractionOfTheTravel)
{
    // A default FeelSpec with only its step set moves by proportions of the travel.
    loomkit::ui::FeelSpec tenth;
    tenth.step = 0.1;
    coalescer->stepBy (2, tenth, false); // 0 dB is halfway: 0.5 -> 0.7 of 24 dB
    EXPECT_NEAR (trim(), 4.8f, kValueTolerance);
}

TEST_F (GestureCoalescerTest, AnEndRequestedInsideTheBeginCallArrivesAfterItReturns)
{
    bool insideBegin = false;
    int endsInsideBegin = 0;

    // The recorder calls onEvent for each event it records, which lets the test call back into the
    // coalescer from inside the begin.
    recorder.onEvent = [&] (const HostEvent& e)
    {
        if (e.kind == Kind::begin)
        {
            insideBegin = true;
            coalescer->endNow(); // the host reacts to the touch by ending it at once
            insideBegin = false;
        }
        else if (e.kind == Kind::end && insideBegin)
        {
            ++endsInsideBegin;
        }
    };

    coalescer->stepBy (1, dB, false);

    EXPECT_EQ (recorder.kinds(), "BE"); // ended before any value was sent
    // The end requested inside begin arrives only after begin returns, so the host never sees a
    // nested end.
    EXPECT_EQ (endsInsideBegin, 0);
    EXPECT_FALSE (coalescer->isGestureOpen());
    EXPECT_NEAR (trim(), 0.0f, kValueTolerance);

    // Waits long enough to show that no delayed second end follows.
    runMessageLoopFor (600);
    EXPECT_EQ (recorder.kinds(), "BE");
}

TEST_F (GestureCoalescerTest, AStepFromInsideAHostCallIsIgnored)
{
    // Every begin or value tries to step again from inside the host call.
    recorder.onEvent = [&] (const HostEvent& e)
    {
        if (e.kind != Kind::end)
            coalescer->stepBy (1, dB, false);
    };

    coalescer->stepBy (1, dB, false);
    EXPECT_EQ (recorder.kinds(), "BV");
    // Only the outer step counts: one value, 0.5 dB.
    EXPECT_NEAR (trim(), 0.5f, kValueTolerance);

    recorder.onEvent = nullptr;
    coalescer->endNow();
    EXPECT_EQ (recorder.kinds(), "BVE");
}

TEST_F (GestureCoalescerTest, DeletingTheCoalescerInsideTheBeginStillEndsTheGesture)
{
    recorder.onEvent = [&] (const HostEvent& e)
    {
        if (e.kind == Kind::begin)
            coalescer.reset(); // the host closes the editor while it handles the touch
    };

    // The step is called through a raw copy of the pointer because the unique_ptr is reset during
    // the call.
    auto keep = coalescer.get();
    keep->stepBy (1, dB, false);

    EXPECT_EQ (coalescer, nullptr);
    EXPECT_EQ (recorder.kinds(), "BE");
    runMessageLoopFor (600);
    EXPECT_EQ (recorder.kinds(), "BE");
}

TEST_F (GestureCoalescerTest, ABeforeGestureHookThatEndsGesturesCancelsTheStep)
{
    int hookCalls = 0;
    // The hook runs before a gesture opens. Calling endNow inside it cancels the step, so nothing
    // reaches the host.
    coalescer->setOnBeforeGesture (
        [&]
        {
            ++hookCalls;
            coalescer->endNow();
        });

    coalescer->stepBy (1, dB, false);
    EXPECT_EQ (hookCalls, 1);
    EXPECT_TRUE (recorder.events.empty());

    coalescer->setOnBeforeGesture ([&] { ++hookCalls; });
    coalescer->stepBy (1, dB, false);
    coalescer->stepBy (1, dB, false);
    EXPECT_EQ (hookCalls, 2); // run once per gesture, not per step
    EXPECT_EQ (recorder.kinds(), "BVV");
}

TEST_F (GestureCoalescerTest, ChangingTheParameterEndsTheGestureOnTheOldOne)
{
    coalescer->stepBy (1, dB, false);
    coalescer->setParameter (&host.parameter (tarn::id::busout));
    coalescer->stepBy (1, dB, false);
    coalescer.reset();

    // The trim gesture ends before busout's begins. The last end comes from destroying the
    // coalescer.
    ASSERT_EQ (recorder.kinds(), "BVEBVE");
    EXPECT_EQ (recorder.events[2].parameterID, tarn::id::trim);
    EXPECT_EQ (recorder.events[3].parameterID, tarn::id::busout);
    EXPECT_EQ (recorder.events[5].parameterID, tarn::id::busout);
}

TEST_F (GestureCoalescerTest, TouchesKeepTheGestureOpenWithoutChangingTheValue)
{
    coalescer->touch(); // nothing open: nothing to keep
    EXPECT_TRUE (recorder.events.empty());

    coalescer->stepBy (1, dB, false);

    for (int i = 0; i < 4; ++i)
    {
        runMessageLoopFor (150);
        // Each touch comes 150 ms after the last and restarts the hold, without sending a value.
        coalescer->touch();
    }

    EXPECT_EQ (recorder.kinds(), "BV");
    ASSERT_TRUE (runLoopUntil ([this] { return recorder.hasEnded(); }, 2000));
}

TEST_F (GestureCoalescerTest, NoStepsOrNoParameterSendNothing)
{
    // A zero count sends nothing. With no parameter set, even a count of 3 sends nothing.
    coalescer->stepBy (0, dB, false);
    coalescer->setParameter (nullptr);
    coalescer->stepBy (3, dB, false);
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (GestureCoalescerTest, AZeroStepLeavesTheValueAlone)
{
    host.setRealValue (tarn::id::trim, 1.3f);
    // One feel is a linear grid with a step of 0, the other a proportional one with a step of 0.
    // Neither can move the value.
    auto zeroStep = dB;
    zeroStep.step = 0.0;
    loomkit::ui::FeelSpec zeroProportion;
    zeroProportion.step = 0.0;

    coalescer->stepBy (1, zeroStep, false);
    coalescer->stepBy (-2, zeroProportion, false);
    coalescer->endNow();

    EXPECT_NEAR (trim(), 1.3f, kValueTolerance);
    // Any gesture that these steps opened is closed by endNow, so begins and ends still match.
    EXPECT_EQ (recorder.count (Kind::begin), recorder.count (Kind::end));
}
} // namespace
