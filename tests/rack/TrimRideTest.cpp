// Riding a Channel's trim from the Bus window, seen from the Channel's host:
// drags, Alt+wheel nudges, typed values and the reset are gestures that begin
// once and end once, whatever happens to the Channel or the rack meanwhile.

#include "RackTestSupport.h"

#include "loomkit/ui/GestureTiming.h"
#include "loomkit/ui/ParseNumberWithSuffix.h"

#include <cmath>

using namespace tarn::test;

namespace
{
/** The trim parameter keeps 0.1 dB steps; what the host is sent is exact. */
constexpr float kSentTolerance = 1e-4f;

// Each test starts with KICK as lane 0 and SNARE as lane 1 in the Bus's Tracks rack, with one trim
// recorder per Channel.
class TrimRideTest : public RackFixture
{
public:
    void SetUp() override
    {
        RackFixture::SetUp();
        addChannel ("KICK");
        addChannel ("SNARE");
        makeTracks();
    }

    // KICK was added first, so its recorder is `hosts[0]`.
    TrimRecorder& kick() { return *hosts[0]; }

    /** Presses on lane 0's thumb and drags it by dx in one-pixel steps. */
    void dragBy (float dx, juce::ModifierKeys mods = {})
    {
        // The drag starts on lane 0's thumb at the trim it shows now.
        const auto start = thumb (0);
        rack->mouseDown (hand->press (start, mods));
        // The whole pixel count of `dx`, with the fraction dropped, is walked one pixel at a time
        // in `dx`'s direction. A `dx` of 0 gives a press with no drag.
        const auto steps = (int) std::abs (dx);
        // The loop stops once the rack is gone or has ended the drag, since some tests reset the
        // rack or lose the Channel from inside a host callback.
        for (int i = 1; i <= steps && rack != nullptr && rack->isDragging(); ++i)
            rack->mouseDrag (hand->drag (start.translated (std::copysign ((float) i, dx), 0.0f), mods));
    }

    void release()
    {
        rack->mouseUp (
            hand->release (thumb (0), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    }

    // The full fader length stands for 24 dB, so one coarse pixel is 24 / L dB.
    float faderLength() const { return row (0).faderEnd - row (0).faderStart; }
};
} // namespace

TEST_F (TrimRideTest, ADragIsOneGestureFromPressToRelease)
{
    // The press sends the begin and each of the ten pixels sends one value, but the end waits for
    // the release.
    dragBy (10.0f);
    EXPECT_EQ (kick().kinds(), "B" + std::string (10, 'V'));
    release();
    EXPECT_EQ (kick().kinds(), "B" + std::string (10, 'V') + "E");
    EXPECT_EQ (hosts[1]->kinds(), "");
    EXPECT_FALSE (rack->isDragging());
}

TEST_F (TrimRideTest, TheWholeFaderIs24DbAndOneTenthOfThatWhenFine)
{
    struct Case
    {
        juce::ModifierKeys mods;
        float expected;
    };

    // From -12 dB, a coarse drag over the full length reaches +12. With Shift it moves a tenth as
    // far, 2.4 dB, ending at -9.6.
    for (const auto& c : {Case{{}, 12.0f}, Case{shift, -12.0f + 2.4f}})
    {
        setTrim (*channels[0], -12.0f);
        rack->update();
        kick().clear();

        dragBy (faderLength(), c.mods);
        release();

        ASSERT_FALSE (kick().values().empty());
        EXPECT_NEAR (kick().values().back(), c.expected, 1e-3f);
        EXPECT_EQ (kick().count ('B'), 1);
        EXPECT_EQ (kick().count ('E'), 1);
    }
}

TEST_F (TrimRideTest, CoarseDragsSnapToWholeDecibelsAndZeroButFineDragsPassThrough)
{
    // Returns true only if some value landed on the detent within the send tolerance and no value
    // sat inside the zone without landing on it.
    auto snapsNear = [] (const std::vector<float>& values, float detent, float zone)
    {
        auto landed = false;
        for (const auto v : values)
        {
            if (std::abs (v - detent) <= zone && std::abs (v - detent) > kSentTolerance)
                return false; // a value inside the zone that did not land
            landed = landed || std::abs (v - detent) <= kSentTolerance;
        }
        return landed;
    };

    // Coarse: -2 dB to +2 dB in one-pixel steps of 24/L dB.
    setTrim (*channels[0], -2.0f);
    rack->update();
    kick().clear();
    // Covering 4 dB at 24 / L dB per pixel takes 4L / 24 pixels. For a 240 px fader that is 40,
    // and one pixel more makes sure +2 dB is passed.
    dragBy (4.0f / (24.0f / faderLength()) + 1.0f);
    release();
    const auto coarse = kick().values();
    EXPECT_TRUE (snapsNear (coarse, 1.0f, 0.15f));
    EXPECT_TRUE (snapsNear (coarse, -1.0f, 0.15f));
    // The zone around zero is wider (0.35) than the zones around whole decibels (0.15), as in the
    // detent table.
    EXPECT_TRUE (snapsNear (coarse, 0.0f, 0.35f));

    // Fine: 0.5 dB to 1.5 dB in steps of a tenth of that; some land near 1 dB, none on it.
    setTrim (*channels[0], 0.5f);
    rack->update();
    kick().clear();
    // A fine drag moves 2.4 / L dB per pixel, so 1 dB takes L / 2.4 pixels. For a 240 px fader
    // that is 100 steps of 0.01 dB.
    dragBy (1.0f / (2.4f / faderLength()), shift);
    release();
    const auto fine = kick().values();
    ASSERT_GT (fine.size(), 10u);
    EXPECT_FALSE (snapsNear (fine, 1.0f, 0.15f));
    EXPECT_GT (fine.back(), 1.3f);
}

TEST_F (TrimRideTest, AChannelLostMidDragGetsExactlyOneEnd)
{
    struct Case
    {
        const char* what;
        std::function<void (TrimRideTest&)> lose;
    };

    const Case cases[] = {
        {"destroyed", [] (TrimRideTest& t) { t.destroyChannel (0); }},
        {"moved to group 4", [] (TrimRideTest& t) { t.channels[0]->setGroup (3); }},
        {"switched to Bus", [] (TrimRideTest& t) { t.channels[0]->setMode (Role::Bus); }},
        {"its own knob grabbed", [] (TrimRideTest& t) { t.channels[0]->getMembership().cancelRemoteTrim(); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case rebuilds the fixture from a fresh registry, so no events, memberships or drag
        // carry over from the case before.
        TearDown();
        registry = std::make_unique<tarn::group::GroupRegistry>();
        SetUp();

        dragBy (5.0f);
        c.lose (*this);
        // The end arrives at the moment the Channel is lost, before any further mouse event or
        // update.
        EXPECT_EQ (kick().kinds(), "BVVVVVE");

        // The hand keeps moving before the next frame, then after it.
        rack->mouseDrag (hand->drag (thumb (0).translated (12.0f, 0.0f)));
        EXPECT_FALSE (rack->isDragging());
        rack->update();
        rack->mouseDrag (hand->drag (thumb (0).translated (20.0f, 0.0f)));
        release();

        // The later drags and the release add no second end and no more values, and SNARE hears
        // nothing.
        EXPECT_EQ (kick().kinds(), "BVVVVVE");
        EXPECT_EQ (hosts[1]->kinds(), "");
    }
}

TEST_F (TrimRideTest, AltWheelStepsHalfADecibelPerNotchAndATenthWithShift)
{
    struct Case
    {
        juce::ModifierKeys mods;
        float step;
    };

    for (const auto& c : {Case{alt, 0.5f}, Case{alt.withFlags (juce::ModifierKeys::shiftModifier), 0.1f}})
    {
        setTrim (*channels[0], 0.0f);
        rack->update();
        kick().clear();

        // The first two notches, over the fader and over the value box, step up. The third, with a
        // negative delta, steps back. With a 0.5 step the values are 0.5, 1.0, 0.5.
        wheel (row (0).faderArea.getCentre(), c.mods, 0.1f);
        wheel (row (0).valueBox.getCentre(), c.mods, 0.1f);
        wheel (row (0).valueBox.getCentre(), c.mods, -0.1f);

        const std::vector<float> expected{c.step, 2.0f * c.step, c.step};
        ASSERT_EQ (kick().values().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (kick().values()[i], expected[i], kSentTolerance);

        // Leaving the rack closes the nudge gesture at once, without waiting for its hold to run
        // out.
        rack->mouseExit (hand->event ({0.0f, 0.0f}, {}));
        EXPECT_EQ (kick().kinds(), "BVVVE");
    }
}

TEST_F (TrimRideTest, TenQuickNotchesAreOneGestureThatEnds400MsAfterTheLast)
{
    juce::uint32 lastNotch = 0;

    for (int i = 0; i < 10; ++i)
    {
        lastNotch = juce::Time::getMillisecondCounter();
        // Notches 30 ms apart stay inside one gesture. Ten notches of 0.5 dB from 0 reach 5 dB.
        wheel (row (0).faderArea.getCentre(), alt);
        runMessageLoopFor (30);
    }

    EXPECT_EQ (kick().kinds(), "B" + std::string (10, 'V'));
    EXPECT_NEAR (kick().values().back(), 5.0f, kSentTolerance);

    // The end is sent later from a timer, so the message loop runs for up to 2000 ms waiting for
    // it.
    ASSERT_TRUE (runLoopUntil ([this] { return kick().count ('E') > 0; }, 2000));
    EXPECT_EQ (kick().kinds(), "B" + std::string (10, 'V') + "E");

    // The hold is measured from the last notch. It must last at least `kGestureHoldMs` and at most
    // one poll interval plus scheduling slack longer.
    const auto held = kick().events.back().timeMs - lastNotch;
    EXPECT_GE (held, loomkit::ui::kGestureHoldMs);
    EXPECT_LE (held,
               loomkit::ui::kGestureHoldMs + (juce::uint32) loomkit::ui::kGesturePollMs + kSchedulingSlackMs);
}

TEST_F (TrimRideTest, AWheelWithoutAltOverTheRackScrollsAndTouchesNoTrim)
{
    wheel (row (0).faderArea.getCentre(), {}, -0.5f);
    EXPECT_EQ (kick().kinds(), "");
}

TEST_F (TrimRideTest, TypedTrimsAreOneCompleteGestureEach)
{
    // Each text is read with an optional dB suffix in any case and with spaces around it. The
    // expected value comes from the same parser.
    for (const auto* text : {"6dB", "6 dB", "6", " -3.5 db "})
    {
        SCOPED_TRACE (text);
        setTrim (*channels[0], 0.0f);
        rack->update();
        kick().clear();

        click (row (0).valueBox.getCentre());
        auto& editor = rack->getTrimEditor();
        ASSERT_TRUE (editor.isVisible());
        // The editor opens with the current trim in the two-decimal trim format.
        EXPECT_EQ (editor.getText(), "0.00");

        typeAndPress (editor, text, juce::KeyPress::returnKey);

        const auto expected = *loomkit::ui::parseNumberWithSuffix (text, "dB");
        EXPECT_EQ (kick().kinds(), "BVE");
        EXPECT_NEAR (kick().values().front(), expected, kSentTolerance);
        EXPECT_NEAR (trimOf (*channels[0]), expected, 1e-3f);
        EXPECT_FALSE (editor.isVisible());
    }
}

TEST_F (TrimRideTest, ARefusedTrimKeepsTheEditorOpenWithItsErrorUntilEdited)
{
    click (row (0).valueBox.getCentre());
    auto& editor = rack->getTrimEditor();

    // 13 and -12.5 lie outside -12..+12, "abc" is not a number, and empty text is refused too.
    for (const auto* text : {"13", "abc", "-12.5", ""})
    {
        SCOPED_TRACE (text);
        typeAndPress (editor, text, juce::KeyPress::returnKey);

        EXPECT_TRUE (editor.isVisible());
        EXPECT_EQ (editor.getTooltip(), LaneRack::invalidTrimText);
        EXPECT_EQ (editor.getTooltip(), "Invalid trim. Enter a number from -12 to +12 dB; Escape cancels.");
        EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), LaneRack::trimErrorColour);
        // The rack keeps the refused text as its error text.
        EXPECT_EQ (rack->getErrorText(), text);
    }

    // A press elsewhere is swallowed while the text stands refused.
    rack->mouseDown (hand->press (row (1).faderArea.getCentre()));
    EXPECT_FALSE (rack->isDragging());
    EXPECT_TRUE (editor.isVisible());

    // Editing the text clears the error; Escape closes without a gesture.
    editor.setText ("12", true);
    runMessageLoopFor (20);
    EXPECT_EQ (editor.getTooltip(), "Channel trim: -12 to +12 dB. Enter commits; Escape cancels.");
    EXPECT_TRUE (rack->getErrorText().isEmpty());

    typeAndPress (editor, "12", juce::KeyPress::escapeKey);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (kick().kinds(), "");
    // Escape closes the editor without sending a gesture, so the trim stays at 0.
    EXPECT_EQ (trimOf (*channels[0]), 0.0f);
}

TEST_F (TrimRideTest, ConfirmingTheShownTrimSendsNothing)
{
    setTrim (*channels[0], -4.5f);
    rack->update();
    kick().clear();

    click (row (0).valueBox.getCentre());
    auto& editor = rack->getTrimEditor();
    ASSERT_EQ (editor.getText(), "-4.50");

    // Text equal to what the editor showed is not sent, so the host sees no gesture.
    typeAndPress (editor, "-4.50", juce::KeyPress::returnKey);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (kick().kinds(), "");
}

TEST_F (TrimRideTest, ADoubleClickOnTheFaderResetsToZeroInOneGesture)
{
    setTrim (*channels[0], 5.0f);
    rack->update();
    kick().clear();

    doubleClick (thumb (0));

    // The first click of the two holds an empty press, as any fader does.
    EXPECT_EQ (kick().kinds(), "BEBVE");
    EXPECT_NEAR (kick().values().back(), 0.0f, kSentTolerance);
    EXPECT_EQ (trimOf (*channels[0]), 0.0f);
}

TEST_F (TrimRideTest, ArrowKeysNudgeTheFocusedLaneInOneGesture)
{
    rack->keyPressed (key (juce::KeyPress::downKey));
    ASSERT_EQ (rack->getFocusIndex(), 0);

    // Each arrow is one step: +0.5 twice, then -0.1 for the fine left, giving 0.9. All three share
    // one begin, and the end comes later from the timer.
    rack->keyPressed (key (juce::KeyPress::rightKey));
    rack->keyPressed (key (juce::KeyPress::rightKey));
    rack->keyPressed (key (juce::KeyPress::leftKey, shift));
    EXPECT_EQ (kick().kinds(), "BVVV");
    EXPECT_NEAR (kick().values().back(), 0.9f, kSentTolerance);

    ASSERT_TRUE (runLoopUntil ([this] { return kick().count ('E') > 0; }, 2000));
    EXPECT_EQ (kick().kinds(), "BVVVE");
}

//==============================================================================
TEST_F (TrimRideTest, DestroyingTheRackMidDragEndsTheGesture)
{
    dragBy (3.0f);
    // Destroying the rack while dragging sends the end for the open gesture.
    rack.reset();
    EXPECT_EQ (kick().kinds(), "BVVVE");
}

TEST_F (TrimRideTest, AHostThatClosesTheWindowInsideAGestureCallLeavesNoGestureOpen)
{
    struct Case
    {
        const char* what;
        char closeOn;
        std::function<void (TrimRideTest&)> act;
        std::string expected;
    };

    // Each case closes the rack from inside the host call for one event kind. A bare press closes
    // on its begin and still gets an end. A typed value closed on its begin sends no value.
    const Case cases[] = {
        {"press", 'B', [] (TrimRideTest& t) { t.dragBy (0.0f); }, "BE"},
        {"drag", 'V', [] (TrimRideTest& t) { t.dragBy (4.0f); }, "BVE"},
        {"nudge", 'V', [] (TrimRideTest& t) { t.wheel (t.row (0).faderArea.getCentre(), alt); }, "BVE"},
        {"typed", 'B',
         [] (TrimRideTest& t)
         {
             t.click (t.row (0).valueBox.getCentre());
             t.typeAndPress (t.rack->getTrimEditor(), "3", juce::KeyPress::returnKey);
         },
         "BE"},
        {"reset", 'V',
         [] (TrimRideTest& t) { t.rack->mouseDoubleClick (t.hand->press (t.thumb (0), {}, 2)); }, "BVE"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        registry = std::make_unique<tarn::group::GroupRegistry>();
        SetUp();

        // The callback runs inside the host call, right after the event is recorded, and destroys
        // the rack there.
        kick().onEvent = [this, closeOn = c.closeOn] (const TrimRecorder::Event& e)
        {
            if (e.kind == closeOn)
                rack.reset();
        };

        c.act (*this);
        EXPECT_EQ (rack, nullptr);
        EXPECT_EQ (kick().kinds(), c.expected);
        // The callback is cleared so the next case's teardown cannot trigger it.
        kick().onEvent = nullptr;
    }
}

TEST_F (TrimRideTest, ADragFollowsItsChannelWhenTheLanesAreRebuilt)
{
    dragBy (3.0f);

    // A Channel with an earlier lane order joins: KICK moves down a lane.
    auto& first = addChannel ("FIRST");
    // An order of -1 sorts FIRST ahead of KICK, so KICK's lane moves from 0 to 1 while the drag is
    // still held.
    first.getMembership().restoreOrder (-1);
    rack->update();
    ASSERT_EQ (rack->getLanes()[1].name, "KICK");
    ASSERT_TRUE (rack->isDragging());

    const auto x = thumb (1).x;
    // The drag continues from KICK's new lane: one more value after the three from before, then
    // one end, and FIRST's recorder (`hosts[2]`) sees nothing.
    rack->mouseDrag (hand->drag ({x + 30.0f, thumb (1).y}));
    rack->mouseUp (hand->release ({x + 30.0f, thumb (1).y}));

    EXPECT_EQ (kick().kinds(), "BVVVVE");
    EXPECT_EQ (hosts[2]->kinds(), "");
}

TEST_F (TrimRideTest, EditorsCloseWhenTheirChannelLeaves)
{
    click (row (0).valueBox.getCentre());
    ASSERT_TRUE (rack->getTrimEditor().isVisible());
    // Moving KICK out of the Bus's group drops its lane, and its open trim editor closes on the
    // next update.
    channels[0]->setGroup (5);
    rack->update();
    EXPECT_FALSE (rack->getTrimEditor().isVisible());

    rack->beginRename (0); // SNARE is lane 0 now
    ASSERT_TRUE (rack->getRenameEditor().isVisible());
    destroyChannel (1);
    rack->update();
    EXPECT_FALSE (rack->getRenameEditor().isVisible());
    EXPECT_TRUE (rack->getLanes().empty());
}

TEST_F (TrimRideTest, ADisabledRackTakesNoInput)
{
    juce::Component parent;
    parent.addAndMakeVisible (*rack);
    // Disabling the parent disables the rack, so the drag, the Alt-wheel, the double-click and the
    // key below must all send nothing.
    parent.setEnabled (false);

    dragBy (5.0f);
    wheel (row (0).faderArea.getCentre(), alt);
    rack->mouseDoubleClick (hand->press (thumb (0), {}, 2));
    EXPECT_FALSE (rack->keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (kick().kinds(), "");
    parent.removeChildComponent (rack.get());
}
