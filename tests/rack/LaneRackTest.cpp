// The lanes a rack shows (order, names, self, live state), its scale and
// scroll, its trim feel, and the Tracks rack's rename, solo and keyboard.

#include "RackTestSupport.h"

#include "loomkit/Palette.h"
#include "loomkit/ui/Detent.h"
#include "ui/LaneRackText.h"
#include "uikit/UiTestSupport.h"
#include "tests/support/ProcessorSupport.h"

using namespace tarn::test;

namespace
{
using LaneRackTest = RackFixture;

std::vector<juce::String> namesOf (const LaneRack& rack)
{
    std::vector<juce::String> names;
    for (const auto& lane : rack.getLanes())
        names.push_back (lane.name);
    return names;
}

/** Runs a few blocks of a sine at the given peak through a processor. */
void playInto (Processor& p, float peak)
{
    constexpr int kBlock = 256;
    p.setPlayConfigDetails (2, 2, 48000.0, kBlock);
    p.prepareToPlay (48000.0, kBlock);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
                buffer.setSample (ch, i, peak * std::sin (0.05f * (float) (block * kBlock + i)));
        p.processBlock (buffer, midi);
    }
}
} // namespace

// Channels are added as A, B, C but given lane orders 5, 2 and 9, so the rack lists them by order:
// B (2), A (5), C (9).
TEST_F (LaneRackTest, LanesFollowTheLaneOrderWhateverTheSlots)
{
    auto& a = addChannel ("A");
    auto& b = addChannel ("B");
    auto& c = addChannel ("C");
    a.getMembership().restoreOrder (5);
    b.getMembership().restoreOrder (2);
    c.getMembership().restoreOrder (9);

    makeTracks();
    EXPECT_EQ (namesOf (*rack), (std::vector<juce::String>{"B", "A", "C"}));

    // Equal orders keep the slots' order.
    c.getMembership().restoreOrder (2);
    // The rack sees the changed order only on update. C now ties with B at 2, and B stays ahead
    // because its slot came first. A at 5 stays last.
    rack->update();
    EXPECT_EQ (namesOf (*rack), (std::vector<juce::String>{"B", "C", "A"}));
}

// A Channel without a label is named "CH" plus its one-based position among the lanes, here 2.
TEST_F (LaneRackTest, AnUnnamedChannelIsCalledByItsPosition)
{
    addChannel ("KICK");
    addChannel();
    makeTracks();
    EXPECT_EQ (namesOf (*rack), (std::vector<juce::String>{"KICK", "CH 2"}));

    // The label is stored on the Channel at once, but the lanes read it only on the next update.
    channels[1]->setLabel ("Snare Top");
    rack->update();
    EXPECT_EQ (namesOf (*rack), (std::vector<juce::String>{"KICK", "Snare Top"}));
    // `shownName` is the uppercase form, while `name` keeps the label as typed.
    EXPECT_EQ (rack->getLanes()[1].shownName, "SNARE TOP");
}

// The Bus starts with no lanes. Channels are then added in group 1 (IN), in group 2 (OUT) and as a
// second Bus, and only IN, which shares the Bus's group, is listed.
TEST_F (LaneRackTest, ABusSeesOnlyTheChannelsOfItsGroupAndNothingElseWhenAlone)
{
    makeTracks();
    EXPECT_TRUE (rack->getLanes().empty());

    addChannel ("IN");
    addChannel ("OUT").setGroup (2);
    auto& otherBus = addChannel ("BUS 2");
    otherBus.setMode (Role::Bus);
    rack->update();
    EXPECT_EQ (namesOf (*rack), (std::vector<juce::String>{"IN"}));
    // `isSelf` is false here because the viewer is the Bus, which never has a lane of its own.
    EXPECT_FALSE (rack->getLanes()[0].isSelf);

    // Moving the Bus to group 2 swaps its view from IN to OUT on the next update.
    bus->setGroup (2);
    rack->update();
    EXPECT_EQ (namesOf (*rack), (std::vector<juce::String>{"OUT"}));
}

TEST_F (LaneRackTest, AChannelsGroupRackShowsItselfMarkedAndTakesNoKeys)
{
    // ME is added first and views the rack, so its lane comes first and is the one marked
    // `isSelf`.
    auto& self = addChannel ("ME");
    addChannel ("YOU");
    makeRack (self, LaneRack::Orientation::GroupRack);

    ASSERT_EQ (rack->getLanes().size(), 2u);
    EXPECT_TRUE (rack->getLanes()[0].isSelf);
    EXPECT_FALSE (rack->getLanes()[1].isSelf);
    EXPECT_EQ (rack->getName(), "Group lanes");
    EXPECT_FALSE (rack->getWantsKeyboardFocus());
    EXPECT_FALSE (rack->keyPressed (key (juce::KeyPress::downKey)));

    // Presses do nothing to the trims.
    click (rack->getLaneBounds (1).getCentre());
    // `hosts[1]` records YOU's trim. An empty `kinds` string means no begin, value or end reached
    // that host after the click and the double-click on YOU's lane.
    rack->mouseDoubleClick (hand->press (rack->getLaneBounds (1).getCentre(), {}, 2));
    EXPECT_EQ (hosts[1]->kinds(), "");
}

TEST_F (LaneRackTest, LanesReadTheirChannelsLiveAndKeepTheirMetersAcrossRebuilds)
{
    auto& kick = addChannel ("KICK");
    addChannel ("SNARE");
    // The trim is set before playing, so the lane must read -3 dB straight from the Channel's
    // parameter.
    setTrim (kick, -3.0f);
    // Playing prepares KICK, so its lane is not dimmed. SNARE is never prepared and is expected to
    // be dimmed.
    playInto (kick, 0.5f);
    makeTracks();

    // Thirty update frames let the meter level and the `appear` animation settle near their
    // targets.
    for (int frame = 0; frame < 30; ++frame)
        rack->update();

    const auto& lane = rack->getLanes()[0];
    EXPECT_NEAR (lane.trimDb, -3.0f, 1e-4f);
    EXPECT_EQ (lane.trimText, "-3.00 dB");
    EXPECT_GT (lane.level, 0.8f); // a -6 dBFS peak sits at 0.9 of the -60..0 dB scale
    EXPECT_LT (lane.level, 0.95f);
    EXPECT_FALSE (lane.dimmed);
    EXPECT_TRUE (rack->getLanes()[1].dimmed); // never prepared
    EXPECT_NEAR (lane.appear, 1.0f, 0.03f);

    // The level is kept so that, after the rename forces a rebuild, the lane can be checked to
    // still show the same meter and a finished `appear`.
    const auto level = lane.level;
    channels[1]->setLabel ("SN");
    rack->update();
    EXPECT_EQ (rack->getLanes()[1].name, "SN");
    EXPECT_NEAR (rack->getLanes()[0].level, level, 0.1f);
    EXPECT_NEAR (rack->getLanes()[0].appear, 1.0f, 0.03f);
}

// With 40 lanes, 0.6 is the smallest scale. At 32 px per lane at scale 1, the content is 0.6 × 32
// × 40 = 768 px, and subtracting the 380 px the rack shows gives a maximum scroll of 388 px.
TEST_F (LaneRackTest, FortyLanesInA400PixelRackShrinkTo06AndScroll)
{
    for (int i = 0; i < 40; ++i)
        addChannel();

    makeTracks (520, 400);
    EXPECT_FLOAT_EQ (rack->getScale(), 0.6f);
    EXPECT_NEAR (rack->getMaxScroll(), 0.6f * 32.0f * 40.0f - 380.0f, 1e-3f);

    // The wheel scrolls, within the range.
    wheel ({200.0f, 200.0f}, {}, -1.0f);
    // One notch with a delta of -1 moves the scroll target down by 120 px.
    EXPECT_FLOAT_EQ (rack->getScrollTarget(), 120.0f);
    // Ten more notches would ask for 1320 px, so the target is clamped at the maximum scroll of
    // 388.
    for (int i = 0; i < 10; ++i)
        wheel ({200.0f, 200.0f}, {}, -1.0f);
    EXPECT_FLOAT_EQ (rack->getScrollTarget(), rack->getMaxScroll());

    // Selecting the last lane reveals it at once.
    rack->revealLane (0);
    rack->keyPressed (key (juce::KeyPress::upKey));
    // Forty-five downs overshoot the 40 lanes, and focus stops at 39.
    for (int i = 0; i < 45; ++i)
        rack->keyPressed (key (juce::KeyPress::downKey));
    EXPECT_EQ (rack->getFocusIndex(), 39);
    // Scroll equal to its target shows the reveal jumped instead of animating.
    EXPECT_EQ (rack->getScroll(), rack->getScrollTarget());
    const auto last = rack->getLaneBounds (39);
    // The revealed last lane sits flush with the bottom of the content area.
    EXPECT_NEAR (last.getBottom(), rack->geometry().content().getBottom(), 1e-3f);
}

TEST_F (LaneRackTest, ScaleFitsTheLanesWithinItsLimits)
{
    struct Case
    {
        LaneRack::Orientation orientation;
        int lanes, width, height;
        float scale;
    };

    // The GroupRack lays lanes across its width at 34 px each over 680 usable pixels: 20 lanes
    // give 680 / 680 = 1.0, while 40 would need 0.5 and clamp up to 0.6. One lane is capped at 1.6
    // here and at 2.0 in Tracks, and no lanes give 1.0.
    const Case cases[] = {
        {LaneRack::Orientation::Tracks, 0, 520, 300, 1.0f},
        {LaneRack::Orientation::Tracks, 1, 520, 300, 2.0f},
        {LaneRack::Orientation::Tracks, 8, 520, 276, 1.0f},
        {LaneRack::Orientation::GroupRack, 1, 520, 300, 1.6f},
        {LaneRack::Orientation::GroupRack, 20, 700, 200, 680.0f / (34.0f * 20.0f)},
        {LaneRack::Orientation::GroupRack, 40, 700, 200, 0.6f},
    };

    for (const auto& c : cases)
    {
        // The geometry is built directly from orientation and size, with no rack or channels
        // behind it.
        const tarn::rack::LaneGeometry geometry (c.orientation, {c.width, c.height});
        EXPECT_FLOAT_EQ (geometry.scaleFor (c.lanes), c.scale);
    }
}

TEST_F (LaneRackTest, TheTrimFeelHasDetentsAtWholeDecibelsAndAWiderOneAtZero)
{
    const auto& spec = LaneRack::trimSpec();
    EXPECT_EQ (spec.grid, loomkit::ui::GridKind::linear);
    EXPECT_EQ (spec.step, 0.5);
    EXPECT_EQ (spec.fineStep, 0.1);
    EXPECT_EQ (spec.defaultValue, 0.0);

    // 0.3 and -0.35 fall inside the wider zone at zero and snap to 0, while 0.36 lies outside it.
    // 0.9, -1.14 and 11.9 lie within 0.15 of a whole decibel and snap, while 1.2 does not. -6.0
    // already sits on a detent.
    const std::pair<double, double> cases[] = {{0.3, 0.0},    {-0.35, 0.0}, {0.36, 0.36}, {0.9, 1.0},
                                               {-1.14, -1.0}, {1.2, 1.2},   {11.9, 12.0}, {-6.0, -6.0}};
    for (const auto& [in, out] : cases)
        EXPECT_NEAR (loomkit::ui::detent::apply (in, spec), out, 1e-9) << in;
}

TEST_F (LaneRackTest, TrimsReadWithTwoDecimalsAndNeverAsMinusZero)
{
    // Rounding is to two decimals, so 0.126 becomes "0.13" and -0.004 rounds to zero, which must
    // print without a minus sign.
    const std::pair<float, const char*> cases[] = {{0.0f, "0.00"},   {-0.004f, "0.00"}, {0.004f, "0.00"},
                                                   {-3.5f, "-3.50"}, {12.0f, "12.00"},  {0.126f, "0.13"}};
    for (const auto& [dB, text] : cases)
        EXPECT_EQ (tarn::rack::trimText (dB), text) << dB;
}

//==============================================================================
TEST_F (LaneRackTest, RenameCommitsOnEnterAndCancelsOnEscape)
{
    auto& kick = addChannel ("KICK");
    makeTracks();
    auto& editor = rack->getRenameEditor();
    // The point is 20 px into the name area at its vertical centre, so the double-click lands on
    // the name text.
    const auto nameSpot = row (0).nameArea.getCentre().withX (row (0).nameArea.getX() + 20.0f);

    doubleClick (nameSpot);
    ASSERT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "KICK");

    // The spaces around the typed text are trimmed before it becomes the label.
    typeAndPress (editor, "  Kick In  ", juce::KeyPress::returnKey);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (kick.getLabel(), "Kick In");
    rack->update();
    EXPECT_EQ (rack->getLanes()[0].name, "Kick In");

    // Down with no focus selects lane 0, and F2 opens the rename editor for the focused lane.
    rack->keyPressed (key (juce::KeyPress::downKey));
    rack->keyPressed (key (juce::KeyPress::F2Key));
    ASSERT_TRUE (editor.isVisible());
    // Escape throws away "Nope", and the label typed before stays.
    typeAndPress (editor, "Nope", juce::KeyPress::escapeKey);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (kick.getLabel(), "Kick In");
}

TEST_F (LaneRackTest, RenamingToNothingFallsBackToTheTrackNameOrThePosition)
{
    auto& named = addChannel ("BD");
    juce::AudioProcessor::TrackProperties track;
    track.name = "Kick In";
    // BD has both a label and a host track name. The label wins while it is set, and the track
    // name is only a fallback.
    named.updateTrackProperties (track);
    addChannel ("SN");
    makeTracks();
    EXPECT_EQ (namesOf (*rack), (std::vector<juce::String>{"BD", "SN"}));

    // Each pass moves focus one lane down, from -1 to 0 and then to 1, and commits a blank name
    // for that lane.
    for (int lane : {0, 1})
    {
        rack->keyPressed (key (juce::KeyPress::downKey));
        ASSERT_EQ (rack->getFocusIndex(), lane);
        rack->keyPressed (key (juce::KeyPress::F2Key));
        typeAndPress (rack->getRenameEditor(), "   ", juce::KeyPress::returnKey);
        rack->update();
    }

    // Blank labels fall back: BD to its host track name, and SN, which has none, to its position.
    EXPECT_EQ (namesOf (*rack), (std::vector<juce::String>{"Kick In", "CH 2"}));
    // The label is stored empty, not as "CH 2", so the name keeps following the position.
    EXPECT_EQ (channels[1]->getLabel(), "");
}

TEST_F (LaneRackTest, ConfirmingAShownNameDoesNotFixItAsALabel)
{
    addChannel();
    makeTracks();
    rack->keyPressed (key (juce::KeyPress::downKey));
    rack->keyPressed (key (juce::KeyPress::F2Key));
    ASSERT_EQ (rack->getRenameEditor().getText(), "CH 1");

    typeAndPress (rack->getRenameEditor(), "CH 1", juce::KeyPress::returnKey);
    EXPECT_FALSE (rack->getRenameEditor().isVisible());
    // Committing the unchanged shown name stores nothing, so the lane still follows its position
    // if lanes move.
    EXPECT_EQ (channels[0]->getLabel(), "");
}

TEST_F (LaneRackTest, SpaceAndTheSoloBoxToggleTheFocusedChannelsSolo)
{
    addChannel ("A");
    addChannel ("B");
    makeTracks();
    const auto& group = registry->groupRecord (0);
    // Reads the atomic solo flag in the Channel's membership slot. Any non-zero value counts as
    // soloed.
    auto soloOf = [this] (size_t i) { return channels[i]->getMembership().slot().solo.load() != 0; };

    // Two downs move focus from -1 to lane 1 (B).
    rack->keyPressed (key (juce::KeyPress::downKey));
    rack->keyPressed (key (juce::KeyPress::downKey));
    EXPECT_TRUE (rack->keyPressed (key (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (soloOf (1));
    EXPECT_FALSE (soloOf (0));
    // The group's `soloCount` follows the solo flags: 1 here, back to 0 after the second space.
    EXPECT_EQ (group.soloCount.load(), 1);

    EXPECT_TRUE (rack->keyPressed (key (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (soloOf (1));
    EXPECT_EQ (group.soloCount.load(), 0);

    // A click on lane 0's solo box solos it and selects it.
    click (row (0).soloBox.getCentre());
    EXPECT_TRUE (soloOf (0));
    EXPECT_EQ (rack->getFocusIndex(), 0);

    // A press that leaves the box before the release changes nothing.
    rack->mouseDown (hand->press (row (0).soloBox.getCentre()));
    rack->mouseUp (hand->release (row (0).meterTrack.getCentre()));
    EXPECT_TRUE (soloOf (0));

    // Sixty frames let the solo glow animate to full, and the lane reports `soloed` once rebuilt.
    for (int frame = 0; frame < 60; ++frame)
        rack->update();
    EXPECT_GT (rack->getSoloGlow(), 0.99f);
    EXPECT_TRUE (rack->getLanes()[0].soloed);
}

TEST_F (LaneRackTest, UpAndDownStopAtTheEnds)
{
    addChannel();
    addChannel();
    addChannel();
    makeTracks();

    // A new rack has no focused lane until a key selects one.
    EXPECT_EQ (rack->getFocusIndex(), -1);
    EXPECT_TRUE (rack->keyPressed (key (juce::KeyPress::upKey)));
    EXPECT_EQ (rack->getFocusIndex(), 0);
    rack->keyPressed (key (juce::KeyPress::upKey));
    EXPECT_EQ (rack->getFocusIndex(), 0);

    // Five downs from lane 0 stop at the last lane, 2.
    for (int i = 0; i < 5; ++i)
        rack->keyPressed (key (juce::KeyPress::downKey));
    EXPECT_EQ (rack->getFocusIndex(), 2);

    // Keys that need a lane do nothing without one; modified keys are the host's.
    EXPECT_FALSE (rack->keyPressed (key (juce::KeyPress::downKey, command)));
    // Destroying the focused Channel removes its lane, and focus falls back to -1 rather than
    // moving to another lane.
    destroyChannel (2);
    rack->update();
    EXPECT_EQ (rack->getFocusIndex(), -1);
    EXPECT_FALSE (rack->keyPressed (key (juce::KeyPress::spaceKey)));
}

TEST_F (LaneRackTest, AnEmptyGroupShowsItsMessage)
{
    makeTracks (520, 200);
    const auto empty = uikit_test::snapshot (*rack);
    addChannel ("A");
    rack->update();
    const auto withLane = uikit_test::snapshot (*rack);

    // More than 100 pixels near the faint text colour show the empty-group message is drawn, and
    // adding a lane changes the picture.
    EXPECT_GT (pixelsNear (empty, loomkit::glass::textFaint), 100);
    EXPECT_FALSE (uikit_test::sameImage (empty, withLane));
}
