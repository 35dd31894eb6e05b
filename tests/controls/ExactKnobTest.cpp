// The exact knob: its text, its layout, and the coupling that never lets the
// slider and the value box hold host gestures at the same time.

#include "ui/widgets/ExactKnob.h"
#include "ui/widgets/KnobFeels.h"
#include "ui/widgets/KnobValueText.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

using namespace tarn::test;
using Kind = HostEvent::Kind;
using tarn::widgets::ExactKnob;

namespace
{

//==============================================================================
struct TextCase
{
    float value;
    const char* unit;
    const char* expected;
};

// Gives each parameterised case a readable name in the test output. It prints only the value and
// the unit, so a failure shows which input broke and the expected text shows up in the assertion
// itself.
void PrintTo (const TextCase& c, std::ostream* os)
{
    *os << c.value << ' ' << c.unit;
}

class KnobText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (KnobText, ShowsTheValueWithItsUnitAndNeverMinusZero)
{
    EXPECT_EQ (tarn::widgets::formatKnobValue (GetParam().value, GetParam().unit), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, KnobText,
    ::testing::Values (TextCase{-3.5f, "dB", "-3.50 dB"}, TextCase{0.0f, "dB", "0.00 dB"},
                       TextCase{-0.003f, "dB", "0.00 dB"}, TextCase{-0.0049f, "dB", "0.00 dB"},
                       TextCase{-12.0f, "dB", "-12.00 dB"}, TextCase{1.55f, "dB", "1.55 dB"},
                       TextCase{25.0f, "%", "25.0 %"}, TextCase{200.0f, "%", "200.0 %"},
                       TextCase{0.001f, "%", "0.0 %"}));

// The unit comes from the parameter itself: busout and eqAir give "dB", and mix gives "%". The
// parser accepts the text with or without the knob's own unit ("50" and "50%" both give 50). Text
// carrying a different unit gives an empty optional rather than a number.
TEST (KnobText, UnitFollowsTheRangeAndTheParserTakesItOrNot)
{
    ParameterHost host;
    EXPECT_EQ (tarn::widgets::unitSuffixFor (host.parameter (tarn::id::busout)), "dB");
    EXPECT_EQ (tarn::widgets::unitSuffixFor (host.parameter (tarn::id::eqAir)), "dB");
    EXPECT_EQ (tarn::widgets::unitSuffixFor (host.parameter (tarn::id::mix)), "%");

    EXPECT_EQ (tarn::widgets::parseKnobValue ("6dB", "dB"), 6.0f);
    EXPECT_EQ (tarn::widgets::parseKnobValue ("50%", "%"), 50.0f);
    EXPECT_EQ (tarn::widgets::parseKnobValue ("50", "%"), 50.0f);
    EXPECT_FALSE (tarn::widgets::parseKnobValue ("50 dB", "%").has_value());
}

//==============================================================================
struct LayoutCase
{
    // Used both for PrintTo and as the generated test name, via the lambda at the end of the
    // instantiation. Each name must therefore be a unique identifier.
    const char* name;
    const char* parameterID;
    bool valueBeside;
    juce::Rectangle<int> bounds;
    float boxScale;
    juce::Rectangle<int> caption, slider, box;
};

void PrintTo (const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class KnobLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// Builds a real knob on the host's state, sizes it, and compares the caption, slider and box
// rectangles plus the box's UI scale. The caption bounds are empty when the value sits beside the
// slider.
TEST_P (KnobLayout, PlacesCaptionSliderAndBox)
{
    const auto& c = GetParam();
    ParameterHost host;
    ExactKnob knob (host.state, c.parameterID, "LABEL", 0.0, tarn::widgets::percentFeel (0.0), c.valueBeside);
    knob.setBounds (c.bounds);

    EXPECT_EQ (knob.getCaptionBounds(), c.caption);
    EXPECT_EQ (knob.getSlider().getBounds(), c.slider);
    EXPECT_EQ (knob.getValueEntry().getBounds(), c.box);
    EXPECT_FLOAT_EQ (knob.getValueEntry().getUiScale(), c.boxScale);
}

// Traced numbers: in mixBeside the 72 x 24 box takes the right edge, the slider gets 200 - 72 =
// 128, and the box's y of 18 is (61 - 24) / 2 rounded down. In besideNarrow the slider width
// clamps to 0 and the box overhangs to x = 60 - 72 = -6. In toneSmall the slider is what is left:
// 120 - 15 - 22 = 83. In tone168 that is 168 - 18 - 26 = 124, and in tall 300 - 22 - 33 = 245.
INSTANTIATE_TEST_SUITE_P (
    Cases, KnobLayout,
    ::testing::Values (
        // MIX: the box beside the slider, vertically centred, no caption.
        LayoutCase{
            "mixBeside", tarn::id::mix, true, {0, 0, 200, 61}, 1.0f, {}, {0, 0, 128, 61}, {128, 18, 72, 24}},
        LayoutCase{
            "besideNarrow", tarn::id::mix, true, {0, 0, 60, 40}, 1.0f, {}, {0, 0, 0, 40}, {-6, 8, 72, 24}},
        // Normal layout at scale 1 (140 px or less).
        LayoutCase{"toneSmall",
                   tarn::id::tone,
                   false,
                   {0, 0, 120, 120},
                   1.0f,
                   {0, 0, 120, 15},
                   {0, 15, 120, 83},
                   {10, 98, 100, 22}},
        // 168 px: scale 1.2, caption 18, box 26 high and 120 wide.
        LayoutCase{"tone168",
                   tarn::id::tone,
                   false,
                   {0, 0, 140, 168},
                   1.2f,
                   {0, 0, 140, 18},
                   {0, 18, 140, 124},
                   {10, 142, 120, 26}},
        // Taller than 210 px stays at 1.5: 15 x 1.5 = 22.5 rounds to 22 (halves to even).
        LayoutCase{"tall",
                   tarn::id::tone,
                   false,
                   {0, 0, 200, 300},
                   1.5f,
                   {0, 0, 200, 22},
                   {0, 22, 200, 245},
                   {25, 267, 150, 33}},
        // Too short for everything: the strip shrinks and the box is centred on it.
        LayoutCase{"squashed",
                   tarn::id::tone,
                   false,
                   {0, 0, 80, 30},
                   1.0f,
                   {0, 0, 80, 15},
                   {0, 15, 80, 0},
                   {0, 12, 80, 22}}),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
/** The Channel OUTPUT knob in a 120 x 160 cell, driven by hand. */
class ExactKnobTest : public ::testing::Test
{
protected:
    // The fixture uses the trim parameter, whose range is -12 to 12 dB with a default of 0. It is
    // shown with the decibel feel and the box below the slider. The 120 x 160 cell makes (60, 60)
    // a point on the slider and (50, 11) a point inside the box.
    ExactKnobTest()
    {
        knob = std::make_unique<ExactKnob> (host.state, tarn::id::trim, "OUTPUT", 0.0,
                                            tarn::widgets::decibelFeel (0.0), false);
        knob->setBounds (0, 0, 120, 160);
        knob->setVisible (true);
        sliderHand = std::make_unique<MouseHand> (knob->getSlider());
        boxHand = std::make_unique<MouseHand> (knob->getValueEntry());
        // Counts every gesture the knob reports as started by the user. Tests compare it with the
        // host trace, so a vetoed or popup click must leave it at zero.
        knob->onLocalGesture = [this] { ++localGestures; };
    }

    float trim() { return host.realValue (tarn::id::trim); }
    tarn::widgets::PrecisionSlider& slider() { return knob->getSlider(); }
    loomkit::ui::ParameterValueEntry& box() { return knob->getValueEntry(); }

    // Presses at the slider's centre, then moves upward in four equal drag events covering dy in
    // total. A positive dy raises the value, as ADragIsOneGestureAndTheBoxFollows checks.
    void pressAndDrag (float dy)
    {
        slider().mouseDown (sliderHand->press ({60, 60}));
        for (int i = 1; i <= 4; ++i)
            slider().mouseDrag (sliderHand->drag ({60, 60 - dy * (float) i / 4.0f}));
    }

    // Releases at a fixed point whatever the drag did. Tests that already ended the drag use it to
    // show that a late release adds no second end.
    void release() { slider().mouseUp (sliderHand->release ({60, 40})); }

    // Opens the editor and sets its text with change notification. It then pumps the message loop
    // for 10 ms so that anything the text change posted is delivered before the test goes on.
    void typeInBox (const juce::String& text)
    {
        box().beginEdit();
        box().getEditor().setText (text, true);
        runMessageLoopFor (10);
    }

    // Declaration order matters. The host exists before the recorder registers with it. The knob
    // is destroyed before the recorder, so the ends it sends while being destroyed still reach a
    // live listener. The hands, which hold references to the knob's children, are destroyed before
    // the knob.
    ParameterHost host;
    HostRecorder recorder{host};
    std::unique_ptr<ExactKnob> knob;
    std::unique_ptr<MouseHand> sliderHand, boxHand;
    int localGestures = 0;
};

// The slider's range, double-click return value and names all come from the constructor arguments
// and the parameter. The box's feel step of 0.5 comes from decibelFeel.
TEST_F (ExactKnobTest, IsBuiltFromTheParameter)
{
    EXPECT_EQ (knob->getUnitSuffix(), "dB");
    EXPECT_EQ (slider().getMinimum(), -12.0);
    EXPECT_EQ (slider().getMaximum(), 12.0);
    EXPECT_TRUE (slider().isDoubleClickReturnEnabled());
    EXPECT_EQ (slider().getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (slider().getName(), "OUTPUT");
    EXPECT_EQ (box().getTitle(), "OUTPUT");
    EXPECT_EQ (box().getTooltip(), "OUTPUT");
    EXPECT_EQ (box().getEditor().getName(), "OUTPUT exact value");
    EXPECT_EQ (box().getFeel().step, 0.5);
}

// A whole drag yields exactly one begin as the first event and one end as the last, with values in
// between. The user-gesture callback fires once for it.
TEST_F (ExactKnobTest, ADragIsOneGestureAndTheBoxFollows)
{
    pressAndDrag (40.0f);
    release();

    EXPECT_GT (trim(), 0.0f);
    EXPECT_NEAR (box().getDisplayedValue(), trim(), kValueTolerance);
    EXPECT_EQ (recorder.kinds().front(), 'B');
    EXPECT_EQ (recorder.kinds().back(), 'E');
    EXPECT_EQ (recorder.count (Kind::begin), 1);
    EXPECT_EQ (recorder.count (Kind::end), 1);
    EXPECT_EQ (localGestures, 1);
}

// Pressing the slider closes the open editor and discards its text. The editor's focus loss,
// delivered afterwards, must not apply "7" either, so trim stays at 0 and the host sees no value
// event.
TEST_F (ExactKnobTest, DraggingWhileTheEditorIsOpenClosesItWithoutApplyingTheText)
{
    typeInBox ("7");
    ASSERT_TRUE (box().isEditing());

    slider().mouseDown (sliderHand->press ({60, 60}));
    EXPECT_FALSE (box().isEditing());
    EXPECT_FALSE (box().getEditor().isVisible());
    release();

    // The editor's own focus loss arrives later and must not apply the text either.
    box().getEditor().focusLost (juce::Component::focusChangedByMouseClick);
    runMessageLoopFor (20);
    EXPECT_NEAR (trim(), 0.0f, kValueTolerance);
    EXPECT_EQ (recorder.count (Kind::value), 0);
}

// Three wheel notches over the box form one gesture, BVVVE. It is closed before the drag's own
// begin at index 5, giving two separate begin/end pairs.
TEST_F (ExactKnobTest, AWheelBurstOverTheBoxThenADragAreTwoSeparateGestures)
{
    for (int i = 0; i < 3; ++i)
        box().mouseWheelMove (boxHand->wheelEvent(), wheelNotch (0.1f));

    pressAndDrag (30.0f);
    release();

    const auto kinds = recorder.kinds();
    ASSERT_EQ (kinds.substr (0, 5), "BVVVE");
    EXPECT_EQ (kinds[5], 'B');
    EXPECT_EQ (kinds.back(), 'E');
    EXPECT_EQ (recorder.count (Kind::begin), 2);
    EXPECT_EQ (recorder.count (Kind::end), 2);
}

// A slider wheel notch leaves its step gesture held open. A key step in the box first ends it,
// giving BVE, then opens its own gesture, BV. Pressing the box during a drag ends the drag, and
// every open gesture is closed, so the begin and end counts match.
TEST_F (ExactKnobTest, TouchingTheBoxEndsTheSlidersWheelGestureAndItsDrag)
{
    slider().mouseWheelMove (sliderHand->wheelEvent(), wheelNotch (0.1f));
    EXPECT_TRUE (slider().isHoldingStepGesture());

    box().keyPressed (key (juce::KeyPress::upKey));
    EXPECT_FALSE (slider().isHoldingStepGesture());
    EXPECT_EQ (recorder.kinds(), "BVEBV");

    // A drag is finished when the user starts typing.
    pressAndDrag (20.0f);
    EXPECT_TRUE (slider().isDragging());
    box().mouseDown (boxHand->press ({50, 11}));
    EXPECT_FALSE (slider().isDragging());
    EXPECT_TRUE (box().isEditing());
    EXPECT_EQ (recorder.count (Kind::begin), recorder.count (Kind::end));

    release(); // the real release arrives later and changes nothing
    EXPECT_EQ (recorder.count (Kind::begin), recorder.count (Kind::end));
}

// The two notches share one gesture. Its end comes before the drag's begin, so the trace starts
// BVVEB with no overlap.
TEST_F (ExactKnobTest, APressDuringTheSlidersWheelGestureEndsItBeforeTheDragBegins)
{
    slider().mouseWheelMove (sliderHand->wheelEvent(), wheelNotch (0.1f));
    slider().mouseWheelMove (sliderHand->wheelEvent(), wheelNotch (0.1f));
    pressAndDrag (20.0f);
    release();

    const auto kinds = recorder.kinds();
    EXPECT_EQ (kinds.substr (0, 5), "BVVEB");
    EXPECT_EQ (recorder.count (Kind::end), 2);
}

// Hiding either the whole knob or only its slider ends the drag at once. The later release adds no
// extra end, so each press gives exactly one begin/end pair.
TEST_F (ExactKnobTest, HidingTheKnobOrItsSliderMidDragEndsTheDragsGesture)
{
    pressAndDrag (30.0f);
    knob->setVisible (false);
    EXPECT_EQ (recorder.kinds().back(), 'E');
    EXPECT_FALSE (slider().isDragging());
    release();
    EXPECT_EQ (recorder.count (Kind::end), 1);

    knob->setVisible (true);
    pressAndDrag (-30.0f);
    slider().setVisible (false);
    EXPECT_EQ (recorder.kinds().back(), 'E');
    release();
    EXPECT_EQ (recorder.count (Kind::begin), 2);
    EXPECT_EQ (recorder.count (Kind::end), 2);
}

// Destroying the knob during a drag, a slider key step or a box key step ends that gesture
// immediately. Pumping the loop for 600 ms, past the 400 to 460 ms hold, then shows that no timer
// sends a second end.
TEST_F (ExactKnobTest, DestroyingTheKnobEndsEveryGestureItHolds)
{
    pressAndDrag (30.0f);
    knob.reset();
    EXPECT_EQ (recorder.count (Kind::begin), 1);
    EXPECT_EQ (recorder.kinds().back(), 'E');

    knob = std::make_unique<ExactKnob> (host.state, tarn::id::trim, "OUTPUT", 0.0,
                                        tarn::widgets::decibelFeel (0.0), false);
    knob->getSlider().keyPressed (key (juce::KeyPress::downKey));
    knob.reset();
    EXPECT_EQ (recorder.count (Kind::begin), 2);
    EXPECT_EQ (recorder.kinds().back(), 'E');

    knob = std::make_unique<ExactKnob> (host.state, tarn::id::trim, "OUTPUT", 0.0,
                                        tarn::widgets::decibelFeel (0.0), false);
    knob->getValueEntry().keyPressed (key (juce::KeyPress::downKey));
    knob.reset();
    EXPECT_EQ (recorder.count (Kind::begin), 3);
    EXPECT_EQ (recorder.kinds().back(), 'E');

    runMessageLoopFor (600);
    EXPECT_EQ (recorder.count (Kind::end), 3);
}

// The host calls endInteraction from inside its begin callback. No end may arrive while that
// callback is still running. The trace pins the result to BVEBE: the slider's gesture and then the
// box's, each closed once after its begin returned.
TEST_F (ExactKnobTest, AHostThatEndsTheKnobsGesturesInsideTheBeginGetsOneEndAfterIt)
{
    bool insideBegin = false;
    int endsInsideBegin = 0;

    recorder.onEvent = [&] (const HostEvent& e)
    {
        if (e.kind == Kind::begin)
        {
            insideBegin = true;
            knob->endInteraction(); // e.g. a remote trim ride taking over this Channel's OUTPUT
            insideBegin = false;
        }
        else if (e.kind == Kind::end && insideBegin)
        {
            ++endsInsideBegin;
        }
    };

    slider().mouseWheelMove (sliderHand->wheelEvent(), wheelNotch (0.1f));
    // Waits for the slider's held wheel gesture to end by itself before the box is touched. This
    // keeps the two gestures apart in the trace.
    ASSERT_TRUE (runLoopUntil ([this] { return recorder.hasEnded(); }, 2000));
    box().mouseWheelMove (boxHand->wheelEvent(), wheelNotch (0.1f));
    runMessageLoopFor (600);

    EXPECT_EQ (endsInsideBegin, 0);
    EXPECT_EQ (recorder.count (Kind::begin), 2);
    EXPECT_EQ (recorder.count (Kind::end), 2);
    EXPECT_EQ (recorder.kinds(), "BVEBE");
}

// The knob, and with it the slider, is deleted inside the host's begin call. Only that begin is
// ever recorded, even after 600 ms of message loop.
TEST_F (ExactKnobTest, AHostThatDeletesTheKnobInsideTheSlidersBeginIsSurvived)
{
    recorder.onEvent = [this] (const HostEvent& e)
    {
        if (e.kind == Kind::begin)
            knob.reset(); // the host closes the editor while it handles the touch
    };

    auto& s = slider();
    s.mouseWheelMove (sliderHand->wheelEvent(), wheelNotch (0.1f));

    // Nothing touches the dead slider afterwards (the sanitizer build checks
    // this); its parameter attachment died with it, so no more calls arrive.
    EXPECT_EQ (knob, nullptr);
    runMessageLoopFor (600);
    EXPECT_EQ (recorder.kinds(), "B");
}

// Each plain press and release gives an empty begin/end pair, BE BE. The double-click then resets
// to 0 with BVE, so no two gestures are ever open together.
TEST_F (ExactKnobTest, DoubleClickResetsWithGesturesThatPairUp)
{
    host.setRealValue (tarn::id::trim, 6.0f);
    recorder.clear();

    slider().mouseDown (sliderHand->press ({60, 60}));
    slider().mouseUp (sliderHand->release ({60, 60}));
    slider().mouseDown (sliderHand->press ({60, 60}, {}, 2));
    slider().mouseDoubleClick (sliderHand->press ({60, 60}, {}, 2));
    slider().mouseUp (sliderHand->release ({60, 60}));

    EXPECT_NEAR (trim(), 0.0f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BEBEBVE"); // press, press, then the reset: never two open at once
}

// A command-click resets to the default in one BVE gesture. On the slider the drag that follows
// moves nothing further. On the box the press alone does the reset.
TEST_F (ExactKnobTest, TheResetClickWorksOnBothParts)
{
    host.setRealValue (tarn::id::trim, 6.0f);
    recorder.clear();
    slider().mouseDown (sliderHand->press ({60, 60}, command));
    slider().mouseDrag (sliderHand->drag ({60, 20}, command));
    release();
    EXPECT_NEAR (trim(), 0.0f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVE");

    host.setRealValue (tarn::id::trim, -6.0f);
    recorder.clear();
    box().mouseDown (boxHand->press ({50, 11}, command));
    EXPECT_NEAR (trim(), 0.0f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVE");
}

// Right-clicks on either part open no gesture, start no edit and do not count as a user gesture,
// even with a drag in between.
TEST_F (ExactKnobTest, APopupClickDoesNothing)
{
    slider().mouseDown (sliderHand->rightPress ({60, 60}));
    slider().mouseDrag (sliderHand->drag ({60, 20}));
    release();
    box().mouseDown (boxHand->rightPress ({50, 11}));

    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FALSE (box().isEditing());
    EXPECT_EQ (localGestures, 0);
}

// While canInteract answers false, presses and wheel steps do nothing. The knob's own keys are
// still consumed (true), while other keys return false so the window can handle them. The open
// editor keeps its text "3".
TEST_F (ExactKnobTest, AVetoLeavesTheBoxUntouchedAndConsumesTheSlidersKeys)
{
    bool allowed = true;
    slider().canInteract = [&] { return allowed; };

    typeInBox ("3");
    allowed = false;
    localGestures = 0;

    slider().mouseDown (sliderHand->press ({60, 60}));
    slider().mouseWheelMove (sliderHand->wheelEvent(), wheelNotch (0.1f));
    EXPECT_TRUE (slider().keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_FALSE (slider().keyPressed (key ('s'))); // not the knob's key: left to the window's shortcuts
    release();

    EXPECT_TRUE (box().isEditing());
    EXPECT_EQ (box().getEditor().getText(), "3");
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (localGestures, 0);

    // The veto is asked again after the coupling ran.
    int asked = 0;
    // Answers true only on the first call. prepare asks once, runs the coupling that closes the
    // editor, and asks again, getting false. So it returns false with the editor closed and asked
    // equal to 2.
    slider().canInteract = [&] { return ++asked == 1; };
    EXPECT_FALSE (slider().prepare());
    EXPECT_EQ (asked, 2);
    EXPECT_FALSE (box().isEditing()); // the coupling ran between the two answers
}

// With the knob disabled, presses, wheel steps and keys on both parts reach nothing. The key
// presses report false.
TEST_F (ExactKnobTest, ADisabledKnobIgnoresPressesStepsAndKeys)
{
    knob->setEnabled (false);
    pressAndDrag (30.0f);
    release();
    slider().mouseWheelMove (sliderHand->wheelEvent(), wheelNotch (0.1f));
    EXPECT_FALSE (slider().keyPressed (key (juce::KeyPress::upKey)));
    box().mouseDown (boxHand->press ({50, 11}));
    box().mouseWheelMove (boxHand->wheelEvent(), wheelNotch (0.1f));
    EXPECT_FALSE (box().keyPressed (key (juce::KeyPress::upKey)));

    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FALSE (box().isEditing());
}

// Typing "-3.456 dB" and pressing return commits one BVE gesture that lands on -3.5. Typing the
// value it already has, "-3.5", adds no events, so the trace stays BVE.
TEST_F (ExactKnobTest, TypedValuesAreOneGestureAndUnchangedOnesNone)
{
    typeInBox ("-3.456 dB");
    box().getEditor().keyPressed (key (juce::KeyPress::returnKey));
    runMessageLoopFor (10);
    EXPECT_NEAR (trim(), -3.5f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVE");
    EXPECT_EQ (localGestures, 1);

    typeInBox ("-3.5");
    box().getEditor().keyPressed (key (juce::KeyPress::returnKey));
    runMessageLoopFor (10);
    EXPECT_EQ (recorder.kinds(), "BVE");
}
} // namespace
