// The feel slider as a host sees it: drags, detents, reset clicks, and wheel
// and key steps held in one gesture.

#include "loomkit/ui/FeelSlider.h"
#include "ui/widgets/KnobFeels.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

using namespace tarn::test;
using Kind = HostEvent::Kind;
using loomkit::ui::FeelSlider;

namespace
{

/** A feel slider bound to one of the plug-in's parameters the way the knob binds it,
    but dragged in absolute mode (one pixel = 1/250 of the range) so that drags are
    exact to the pixel. */
class FeelSliderTest : public ::testing::Test
{
protected:
    // Builds a new slider for the given parameter. Velocity mode is turned off and there is no
    // text box, so a drag moves by pixel distance across the full 100 by 100 bounds. The feel is
    // set before the attachment ties the slider to the host's parameter. The hand is made last
    // because it wraps the slider that now exists.
    void bind (const char* id, const loomkit::ui::FeelSpec& feel)
    {
        parameterID = id;
        slider = std::make_unique<FeelSlider>();
        slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider->setVelocityBasedMode (false);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider->setBounds (0, 0, 100, 100);
        slider->setFeel (feel);
        // Through the attachment, slider values and begin and end gestures reach the host, which
        // is where the recorder sees them.
        attachment = std::make_unique<juce::SliderParameterAttachment> (host.parameter (id), *slider);
        hand = std::make_unique<MouseHand> (*slider);
    }

    // The attachment is reset before the slider because it still refers to the slider it was made
    // with.
    void TearDown() override
    {
        attachment.reset();
        slider.reset();
    }

    // Reads the parameter's real value from the host, such as decibels for trim, rather than the
    // slider's position.
    float value() { return host.realValue (parameterID); }

    // All three events share y = 50, so only horizontal motion counts. A dx of 0 gives a click
    // with no motion, which is the shape of a reset click.
    void pressDragRelease (float dx, juce::ModifierKeys keys = {})
    {
        slider->mouseDown (hand->press ({50, 50}, keys));
        slider->mouseDrag (hand->drag ({50 + dx, 50}, keys));
        slider->mouseUp (hand->release ({50 + dx, 50}, keys));
    }

    // In these tests a delta of 0.1 is one step: 0.5 dB on trim, or 5 percent on comp.
    void wheel (float delta, juce::ModifierKeys keys = {})
    {
        slider->mouseWheelMove (hand->wheelEvent (keys), wheelNotch (delta));
    }

    // Declared first so it is destroyed last, after the recorder, attachment and slider that refer
    // to it.
    ParameterHost host;
    HostRecorder recorder{host};
    // Stays null until bind is called.
    const char* parameterID = nullptr;
    std::unique_ptr<FeelSlider> slider;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    std::unique_ptr<MouseHand> hand;
};

TEST_F (FeelSliderTest, CoarseDragsSnapToDetentsAndFineDragsPassThem)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));
    host.setRealValue (tarn::id::trim, 0.3f);

    // A press at 0.3 dB already reads 0 dB: it lies inside the 0.35 dB centre zone.
    slider->mouseDown (hand->press ({50, 50}));
    // The snap already happens at the press, before any motion, so the host receives 0 dB at that
    // point.
    EXPECT_NEAR (value(), 0.0f, kValueTolerance);
    slider->mouseDrag (hand->drag ({50, 50}));
    EXPECT_NEAR (value(), 0.0f, kValueTolerance);

    // One pixel is 0.096 dB: 0.396 dB has left the centre zone and no whole dB is near.
    slider->mouseDrag (hand->drag ({51, 50}));
    // The expected 0.4 stands for 0.396 within kValueTolerance.
    EXPECT_NEAR (value(), 0.4f, kValueTolerance);
    slider->mouseUp (hand->release ({51, 50}));

    // The same start with the fine modifier keeps 0.3 dB: fine drags pass through detents.
    host.setRealValue (tarn::id::trim, 0.3f);
    slider->mouseDown (hand->press ({50, 50}, shift));
    // Fine mode is decided at the press and cleared at the release, as the check after mouseUp
    // shows.
    EXPECT_TRUE (slider->isFineDragActive());
    EXPECT_NEAR (value(), 0.3f, kValueTolerance);
    slider->mouseUp (hand->release ({50, 50}, shift));
    EXPECT_FALSE (slider->isFineDragActive());
}

TEST_F (FeelSliderTest, FineDragsMoveTenTimesSlowerAndSwitchSeamlessly)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));
    host.setRealValue (tarn::id::trim, -6.0f);
    recorder.clear();

    slider->mouseDown (hand->press ({50, 50}));
    slider->mouseDrag (hand->drag ({70, 50}, shift)); // 20 px fine = 2 px: -6 + 0.192 = -5.808
    EXPECT_NEAR (value(), -5.8f, kValueTolerance);
    slider->mouseDrag (hand->drag ({75, 50})); // 5 px coarse more: -5.808 + 0.48 = -5.328
    EXPECT_NEAR (value(), -5.3f, kValueTolerance);
    slider->mouseUp (hand->release ({75, 50}));

    // There is exactly one begin and one end, so switching between fine and coarse in the middle
    // of a drag does not restart the host gesture.
    EXPECT_EQ (recorder.kinds().front(), 'B');
    EXPECT_EQ (recorder.kinds().back(), 'E');
    EXPECT_EQ (recorder.count (Kind::begin), 1);
    EXPECT_EQ (recorder.count (Kind::end), 1);
}

// keyFlags holds raw juce::ModifierKeys flags. resets says whether a click with no motion should
// return trim from 5 dB to 0 dB.
struct ResetCase
{
    const char* name;
    int keyFlags;
    bool resets;
};

// Lets gtest name a failing case by its name field instead of dumping its bytes.
void PrintTo (const ResetCase& c, std::ostream* os)
{
    *os << c.name;
}

class FeelSliderReset : public FeelSliderTest, public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P (FeelSliderReset, OnlyTheExactResetModifierOrOptionResets)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));
    host.setRealValue (tarn::id::trim, 5.0f);
    recorder.clear();

    // Because dx is 0, only the modifier can change the value.
    pressDragRelease (0.0f, juce::ModifierKeys (GetParam().keyFlags));

    if (GetParam().resets)
    {
        EXPECT_NEAR (value(), 0.0f, kValueTolerance);
        EXPECT_EQ (recorder.kinds(), "BVE"); // one complete gesture for the reset
    }
    else
    {
        EXPECT_NEAR (value(), 5.0f, kValueTolerance);
        EXPECT_EQ (recorder.kinds(), "BE"); // a press without motion changes nothing
    }
}

// The name generator turns each case's name into the test suffix, for example .../commandShift.
// Adding shift to command stops the reset. Option resets through the slider even though
// hostModifiersFor(false) does not make it the reset modifier.
INSTANTIATE_TEST_SUITE_P (Cases, FeelSliderReset,
                          ::testing::Values (ResetCase{"command", juce::ModifierKeys::commandModifier, true},
                                             ResetCase{"option", juce::ModifierKeys::altModifier, true},
                                             ResetCase{"commandShift",
                                                       juce::ModifierKeys::commandModifier |
                                                           juce::ModifierKeys::shiftModifier,
                                                       false},
                                             ResetCase{"plain", 0, false}),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (FeelSliderTest, DraggingOnAfterAResetClickChangesNothing)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));
    host.setRealValue (tarn::id::trim, 3.0f);
    pressDragRelease (10.0f); // leaves the base slider's drag state behind
    recorder.clear();

    slider->mouseDown (hand->press ({50, 50}, command));
    // A 30 px drag with command still held after the reset press sends no second value; only one V
    // is recorded.
    slider->mouseDrag (hand->drag ({80, 50}, command));
    slider->mouseUp (hand->release ({80, 50}, command));

    EXPECT_NEAR (value(), 0.0f, kValueTolerance);
    EXPECT_EQ (recorder.kinds(), "BVE");
}

// The percent grid has a step of 5 and a fine step of 1. From 37, one step down lands on the grid
// point 35, the next on 30, and a fine step up gives 31.
TEST_F (FeelSliderTest, WheelStepsFollowTheGrid)
{
    bind (tarn::id::comp, tarn::widgets::percentFeel (0.0));
    host.setRealValue (tarn::id::comp, 37.0f);

    wheel (-0.1f);
    EXPECT_NEAR (value(), 35.0f, kValueTolerance);
    wheel (-0.1f);
    EXPECT_NEAR (value(), 30.0f, kValueTolerance);
    wheel (0.1f, shift);
    EXPECT_NEAR (value(), 31.0f, kValueTolerance);
}

TEST_F (FeelSliderTest, TenQuickWheelStepsAreOneGestureThatEndsAfterTheHold)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));
    juce::uint32 lastStepStart = 0;

    for (int i = 0; i < 10; ++i)
    {
        // The time is taken just before the last step, so expectEndAfterHold measures the hold
        // from the final step.
        lastStepStart = juce::Time::getMillisecondCounter();
        wheel (0.1f);
    }

    EXPECT_NEAR (value(), 5.0f, kValueTolerance);
    // Ten values share one begin, and no end is sent while steps keep arriving.
    EXPECT_EQ (recorder.kinds(), "BVVVVVVVVVV");
    EXPECT_TRUE (slider->isHoldingStepGesture());

    // The end is delivered through the message loop, so the loop must run. ASSERT stops the test
    // if the end never comes within 2000 ms.
    ASSERT_TRUE (runLoopUntil ([this] { return recorder.hasEnded(); }, 2000));
    EXPECT_EQ (recorder.kinds(), "BVVVVVVVVVVE");

    expectEndAfterHold (recorder, lastStepStart);
    EXPECT_FALSE (slider->isHoldingStepGesture());
}

TEST_F (FeelSliderTest, ArrowKeysStepInOneGestureAndLeaveModifiedKeysToTheSlider)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));

    // Five up steps give 2.5 dB. The shift-left fine step below then takes it down 0.1 to 2.4.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (slider->keyPressed (key (juce::KeyPress::upKey)));

    EXPECT_TRUE (slider->keyPressed (key (juce::KeyPress::leftKey, shift)));
    EXPECT_NEAR (value(), 2.4f, kValueTolerance);

    // Command- and Option-arrows are not steps: the base slider does not take them either.
    EXPECT_FALSE (slider->keyPressed (key (juce::KeyPress::upKey, command)));
    EXPECT_FALSE (slider->keyPressed (key (juce::KeyPress::downKey, option)));
    EXPECT_NEAR (value(), 2.4f, kValueTolerance);

    ASSERT_TRUE (runLoopUntil ([this] { return recorder.hasEnded(); }, 2000));
    // Six values arrive in one gesture: five up steps and the fine step. The modified keys add
    // nothing.
    EXPECT_EQ (recorder.kinds(), "BVVVVVVE");
}

TEST_F (FeelSliderTest, APressDuringAWheelGestureEndsItBeforeTheDragBegins)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));

    wheel (0.1f);
    wheel (0.1f);
    slider->mouseDown (hand->press ({50, 50}));
    EXPECT_FALSE (slider->isHoldingStepGesture());
    slider->mouseDrag (hand->drag ({60, 50}));
    slider->mouseUp (hand->release ({60, 50}));

    // The press ends the wheel gesture first, so the drag opens a gesture of its own rather than
    // joining the open one.
    EXPECT_EQ (recorder.kinds(), "BVVEBVE");
    // The loop runs long enough for an end still pending from the wheel gesture to fire, if one
    // were pending.
    runMessageLoopFor (600);
    EXPECT_EQ (recorder.count (Kind::end), 2); // the closed wheel gesture does not end twice
}

TEST_F (FeelSliderTest, DisabledSliderIgnoresPressesStepsAndKeys)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));
    host.setRealValue (tarn::id::trim, 1.0f);
    recorder.clear();
    slider->setEnabled (false);

    pressDragRelease (20.0f);
    pressDragRelease (0.0f, command);
    wheel (0.1f);
    // Calling the stepping entry point directly is refused as well, not only the input handlers.
    slider->applyGridSteps (3, false);
    EXPECT_FALSE (slider->keyPressed (key (juce::KeyPress::upKey)));

    // Not even an empty begin and end pair is sent.
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_NEAR (value(), 1.0f, kValueTolerance);
}

TEST_F (FeelSliderTest, TheSameWheelEventDeliveredTwiceCountsOnce)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));
    // The same event object, with the same fields, is passed in both times.
    const auto event = hand->wheelEvent();

    slider->mouseWheelMove (event, wheelNotch (0.1f));
    slider->mouseWheelMove (event, wheelNotch (0.1f));
    // A single 0.5 dB step shows that the second delivery was dropped.
    EXPECT_NEAR (value(), 0.5f, kValueTolerance);
}

TEST_F (FeelSliderTest, AWheelWhileAButtonIsDownDoesNothing)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));
    // A drag event carries a held button, and no gesture opens for it.
    slider->mouseWheelMove (hand->drag ({5, 5}), wheelNotch (0.1f));
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (FeelSliderTest, ASlowTrackpadScrollKeepsTheGestureOpen)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));

    // 0.06 is enough for one step, which opens the gesture.
    slider->mouseWheelMove (hand->wheelEvent(), trackpad (0.06f));
    EXPECT_EQ (recorder.kinds(), "BV");

    // Fractions of a step arrive every 150 ms for 0.6 s: no new step, but the gesture stays open.
    for (int i = 0; i < 4; ++i)
    {
        runMessageLoopFor (150);
        // Each small scroll is too little for a step, but it keeps the gesture open across four
        // 150 ms gaps.
        slider->mouseWheelMove (hand->wheelEvent(), trackpad (0.001f));
    }

    EXPECT_EQ (recorder.kinds(), "BV");
    // Once the scrolling stops, the held gesture still ends.
    ASSERT_TRUE (runLoopUntil ([this] { return recorder.hasEnded(); }, 2000));
}

TEST_F (FeelSliderTest, DestroyingTheSliderEndsItsHeldGesture)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));

    // Counts the drag start and end callbacks that the slider fires for its held wheel gesture.
    struct DragCounter final : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override {}
        void sliderDragStarted (juce::Slider*) override { ++starts; }
        void sliderDragEnded (juce::Slider*) override { ++ends; }
        int starts = 0, ends = 0;
    } counter;

    slider->addListener (&counter);
    wheel (0.1f);
    EXPECT_EQ (counter.starts, 1);
    EXPECT_EQ (counter.ends, 0);

    // The order is the same as in TearDown. Destroying the slider while it holds the wheel gesture
    // fires the drag-ended callback.
    attachment.reset();
    slider.reset();
    EXPECT_EQ (counter.ends, 1);
}

TEST_F (FeelSliderTest, APopupClickEndsTheHeldGestureAndEditsNothing)
{
    bind (tarn::id::trim, tarn::widgets::decibelFeel (0.0));
    wheel (0.1f);
    const auto before = value();
    // A right press counts as a popup click: it closes the wheel gesture and changes no value.
    slider->mouseDown (hand->rightPress ({50, 50}));
    slider->mouseUp (hand->release ({50, 50}));

    EXPECT_EQ (recorder.kinds().substr (0, 3), "BVE");
    // Begins and ends stay paired even if the popup click leads to further events.
    EXPECT_EQ (recorder.count (Kind::begin), recorder.count (Kind::end));
    EXPECT_NEAR (value(), before, kValueTolerance);
}
} // namespace
