// Tooltips: the title-and-explanation layout, placement beside the pointer,
// the card drawing, and the host with its OPTIONS menu entries.

#include "UiTestSupport.h"

#include "loomkit/Palette.h"
#include "loomkit/ui/GlassTooltipLookAndFeel.h"
#include "loomkit/ui/TooltipHost.h"
#include "loomkit/ui/TooltipLayout.h"

using namespace loomkit::ui;

namespace
{
// A tooltip long enough to wrap at 316 px; the layout tests expect its opening word as the bold
// title.
const juce::String
    kGroupTip (juce::CharPointer_UTF8 ("GROUP \xe2\x80\x94 this Bus's console (1-8); Channels in the group "
                                       "appear above. The menu also holds OPTIONS"));

// Joins the title and the explanation with the kit's own separator, so the tests use exactly the
// separator that makeTooltipLayout looks for.
juce::String withTitle (const juce::String& title)
{
    return title + detail::tooltipSeparator() + "an explanation";
}

// False for an empty layout or a first line with no runs, so empty text counts as not bold.
bool startsBold (const juce::TextLayout& layout)
{
    return layout.getNumLines() > 0 && layout.getLine (0).runs.size() > 0 &&
           layout.getLine (0).runs.getFirst()->font.isBold();
}

// The parts of a popup item these tests check, with its action copied so an entry can be run
// without showing the menu.
struct MenuEntry
{
    juce::String text;
    bool header, ticked;
    std::function<void()> action;
};

// Lists the items in iteration order, headers included, so the indices follow the order the items
// were added.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({item.text, item.isSectionHeader, item.isTicked, item.action});
    }
    return entries;
}
} // namespace

// The first line holds at least two runs, the bold title in textHi and then the explanation in
// plain textMid, and the whole layout stays within the 316 px it was given.
TEST (TooltipLayout, ATitleBeforeTheSeparatorIsBoldAndBright)
{
    const auto layout = detail::makeTooltipLayout (kGroupTip, 316.0f);
    ASSERT_GE (layout.getNumLines(), 2); // wrapped at 316 px of text width
    const auto& first = layout.getLine (0);
    ASSERT_GE (first.runs.size(), 2);
    EXPECT_TRUE (first.runs[0]->font.isBold());
    EXPECT_EQ (first.runs[0]->colour, loomkit::glass::textHi);
    EXPECT_FALSE (first.runs[1]->font.isBold());
    EXPECT_EQ (first.runs[1]->colour, loomkit::glass::textMid);
    EXPECT_LE (layout.getWidth(), 316.0f);
}

// A title is bold only with 1 to 47 characters. 48 is too many; with the separator first, trimmed
// or whole, there is no title; a plain hyphen is no separator; and empty text has no runs at all.
TEST (TooltipLayout, OnlyTitlesOfOneTo47CharactersAreBold)
{
    struct Case
    {
        juce::String text;
        bool bold;
    };
    for (const auto& c :
         {Case{withTitle ("M"), true}, Case{withTitle (juce::String::repeatedString ("T", 47)), true},
          Case{withTitle (juce::String::repeatedString ("T", 48)), false},
          Case{detail::tooltipSeparator().trimStart() + "starts with the dash", false},
          Case{detail::tooltipSeparator() + "starts with the separator", false},
          Case{"no separator - just a hyphen", false}, Case{{}, false}})
        EXPECT_EQ (startsBold (detail::makeTooltipLayout (c.text, 316.0f)), c.bold) << c.text;
}

//==============================================================================
TEST (TooltipBounds, SitsBesideThePointerOnTheRoomierSide)
{
    GlassTooltipLookAndFeel look;
    const juce::Rectangle<int> window (0, 0, 540, 430);
    const auto layout = detail::makeTooltipLayout (kGroupTip, 316.0f);
    // For the pointer at 100, 90 in the upper left quarter, the box lies 18 px to the right and 22
    // px below, at 118, 112, and is the text size plus 24 wide and plus 18 tall.
    const auto tw = (int) std::ceil (layout.getWidth()), th = (int) std::ceil (layout.getHeight());

    // Upper left quarter: below and to the right.
    EXPECT_EQ (look.getTooltipBounds (kGroupTip, {100, 90}, window),
               juce::Rectangle<int> (118, 112, tw + 24, th + 18));
    // Lower right quarter: above and to the left, right edge 12 px and bottom 8 px from the pointer.
    const auto above = look.getTooltipBounds (kGroupTip, {500, 400}, window);
    EXPECT_EQ (above.getRight(), 500 - 12);
    EXPECT_EQ (above.getBottom(), 400 - 8);
}

TEST (TooltipBounds, IsPushedBackInsideAndNeverLargerThanTheWindow)
{
    GlassTooltipLookAndFeel look;
    // The window has a non-zero origin, so the test checks that clamping uses its real edges.
    // Pointers at a corner, near the edges and outside all give boxes inside it, and a window
    // smaller than the box gives the window itself.
    const juce::Rectangle<int> window (10, 20, 300, 200);

    for (auto pointer : {juce::Point<int> (12, 22), juce::Point<int> (150, 60), juce::Point<int> (305, 215),
                         juce::Point<int> (200, 210), juce::Point<int> (-50, -50)})
        EXPECT_TRUE (window.contains (look.getTooltipBounds (kGroupTip, pointer, window)))
            << pointer.toString();

    const juce::Rectangle<int> tiny (0, 0, 60, 20);
    EXPECT_EQ (look.getTooltipBounds (kGroupTip, {30, 10}, tiny), tiny);
}

TEST (TooltipCard, BreaksItsTextIntoTheLinesItWasMeasuredWith)
{
    // The card is the measured text width plus 24: the text drawn in it must
    // wrap exactly as it did when it was measured, or a line would be lost.
    GlassTooltipLookAndFeel look;
    const auto filler = juce::String::repeatedString ("abcdefghij klmnop qrst uvw xyz ", 8);
    // Lengths 20, 27 and so on up to 195 cross many wrap points; the pointer at the origin and the
    // 2000 px window keep the box from being clamped, so its width is the measured one.
    for (auto length = 20; length < 200; length += 7)
    {
        const auto text = withTitle ("WIDTH") + " " + filler.substring (0, length);
        const auto box = look.getTooltipBounds (text, {0, 0}, {0, 0, 2000, 2000});
        EXPECT_EQ (
            detail::makeTooltipLayout (text, (float) (box.getWidth() - GlassTooltipLookAndFeel::kPaddingX))
                .getNumLines(),
            detail::makeTooltipLayout (text, GlassTooltipLookAndFeel::kTextWidth).getNumLines())
            << text;
    }
}

TEST (TooltipCard, IsARoundedGlassCardWithTheTextInside)
{
    GlassTooltipLookAndFeel look;
    const auto image =
        uikit_test::paintInto (200, 40, [&] (juce::Graphics& g) { look.drawTooltip (g, "MUTE", 200, 40); });
    // The corner pixel lies outside the rounded shape, so it is transparent, while one near the
    // bottom middle carries the fill's alpha; a card of zero size draws nothing.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);       // rounded corner, radius 7
    EXPECT_EQ (image.getPixelAt (100, 38).getAlpha(), 0xfb); // the 0xfb-alpha glass fill
    EXPECT_TRUE (uikit_test::isBlank (
        uikit_test::paintInto (10, 10, [&] (juce::Graphics& g) { look.drawTooltip (g, "MUTE", 0, 0); })));
}

//==============================================================================
namespace
{
// The temporary home keeps the host's settings reads and writes away from the real home, so every
// test starts from defaults.
struct TooltipHostTest : ::testing::Test
{
    uikit_test::ScopedTemporaryHome home;
    juce::Component owner;

    TooltipHostTest() { owner.setSize (540, 430); }
};
} // namespace

// With fresh defaults tooltips are on, so the host makes a window at once: a child of the owner,
// with a 700 ms delay, not opaque, and drawn by the glass look-and-feel.
TEST_F (TooltipHostTest, ShowsTooltipsByDefaultInAGlassWindowInsideTheOwner)
{
    TooltipHost host (owner);
    ASSERT_NE (host.getWindow(), nullptr);
    EXPECT_EQ (host.getWindow()->getParentComponent(), &owner);
    EXPECT_EQ (host.getWindow()->getDelayMs(), 700);
    EXPECT_FALSE (host.getWindow()->isOpaque());
    EXPECT_NE (dynamic_cast<GlassTooltipLookAndFeel*> (&host.getWindow()->getLookAndFeel()), nullptr);
}

// With fresh settings both choices are ticked. Passing false for updates leaves only the header
// and Show tooltips; the shortcuts item is a separate unticked entry added afterwards.
TEST_F (TooltipHostTest, TheOptionsSectionListsTheTwoChoicesAndTheShortcutsItem)
{
    TooltipHost host (owner);
    juce::PopupMenu menu;
    host.addOptionsSection (menu, true);
    host.addShortcutsItem (menu, [] {});

    const auto entries = entriesOf (menu);
    ASSERT_EQ (entries.size(), 4u);
    EXPECT_EQ (entries[0].text, "OPTIONS");
    EXPECT_TRUE (entries[0].header);
    EXPECT_EQ (entries[1].text, "Show tooltips");
    EXPECT_TRUE (entries[1].ticked);
    EXPECT_EQ (entries[2].text, "Check for updates");
    EXPECT_TRUE (entries[2].ticked);
    EXPECT_EQ (entries[3].text, juce::String (juce::CharPointer_UTF8 ("Keyboard shortcuts\xe2\x80\xa6")));
    EXPECT_FALSE (entries[3].ticked);

    juce::PopupMenu withoutUpdates;
    host.addOptionsSection (withoutUpdates, false);
    EXPECT_EQ (entriesOf (withoutUpdates).size(), 2u);
}

// Run while tooltips are on, Show tooltips turns them off, deletes the window and saves at once. A
// later host on the same home reads that value, makes no window and shows the entry unticked; its
// action turns tooltips back on and creates a window.
TEST_F (TooltipHostTest, TurningTooltipsOffDeletesTheWindowAndKeepsThemOffInLaterWindows)
{
    {
        TooltipHost host (owner);
        juce::PopupMenu menu;
        host.addOptionsSection (menu, true);
        entriesOf (menu)[1].action();
        EXPECT_EQ (host.getWindow(), nullptr);
        EXPECT_TRUE (home.settingsFile().existsAsFile()); // written at once
    }

    TooltipHost reopened (owner);
    EXPECT_EQ (reopened.getWindow(), nullptr);
    juce::PopupMenu menu;
    reopened.addOptionsSection (menu, false);
    EXPECT_FALSE (entriesOf (menu)[1].ticked);
    entriesOf (menu)[1].action();
    EXPECT_NE (reopened.getWindow(), nullptr);
}

// The action stores the opposite of the ticked state the menu was built with: the entry was
// ticked, so false is saved, and a fresh Settings reads it back.
TEST_F (TooltipHostTest, CheckForUpdatesStoresTheOppositeOfWhatTheMenuShowed)
{
    TooltipHost host (owner);
    juce::PopupMenu menu;
    host.addOptionsSection (menu, true);
    entriesOf (menu)[2].action();
    EXPECT_FALSE (Settings().getBool (settingsKeys::checkForUpdates));
}

// The entries are copied before anything is destroyed. Once the owner is gone the actions neither
// call the callback nor write settings, even though the host still lives; after the host is gone
// as well they still do nothing.
TEST_F (TooltipHostTest, MenuActionsDoNothingOnceTheOwnerOrHostIsGone)
{
    auto ownerToLose = std::make_unique<juce::Component>();
    auto host = std::make_unique<TooltipHost> (*ownerToLose);
    int shown = 0;
    juce::PopupMenu menu;
    host->addOptionsSection (menu, true);
    host->addShortcutsItem (menu, [&shown] { ++shown; });
    const auto entries = entriesOf (menu);

    entries[3].action();
    EXPECT_EQ (shown, 1);

    ownerToLose.reset();
    entries[1].action();
    entries[2].action();
    entries[3].action();
    EXPECT_EQ (shown, 1);
    EXPECT_FALSE (home.settingsFile().exists());

    host.reset();
    entries[1].action();
    entries[3].action();
    EXPECT_EQ (shown, 1);
}
