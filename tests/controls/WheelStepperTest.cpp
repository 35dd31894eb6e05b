// Wheel and trackpad events counted as whole grid steps.

#include "loomkit/ui/WheelStepper.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

using loomkit::ui::WheelStepper;
using tarn::test::trackpad;
using tarn::test::wheelNotch;

namespace
{
// Builds an event time from milliseconds, so steps can be given exact gaps.
juce::Time at (juce::int64 ms)
{
    return juce::Time (ms);
}

struct NotchCase
{
    float delta;
    int expected;
};

void PrintTo (const NotchCase& c, std::ostream* os)
{
    *os << "delta " << c.delta;
}

class Notches : public ::testing::TestWithParam<NotchCase>
{
};

TEST_P (Notches, EveryNotchIsAtLeastOneStepAndFastNotchesCountMore)
{
    // A fresh stepper for each case, so no carried fraction or timing affects the result.
    WheelStepper stepper;
    EXPECT_EQ (stepper.step (wheelNotch (GetParam().delta), at (1000)), GetParam().expected);
}

// Any nonzero notch gives at least one step, 0.42 still 1. Larger deltas give more: 0.9 gives 2
// and -1.5 gives -4. A zero delta gives 0.
INSTANTIATE_TEST_SUITE_P (Cases, Notches,
                          ::testing::Values (NotchCase{0.1f, 1}, NotchCase{-0.1f, -1}, NotchCase{0.42f, 1},
                                             NotchCase{0.9f, 2}, NotchCase{-1.5f, -4}, NotchCase{0.0f, 0}));

TEST (WheelStepper, TrackpadGivesOneStepPerAccumulatedSixHundredths)
{
    WheelStepper stepper;
    int total = 0;

    // 10 x 0.03 = 0.30, which is 5 steps of 0.06. The events are 10 ms apart, well inside the 500
    // ms limit.
    for (int i = 0; i < 10; ++i)
        total += stepper.step (trackpad (0.03f), at (1000 + i * 10));

    EXPECT_EQ (total, 5);

    // A big swipe counts several steps at once and carries the rest.
    EXPECT_EQ (stepper.step (trackpad (0.2f), at (1200)), 3);
    EXPECT_NEAR (stepper.remainder, 0.02f, 1e-6f); // float arithmetic of 0.2 - 3 * 0.06
}

TEST (WheelStepper, ReversingDirectionDiscardsTheCarriedFraction)
{
    WheelStepper stepper;
    EXPECT_EQ (stepper.step (trackpad (0.05f), at (1000)), 0);
    // The reversal drops the +0.05. The next -0.02 then brings the total to -0.07, past one step.
    EXPECT_EQ (stepper.step (trackpad (-0.05f), at (1010)), 0); // the +0.05 is gone, not cancelled
    EXPECT_EQ (stepper.step (trackpad (-0.02f), at (1020)), -1);
}

TEST (WheelStepper, APauseOfMoreThanHalfASecondDiscardsTheCarriedFraction)
{
    WheelStepper stepper;
    EXPECT_EQ (stepper.step (trackpad (0.05f), at (1000)), 0);
    // The gap from 1000 to 1501 is 501 ms, so 0.05 is dropped. From 1501 to 2001 is 500 ms, so
    // 0.05 + 0.02 = 0.07 gives one step.
    EXPECT_EQ (stepper.step (trackpad (0.05f), at (1501)), 0);
    EXPECT_EQ (stepper.step (trackpad (0.02f), at (2001)), 1); // exactly 500 ms keeps it
}

TEST (WheelStepper, HorizontalAndReversedScrolling)
{
    WheelStepper stepper;
    // A horizontal swipe to the right counts down, as a wheel turned toward the user.
    EXPECT_EQ (stepper.step (trackpad (0.0f, 0.12f), at (1000)), -2);

    auto natural = wheelNotch (0.1f);
    // isReversed flips the sign of a normal notch up, giving -1.
    natural.isReversed = true;
    EXPECT_EQ (stepper.step (natural, at (2000)), -1);
}

TEST (WheelStepper, AZeroDeltaChangesNothing)
{
    WheelStepper stepper;
    EXPECT_EQ (stepper.step (trackpad (0.04f), at (1000)), 0);
    // A zero delta does not update the event time, so the 4 s gap is never seen. The next event is
    // 100 ms after 1000, and 0.04 + 0.03 = 0.07 gives one step.
    EXPECT_EQ (stepper.step (trackpad (0.0f), at (5000)), 0);
    EXPECT_EQ (stepper.lastEventMs, 1000);
    EXPECT_EQ (stepper.step (trackpad (0.03f), at (1100)), 1);
}
} // namespace
