// The grid rule behind every wheel and arrow-key step, and the drag detents.

#include "loomkit/ui/Detent.h"
#include "loomkit/ui/GridStepping.h"
#include "ui/widgets/KnobFeels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace loomkit::ui;

namespace
{
// Grid arithmetic is plain double arithmetic on a handful of operations:
// results agree with the written decimals to well within 1e-9.
constexpr double kTolerance = 1e-9;

FeelSpec linearSpec (double step, double fineStep, double origin = 0.0)
{
    FeelSpec spec;
    spec.grid = GridKind::linear;
    spec.step = step;
    spec.fineStep = fineStep;
    spec.origin = origin;
    return spec;
}

FeelSpec ratioSpec (double step, double reference)
{
    FeelSpec spec;
    spec.grid = GridKind::ratio;
    spec.step = step;
    spec.origin = reference;
    return spec;
}

FeelSpec proportionalSpec (double step)
{
    FeelSpec spec;
    spec.grid = GridKind::proportional;
    spec.step = step;
    return spec;
}

struct StepCase
{
    const char* name;
    FeelSpec spec;
    double value;
    int direction;
    bool fine;
    double lo, hi;
    double expected;
};

void PrintTo (const StepCase& c, std::ostream* os)
{
    *os << c.name;
}

class StepOnGrid : public ::testing::TestWithParam<StepCase>
{
};

TEST_P (StepOnGrid, LandsOnTheNextGridPointInsideTheRange)
{
    const auto& c = GetParam();
    EXPECT_NEAR (stepOnGrid (c.value, c.direction, c.spec, c.fine, c.lo, c.hi), c.expected, kTolerance);
}

const auto dB = linearSpec (0.5, 0.1);
const auto percent = linearSpec (5.0, 1.0);

INSTANTIATE_TEST_SUITE_P (
    Cases, StepOnGrid,
    ::testing::Values (
        // An off-grid dB value first lands on the next grid point, then moves whole steps.
        StepCase{"dBOffGridUp", dB, 1.87, +1, false, -12, 12, 2.0},
        StepCase{"dBOnGridUp", dB, 2.0, +1, false, -12, 12, 2.5},
        // Within 0.001 grid steps of a point counts as on it: 2.0004 is 0.0008 steps above 2.0.
        StepCase{"dBNearlyOnGridUp", dB, 2.0004, +1, false, -12, 12, 2.5},
        StepCase{"dBFineUp", dB, 2.0, +1, true, -12, 12, 2.1},
        StepCase{"dBOffGridDown", dB, -0.33, -1, false, -12, 12, -0.5},
        StepCase{"percentDown", percent, 37.0, -1, false, 0, 100, 35.0},
        StepCase{"percentDownAgain", percent, 35.0, -1, false, 0, 100, 30.0},
        StepCase{"percentFineUp", percent, 37.5, +1, true, 0, 100, 38.0},
        // The range clamps, and its ends may come in either order.
        StepCase{"clampAtTop", dB, 11.8, +1, false, -12, 12, 12.0},
        StepCase{"clampAtBottomReversedEnds", dB, -11.9, -1, false, 12, -12, -12.0},
        StepCase{"linearOrigin", linearSpec (2.0, 1.0, 0.5), 1.0, +1, false, -10, 10, 2.5},
        // Ratio grids: step 2 from reference 1 moves 3 to 4 and 4 to 8.
        StepCase{"ratioOffGrid", ratioSpec (2.0, 1.0), 3.0, +1, false, 0, 100, 4.0},
        StepCase{"ratioOnGrid", ratioSpec (2.0, 1.0), 4.0, +1, false, 0, 100, 8.0},
        StepCase{"ratioDown", ratioSpec (2.0, 0.0), 4.0, -1, false, 0, 100, 2.0},
        // A value at or below zero counts as 1e-6: the next point up from reference 1 is 2^-19.
        StepCase{"ratioFromZero", ratioSpec (2.0, 1.0), 0.0, +1, false, 0, 100, std::pow (2.0, -19.0)},
        // Proportional: fractions of the travel.
        StepCase{"proportional", proportionalSpec (0.25), -1.0, +1, false, -12, 12, 0.0},
        StepCase{"proportionalClamps", proportionalSpec (0.4), 9.0, +1, false, -12, 12, 12.0},
        // Steps that do not fit their grid leave the value alone.
        StepCase{"zeroStep", linearSpec (0.0, 0.0), 3.3, +1, false, -12, 12, 3.3},
        StepCase{"negativeStep", linearSpec (-1.0, -1.0), 3.3, -1, false, -12, 12, 3.3},
        StepCase{"ratioStepOne", ratioSpec (1.0, 1.0), 3.0, +1, false, 0, 100, 3.0},
        StepCase{"proportionalEmptyRange", proportionalSpec (0.1), 5.0, +1, false, 5, 5, 5.0},
        StepCase{"proportionalZeroStep", proportionalSpec (0.0), 1.0, +1, false, -12, 12, 1.0}),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (GridRule, HalvesRoundAwayFromZeroBeforeTheOnGridTest)
{
    // -2.5 rounds to -3, which is 0.5 away: off grid, so the step lands on floor/ceil.
    EXPECT_EQ (nextGridIndex (-2.5, +1), -2.0);
    EXPECT_EQ (nextGridIndex (-2.5, -1), -3.0);
    EXPECT_EQ (nextGridIndex (3.0009, +1), 4.0);
    EXPECT_EQ (nextGridIndex (3.0011, +1), 4.0);
    EXPECT_EQ (nextGridIndex (3.0011, -1), 3.0);
}

struct DetentCase
{
    const char* name;
    double value;
    double expected;
};

void PrintTo (const DetentCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecibelDetents : public ::testing::TestWithParam<DetentCase>
{
};

TEST_P (DecibelDetents, SnapNearWholeDecibelsAndHarderNearZero)
{
    const auto feel = tarn::widgets::decibelFeel (0.0);
    EXPECT_NEAR (detent::apply (GetParam().value, feel), GetParam().expected, kTolerance);
}

INSTANTIATE_TEST_SUITE_P (Cases, DecibelDetents,
                          ::testing::Values (DetentCase{"insideCentreZone", 0.3, 0.0},
                                             DetentCase{"edgeOfCentreZone", -0.35, 0.0},
                                             DetentCase{"pastCentreZone", 0.36, 0.36},
                                             DetentCase{"nearWholeDecibel", 2.86, 3.0},
                                             DetentCase{"nearWholeDecibelBelowZero", -4.14, -4.0},
                                             DetentCase{"betweenDetents", 2.5, 2.5}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Detents, AnIntervalOfZeroSwitchesEveryDetentOffTheCentreIncluded)
{
    auto feel = tarn::widgets::decibelFeel (0.0);
    feel.detentInterval = 0.0;
    EXPECT_EQ (detent::apply (0.2, feel), 0.2);
    EXPECT_EQ (detent::apply (2.9, feel), 2.9);

    const auto percent = tarn::widgets::percentFeel (25.0);
    EXPECT_EQ (detent::apply (0.1, percent), 0.1);
}
} // namespace
