// The shortcut set (key names and matching) and the shortcut sheet (card
// layout, keys column, showing and the ways of closing).

#include "UiTestSupport.h"

#include "loomkit/BrandFont.h"
#include "loomkit/Palette.h"
#include "loomkit/ui/ShortcutSheet.h"

using loomkit::ui::ShortcutSet;
using loomkit::ui::ShortcutSheet;

namespace
{
// A row that carries only text: the given keys string and section, a fixed description, and an
// empty press list and action. The layout tests need nothing more.
ShortcutSet::Row row (const juce::String& keys, const juce::String& section)
{
    return {keys, "does something", section, {}, {}};
}

std::vector<ShortcutSet::Row> manyRows (int count)
{
    std::vector<ShortcutSet::Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back (row ("Drag", i < count / 2 ? "CONTROLS" : "TARN ZIVIDER"));
    return rows;
}
} // namespace

// Modifier words come first, CMD before SHIFT. When the press has a text character, that character
// is named instead of the key code, as SHIFT ? shows for a shifted slash. Delete and backspace
// share the name DELETE.
TEST (ShortcutSet, NamesKeysWithModifierWordsFirst)
{
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto cmd = juce::ModifierKeys::commandModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    struct Case
    {
        juce::KeyPress press;
        const char* name;
    };
    for (const auto& c :
         {Case{juce::KeyPress ('s'), "S"},
          Case{juce::KeyPress ('z', juce::ModifierKeys (cmd | shift), 'Z'), "CMD SHIFT Z"},
          Case{juce::KeyPress ('/', juce::ModifierKeys (shift), '?'), "SHIFT ?"},
          Case{juce::KeyPress (juce::KeyPress::deleteKey), "DELETE"},
          Case{juce::KeyPress (juce::KeyPress::backspaceKey), "DELETE"},
          Case{juce::KeyPress (juce::KeyPress::returnKey), "ENTER"},
          Case{juce::KeyPress (juce::KeyPress::escapeKey), "ESC"},
          Case{juce::KeyPress (juce::KeyPress::tabKey), "TAB"},
          Case{juce::KeyPress (juce::KeyPress::spaceKey), "SPACE"},
          Case{juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys (alt), 0), "ALT UP"},
          Case{juce::KeyPress (juce::KeyPress::rightKey), "RIGHT"},
          Case{juce::KeyPress (juce::KeyPress::F2Key, juce::ModifierKeys (shift), 0), "SHIFT F2"}})
        EXPECT_EQ (ShortcutSet::keyName (c.press), c.name);
}

// add stamps each row with currentSection as it stands at the time of the call, so changing it
// later does not move rows already added. A row added from a single press gets keys text B and one
// press.
TEST (ShortcutSet, RowsTakeTheSectionCurrentWhenTheyAreAdded)
{
    ShortcutSet set;
    set.currentSection = "CONTROLS";
    set.add ({}, "CMD + drag", "Fine adjust", {});
    set.currentSection = "TARN ZIVIDER";
    set.add (juce::KeyPress ('b'), "Toggle bypass", [] {});

    ASSERT_EQ (set.getRows().size(), 2u);
    EXPECT_EQ (set.getRows()[0].section, "CONTROLS");
    EXPECT_TRUE (set.getRows()[0].presses.isEmpty());
    EXPECT_EQ (set.getRows()[1].section, "TARN ZIVIDER");
    EXPECT_EQ (set.getRows()[1].keysText, "B");
    EXPECT_EQ (set.getRows()[1].presses.size(), 1);
}

// Matching rules, one case each: rows with no action are skipped even when their press matches;
// the first matching row with an action runs and later ones do not; key codes compare without
// case; modifiers must be equal; and a press with no text character matches whatever text the
// row's press has.
TEST (ShortcutSet, TheFirstRowWithAnActionAndAMatchingPressWins)
{
    ShortcutSet set;
    std::vector<char> ran;
    set.add ({juce::KeyPress ('s')}, "S", "gesture row: a press but no action", {});
    set.add (juce::KeyPress ('s'), "Solo", [&ran] { ran.push_back ('s'); });
    set.add (juce::KeyPress ('s'), "Solo again", [&ran] { ran.push_back ('2'); });
    set.add (juce::KeyPress ('m', juce::ModifierKeys::shiftModifier, 'M'), "Shifted M",
             [&ran] { ran.push_back ('M'); });

    EXPECT_TRUE (set.perform (juce::KeyPress ('S', {}, 's'))); // key codes compare without case
    EXPECT_FALSE (
        set.perform (juce::KeyPress ('s', juce::ModifierKeys::altModifier, 's'))); // modifiers must be equal
    EXPECT_FALSE (set.perform (juce::KeyPress ('m')));
    EXPECT_TRUE (
        set.perform (juce::KeyPress ('m', juce::ModifierKeys::shiftModifier, 0))); // no text character: any
    EXPECT_FALSE (set.perform (juce::KeyPress ('x')));
    // Only the first Solo and the shifted M ran; every call that returned false ran nothing.
    EXPECT_EQ (ran, (std::vector<char>{'s', 'M'}));
    // findMatch follows the same rule and skips the actionless gesture row to find Solo.
    EXPECT_EQ (set.findMatch (juce::KeyPress ('s'))->description, "Solo");
}

//==============================================================================
TEST (ShortcutSheetLayout, ContentHeightCountsRowsHeadersAndGaps)
{
    // The cases fit a 24 px header for the first section, 25 px per row, and 34 px each time a
    // row's section differs from the row before. Sections are not grouped, so ONE, TWO, ONE gives
    // three headers: 24 + 25 + 34 + 25 + 34 + 25 = 167. No rows gives 0.
    EXPECT_EQ (ShortcutSheet::contentHeight ({}), 0);
    EXPECT_EQ (ShortcutSheet::contentHeight ({row ("A", "ONE")}), 24 + 25);
    EXPECT_EQ (ShortcutSheet::contentHeight ({row ("A", "ONE"), row ("B", "ONE")}), 24 + 50);
    EXPECT_EQ (ShortcutSheet::contentHeight ({row ("A", "ONE"), row ("B", "TWO"), row ("C", "ONE")}),
               24 + 25 + 34 + 25 + 34 + 25);
}

// Each card is centred. For 540 x 430 with no content, width 480 and the minimum height 97 give x
// = (540 - 480) / 2 = 30 and y = (430 - 97) / 2 = 166.5, kept as 166. Across the cases the width
// stays between 280 and 620, and tall content is cut to 80 % of the window height.
TEST (ShortcutSheetLayout, TheCardIsCentredAndSizedByTheWindow)
{
    struct Case
    {
        int width, height, content;
        juce::Rectangle<int> card;
    };
    for (const auto& c : {Case{540, 430, 0, {30, 166, 480, 97}}, // no rows: the minimum height
                          Case{540, 2000, 0, {30, 951, 480, 97}},
                          Case{300, 400, 100, {10, 112, 280, 176}}, // narrow window: 280 wide
                          Case{1000, 700, 100, {190, 262, 620, 176}},
                          Case{940, 700, 558, {160, 70, 620, 560}}, // many rows: 80 % of the height
                          Case{540, 431, 558, {30, 43, 480, 344}}}) // trunc (0.8 x 431) = 344
        EXPECT_EQ (ShortcutSheet::cardFor (c.width, c.height, c.content), c.card)
            << c.width << " x " << c.height << ", content " << c.content;
}

// A key cap costs its width in the bold 9.5 font, plus 12 px of chip and a 4 px gap; a plain word
// costs its 11.5 width plus 4. In TRACKS: UP / DOWN every token, the slash included, counts as a
// cap, while the plus and the lowercase word in CMD + drag are plain. The widest row is rounded up
// and held to 110..240, so a single short key or no rows gives 110.
TEST (ShortcutSheetLayout, TheKeysColumnFitsTheWidestKeysWithin110To240)
{
    const auto plain = loomkit::brandFont (11.5f, false);
    const auto cap = loomkit::brandFont (9.5f, true).withExtraKerningFactor (0.08f);

    // "CMD + drag": a key cap, then two plain words; each token adds a 4 px gap.
    const auto cmdDrag = (cap.getStringWidthFloat ("CMD") + 12.0f + 4.0f) +
                         (plain.getStringWidthFloat ("+") + 4.0f) +
                         (plain.getStringWidthFloat ("drag") + 4.0f);
    const auto tracks = (cap.getStringWidthFloat ("TRACKS:") + 16.0f) +
                        (cap.getStringWidthFloat ("UP") + 16.0f) + (cap.getStringWidthFloat ("/") + 16.0f) +
                        (cap.getStringWidthFloat ("DOWN") + 16.0f);

    EXPECT_EQ (ShortcutSheet::keyColumnWidthFor ({row ("CMD + drag", "A")}),
               juce::jlimit (110, 240, (int) std::ceil (cmdDrag)));
    EXPECT_EQ (ShortcutSheet::keyColumnWidthFor ({row ("CMD + drag", "A"), row ("TRACKS: UP / DOWN", "A")}),
               juce::jlimit (110, 240, (int) std::ceil (juce::jmax (cmdDrag, tracks))));
    EXPECT_EQ (ShortcutSheet::keyColumnWidthFor ({row ("S", "A")}), 110);
    EXPECT_EQ (ShortcutSheet::keyColumnWidthFor ({}), 110);
    EXPECT_EQ (
        ShortcutSheet::keyColumnWidthFor ({row (juce::String::repeatedString ("VERYLONGKEY ", 12), "A")}),
        240);
}

//==============================================================================
namespace
{
// A 540 x 430 window, the size used in the first cardFor case, and two gesture rows in one
// section, neither with a press or an action.
struct SheetTest : ::testing::Test
{
    juce::Component window;
    // Starts empty; show creates the sheet in it and reuses it on later calls.
    std::unique_ptr<ShortcutSheet> holder;
    ShortcutSet set;

    SheetTest()
    {
        window.setSize (540, 430);
        set.currentSection = "CONTROLS";
        set.add ({}, "CMD + drag", "Fine adjust, 10x finer", {});
        set.add ({}, "TRACKS: UP / DOWN", "Select a lane", {});
    }
};
} // namespace

TEST_F (SheetTest, ShowingCoversTheWindowAndLaysTheCardOut)
{
    ShortcutSheet::show (window, holder, set);
    ASSERT_NE (holder, nullptr);
    auto& sheet = *holder;
    EXPECT_TRUE (sheet.isVisible());
    EXPECT_EQ (sheet.getParentComponent(), &window);
    // The sheet covers the whole window as an overlay, and the card is laid out inside it.
    EXPECT_EQ (sheet.getBounds(), window.getLocalBounds());

    const auto content = ShortcutSheet::contentHeight (set.getRows());
    EXPECT_EQ (sheet.card, ShortcutSheet::cardFor (540, 430, content));
    // The viewport sits 22 px in from the card's sides, 40 px below its top and 72 - 40 = 32 px
    // above its bottom.
    EXPECT_EQ (sheet.getViewport().getBounds(),
               juce::Rectangle<int> (sheet.card.getX() + 22, sheet.card.getY() + 40,
                                     sheet.card.getWidth() - 44, sheet.card.getHeight() - 72));
    // The list is the viewport width less the 8 px scroll bar, never under 52, then 2 px narrower;
    // its height is the rows' content height plus 4.
    EXPECT_EQ (sheet.getList().getWidth(), juce::jmax (sheet.getViewport().getWidth() - 8, 52) - 2);
    EXPECT_EQ (sheet.getList().getHeight(), content + 4);
    EXPECT_EQ (sheet.getList().keyColumnWidth, ShortcutSheet::keyColumnWidthFor (set.getRows()));

    EXPECT_EQ (sheet.getTitle(), "Keyboard shortcuts");
    EXPECT_EQ (sheet.getDescription(), "The plugin's shortcut and gesture guide");
    EXPECT_TRUE (sheet.getWantsKeyboardFocus());
    EXPECT_TRUE (sheet.getTooltip().startsWith ("KEYBOARD SHORTCUTS"));
}

TEST_F (SheetTest, ManyRowsScrollVerticallyOnly)
{
    // 42 rows far exceed the card: the content is 24 + 42 x 25 = 1074, so the card stops at trunc
    // (0.8 x 430) = 344 and the list scrolls.
    for (int i = 0; i < 40; ++i)
        set.add ({}, "Drag", "Adjust", {});
    ShortcutSheet::show (window, holder, set);

    auto& viewport = holder->getViewport();
    EXPECT_EQ (holder->card.getHeight(), 344);
    EXPECT_TRUE (viewport.isVerticalScrollBarShown());
    EXPECT_FALSE (viewport.isHorizontalScrollBarShown());
    EXPECT_EQ (viewport.getScrollBarThickness(), 8);
    EXPECT_GT (holder->getList().getHeight(), viewport.getHeight());
    // The list fits within the visible width, so no horizontal bar is needed.
    EXPECT_LE (holder->getList().getWidth(), viewport.getMaximumVisibleWidth());
}

// A second show with the holder already filled reuses the same sheet instead of adding a child,
// reloads its rows from the set and makes it visible again.
TEST_F (SheetTest, ShowingAgainReusesTheSheetAndPicksUpNewRows)
{
    ShortcutSheet::show (window, holder, set);
    auto* first = holder.get();
    holder->setVisible (false);

    set.add (juce::KeyPress ('b'), "Toggle bypass", [] {});
    ShortcutSheet::show (window, holder, set);
    EXPECT_EQ (holder.get(), first);
    EXPECT_EQ (window.getNumChildComponents(), 1);
    EXPECT_EQ (holder->getList().rows.size(), 3u);
    EXPECT_TRUE (holder->isVisible());
}

// Only an unmodified Escape closes the sheet; other keys, Shift+Escape included, return false and
// are not consumed. Each close hides the sheet and calls onClose once.
TEST_F (SheetTest, EscapeOrAClickOutsideTheCardClosesIt)
{
    ShortcutSheet::show (window, holder, set);
    int closed = 0;
    holder->onClose = [&closed] { ++closed; };

    EXPECT_FALSE (holder->keyPressed (juce::KeyPress ('s')));
    EXPECT_FALSE (holder->keyPressed (
        juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (holder->isVisible());
    EXPECT_TRUE (holder->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (holder->isVisible());
    EXPECT_EQ (closed, 1);

    // Sends a mouse-down straight to the sheet's mouseDown, with a built event whose position is
    // in the sheet's own coordinates, without going through the desktop's event dispatch.
    const auto press = [this] (juce::Point<int> at)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        holder->mouseDown (juce::MouseEvent (source, at.toFloat(), {}, 1.0f, 0, 0, 0, 0, holder.get(),
                                             holder.get(), juce::Time::getCurrentTime(), at.toFloat(),
                                             juce::Time::getCurrentTime(), 1, false));
    };

    // Shown again after the Escape close: a press in the card's centre keeps it open, while one at
    // 3, 3, outside the card that starts at x 30, closes it.
    ShortcutSheet::show (window, holder, set);
    press (holder->card.getCentre());
    EXPECT_TRUE (holder->isVisible());
    press ({3, 3});
    EXPECT_FALSE (holder->isVisible());
    EXPECT_EQ (closed, 2);
}

// The sheet follows its parent's resizes: the overlay fills the new 1000 x 700 bounds and the card
// is laid out again at 620 wide, as cardFor gives for that size.
TEST_F (SheetTest, FollowsItsWindowsSize)
{
    ShortcutSheet::show (window, holder, set);
    window.setSize (1000, 700);
    EXPECT_EQ (holder->getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
    EXPECT_EQ (holder->card.getWidth(), 620);
}

TEST_F (SheetTest, KeyNamesAreCapsAndGestureWordsArePlainText)
{
    // The set is cut to a single row, so that row sits right below the first header at y 24.
    set = {};
    set.currentSection = "CONTROLS";
    set.add ({}, "CMD + drag", "", {});
    ShortcutSheet::show (window, holder, set);

    auto& list = holder->getList();
    const auto image = uikit_test::snapshot (list, loomkit::glass::glassBg);
    // Row one starts at y 24 (after the header): a chip fill at its left, a
    // plain glyph-free gap after the chip, and no chip behind "drag".
    const auto chipWidth =
        loomkit::brandFont (9.5f, true).withExtraKerningFactor (0.08f).getStringWidthFloat ("CMD") + 12.0f;
    // x 2, y 30 falls inside the CMD chip, which is drawn from the row's left edge.
    EXPECT_EQ (image.getPixelAt (2, 24 + 6), loomkit::glass::chip);
    // Where drag starts: the chip width, a 4 px gap, the width of the plus sign and another gap,
    // rounded. One pixel in, near the row's top, the background shows, so no chip was drawn there.
    const auto dragX = juce::roundToInt (chipWidth + 4.0f +
                                         loomkit::brandFont (11.5f, false).getStringWidthFloat ("+") + 4.0f);
    EXPECT_EQ (image.getPixelAt (dragX + 1, 24 + 5),
               loomkit::glass::glassBg); // above the plain word's letters
}

TEST_F (SheetTest, TheOverlayDimsTheWindowBehindTheCard)
{
    ShortcutSheet::show (window, holder, set);
    const auto image = uikit_test::snapshot (*holder, juce::Colours::white);
    // White under black at alpha 0x8c: 255 - 0x8c = 115, one step of rounding.
    EXPECT_NEAR (image.getPixelAt (2, 2).getRed(), 115, 1);
}
