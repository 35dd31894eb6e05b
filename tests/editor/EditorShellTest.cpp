// The plug-in window without a display: its view and size per mode, its
// shortcut rows in both host families, its key handling, its OPTIONS section
// and the hook a riding Bus uses while the window is open.

#include "EditorTestSupport.h"

#include "loomkit/ui/Settings.h"
#include "ui/BusView.h"
#include "ui/ChannelView.h"
#include "ui/theme/Palette.h"

using namespace tarn::test;
using Role = tarn::group::Role;
using Editor = TarnZividerAudioProcessorEditor;

namespace
{
// A mode paired with the size rule its window must follow: the default width and height, and the
// minimum and maximum the constrainer allows.
struct SizeCase
{
    Role mode;
    Editor::SizeRule rule;
};

// Prints each parameter as "Bus" or "Channel", so a failing case names its mode.
void PrintTo (const SizeCase& c, std::ostream* os)
{
    *os << (c.mode == Role::Bus ? "Bus" : "Channel");
}

// EditorFixture supplies open(), the editor and the processor; the parameter adds the mode to open
// and the rule to check.
class EditorSize : public EditorFixture, public ::testing::WithParamInterface<SizeCase>
{
};

// Looks only at direct children, and the first resizable corner found decides the answer; with no
// corner among them the result is false.
bool hasVisibleResizeCorner (juce::Component& c)
{
    for (auto* child : c.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            return child->isVisible();
    return false;
}
} // namespace

TEST_P (EditorSize, OpensAtTheModesSizeWithinItsLimitsResizableByHostAndCorner)
{
    // The structured binding unpacks the parameter into the mode to open and the rule its size is
    // checked against.
    const auto [mode, rule] = GetParam();
    open (mode);

    EXPECT_EQ (editor->getWidth(), rule.width);
    EXPECT_EQ (editor->getHeight(), rule.height);
    auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), rule.minWidth);
    EXPECT_EQ (limits->getMinimumHeight(), rule.minHeight);
    EXPECT_EQ (limits->getMaximumWidth(), rule.maxWidth);
    EXPECT_EQ (limits->getMaximumHeight(), rule.maxHeight);
    EXPECT_TRUE (editor->isResizable());
    EXPECT_TRUE (hasVisibleResizeCorner (*editor));

    // The view fills the window, whatever size the user drags it to.
    editor->setSize (rule.maxWidth, rule.minHeight);
    // The resize just before this uses the largest width with the smallest height, both ends of
    // the limits at once; the view must still cover the editor's local bounds exactly.
    ASSERT_NE (editor->getView(), nullptr);
    EXPECT_EQ (editor->getView()->getBounds(), editor->getLocalBounds());
}

// The mode-change test below expects the first two figures of each rule, 940 by 700 for Bus and
// 540 by 430 for Channel, as the sizes a freshly built view gets.
INSTANTIATE_TEST_SUITE_P (Modes, EditorSize,
                          ::testing::Values (SizeCase{Role::Channel, {540, 430, 440, 350, 900, 720}},
                                             SizeCase{Role::Bus, {940, 700, 900, 660, 1700, 1240}}));

class EditorShell : public EditorFixture
{
};

TEST_F (EditorShell, OpensWithTheModesViewLookAndAccentAndAWakeWaitingForItsFirstFrame)
{
    open (Role::Channel);

    auto* view = dynamic_cast<ChannelView*> (editor->getView());
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->getParentComponent(), editor.get());
    EXPECT_TRUE (view->isVisible());
    // A newly opened window's view waits for its first frame before waking; after a mode switch,
    // as the next test shows, the new view is awake at once instead.
    EXPECT_EQ (view->wakeState, tarn::TarnView::wakePending);
    // Channel is recorded as mode 0 and Bus as mode 1, as the mode-change test confirms.
    EXPECT_EQ (editor->getLastBuiltMode(), 0);

    // The editor draws with its own look, whose accent starts at the Channel colour with the
    // accent mix already settled.
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->getLook());
    EXPECT_EQ (editor->getLook().accent, tarn::theme::channelLight);
    EXPECT_TRUE (editor->getAccent().getMix().isSettled());

    EXPECT_EQ (editor->getTitle(), "Corvan Tarn Zivider");
    EXPECT_EQ (editor->getDescription(),
               "Analog-console summing system: Channel instances on every track, one Bus on the master");
    EXPECT_TRUE (editor->getWantsKeyboardFocus());
}

TEST_F (EditorShell, FollowsAModeChangeOnItsNextTickWithTheNewViewFullyShownAndTheModesSize)
{
    open (Role::Channel);
    // This custom size is not kept across the switch: the Bus view gets 940 by 700, and going back
    // to Channel gives 540 by 430, not 800 by 600.
    editor->setSize (800, 600); // the user made the Channel window larger

    processor.setMode (Role::Bus);
    // setMode alone rebuilds nothing; the editor notices the new mode only when renderTick runs.
    editor->renderTick (16.0f);

    auto* bus = dynamic_cast<BusView*> (editor->getView());
    ASSERT_NE (bus, nullptr);
    EXPECT_EQ (editor->getLastBuiltMode(), 1);
    EXPECT_EQ (bus->wakeState, tarn::TarnView::wakeAwake); // no reveal after a mode switch
    EXPECT_EQ (editor->getWidth(), 940);
    EXPECT_EQ (editor->getHeight(), 700);
    EXPECT_EQ (bus->getBounds(), editor->getLocalBounds());
    // The old view is gone: the new one, the update notice over it, the resizer and the tooltips.
    EXPECT_EQ (editor->getNumChildComponents(), 3 + (editor->getTooltips().getWindow() != nullptr ? 1 : 0));
    // The update notice covers the whole window and comes after the view in child order, so it is
    // drawn in front of it.
    ASSERT_NE (editor->getUpdateNotice(), nullptr);
    EXPECT_EQ (editor->getUpdateNotice()->getBounds(), editor->getLocalBounds());
    EXPECT_GT (editor->getIndexOfChildComponent (editor->getUpdateNotice()),
               editor->getIndexOfChildComponent (bus));

    // The window is not showing, so the accent takes the Bus amber at once.
    EXPECT_TRUE (editor->getAccent().getMix().isSettled());
    EXPECT_EQ (editor->getLook().accent, tarn::theme::busLight);

    // Back to Channel: the Channel's default size again.
    processor.setMode (Role::Channel);
    editor->renderTick (16.0f);
    EXPECT_NE (dynamic_cast<ChannelView*> (editor->getView()), nullptr);
    EXPECT_EQ (editor->getWidth(), 540);
    EXPECT_EQ (editor->getHeight(), 430);
    EXPECT_EQ (editor->getLook().accent, tarn::theme::channelLight);
}

TEST_F (EditorShell, RebuildsNothingWhileTheModeStaysTheSame)
{
    open (Role::Bus);
    auto* view = editor->getView();
    // Neither a direct rebuildForMode call nor the following tick may replace the view while the
    // mode is unchanged, so the same view pointer must remain.
    editor->rebuildForMode();
    editor->renderTick (16.0f);
    EXPECT_EQ (editor->getView(), view);
}

//==============================================================================
namespace
{
// One expected shortcut row: its section, its key text as hosts other than Pro Tools read it, its
// description, and whether it carries an action and key presses.
struct ExpectedRow
{
    const char* section;
    const char* keys;
    const char* description;
    bool bound;
};

// The sheet must list its rows in exactly this order; only S, M, A and B are bound. The '?' row is
// unbound even though keyPressed opens the sheet on '?', so that key is handled apart from the row
// actions.
const ExpectedRow kRows[] = {
    {"CONTROLS", "Drag", "Adjust", false},
    {"CONTROLS", "SHIFT + drag", "Fine adjust, 10x finer", false},
    {"CONTROLS", "Wheel", "Step on the parameter grid", false},
    {"CONTROLS", "SHIFT + wheel", "Fine steps", false},
    {"CONTROLS", "Double-click", "Reset to default; value box: type an exact value", false},
    {"CONTROLS", "CMD + click", "Reset to default", false},
    {"CONTROLS", "ARROWS", "Nudge one grid step; SHIFT = fine", false},
    {"TARN ZIVIDER", "Drag a lane trim", "Ride that Channel's trim from the Bus, anchored", false},
    {"TARN ZIVIDER", "ALT + wheel", "Over lane trim: 0.5 dB; SHIFT = 0.1 dB", false},
    {"TARN ZIVIDER", "Double-click a trim", "Reset that lane's trim to 0 dB", false},
    {"TARN ZIVIDER", "Double-click a lane name", "Rename the lane; ENTER commits, ESC cancels", false},
    {"TARN ZIVIDER", "Wheel over the rack", "Scroll the lanes", false},
    {"TARN ZIVIDER", "TRACKS: UP / DOWN", "Select a lane; LEFT / RIGHT adjusts trim, SHIFT fine", false},
    {"TARN ZIVIDER", "TRACKS: ENTER / F2", "Enter exact trim / rename the selected lane", false},
    {"TARN ZIVIDER", "TRACKS: SPACE", "Solo the selected lane in its group", false},
    {"TARN ZIVIDER", "S", "Solo this Channel in its group (Channel window)", true},
    {"TARN ZIVIDER", "M", "Mute this Channel (Channel window)", true},
    {"TARN ZIVIDER", "A", "Toggle A/B (Bus window)", true},
    {"TARN ZIVIDER", "B", "Toggle bypass", true},
    {"TARN ZIVIDER", "?", "Open this shortcut sheet", false},
};
} // namespace

TEST_F (EditorShell, ShortcutRowsReadAsEveryHostExpectsAndProToolsGetsItsOwnModifiers)
{
    open();

    // Both host families are built in one editor, one after the other; each buildShortcutSet call
    // must replace the rows, since the count is checked against the table every time.
    for (const auto host : {Editor::HostKind::other, Editor::HostKind::proTools})
    {
        SCOPED_TRACE (host == Editor::HostKind::proTools ? "Pro Tools" : "other hosts");
        editor->buildShortcutSet (host);
        const auto& rows = editor->getShortcuts().getRows();
        ASSERT_EQ (rows.size(), std::size (kRows));

        for (size_t i = 0; i < rows.size(); ++i)
        {
            juce::String keys (kRows[i].keys);
            // Only two rows differ for Pro Tools: the fine-adjust drag uses CMD instead of SHIFT,
            // and the reset click uses ALT instead of CMD; every other row reads the same.
            if (host == Editor::HostKind::proTools && keys == "SHIFT + drag")
                keys = "CMD + drag";
            if (host == Editor::HostKind::proTools && keys == "CMD + click")
                keys = "ALT + click";

            EXPECT_EQ (rows[i].section, kRows[i].section) << "row " << i;
            EXPECT_EQ (rows[i].keysText, keys) << "row " << i;
            EXPECT_EQ (rows[i].description, kRows[i].description) << "row " << i;
            // A bound row has both an action and at least one key press, and an unbound row has
            // neither.
            EXPECT_EQ ((bool) rows[i].action, kRows[i].bound) << "row " << i;
            EXPECT_EQ (rows[i].presses.isEmpty(), !kRows[i].bound) << "row " << i;
        }
    }
}

TEST_F (EditorShell, BuildsTheRowsOfTheHostItRunsIn)
{
    open();
    const auto& rows = editor->getShortcuts().getRows();
    // Row 1 is the fine-adjust drag row, whose key text tells the host families apart, so open()
    // must have built the rows for a host other than Pro Tools.
    ASSERT_GT (rows.size(), 1u);
    // These tests are no Pro Tools session.
    EXPECT_EQ (rows[1].keysText, "SHIFT + drag");
}

//==============================================================================
namespace
{
// The effect a key should have on the state KeyState captures from the processor; nothing means
// the state must stay as it was.
enum class Change
{
    nothing,
    solo,
    mute,
    ab,
    bypass
};

// One key case: the window's mode, the character and modifiers sent, whether keyPressed must
// report the key as taken, and the change it should make.
struct KeyCase
{
    Role mode;
    juce::juce_wchar character;
    juce::ModifierKeys::Flags mods;
    bool taken;
    Change change;
};

// The character is cast to char for the printed name; every character used in these cases is plain
// ASCII.
void PrintTo (const KeyCase& c, std::ostream* os)
{
    *os << (c.mode == Role::Bus ? "Bus" : "Channel") << " window, key '" << (char) c.character << "'"
        << (c.mods != 0 ? " with modifiers" : "");
}

// Toggles, in a copy, the one field the change names, giving the state expected after a single
// press; Change::nothing returns the copy as it came.
KeyState changed (KeyState s, Change change)
{
    switch (change)
    {
        case Change::solo:
            s.soloed = !s.soloed;
            break;
        case Change::mute:
            s.muted = !s.muted;
            break;
        case Change::ab:
            s.usingB = !s.usingB;
            break;
        case Change::bypass:
            s.bypassed = !s.bypassed;
            break;
        case Change::nothing:
            break;
    }
    return s;
}

class EditorKeys : public EditorFixture, public ::testing::WithParamInterface<KeyCase>
{
};

constexpr auto noMods = juce::ModifierKeys::noModifiers;
} // namespace

TEST_P (EditorKeys, RunTheRowsActionInItsOwnWindowAndAreTakenWithoutEffectInTheOther)
{
    const auto c = GetParam();
    open (c.mode);
    const auto before = KeyState::of (processor);

    // A bound letter in the other window's mode (S or M in Bus, A in Channel) is still taken, yet
    // changes nothing; a key without a row is not taken at all.
    EXPECT_EQ (editor->keyPressed (key (c.character, juce::ModifierKeys (c.mods))), c.taken);
    EXPECT_TRUE (KeyState::of (processor) == changed (before, c.change));

    // The same key again undoes it.
    editor->keyPressed (key (c.character, juce::ModifierKeys (c.mods)));
    // A second press must restore the starting state, which holds for every toggle and trivially
    // for the cases that change nothing.
    EXPECT_TRUE (KeyState::of (processor) == before);
}

// Shift with 'S' and CMD with 'b' are refused, so the letters act only without modifiers; 'x' has
// no row and is passed on.
INSTANTIATE_TEST_SUITE_P (Keys, EditorKeys,
                          ::testing::Values (KeyCase{Role::Channel, 's', noMods, true, Change::solo},
                                             KeyCase{Role::Bus, 's', noMods, true, Change::nothing},
                                             KeyCase{Role::Channel, 'm', noMods, true, Change::mute},
                                             KeyCase{Role::Bus, 'm', noMods, true, Change::nothing},
                                             KeyCase{Role::Channel, 'a', noMods, true, Change::nothing},
                                             KeyCase{Role::Bus, 'a', noMods, true, Change::ab},
                                             KeyCase{Role::Channel, 'b', noMods, true, Change::bypass},
                                             KeyCase{Role::Bus, 'b', noMods, true, Change::bypass},
                                             KeyCase{Role::Channel, 'S', juce::ModifierKeys::shiftModifier,
                                                     false, Change::nothing},
                                             KeyCase{Role::Channel, 'b', juce::ModifierKeys::commandModifier,
                                                     false, Change::nothing},
                                             KeyCase{Role::Bus, 'x', noMods, false, Change::nothing}));

TEST_F (EditorShell, BypassAndMuteToggleInsideOneHostGesture)
{
    open (Role::Channel);

    for (const auto* id : {"bypass", "mute"})
    {
        // The recorder follows a single parameter by id; the key's one value change must arrive
        // between a begin and an end, so the host sees it as one gesture.
        GestureRecorder host (processor, id);
        // The first letter of each id, 'b' or 'm', is the key bound to that parameter.
        editor->keyPressed (key (juce::String (id)[0]));
        EXPECT_EQ (host.events, (std::vector<std::string>{"begin", "value", "end"})) << id;
    }
}

TEST_F (EditorShell, QuestionMarkOpensTheSheetBehindWhichNoShortcutFiresAndEscapeClosesIt)
{
    open (Role::Channel);
    ASSERT_EQ (editor->getSheet(), nullptr);

    EXPECT_TRUE (editor->keyPressed (key ('?', juce::ModifierKeys::shiftModifier)));
    auto* sheet = editor->getSheet();
    ASSERT_NE (sheet, nullptr);
    EXPECT_TRUE (sheet->isVisible());
    EXPECT_EQ (sheet->getBounds(), editor->getLocalBounds());
    // The sheet shows as many rows as the editor's shortcut set holds.
    EXPECT_EQ (sheet->getList().rows.size(), editor->getShortcuts().getRows().size());

    const auto before = KeyState::of (processor);
    // While the sheet is visible, every shortcut key, '?' included, is refused and leaves the
    // processor's state as it was.
    for (const auto c : {'s', 'm', 'a', 'b', '?'})
        EXPECT_FALSE (editor->keyPressed (key (c))) << c;
    EXPECT_TRUE (KeyState::of (processor) == before);

    // Escape is taken and only hides the sheet; the sheet object stays alive, so the pointer kept
    // above remains valid.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (sheet->isVisible());

    // Closed again, the keys work; the sheet is kept for the next time.
    EXPECT_TRUE (editor->keyPressed (key ('b')));
    EXPECT_TRUE (KeyState::of (processor).bypassed);
    editor->keyPressed (key ('?', juce::ModifierKeys::shiftModifier));
    // Reopening shows the same sheet object rather than building a new one.
    EXPECT_EQ (editor->getSheet(), sheet);
    EXPECT_TRUE (sheet->isVisible());
}

TEST_F (EditorShell, TheSheetStaysInFrontWhenTheModeChangesUnderIt)
{
    open (Role::Channel);
    editor->showShortcutSheet();
    processor.setMode (Role::Bus);
    editor->renderTick (16.0f);

    auto* sheet = editor->getSheet();
    ASSERT_NE (sheet, nullptr);
    // The new view is added during the rebuild, yet the sheet must still come after it in child
    // order, so it stays in front.
    EXPECT_GT (editor->getIndexOfChildComponent (sheet),
               editor->getIndexOfChildComponent (editor->getView()));
    EXPECT_EQ (sheet->getBounds(), editor->getLocalBounds()); // it follows the Bus size
}

//==============================================================================
namespace
{
// A flat copy of one popup item, action included, so the item can be inspected and run after the
// menu is gone.
struct MenuItemSeen
{
    juce::String text;
    bool header, enabled, ticked;
    std::function<void()> action;
};

// Walks the menu's items in order with JUCE's item iterator and copies the fields the tests check.
std::vector<MenuItemSeen> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItemSeen> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({item.text, item.isSectionHeader, item.isEnabled, item.isTicked, item.action});
    }
    return items;
}
} // namespace

TEST_F (EditorShell, TheViewsOptionsMenuHoldsTooltipsUpdatesAndTheShortcutSheet)
{
    open (Role::Bus);
    // The view's optionsMenu callback must be set once the window opens; it appends the OPTIONS
    // items to the menu it is given.
    ASSERT_TRUE (editor->getView()->optionsMenu);

    juce::PopupMenu menu;
    editor->getView()->optionsMenu (menu);
    const auto items = itemsOf (menu);

    // Exactly four items: a header and three entries, with tooltips and update checks both ticked
    // by default and the shortcut entry unticked.
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0].text, "OPTIONS");
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[1].text, "Show tooltips");
    EXPECT_TRUE (items[1].enabled && items[1].ticked);
    EXPECT_EQ (items[2].text, "Check for updates");
    EXPECT_TRUE (items[2].enabled && items[2].ticked);
    EXPECT_EQ (items[3].text, juce::String (juce::CharPointer_UTF8 ("Keyboard shortcuts\xe2\x80\xa6")));
    EXPECT_TRUE (items[3].enabled);
    EXPECT_FALSE (items[3].ticked);

    items[3].action();
    ASSERT_NE (editor->getSheet(), nullptr);
    EXPECT_TRUE (editor->getSheet()->isVisible());

    // Running the ticked update entry turns the setting off; a freshly made Settings reads it
    // back, so the choice lives in the shared settings and not only in the editor.
    items[2].action();
    EXPECT_FALSE (loomkit::ui::Settings().getBool ("checkForUpdates"));
}

TEST_F (EditorShell, TurningTooltipsOffDeletesTheWindowAtOnceAndLaterWindowsKeepThemOff)
{
    open (Role::Channel);
    ASSERT_NE (editor->getTooltips().getWindow(), nullptr);

    juce::PopupMenu menu;
    editor->getView()->optionsMenu (menu);
    // Item 1 is "Show tooltips"; running it while ticked deletes the tooltip window straight away
    // rather than just hiding it.
    itemsOf (menu)[1].action();
    EXPECT_EQ (editor->getTooltips().getWindow(), nullptr);

    // Destroying this editor and opening a new one checks that the choice carries over to later
    // windows.
    editor.reset();
    open (Role::Bus);
    EXPECT_EQ (editor->getTooltips().getWindow(), nullptr);

    juce::PopupMenu reopened;
    editor->getView()->optionsMenu (reopened);
    EXPECT_FALSE (itemsOf (reopened)[1].ticked);
}

TEST_F (EditorShell, AMenuOutlivingTheWindowDoesNothing)
{
    open (Role::Channel);
    juce::PopupMenu menu;
    editor->getView()->optionsMenu (menu);
    const auto items = itemsOf (menu);

    // The copied actions outlive the editor; each must notice that the window is gone and do
    // nothing, so the test passes simply by not crashing.
    editor.reset();
    for (const auto& item : items)
        if (item.action)
            item.action();
    SUCCEED();
}

//==============================================================================
TEST_F (EditorShell, RemoteTrimHookIsInstalledWhileTheWindowIsOpenAndClearedWhenItCloses)
{
    open (Role::Channel);
    ASSERT_TRUE (processor.onRemoteTrimBegin);
    processor.onRemoteTrimBegin(); // reaches the view

    editor.reset();
    // Closing the window must clear the processor's hook, so it no longer reaches a view that has
    // been destroyed.
    EXPECT_FALSE (processor.onRemoteTrimBegin);

    // A ride that begins after the window closed finds no window to call.
    processor.remoteTrimGestureBegin();
    // A begin and end arriving after the close must run with no window to call; the test only
    // checks that they return.
    processor.remoteTrimGestureEnd();
}
