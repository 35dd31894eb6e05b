// The value box: typed exact values, refused text, reset clicks, and wheel
// and key steps through its coalescer, as a host sees them.

#include "loomkit/ui/ParameterValueEntry.h"
#include "loomkit/ui/ValueEntryColours.h"
#include "ui/widgets/KnobFeels.h"
#include "ui/widgets/KnobValueText.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

using namespace tarn::test;
using Kind = HostEvent::Kind;
using loomkit::ui::ParameterValueEntry;

namespace
{

/** The Channel OUTPUT box as the knob sets it up: dB text, 0.5 dB steps. */
class ValueEntryTest : public ::testing::Test
{
protected:
    ValueEntryTest()
    {
        // The box edits the trim parameter. Its text conversions, feel and 100 x 22 size are set
        // as the knob would set them.
        box = std::make_unique<ParameterValueEntry> (host.parameter (tarn::id::trim), "Output", "Output");
        box->valueToText = [] (float v) { return tarn::widgets::formatKnobValue (v, "dB"); };
        box->textToValue = [] (const juce::String& t) { return tarn::widgets::parseKnobValue (t, "dB"); };
        box->setFeel (tarn::widgets::decibelFeel (0.0));
        box->setBounds (0, 0, 100, 22);
        hand = std::make_unique<MouseHand> (*box);
    }

    float trim() { return host.realValue (tarn::id::trim); }

    /** Types the text into the open editor and lets the editor's messages arrive. */
    void type (const juce::String& text)
    {
        // A fatal assertion here ends only this helper; the test continues.
        ASSERT_TRUE (box->isEditing());
        // The second argument asks for the text-change message, which arrives through the message
        // loop that runs next.
        box->getEditor().setText (text, true);
        runMessageLoopFor (10);
    }

    /** Presses a key in the editor and lets its message arrive. */
    void pressInEditor (int keyCode)
    {
        box->getEditor().keyPressed (key (keyCode));
        runMessageLoopFor (10);
    }

    void typeAndReturn (const juce::String& text)
    {
        box->beginEdit();
        type (text);
        pressInEditor (juce::KeyPress::returnKey);
    }

    // The host is declared first and the box after it. Members are destroyed in reverse order, so
    // the box and hand go before the recorder and host, and the parameter outlives the box.
    ParameterHost host;
    HostRecorder recorder{host};
    // Held by pointer so that tests can destroy the box mid-gesture or rebuild it.
    std::unique_ptr<ParameterValueEntry> box;
    std::unique_ptr<MouseHand> hand;
};

TEST_F (ValueEntryTest, ATypedValueIsSnappedToTheIntervalAndSentAsOneGesture)
{
    // A plain click in the box opens the editor, filled with the current value as text.
    box->mouseDown (hand->press ({50, 11}));
    ASSERT_TRUE (box->isEditing());
    EXPECT_TRUE (box->getEditor().isVisible());
    EXPECT_EQ (box->getEditor().getText(), "0.00 dB");

    // -3.456 is rounded to the nearest tenth, -3.5. The kinds string holds one begin, one value
    // and one end.
    type ("-3.456");
    pressInEditor (juce::KeyPress::returnKey);

    EXPECT_FALSE (box->isEditing());
    EXPECT_FALSE (box->getEditor().isVisible());
    EXPECT_NEAR (trim(), -3.5f, kValueTolerance);
    EXPECT_NEAR (box->getDisplayedValue(), -3.5f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVE");
}

struct AcceptedCase
{
    const char* text;
    float expected;
};

// Lets gtest show each case by its typed text.
void PrintTo (const AcceptedCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class AcceptedText : public ValueEntryTest, public ::testing::WithParamInterface<AcceptedCase>
{
};

TEST_P (AcceptedText, SetsTheValue)
{
    typeAndReturn (GetParam().text);
    EXPECT_FALSE (box->isEditing());
    EXPECT_NEAR (trim(), GetParam().expected, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVE");
}

// Surrounding spaces, a lower- or upper-case unit, a missing unit and exponents are all accepted.
// "+0.06" is snapped up to 0.1, the nearest grid value.
INSTANTIATE_TEST_SUITE_P (Cases, AcceptedText,
                          ::testing::Values (AcceptedCase{"  6db  ", 6.0f}, AcceptedCase{"6 dB", 6.0f},
                                             AcceptedCase{"1e1", 10.0f}, AcceptedCase{"-12", -12.0f},
                                             AcceptedCase{"12 DB", 12.0f}, AcceptedCase{"+0.06", 0.1f}));

class RefusedText : public ValueEntryTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (RefusedText, KeepsTheEditorOpenWithTheMessageAndChangesNothing)
{
    // Starts from a value away from the default, so a wrongly applied value would show. The
    // recorder is cleared so only events from the typed attempt count.
    host.setRealValue (tarn::id::trim, 2.0f);
    recorder.clear();

    typeAndReturn (GetParam());

    const juce::String message ("Invalid value. Enter -12.00 dB to 12.00 dB");
    EXPECT_TRUE (box->isEditing());
    EXPECT_TRUE (box->isErrorShown());
    EXPECT_EQ (box->getEditor().getText(), juce::String (GetParam()));
    EXPECT_EQ (box->getEditor().getTooltip(), message);
    EXPECT_EQ (box->getDescription(), message);
    EXPECT_NEAR (trim(), 2.0f, kValueTolerance);
    EXPECT_TRUE (recorder.events.empty());

    // Escape closes the editor and the error.
    pressInEditor (juce::KeyPress::escapeKey);
    EXPECT_FALSE (box->isEditing());
    EXPECT_FALSE (box->isErrorShown());
    EXPECT_EQ (box->getEditor().getTooltip(), "Output");
    EXPECT_TRUE (box->getDescription().isEmpty());
    EXPECT_TRUE (recorder.events.empty());
}

// "13 dB" and "-12.01" lie just outside the -12 to 12 dB range and are refused, not clamped.
// "1e39" is beyond a float and "1e400" beyond a double. "6 d" has a partial unit, and the empty
// text holds no number.
INSTANTIATE_TEST_SUITE_P (Cases, RefusedText,
                          ::testing::Values ("13 dB", "-12.01", "six", "6 d", "inf", "nan", "1e39", "1e400",
                                             ""));

TEST_F (ValueEntryTest, EditingTheRefusedTextClearsTheError)
{
    typeAndReturn ("13");
    ASSERT_TRUE (box->isErrorShown());

    type ("13"); // the same text again: still refused
    EXPECT_TRUE (box->isErrorShown());
    // Any different text clears the error at once, while the editor stays open.
    type ("1");
    EXPECT_FALSE (box->isErrorShown());
    EXPECT_TRUE (box->isEditing());
}

TEST_F (ValueEntryTest, ReturnWithoutTypingAndTheSameValueSendNoGesture)
{
    host.setRealValue (tarn::id::trim, -2.0f);
    recorder.clear();

    box->beginEdit();
    // Return with the untouched text closes the editor and sends nothing.
    pressInEditor (juce::KeyPress::returnKey);
    EXPECT_FALSE (box->isEditing());

    // "-2" is parsed and compared with the current -2.0 as a value, not as text, so no gesture is
    // sent.
    typeAndReturn ("-2"); // a different text for the value that is already set
    EXPECT_FALSE (box->isEditing());
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (ValueEntryTest, LosingFocusCommitsAValidValueAndDropsAnInvalidOne)
{
    box->beginEdit();
    type ("4.5");
    // Focus loss commits a valid value as Return would.
    box->getEditor().focusLost (juce::Component::focusChangedByMouseClick);
    runMessageLoopFor (10);
    EXPECT_FALSE (box->isEditing());
    EXPECT_NEAR (trim(), 4.5f, kValueTolerance);

    box->beginEdit();
    type ("loud");
    // Focus loss with unreadable text closes the editor without an error or a change. So the whole
    // test records only the one gesture from 4.5.
    box->getEditor().focusLost (juce::Component::focusChangedByMouseClick);
    runMessageLoopFor (10);
    EXPECT_FALSE (box->isEditing());
    EXPECT_FALSE (box->isErrorShown());
    EXPECT_NEAR (trim(), 4.5f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVE");
}

TEST_F (ValueEntryTest, TheResetClickReturnsToTheDefaultInOneGesture)
{
    host.setRealValue (tarn::id::trim, 7.0f);
    recorder.clear();

    // The command modifier alone resets to the default 0.0 as one begin/value/end gesture, without
    // opening the editor.
    box->mouseDown (hand->press ({50, 11}, command));
    EXPECT_NEAR (trim(), 0.0f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVE");
    EXPECT_FALSE (box->isEditing());

    // Command-Shift is not the reset modifier: the click opens the editor instead.
    host.setRealValue (tarn::id::trim, 7.0f);
    recorder.clear();
    box->mouseDown (hand->press ({50, 11}, command.withFlags (juce::ModifierKeys::shiftModifier)));
    EXPECT_TRUE (box->isEditing());
    EXPECT_TRUE (recorder.events.empty());

    // A reset click while editing closes the editor without applying its text.
    type ("9");
    // The reset discards the typed "9"; only the reset's gesture is recorded.
    box->mouseDown (hand->press ({50, 11}, command));
    EXPECT_FALSE (box->isEditing());
    EXPECT_NEAR (trim(), 0.0f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVE");
}

TEST_F (ValueEntryTest, TenQuickWheelStepsAreOneGestureAndLeavingTheBoxEndsIt)
{
    // Each -0.1 notch is one step down. Ten steps reaching -5.0 means each wheel step moves 0.5
    // dB.
    for (int i = 0; i < 10; ++i)
        box->mouseWheelMove (hand->wheelEvent(), wheelNotch (-0.1f));

    EXPECT_NEAR (trim(), -5.0f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVVVVVVVVVV");

    // Leaving the box ends the wheel gesture at once. The 600 ms wait checks that no second end
    // follows later.
    box->mouseExit (hand->event ({120, 11}, {}));
    EXPECT_EQ (recorder.kinds(), "BVVVVVVVVVVE");
    runMessageLoopFor (600);
    EXPECT_EQ (recorder.count (Kind::end), 1);
}

TEST_F (ValueEntryTest, ArrowKeysStepInOneGestureThatEndsAfterTheHold)
{
    juce::uint32 lastStepStart = 0;

    for (int i = 0; i < 5; ++i)
    {
        if (i > 0)
            runMessageLoopFor (150);

        // Taken before each press, so the hold is measured from the start of the last step.
        lastStepStart = juce::Time::getMillisecondCounter();
        EXPECT_TRUE (box->keyPressed (key (i < 4 ? juce::KeyPress::rightKey : juce::KeyPress::downKey,
                                           i == 4 ? shift : juce::ModifierKeys())));
    }

    // 4 x 0.5 - 0.1 = 1.9. Shift gives the fine step.
    EXPECT_NEAR (trim(), 1.9f, kValueTolerance); // four coarse steps up, one fine step down
    // Presses 150 ms apart stay one gesture. The end comes only once the hold runs out, so the
    // test waits up to 2 s for it.
    ASSERT_TRUE (runLoopUntil ([this] { return recorder.hasEnded(); }, 2000));
    EXPECT_EQ (recorder.kinds(), "BVVVVVE");

    expectEndAfterHold (recorder, lastStepStart);

    // Other keys and modified arrows are left to the window.
    EXPECT_FALSE (box->keyPressed (key ('s')));
    EXPECT_FALSE (box->keyPressed (key (juce::KeyPress::upKey, command)));
}

TEST_F (ValueEntryTest, EditingEndsAHeldWheelGestureFirst)
{
    // One notch up begins a gesture and sets the value. Opening the editor with Return ends that
    // gesture before editing starts.
    box->mouseWheelMove (hand->wheelEvent(), wheelNotch (0.1f));
    EXPECT_TRUE (box->keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_TRUE (box->isEditing());
    EXPECT_EQ (recorder.kinds(), "BVE");

    // While editing, the wheel does nothing.
    box->mouseWheelMove (hand->wheelEvent(), wheelNotch (0.1f));
    EXPECT_EQ (recorder.kinds(), "BVE");
}

TEST_F (ValueEntryTest, ADisabledBoxIgnoresClicksWheelAndKeysAndClosesWhatWasOpen)
{
    box->mouseWheelMove (hand->wheelEvent(), wheelNotch (0.1f));
    box->beginEdit();
    ASSERT_TRUE (box->isEditing());
    EXPECT_EQ (recorder.kinds(), "BVE");

    box->mouseWheelMove (hand->wheelEvent(), wheelNotch (0.1f));
    // The editor was open with no pending change. Disabling closes it and records nothing new.
    box->setEnabled (false);
    EXPECT_FALSE (box->isEditing());
    EXPECT_EQ (recorder.kinds(), "BVE");

    recorder.clear();
    // Clicks, the reset click, the wheel and keys are all ignored while disabled. The keys return
    // false, so they are left to the window.
    box->mouseDown (hand->press ({50, 11}));
    box->mouseDown (hand->press ({50, 11}, command));
    box->mouseWheelMove (hand->wheelEvent(), wheelNotch (0.1f));
    EXPECT_FALSE (box->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_FALSE (box->keyPressed (key (juce::KeyPress::returnKey)));

    EXPECT_FALSE (box->isEditing());
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (ValueEntryTest, ARefusingOwnerBlocksEveryEdit)
{
    bool allowed = false;
    // canEdit is read at each attempt, so changing allowed takes effect on the next event.
    box->canEdit = [&] { return allowed; };

    box->mouseDown (hand->press ({50, 11}));
    box->mouseDown (hand->press ({50, 11}, command));
    box->mouseWheelMove (hand->wheelEvent(), wheelNotch (0.1f));
    // The key is taken (true) but changes nothing while the owner refuses.
    EXPECT_TRUE (box->keyPressed (key (juce::KeyPress::upKey))); // consumed without effect
    EXPECT_FALSE (box->isEditing());

    // Refused while typing: Return keeps the editor, focus loss keeps it too.
    allowed = true;
    box->beginEdit();
    type ("3");
    allowed = false;
    // Return while refused leaves the editor open with the typed "3"; a later Return applies it
    // once allowed.
    pressInEditor (juce::KeyPress::returnKey);
    EXPECT_TRUE (box->isEditing());

    allowed = true;
    pressInEditor (juce::KeyPress::returnKey);
    EXPECT_NEAR (trim(), 3.0f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVE");
}

TEST_F (ValueEntryTest, DestroyingTheBoxMidGestureEndsIt)
{
    // One notch up gives 0.5, and beginEdit ends that gesture (BVE).
    box->mouseWheelMove (hand->wheelEvent(), wheelNotch (0.1f));
    box->beginEdit();
    type ("5");
    box.reset(); // tearing down the editor commits nothing
    runMessageLoopFor (20);

    EXPECT_EQ (recorder.kinds(), "BVE");
    EXPECT_NEAR (trim(), 0.5f, kValueTolerance);

    // The rebuilt box has no feel or text conversions; only its gesture events are checked. The up
    // key begins a gesture and destroying the box ends it, adding a second BVE.
    box = std::make_unique<ParameterValueEntry> (host.parameter (tarn::id::trim), "Output", "Output");
    box->keyPressed (key (juce::KeyPress::upKey));
    box.reset();
    EXPECT_EQ (recorder.kinds(), "BVEBVE");
}

TEST_F (ValueEntryTest, AHostThatDeletesTheBoxInsideTheBeginStillGetsOneEnd)
{
    // Destroys the box from inside the begin event, while the box is still handling the wheel
    // notch.
    recorder.onEvent = [this] (const HostEvent& e)
    {
        if (e.kind == Kind::begin)
            box.reset();
    };

    box->mouseWheelMove (hand->wheelEvent(), wheelNotch (0.1f));

    EXPECT_EQ (box, nullptr);
    // No value is recorded after the deletion, but the end still arrives exactly once. The 600 ms
    // wait shows that no later end follows.
    EXPECT_EQ (recorder.kinds(), "BE");
    runMessageLoopFor (600);
    EXPECT_EQ (recorder.kinds(), "BE");
}

//==============================================================================
struct LayoutCase
{
    const char* name;
    float scale;
    bool showLabel;
    bool error;
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> editor;
};

void PrintTo (const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValueEntryLayout : public ValueEntryTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P (ValueEntryLayout, TheEditorSitsInsideTheBoxAtTheScale)
{
    const auto& c = GetParam();
    box->setUiScale (c.scale);
    box->setShowLabel (c.showLabel);
    box->setBounds (c.bounds);

    if (c.error)
        typeAndReturn ("13");

    EXPECT_EQ (box->getEditor().getBounds(), c.editor);
    // The font height is 14 px scaled, e.g. 21 px at a scale of 1.5.
    EXPECT_FLOAT_EQ (box->getEditor().getFont().getHeight(), 14.0f * c.scale);
}

// Worked cases: plain is 100 - 2 x 5 = 90 wide and 22 - 2 x 3 = 16 high. The error mark takes 16
// more, leaving 74. Labelled starts at y = 3 + 15 = 18 with height 40 - 6 - 15 = 19. Scaled is 150
// - 16 - 24 = 110 wide and 33 - 8 = 25 high. tooSmall clamps the width and height to 0 instead of
// going negative.
INSTANTIATE_TEST_SUITE_P (
    Cases, ValueEntryLayout,
    ::testing::Values (
        // Insets round(5 s) and round(3 s); a label strip of round(15 s); an error mark of round(16 s).
        LayoutCase{"plain", 1.0f, false, false, {0, 0, 100, 22}, {5, 3, 90, 16}},
        LayoutCase{"plainWithError", 1.0f, false, true, {0, 0, 100, 22}, {5, 3, 74, 16}},
        LayoutCase{"labelled", 1.0f, true, false, {0, 0, 120, 40}, {5, 18, 110, 19}},
        LayoutCase{"labelledWithErrorKeepsWidth", 1.0f, true, true, {0, 0, 120, 40}, {5, 18, 110, 19}},
        // 1.5 x 5 = 7.5 rounds to 8, 1.5 x 3 = 4.5 rounds to 4 (halves to even), 1.5 x 16 = 24.
        LayoutCase{"scaled", 1.5f, false, true, {0, 0, 150, 33}, {8, 4, 110, 25}},
        LayoutCase{"tooSmall", 2.0f, true, false, {0, 0, 12, 20}, {10, 14, 0, 0}}),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (ValueEntryTest, ARefusedValueTurnsTheOutlineRedAndShowsAMark)
{
    box->setBounds (0, 0, 120, 30);
    // Snapshot before any edit, to show the error colour is absent when idle.
    const auto idle = box->createComponentSnapshot (box->getLocalBounds());
    EXPECT_EQ (pixelsNear (idle, loomkit::ui::valueEntryColours::error), 0);

    typeAndReturn ("13");
    const auto refused = box->createComponentSnapshot (box->getLocalBounds());
    // The 1.4 px outline runs all around a 120 x 30 box: well over 100 pixels in the error colour.
    EXPECT_GT (pixelsNear (refused, loomkit::ui::valueEntryColours::error), 100);
}
} // namespace
