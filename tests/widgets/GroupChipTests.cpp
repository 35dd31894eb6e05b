// The group chip: its input rules, the menu it builds (groups 1-8 with the
// shown one ticked, then the window's OPTIONS) and what happens to a pick,
// in particular one that arrives after the chip was deleted.

#include "ui/widgets/GroupChip.h"

#include "controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using tarn::test::MouseHand;
using tarn::widgets::GroupChip;

namespace
{
/** A chip of the Channel view's size in a parent; counts how often the menu was asked for. */
struct ChipFixture : ::testing::Test
{
    // Puts the chip in a 200 by 50 parent so that disabling the parent reaches the chip. It also
    // counts every call to pickProvider as one opened menu, and the handler it returns records
    // each group that gets through.
    ChipFixture()
    {
        parent.setSize (200, 50);
        chip->setBounds (0, 0, 86, 24);
        parent.addAndMakeVisible (*chip);
        chip->pickProvider = [this]
        {
            ++menusOpened;
            return [this] (int group) { picks.push_back (group); };
        };
    }

    // With a display the menus really open; none stays behind.
    ~ChipFixture() override { juce::PopupMenu::dismissAllActiveMenus(); }

    juce::Component parent;
    std::unique_ptr<GroupChip> chip = std::make_unique<GroupChip>();
    // Declared after chip, so the hand is built on a chip that already exists. Moving it above
    // chip would dereference an empty pointer.
    MouseHand hand{*chip};
    int menusOpened = 0;
    std::vector<int> picks;

    // The chip is 86 by 24. Inside (40, 12) lies on it, and outside (120, 12) lies past its right
    // edge but still within the parent.
    static constexpr juce::Point<float> inside{40.0f, 12.0f}, outside{120.0f, 12.0f};
};

// Returns pointers into the menu's own items, so they are valid only while that menu lives. With
// recursive set, it also walks into sub-menus.
std::vector<juce::PopupMenu::Item*> itemsOf (const juce::PopupMenu& menu, bool recursive = false)
{
    std::vector<juce::PopupMenu::Item*> items;
    for (juce::PopupMenu::MenuItemIterator it (menu, recursive); it.next();)
        items.push_back (&it.getItem());
    return items;
}
} // namespace

//==============================================================================
TEST_F (ChipFixture, AReleaseInsideAfterAPlainPressOpensTheMenu)
{
    // One plain press and release inside opens the menu and leaves the chip disarmed. Every
    // sequence after this must open nothing, so the count still reads 1 at the end.
    chip->mouseDown (hand.press (inside));
    EXPECT_TRUE (chip->isArmed());
    chip->mouseUp (hand.release (inside));
    EXPECT_EQ (menusOpened, 1);
    EXPECT_FALSE (chip->isArmed());

    // A release outside, a right-button press and a command-modified press each fail to open the
    // menu.
    chip->mouseDown (hand.press (inside));
    chip->mouseUp (hand.release (outside));
    chip->mouseDown (hand.rightPress (inside));
    chip->mouseUp (hand.release (inside));
    chip->mouseDown (hand.press (inside, tarn::test::command));
    chip->mouseUp (hand.release (inside));

    chip->mouseDown (hand.press (inside));
    // Losing focus between press and release disarms the chip, so the release that follows does
    // nothing.
    chip->focusLost (juce::Component::focusChangedDirectly);
    chip->mouseUp (hand.release (inside));

    chip->mouseDown (hand.press (inside));
    // Hiding the chip while it is armed also disarms it, even after it is shown again.
    chip->setVisible (false);
    chip->setVisible (true);
    chip->mouseUp (hand.release (inside));

    // A disabled parent makes the chip ignore clicks. Space is also left unconsumed, since
    // keyPressed returns false.
    parent.setEnabled (false);
    chip->mouseDown (hand.press (inside));
    chip->mouseUp (hand.release (inside));
    EXPECT_FALSE (chip->keyPressed (tarn::test::key (juce::KeyPress::spaceKey)));
    parent.setEnabled (true);

    EXPECT_EQ (menusOpened, 1);
}

TEST_F (ChipFixture, SpaceOrReturnWithoutCommandModifiersOpensTheMenu)
{
    struct KeyCase
    {
        int code;
        juce::ModifierKeys mods;
        bool opens;
    };
    // Shift alone still opens the menu, while command or option blocks it. Other keys, such as
    // Down or 'g', are neither consumed nor open anything.
    const KeyCase cases[]{{juce::KeyPress::spaceKey, {}, true},
                          {juce::KeyPress::returnKey, {}, true},
                          {juce::KeyPress::returnKey, tarn::test::shift, true},
                          {juce::KeyPress::spaceKey, tarn::test::command, false},
                          {juce::KeyPress::returnKey, tarn::test::option, false},
                          {juce::KeyPress::downKey, {}, false},
                          {'g', {}, false}};

    for (const auto& c : cases)
    {
        const auto before = menusOpened;
        // The return value of keyPressed, meaning whether the key was consumed, must match whether
        // exactly one menu opened.
        EXPECT_EQ (chip->keyPressed (tarn::test::key (c.code, c.mods)), c.opens) << c.code;
        EXPECT_EQ (menusOpened - before, c.opens ? 1 : 0) << c.code;
    }
}

//==============================================================================
TEST_F (ChipFixture, TheMenuListsTheEightGroupsAndTicksExactlyTheShownOne)
{
    for (int shown = 1; shown <= GroupChip::kGroups; ++shown)
    {
        chip->shownGroup = shown;
        const auto menu = chip->buildMenu();
        const auto items = itemsOf (menu);
        // Without an optionsFiller, the menu holds only the eight group items.
        ASSERT_EQ (items.size(), 8u);

        for (int n = 1; n <= 8; ++n)
        {
            // Items keep their order, and item n - 1 is "Group n" with itemID n. So the ID a menu
            // returns is the group number itself.
            const auto& item = *items[(size_t) n - 1];
            EXPECT_EQ (item.text, "Group " + juce::String (n));
            EXPECT_EQ (item.itemID, n);
            EXPECT_TRUE (item.isEnabled);
            EXPECT_EQ (item.isTicked, n == shown) << "shown " << shown << ", item " << n;
        }
    }
}

TEST_F (ChipFixture, OptionsItemsFollowTheGroupsWithIdsThatNeverReadAsAGroup)
{
    // Like the window's OPTIONS section: a header, items that work through
    // actions (without an ID, or with one that collides with a group), a
    // separator and a sub-menu.
    int actionsRun = 0;
    chip->optionsFiller = [&actionsRun] (juce::PopupMenu& menu)
    {
        menu.addSectionHeader ("OPTIONS");
        menu.addItem ("Show tooltips", true, true, [&actionsRun] { ++actionsRun; });
        juce::PopupMenu::Item colliding ("Colliding");
        colliding.setID (1).setAction ([&actionsRun] { ++actionsRun; });
        menu.addItem (std::move (colliding));
        menu.addSeparator();
        juce::PopupMenu more;
        more.addItem (2, "Nested");
        menu.addSubMenu ("More", more);
    };

    const auto menu = chip->buildMenu();
    const auto items = itemsOf (menu);
    // The count is 8 groups plus 5 options entries: the header, "Show tooltips", "Colliding", the
    // separator and the "More" sub-menu. That puts the header at index 8, "Show tooltips" at 9 and
    // "Colliding" at 10.
    ASSERT_EQ (items.size(), 13u);
    EXPECT_TRUE (items[8]->isSectionHeader);
    EXPECT_EQ (items[8]->text, "OPTIONS");

    // "Show tooltips" keeps JUCE's ID for action items; the two that would
    // read as groups 1 and 2 are moved off the group numbers.
    std::vector<int> optionIds;
    // The recursive walk also reaches "Nested" inside "More". The filter keeps only options items
    // that can be chosen: "Show tooltips", "Colliding" and "Nested", in that order.
    for (auto* item : itemsOf (menu, true))
        if (!item->isSeparator && !item->isSectionHeader && item->subMenu == nullptr &&
            item->text.isNotEmpty() && !item->text.startsWith ("Group "))
            optionIds.push_back (item->itemID);

    EXPECT_EQ (optionIds,
               (std::vector<int>{-1, GroupChip::kFirstOptionsItemId, GroupChip::kFirstOptionsItemId + 1}));

    // Moving the IDs off the group numbers must not lose the actions: both "Show tooltips" and
    // "Colliding" still run theirs.
    items[9]->action();
    items[10]->action();
    EXPECT_EQ (actionsRun, 2);
}

TEST_F (ChipFixture, OnlyAGroupNumberIsAPickAndOnlyWhileTheChipExists)
{
    // Only results from 1 to 8 reach the handler. Here that is 3 and 8, while 0, 9, -1 and
    // kFirstOptionsItemId are all dropped.
    auto callback = chip->pickCallback ([this] (int group) { picks.push_back (group); });

    for (auto result : {0, 3, 8, 9, GroupChip::kFirstOptionsItemId, -1})
        callback (result);
    EXPECT_EQ (picks, (std::vector<int>{3, 8}));

    // The callback outlives the chip, as one held by a menu that closes late would. Once the chip
    // is gone, even a valid group is dropped.
    chip.reset();
    callback (5);
    EXPECT_EQ (picks, (std::vector<int>{3, 8}));
}

TEST_F (ChipFixture, AssistiveToolsSeeAButtonNamedForGroupAndOptions)
{
    chip->shownGroup = 4;
    // The title stays fixed while the value reports the shown group. Invoking press opens the menu
    // just as a click does, so pickProvider is asked once.
    const auto handler = chip->createAccessibilityHandler();
    EXPECT_EQ (handler->getTitle(), "Group and options");
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "Group 4");

    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_EQ (menusOpened, 1);
}
