// Which modifier makes a drag fine and a click reset, per host.

#include "loomkit/ui/HostModifiers.h"

#include <gtest/gtest.h>

using namespace loomkit::ui;

namespace
{
using Flags = juce::ModifierKeys::Flags;

// Wraps raw flags so that table entries can stay plain ints.
juce::ModifierKeys keys (int flags)
{
    return juce::ModifierKeys (flags);
}

// proTools picks which host's modifier table applies. resets and fine are the expected answers for
// a left click with keyFlags.
struct ClickCase
{
    const char* name;
    bool proTools;
    int keyFlags;
    bool resets;
    bool fine;
};

void PrintTo (const ClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModifierChoice : public ::testing::TestWithParam<ClickCase>
{
};

TEST_P (ModifierChoice, ResetNeedsExactlyTheResetModifierAndFineNeedsTheFineOne)
{
    const auto& c = GetParam();
    const auto host = hostModifiersFor (c.proTools);
    // The left button is added to every case, so each entry is an ordinary click and never a popup
    // click.
    const auto press = keys (c.keyFlags | Flags::leftButtonModifier);

    EXPECT_EQ (isResetClick (press, host), c.resets);
    EXPECT_EQ (isFineHeld (press, host), c.fine);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ModifierChoice,
    ::testing::Values (
        ClickCase{"elsewherePlain", false, 0, false, false},
        ClickCase{"elsewhereCommand", false, Flags::commandModifier, true, false},
        ClickCase{"elsewhereShift", false, Flags::shiftModifier, false, true},
        ClickCase{"elsewhereCommandShift", false, Flags::commandModifier | Flags::shiftModifier, false, true},
        ClickCase{"elsewhereOption", false, Flags::altModifier, false, false},
        ClickCase{"proToolsOption", true, Flags::altModifier, true, false},
        ClickCase{"proToolsCommand", true, Flags::commandModifier, false, true},
        ClickCase{"proToolsCommandShift", true, Flags::commandModifier | Flags::shiftModifier, false, true},
        ClickCase{"proToolsShift", true, Flags::shiftModifier, false, false}),
    [] (const auto& info) { return std::string (info.param.name); });

// In the test process hostModifiers() gives the non-Pro Tools pair: shift for fine and command for
// reset.
TEST (HostModifiers, ThisProcessIsNotProTools)
{
    const auto host = hostModifiers();
    EXPECT_EQ (host.fineModifier, keys (Flags::shiftModifier));
    EXPECT_EQ (host.resetModifier, keys (Flags::commandModifier));
}

// A right click is always a popup click. On macOS a control-left-click is one too.
TEST (HostModifiers, OnlyTheContextMenuClickIsAPopupClick)
{
    EXPECT_TRUE (isPopupClick (keys (Flags::rightButtonModifier)));
    EXPECT_FALSE (isPopupClick (keys (Flags::leftButtonModifier)));
#if JUCE_MAC
    EXPECT_TRUE (isPopupClick (keys (Flags::leftButtonModifier | Flags::ctrlModifier)));
#else
    // Control is the Command key here: Control-click is the reset click, not a menu.
    EXPECT_FALSE (isPopupClick (keys (Flags::leftButtonModifier | Flags::ctrlModifier)));
#endif
}
} // namespace
