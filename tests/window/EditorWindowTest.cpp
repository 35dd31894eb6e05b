// The plug-in window in a real native window on an X display with a window
// manager: display refreshes drive it, it follows a mode change while open,
// and the keyboard reaches it through the X server.

#include "WindowTestSupport.h"

#include "editor/EditorTestSupport.h"
#include "ui/BusView.h"
#include "ui/ChannelView.h"
#include "ui/theme/Palette.h"

using namespace window_test;
using tarn::test::GestureRecorder;
using tarn::test::KeyState;
using Role = tarn::group::Role;

namespace
{
class EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override { TARN_REQUIRE_TEST_DISPLAY(); }

    void TearDown() override { editor.reset(); }

    /** Opens the window on the desktop as a host does, and waits until it shows. */
    void open (Role mode)
    {
        processor.setMode (mode);
        editor = std::make_unique<TarnZividerAudioProcessorEditor> (processor);
        editor->setTopLeftPosition (120, 80);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar |
                              juce::ComponentPeer::windowIsResizable |
                              juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        editor->toFront (true);
        ASSERT_TRUE (runUntil ([this] { return editor->isShowing(); }));
    }

    /** Waits until the window finished its reveal. */
    void waitUntilAwake()
    {
        ASSERT_TRUE (runUntil ([this] { return editor->getView()->wakeState == tarn::TarnView::wakeAwake; }));
    }

    /** Gives the window the keyboard. */
    void focus()
    {
        ASSERT_TRUE (activate (windowIdOf (*editor)));
        editor->grabKeyboardFocus();
        ASSERT_TRUE (runUntil ([this] { return editor->hasKeyboardFocus (true); }));
    }

    /** Types keys, then runs the window until a condition holds. The X server
        delivers keys in order, so keys typed before the one that makes the
        condition hold have been handled too. */
    void type (const juce::StringArray& keys, const std::function<bool()>& handled)
    {
        ASSERT_TRUE (typeKeys (keys));
        ASSERT_TRUE (runUntilWithNudges (handled, windowIdOf (*editor)))
            << "the window did not get " << keys.joinIntoString (" ");
    }

    bool sheetShown() const { return editor->getSheet() != nullptr && editor->getSheet()->isVisible(); }

    /** The native window's size as the X server reports it. */
    juce::String nativeSize()
    {
        juce::ChildProcess tool;
        if (!tool.start (juce::StringArray{"xdotool", "getwindowgeometry", windowIdOf (*editor)}))
            return {};
        runUntil ([&tool] { return !tool.isRunning(); });
        return tool.readAllProcessOutput().fromFirstOccurrenceOf ("Geometry: ", false, false).trim();
    }

    uikit_test::ScopedTemporaryHome home;
    tarn::group::GroupRegistry registry;
    TarnZividerAudioProcessor processor{registry};
    std::unique_ptr<TarnZividerAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorWindow, DisplayRefreshesDriveTheWindowWhichPlaysItsRevealOnce)
{
    open (Role::Channel);
    const auto& clock = editor->getRenderClock();

    ASSERT_TRUE (runUntil ([&clock] { return clock.getDisplayTicks() + clock.getWatchdogTicks() > 20; }));
    EXPECT_GT (clock.getDisplayTicks(), 0) << "the display's refresh callback never arrived";

    // The reveal runs on the clock: every part risen and the backdrop lit in about half a
    // second (more on a loaded machine or under the sanitizers, never forever).
    waitUntilAwake();

    // At most 80 ticks a second.
    const auto ticks = clock.getDisplayTicks() + clock.getWatchdogTicks();
    uikit_test::runMessageLoopFor (1000);
    const auto perSecond = clock.getDisplayTicks() + clock.getWatchdogTicks() - ticks;
    EXPECT_GT (perSecond, 10);
    EXPECT_LE (perSecond, 82);

    // The renderer policy chose the software renderer once the window had its peer.
    EXPECT_GE (editor->getRendererReport().activeIndex, 0);
    EXPECT_EQ (editor->getRendererReport().active, "Software Renderer");
}

TEST_F (EditorWindow, SwitchingToBusWhileOpenReplacesTheViewResizesAndFadesTheAccentAcross280Ms)
{
    open (Role::Channel);
    waitUntilAwake();
    ASSERT_EQ (nativeSize(), "540x430");

    // Watch the accent after every tick from the moment of the switch: it moves
    // one way round the short arc between the two lights, through colours of its
    // own, in the fade's time. (A tick moves the fade by at most 100 ms, so even a
    // slow machine shows a colour between the lights; the eased end of the fade may
    // already round to the Bus light.)
    std::vector<juce::Colour> shown;
    auto& clock = editor->getRenderClock();
    clock.onTick = [this, &shown, tick = clock.onTick] (float dtMs)
    {
        tick (dtMs);
        shown.push_back (editor->getLook().accent);
    };

    processor.setMode (Role::Bus);
    const auto switched = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (runUntil (
        [this] {
            return dynamic_cast<BusView*> (editor->getView()) != nullptr &&
                   editor->getAccent().getMix().isSettled();
        },
        3000));
    const auto fadeMs = juce::Time::getMillisecondCounterHiRes() - switched;

    auto between = 0;
    auto previousHue = tarn::theme::channelLight.getHue();
    for (const auto accent : shown)
    {
        EXPECT_GE (accent.getHue(), previousHue - 2e-3f);
        EXPECT_LE (accent.getHue(), tarn::theme::busLight.getHue() + 2e-3f);
        previousHue = accent.getHue();
        if (accent != tarn::theme::channelLight && accent != tarn::theme::busLight)
            ++between;
    }
    EXPECT_GE (between, 1) << "the accent jumped instead of fading";
    EXPECT_GE (fadeMs, 250.0);
    EXPECT_EQ (editor->getLook().accent, tarn::theme::busLight);

    EXPECT_EQ (editor->getView()->wakeState, tarn::TarnView::wakeAwake); // no reveal after a switch
    EXPECT_EQ (editor->getWidth(), 940);
    EXPECT_EQ (editor->getHeight(), 700);

    // The native window followed the new size.
    EXPECT_TRUE (runUntil ([this] { return nativeSize() == "940x700"; }, 3000)) << nativeSize();
}

TEST_F (EditorWindow, AHiddenWindowFollowsTheModeOnItsNextRefreshAndTheAccentSnaps)
{
    open (Role::Channel);
    waitUntilAwake();

    editor->setVisible (false);
    ASSERT_TRUE (runUntil ([this] { return !editor->isShowing(); }));

    processor.setMode (Role::Bus);
    ASSERT_TRUE (runUntil ([this] { return dynamic_cast<BusView*> (editor->getView()) != nullptr; }));
    EXPECT_TRUE (editor->getAccent().getMix().isSettled());
    EXPECT_EQ (editor->getLook().accent, tarn::theme::busLight);
}

TEST_F (EditorWindow, TheKeyboardOpensAndClosesTheSheetAndRunsShortcutsOnlyWhenItIsClosed)
{
    open (Role::Channel);
    waitUntilAwake();
    focus();

    type ({"question"}, [this] { return sheetShown(); });

    // Shortcuts behind the open sheet do nothing; Escape, typed after them, closes it.
    const auto before = KeyState::of (processor);
    type ({"b", "s", "m", "Escape"}, [this] { return !sheetShown(); });
    EXPECT_TRUE (KeyState::of (processor) == before) << "a shortcut fired behind the sheet";

    GestureRecorder host (processor, "bypass");
    type ({"b"}, [this] { return KeyState::of (processor).bypassed; });
    EXPECT_EQ (host.events, (std::vector<std::string>{"begin", "value", "end"}));

    type ({"s"}, [this] { return KeyState::of (processor).soloed; });
}

TEST_F (EditorWindow, AFocusedTextBoxTakesTheKeysThatAreShortcutsElsewhere)
{
    open (Role::Channel);
    waitUntilAwake();
    focus();

    // Stands for an open value box or rename field.
    juce::TextEditor box;
    editor->addAndMakeVisible (box);
    box.setBounds (200, 200, 120, 24);
    box.grabKeyboardFocus();
    ASSERT_TRUE (runUntil ([&box] { return box.hasKeyboardFocus (false); }));

    const auto before = KeyState::of (processor);
    type ({"s", "b", "question"}, [&box] { return box.getText() == "sb?"; });
    EXPECT_TRUE (KeyState::of (processor) == before) << "a shortcut fired while typing";
    EXPECT_FALSE (sheetShown());

    editor->removeChildComponent (&box);
}
