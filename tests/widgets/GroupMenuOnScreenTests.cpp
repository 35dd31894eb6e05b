// The group chip's menu on a real screen (run under `xvfb-run -a`; skipped
// without a display): a chosen group reaches the pick handler, Escape and a
// deleted chip pick nothing, and the window's OPTIONS items can be chosen.

#include "ui/widgets/GroupChip.h"

#include "controls/ControlsTestSupport.h"
#include "loomkit/ui/TooltipHost.h"
#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using tarn::widgets::GroupChip;

namespace
{
/** Without a named display JUCE falls back to ":0.0", which on a shared build
    machine may be anybody's server: the chip would open its menus there. This
    suite names a display that cannot exist instead, and so stays headless.
*/
bool displayNamed()
{
    if (std::getenv ("DISPLAY") != nullptr)
        return true;

    ::setenv ("DISPLAY", ":65000", 0);
    return false;
}

/** Made at start-up, before JUCE looks the atoms up on its own connection. */
const auto windowManagerAtoms = displayNamed() ? std::make_unique<tarn::test::WindowManagerAtoms>() : nullptr;

/** Only the display the environment names: without one, JUCE would try ":0.0". */
bool haveDisplay()
{
    return windowManagerAtoms != nullptr && !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

/** The popup menu window that is open now, if any. */
juce::Component* openMenuWindow()
{
    return juce::Component::getCurrentlyModalComponent();
}

/** Chooses the item with this text in the open menu, as a screen reader (or a click) would. */
bool chooseItem (const juce::String& text)
{
    auto* window = openMenuWindow();
    if (window == nullptr)
        return false;

    for (auto* child : window->getChildren())
        if (auto* handler = child->getAccessibilityHandler();
            handler != nullptr && handler->getTitle() == text)
            return handler->getActions().invoke (juce::AccessibilityActionType::press);

    return false;
}

struct OnScreenChip : ::testing::Test
{
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "needs a display: run under xvfb-run -a";

        chip = std::make_unique<GroupChip>();
        chip->setBounds (20, 20, 86, 24);
        chip->shownGroup = 2;
        chip->pickProvider = [this] { return [this] (int group) { picks.push_back (group); }; };
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        tarn::test::runMessageLoopFor (50);
    }

    bool openAndWaitForMenu()
    {
        chip->openMenu();
        return tarn::test::runLoopUntil ([] { return openMenuWindow() != nullptr; }, 2000);
    }

    std::unique_ptr<GroupChip> chip;
    std::vector<int> picks;
};
} // namespace

TEST_F (OnScreenChip, AChosenGroupReachesThePickHandler)
{
    ASSERT_TRUE (openAndWaitForMenu());
    ASSERT_TRUE (chooseItem ("Group 5"));

    EXPECT_TRUE (tarn::test::runLoopUntil ([this] { return !picks.empty(); }, 2000));
    EXPECT_EQ (picks, std::vector<int> ({5}));
}

TEST_F (OnScreenChip, EscapeClosesTheMenuWithoutAPick)
{
    ASSERT_TRUE (openAndWaitForMenu());
    ASSERT_TRUE (openMenuWindow()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

    EXPECT_TRUE (tarn::test::runLoopUntil ([] { return openMenuWindow() == nullptr; }, 2000));
    tarn::test::runMessageLoopFor (100);
    EXPECT_TRUE (picks.empty());
}

TEST_F (OnScreenChip, APickAfterTheChipWasDeletedDoesNothing)
{
    ASSERT_TRUE (openAndWaitForMenu());
    chip.reset();

    chooseItem ("Group 5"); // the menu may already have closed itself
    tarn::test::runMessageLoopFor (200);
    EXPECT_TRUE (picks.empty());
}

TEST_F (OnScreenChip, TheWindowsOptionsItemsCanBeChosenAndAreNoPick)
{
    uikit_test::ScopedTemporaryHome home;
    juce::Component owner;
    loomkit::ui::TooltipHost tooltips (owner);
    int sheetsShown = 0, othersRun = 0;
    chip->optionsFiller = [&] (juce::PopupMenu& menu)
    {
        tooltips.addOptionsSection (menu, false);
        tooltips.addShortcutsItem (menu, [&sheetsShown] { ++sheetsShown; });

        // An item whose ID is also a group number.
        juce::PopupMenu::Item other ("Other option");
        other.setID (3).setAction ([&othersRun] { ++othersRun; });
        menu.addItem (std::move (other));
    };

    for (auto* text : {"Keyboard shortcuts\xe2\x80\xa6", "Other option"})
    {
        ASSERT_TRUE (openAndWaitForMenu());
        ASSERT_TRUE (chooseItem (juce::String (juce::CharPointer_UTF8 (text))));
        ASSERT_TRUE (tarn::test::runLoopUntil ([] { return openMenuWindow() == nullptr; }, 2000));
    }

    EXPECT_TRUE (tarn::test::runLoopUntil ([&] { return sheetsShown == 1 && othersRun == 1; }, 2000));
    EXPECT_TRUE (picks.empty());
}
