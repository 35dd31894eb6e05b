// The Channel window's wiring against real processors: its controls, the
// OUTPUT knob's gesture gate and its local touch that ends a Bus's ride, the
// group pick that ignores a stale menu, the mode switch, SOLO, the room dim,
// and the plate with the track's name and level.

#include "ViewTestSupport.h"

#include "group/FakeHooks.h"
#include "plugin/params/ParameterIds.h"
#include "ui/MeterBallistics.h"
#include "ui/TopBarControls.h"
#include "ui/widgets/KnobFeels.h"

using namespace tarn::test;
using tarn::widgets::ExactKnob;

namespace
{
// Drives Channel windows against live processors through ConsoleFixture, where add() makes a
// processor, openChannel() builds its window, and frames() or renderTick() advance the per-frame
// state that each view reads back. The ChannelWindow fixture opens one Channel and attaches a
// TrimRecorder to it. The recorder's kinds() string logs the trim gesture events the host hears,
// so tests can check that every begin has a matching end. A Bus added later reaches that Channel
// only through its registry's beginRemoteTrim, setRemoteTrim and endRemoteTrim calls. Two
// parameterised suites cover the table of knob setups and the ways a group menu can go stale.
// Tests that need the editor's own window first clear views and build a
// TarnZividerAudioProcessorEditor.
class ChannelWindow : public ConsoleFixture
{
protected:
    // Each test gets one Channel processor with its window open and a recorder listening to its
    // trim gestures.
    void SetUp() override
    {
        channel = &add();
        view = &openChannel (*channel);
        // The recorder is built on *channel, so the fixture pointer must be set before this line.
        host = std::make_unique<TrimRecorder> (*channel);
    }

    // The recorder was built on *channel, so it is dropped before the base fixture tears down the
    // console.
    void TearDown() override
    {
        host.reset();
        ConsoleFixture::TearDown();
    }

    tarn::widgets::PrecisionSlider& output() { return view->getOutputKnob().getSlider(); }

    /** Presses the OUTPUT knob's face and drags it up. */
    void pressAndDragOutput (MouseHand& hand)
    {
        // The drag starts at the face's centre so the press lands on the knob itself and not on
        // its caption.
        const auto centre = output().getLocalBounds().getCentre().toFloat();
        output().mouseDown (hand.press (centre));
        // Three upward steps of 8, 16 and 24 px from the centre are enough to put the slider into
        // a drag.
        for (int i = 1; i <= 3; ++i)
            output().mouseDrag (hand.drag (centre.translated (0.0f, -8.0f * (float) i)));
    }

    // The membership target is the key that a Bus registry uses to address this Channel in its
    // remote-trim calls.
    tarn::group::Target targetOf (Processor& p) { return p.getMembership().target(); }

    Processor* channel = nullptr;
    ChannelView* view = nullptr;
    std::unique_ptr<TrimRecorder> host;
};

// Each row is the setup one knob of the Channel window is expected to have, and the row is matched
// to its knob by the slider's name.
struct KnobCase
{
    const char* label;
    const char* parameterId;
    double defaultValue;
    const char* suffix;
    double step;
    double detents;
    const char* tooltip;
};

// Lets gtest name each instantiated case by the knob's label.
void PrintTo (const KnobCase& c, std::ostream* os)
{
    *os << c.label;
}

class ChannelKnobs : public ConsoleFixture, public ::testing::WithParamInterface<KnobCase>
{
};
} // namespace

// A row whose label matches none of the three knobs leaves knob null, and the test then stops at
// the assertion.
TEST_P (ChannelKnobs, AreBuiltAsTheWindowWantsThem)
{
    const auto c = GetParam();
    auto& view = openChannel (add());
    ExactKnob* knob = nullptr;
    for (auto* k : {&view.getToneKnob(), &view.getCompKnob(), &view.getOutputKnob()})
        if (k->getSlider().getName() == c.label)
            knob = k;
    ASSERT_NE (knob, nullptr);

    EXPECT_EQ (knob->getParameter().getParameterID(), c.parameterId);
    // The double-click value and the feel's default must agree, so a double-click and the reset in
    // the feel land on the same value.
    EXPECT_EQ (knob->getSlider().getDoubleClickReturnValue(), c.defaultValue);
    EXPECT_EQ (knob->getSlider().getFeel().defaultValue, c.defaultValue);
    EXPECT_EQ (knob->getSlider().getTextValueSuffix(), c.suffix);
    EXPECT_EQ (knob->getSlider().getFeel().step, c.step);
    EXPECT_EQ (knob->getSlider().getFeel().detentInterval, c.detents);
    EXPECT_EQ (knob->getSlider().getTooltip(), juce::CharPointer_UTF8 (c.tooltip));
    EXPECT_FALSE (knob->getCaptionBounds().isEmpty()); // the value sits under the face
}

INSTANTIATE_TEST_SUITE_P (
    Table, ChannelKnobs,
    ::testing::Values (
        KnobCase{"TONE", "tone", 25.0, " %", 5.0, 0.0,
                 "TONE \xe2\x80\x94 transformer saturation; 0-100 %, scaled by the Bus ALL SATURATION. "
                 "Double-click resets"},
        KnobCase{
            "COMP", "comp", 0.0, " %", 5.0, 0.0,
            "COMP \xe2\x80\x94 gentle 1.5:1 into the tarn; slow attack, fast release, max 6 dB. 0 = exact "
            "bypass"},
        KnobCase{"OUTPUT", "trim", 0.0, " dB", 0.5, 1.0,
                 "OUTPUT \xe2\x80\x94 channel trim; \xc2\xb1"
                 "12 dB, the Bus TRACKS view can ride it remotely. Double-click resets"}));

// SOLO is the only control here whose click does not toggle its own state, because its shown state
// comes back from the registry on a later frame.
TEST_F (ChannelWindow, ButtonsChipAndSwitchAreSetUpWithTheirTexts)
{
    EXPECT_EQ (view->getMuteButton().getButtonText(), "M");
    EXPECT_TRUE (view->getMuteButton().getClickingTogglesState());
    EXPECT_EQ (
        view->getMuteButton().getTooltip(),
        juce::CharPointer_UTF8 ("MUTE \xe2\x80\x94 cuts this Channel's own audio; 10 ms fade, click-free"));
    EXPECT_EQ (view->getSoloButton().getButtonText(), "S");
    EXPECT_FALSE (view->getSoloButton().getClickingTogglesState());
    EXPECT_EQ (
        view->getSoloButton().getTooltip(),
        juce::CharPointer_UTF8 ("SOLO \xe2\x80\x94 solo within the group; every other Tarn Channel ducks. "
                                "Session state, never automated"));
    EXPECT_EQ (
        view->getGroupChip().getTooltip(),
        juce::CharPointer_UTF8 ("GROUP \xe2\x80\x94 this instance's console (1-8); one group = one desk. "
                                "The menu also holds OPTIONS"));
    EXPECT_EQ (view->getModeSwitch().getTooltip(),
               juce::CharPointer_UTF8 (
                   "MODE \xe2\x80\x94 CHANNEL on every track, BUS on the master; one Bus per group"));
    EXPECT_FALSE (view->getModeSwitch().busSide);
    EXPECT_EQ (view->getRack().getOrientation(), LaneRack::Orientation::GroupRack);
    // The tone knob's slider is the control the tooltip preview points at.
    EXPECT_EQ (view->tooltipPreviewTarget(), &view->getToneKnob().getSlider());

    // MUTE is the "mute" parameter, both ways.
    view->getMuteButton().triggerClick();
    // The message loop runs briefly so the click's parameter change can land before the value is
    // read.
    runMessageLoopFor (20);
    EXPECT_EQ (valueOf (*channel, "mute"), 1.0f);
    setParameter (*channel, "mute", 0.0f);
    EXPECT_FALSE (view->getMuteButton().getToggleState());
}

//==============================================================================
TEST_F (ChannelWindow, TheOutputKnobStartsNoGestureWhileARemoteCallRuns)
{
    auto& bus = add (Role::Bus);
    MouseHand hand (output());
    MouseHand boxHand (view->getOutputKnob().getValueEntry());
    // refusedInside should reach 2, one refusal from the knob's gate and one from the value box's
    // editor, while knobGesturesInside counts any new 'B' that a touch manages to start during the
    // call.
    auto refusedInside = 0, knobGesturesInside = 0;

    // Inside the Bus's call into this Channel (the host hears the ride begin),
    // neither part of the knob may start a gesture of its own.
    host->onEvent = [&] (const TrimRecorder::Event& e)
    {
        // The handler acts only on the first 'B', which is the ride's own begin. Once it has
        // counted a refusal it returns early, so its own touches cannot re-enter it.
        if (e.kind != 'B' || refusedInside > 0)
            return;

        refusedInside += view->outputMayStartGesture() ? 0 : 1;

        // The face: a press, a wheel step, an arrow key.
        const auto centre = output().getLocalBounds().getCentre().toFloat();
        const auto before = host->count ('B');
        output().mouseDown (hand.press (centre));
        output().mouseUp (hand.release (centre));
        output().mouseWheelMove (hand.event (centre, {}), wheelNotch (0.1f));
        output().keyPressed (juce::KeyPress (juce::KeyPress::upKey));

        // The value box: its editor and a wheel step.
        auto& box = view->getOutputKnob().getValueEntry();
        box.beginEdit();
        refusedInside += box.isEditing() ? 0 : 1;
        box.mouseWheelMove (boxHand.event ({5.0f, 5.0f}, {}), wheelNotch (0.1f));
        // Counting against the 'B' tally taken before the touches isolates any gesture they
        // started from the ride's own begin.
        knobGesturesInside += host->count ('B') - before;
    };

    auto& registry = bus.getRegistry();
    const auto ride = registry.beginRemoteTrim (targetOf (*channel));
    ASSERT_TRUE (ride.isOpen());
    EXPECT_EQ (refusedInside, 2);
    EXPECT_EQ (knobGesturesInside, 0);
    EXPECT_FALSE (output().isDragging());
    host->onEvent = nullptr;
    EXPECT_TRUE (registry.handleIsValid (ride)) << "the refused touches left the ride alone";
    registry.endRemoteTrim (ride);

    // Outside any call the knob works again.
    EXPECT_TRUE (view->outputMayStartGesture());
    // After the call returns, only the ride's begin and end reach the host, which shows none of
    // the refused touches reached it.
    EXPECT_EQ (host->kinds(), "BE");
}

// A local touch takes OUTPUT from the Bus, and the Bus handle is invalid afterwards.
TEST_F (ChannelWindow, ALocalTouchOfOutputEndsTheRideTheBusHolds)
{
    auto& bus = add (Role::Bus);
    auto& registry = bus.getRegistry();
    MouseHand hand (output());

    // The face.
    auto ride = registry.beginRemoteTrim (targetOf (*channel));
    ASSERT_TRUE (registry.setRemoteTrim (ride, 3.0f));
    pressAndDragOutput (hand);
    EXPECT_FALSE (registry.handleIsValid (ride));
    output().mouseUp (hand.release ({10.0f, 10.0f}));
    // The first four events are B for the ride, V for the 3 dB value, E when the drag closes the
    // ride, and B for the drag's own gesture.
    EXPECT_EQ (host->kinds().substr (0, 4), "BVEB") << host->kinds(); // the ride ended before the drag began
    EXPECT_EQ (host->count ('B'), host->count ('E'));

    // The value box.
    host->clear();
    ride = registry.beginRemoteTrim (targetOf (*channel));
    ASSERT_TRUE (ride.isOpen());
    // prepareGesture on the value box succeeds, and in doing so it closes the ride just as the
    // face did.
    EXPECT_TRUE (view->getOutputKnob().getValueEntry().prepareGesture());
    EXPECT_FALSE (registry.handleIsValid (ride));
    EXPECT_EQ (host->kinds(), "BE");
    // Calling endRemoteTrim with a handle that a local touch already closed must add no second E.
    registry.endRemoteTrim (ride); // a stale handle closes nothing
    EXPECT_EQ (host->kinds(), "BE");
}

// This test runs the other way round: a ride starting from the Bus ends a local drag that is
// already running.
TEST_F (ChannelWindow, ARideFromTheBusEndsALocalDragFirst)
{
    // The editor routes the Channel's "a Bus begins riding" to its view.
    views.clear();
    TarnZividerAudioProcessorEditor editor (*channel);
    auto* shown = dynamic_cast<ChannelView*> (editor.getView());
    ASSERT_NE (shown, nullptr);
    auto& slider = shown->getOutputKnob().getSlider();
    MouseHand hand (slider);

    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDown (hand.press (centre));
    slider.mouseDrag (hand.drag (centre.translated (0.0f, -20.0f)));
    ASSERT_TRUE (slider.isDragging());
    ASSERT_EQ (host->kinds(), "BV");

    auto& bus = add (Role::Bus);
    const auto ride = bus.getRegistry().beginRemoteTrim (targetOf (*channel));
    ASSERT_TRUE (ride.isOpen());
    EXPECT_FALSE (slider.isDragging());
    bus.getRegistry().setRemoteTrim (ride, -2.0f);
    bus.getRegistry().endRemoteTrim (ride);
    // The sequence is the drag's B and V, its E forced by the ride, then the ride's own B, V for
    // -2 dB, and E.
    EXPECT_EQ (host->kinds(), "BVEBVE");
}

//==============================================================================
namespace
{
/** What may happen to an instance while its group menu is open. */
struct StaleCase
{
    const char* what;
    std::function<void (Processor&)> change;
};

void PrintTo (const StaleCase& c, std::ostream* os)
{
    *os << c.what;
}

class StaleGroupMenu : public ConsoleFixture, public ::testing::WithParamInterface<StaleCase>
{
};
} // namespace

TEST_P (StaleGroupMenu, PicksNothing)
{
    auto& p = add();
    auto& view = openChannel (p);
    // The provider is captured at this point, which stands for the moment the menu opened.
    auto pick = view.getGroupChip().pickProvider(); // the menu opens

    GetParam().change (p);
    const auto group = p.getGroup();
    const auto version = p.stateVersion.load();
    // The stale pick must leave both the group and the state version where the change put them.
    pick (6);
    EXPECT_EQ (p.getGroup(), group);
    EXPECT_EQ (p.stateVersion.load(), version);

    // A menu opened now picks.
    view.getGroupChip().pickProvider() (6);
    EXPECT_EQ (p.getGroup(), 5);
    EXPECT_EQ (p.stateVersion.load(), version + 1);
    frames (1);
    EXPECT_EQ (view.getGroupChip().shownGroup, 6);
}

INSTANTIATE_TEST_SUITE_P (
    Changes, StaleGroupMenu,
    ::testing::Values (StaleCase{"group changed", [] (Processor& p) { p.setGroup (2); }},
                       StaleCase{"role changed", [] (Processor& p) { p.setMode (Role::Bus); }},
                       StaleCase{"left and came back",
                                 [] (Processor& p)
                                 {
                                     p.setGroup (4);
                                     p.setGroup (0);
                                 }},
                       StaleCase{"state loaded", [] (Processor& p)
                                 {
                                     const auto saved = saveState (p);
                                     p.setGroup (3);
                                     loadState (p, saved);
                                 }}));

// A registry filled with fakes leaves the new instance without a slot, so it runs on a private
// slot.
TEST_F (ChannelWindow, WithoutARegistrySlotTheGroupPickFollowsTheStateVersion)
{
    // A registry that is full: the instance runs alone on its private slot.
    tarn::group::test::FakeHooks others[tarn::group::kNumSlots];
    auto& registry = *this->registry;
    std::vector<int> taken;
    // Slots are acquired until the registry has handed out kNumSlots of them or refuses one with a
    // negative slot.
    while ((int) taken.size() < tarn::group::kNumSlots)
    {
        const auto slot = registry.acquire (&others[taken.size()]);
        if (slot < 0)
            break;
        taken.push_back (slot);
    }
    auto& alone = add();
    ASSERT_EQ (alone.getSlotIndex(), -1);
    auto& aloneView = openChannel (alone);

    auto stale = aloneView.getGroupChip().pickProvider();
    // Only the state version is bumped here, and that alone makes the earlier provider refuse its
    // pick.
    ++alone.stateVersion; // anything about the instance changed
    stale (4);
    EXPECT_EQ (alone.getGroup(), 0);

    // A fresh provider maps menu item 4 to stored group 3, the same one-off shift as in the
    // stale-menu cases.
    aloneView.getGroupChip().pickProvider() (4);
    EXPECT_EQ (alone.getGroup(), 3);

    // SOLO flips the private flag and nothing else.
    aloneView.getSoloButton().onClick();
    frames (1);
    EXPECT_TRUE (aloneView.getSoloButton().getToggleState());
    // With no slot, the solo stays on the instance's own flag and group 3's solo count in the
    // registry stays at 0.
    EXPECT_EQ (registry.groupRecord (3).soloCount.load(), 0);

    // Everything that uses the registry goes first, and then the local fakes in others release
    // their slots before the array leaves scope.
    host.reset();
    views.clear();
    processors.clear();
    for (size_t i = 0; i < taken.size(); ++i)
        registry.release (taken[i], &others[i]);
}

//==============================================================================
TEST_F (ChannelWindow, TheModeSwitchMakesABusAndTheWindowFollowsOnItsNextFrame)
{
    views.clear();
    TarnZividerAudioProcessorEditor editor (*channel);
    auto* channelView = dynamic_cast<ChannelView*> (editor.getView());
    ASSERT_NE (channelView, nullptr);
    const auto version = channel->stateVersion.load();

    // Pressed on CHANNEL, released on BUS: nothing.
    auto& modeSwitch = channelView->getModeSwitch();
    // On the 132 px switch, x = 30 falls on the CHANNEL side and x = 100 falls on the BUS side.
    modeSwitch.setBounds (0, 0, 132, 24);
    MouseHand hand (modeSwitch);
    // A press and release on different sides is not a click, so the mode does not change.
    modeSwitch.mouseDown (hand.press ({30.0f, 12.0f}));
    modeSwitch.mouseUp (hand.release ({100.0f, 12.0f}));
    EXPECT_EQ (channel->getMode(), Role::Channel);

    // A click on BUS.
    modeSwitch.mouseDown (hand.press ({100.0f, 12.0f}));
    modeSwitch.mouseUp (hand.release ({100.0f, 12.0f}));
    EXPECT_EQ (channel->getMode(), Role::Bus);
    EXPECT_EQ (channel->read().own.role, Role::Bus);
    // The mode change bumps the state version exactly once, and the role is already written into
    // the state read() returns.
    EXPECT_EQ (channel->stateVersion.load(), version + 1);

    // One render tick is enough to replace the window, and the new BusView starts already awake,
    // with no wake stages left to run.
    editor.renderTick (kFrameMs);
    auto* busView = dynamic_cast<BusView*> (editor.getView());
    ASSERT_NE (busView, nullptr);
    EXPECT_EQ (busView->wakeState, TarnView::wakeAwake);

    // The new switch's knob slides from CHANNEL over to BUS.
    const auto first = busView->getModeSwitch().knobPosition;
    EXPECT_GT (first, 0.0f);
    EXPECT_LT (first, 0.5f);
    for (int i = 0; i < 30; ++i)
        editor.renderTick (kFrameMs);
    EXPECT_GT (busView->getModeSwitch().knobPosition, 0.99f);
    EXPECT_TRUE (busView->getModeSwitch().busSide);
}

// Both other windows are opened and two frames run before the click, so each window starts from
// settled state.
TEST_F (ChannelWindow, SoloMirrorsTheRegistryAndDimsEveryChannelWindowOfTheGroup)
{
    auto& other = add();
    auto& otherView = openChannel (other);
    auto& elsewhere = add();
    elsewhere.setGroup (1);
    auto& elsewhereView = openChannel (elsewhere);
    frames (2);

    view->getSoloButton().onClick();
    EXPECT_TRUE (channel->read().own.soloed);
    // The soloed flag changes at once, but the button only reflects it after the next frame reads
    // the registry.
    EXPECT_FALSE (view->getSoloButton().getToggleState()); // until the next frame
    frames (1);
    EXPECT_TRUE (view->getSoloButton().getToggleState());
    EXPECT_FALSE (otherView.getSoloButton().getToggleState());

    // The room sinks in both windows of the group, the soloed one included,
    // and recovers at the same pace; the other group's window stays lit.
    frames (40);
    for (auto* v : {view, &otherView})
    {
        // Each same-group window is fully veiled, and the veil's hole is the rack's bounds, so the
        // rack itself stays lit.
        EXPECT_GT (v->getVeil().getAmount(), 0.99f);
        EXPECT_GT (v->getLastDim(), 0.99f);
        EXPECT_EQ (v->getVeil().getHole(), v->getRack().getBounds());
    }
    EXPECT_EQ (elsewhereView.getVeil().getAmount(), 0.0f);

    const auto lit = uikit_test::snapshot (elsewhereView);
    const auto dim = uikit_test::snapshot (otherView);
    const auto knobPixel = otherView.getLayout().wells[0].getCentre().toInt();
    // The well under the first knob must be at most 70 % as bright as the same pixel in the lit
    // window, with 0.01 of slack.
    EXPECT_LT (dim.getPixelAt (knobPixel.x, knobPixel.y).getBrightness(),
               0.7f * lit.getPixelAt (knobPixel.x, knobPixel.y).getBrightness() + 0.01f);

    view->toggleSolo();
    frames (1);
    EXPECT_FALSE (view->getSoloButton().getToggleState());
    // After 60 frames the dim is below 0.01 but not yet zero, and the veil then reports 0 so
    // nothing is drawn for it.
    frames (60);
    EXPECT_EQ (otherView.getVeil().getAmount(), 0.0f) << "an amount this small is not drawn";
    EXPECT_LT (otherView.getLastDim(), 0.01f);
}

//==============================================================================
TEST_F (ChannelWindow, ThePlateShowsTheHostsTrackNameOrThisTrack)
{
    // With no track name from the host, the plate reads THIS TRACK.
    frames (1);
    EXPECT_EQ (view->getDisplayName(), "THIS TRACK");

    juce::AudioProcessor::TrackProperties track;
    track.name = "Lead Vox";
    track.colour = juce::Colour (0xffd46aa8);
    channel->updateTrackProperties (track);
    frames (1);
    // The host's name is shown in upper case, and the track colour reaches both the processor's
    // own state and the rack's first lane.
    EXPECT_EQ (view->getDisplayName(), "LEAD VOX");
    EXPECT_EQ (channel->read().own.colour, 0xffd46aa8u);
    EXPECT_EQ (view->getRack().getLanes().front().colour, 0xffd46aa8u);

    // A label set on the processor replaces the host's track name on the plate.
    channel->setLabel ("Vox Dbl");
    frames (1);
    EXPECT_EQ (view->getDisplayName(), "VOX DBL");

    // A host that has no name for the track.
    auto& unnamed = add();
    auto& unnamedView = openChannel (unnamed);
    // An empty TrackProperties falls back to THIS TRACK.
    unnamed.updateTrackProperties ({});
    frames (1);
    EXPECT_EQ (unnamedView.getDisplayName(), "THIS TRACK");
}

TEST_F (ChannelWindow, TheLevelRisesFastFallsSlowAndReadsMinusInfOnlyOnceItDecayed)
{
    play (*channel, 1.0f, 4);
    frames (1);
    const auto peak = juce::jmax (channel->read().own.peakLeft, channel->read().own.peakRight);
    const auto level = 20.0f * std::log10 (peak);
    // The shown level starts from -120 dB and closes 60 % of the gap in one frame. A peak at 0 dB
    // would therefore show -48 dB after the first frame.
    EXPECT_NEAR (view->getShownLevel(), -120.0f + 0.6f * (level + 120.0f), 1e-3f);
    frames (30);
    // Thirty more frames bring the shown level to within 0.05 dB of the measured level.
    EXPECT_NEAR (view->getShownLevel(), level, 0.05f);
    // The readout is the shown level printed with one decimal.
    EXPECT_EQ (view->readoutText(), juce::String (view->getShownLevel(), 1));

    // Silence: the level falls by 9 % of the gap a frame, and the readout says
    // "-inf" from the first frame at or below -99.95 dB.
    play (*channel, 0.0f, 8);
    const auto quiet = tarn::ballistics::levelDb (
        juce::jmax (channel->read().own.peakLeft, channel->read().own.peakRight)); // what is left of the tail
    ASSERT_LT (quiet, -110.0f);
    int framesToInf = 0;
    // At most 100 frames are allowed, so a level that never decays ends the loop instead of
    // hanging the test.
    while (view->readoutText() != "-inf" && framesToInf < 100)
    {
        const auto before = view->getShownLevel();
        frames (1);
        ++framesToInf;
        EXPECT_NEAR (view->getShownLevel(), before + 0.09f * (quiet - before), 1e-3f);
        if (view->readoutText() != "-inf")
            EXPECT_GT (view->getShownLevel(), -99.95f);
    }
    EXPECT_LE (view->getShownLevel(), -99.95f);
    // Each frame keeps 91 % of the gap, so the frame count is log of the remaining fraction over
    // log 0.91. For example, a level of 0 dB and a quiet floor of -120 dB gives ln(20.05/120) /
    // ln(0.91), about 18.97, which rounds up to 19 frames.
    const auto expected =
        (int) std::ceil (std::log ((-99.95f - quiet) / (level - quiet)) / std::log (1.0f - 0.09f));
    // One frame of slack is allowed because the fall starts within 0.05 dB of the level, not
    // exactly on it.
    EXPECT_NEAR (framesToInf, expected, 1);
}

//==============================================================================
TEST_F (ChannelWindow, EndLocalControlsLetsEveryKnobGo)
{
    MouseHand hand (output());
    pressAndDragOutput (hand);
    ASSERT_TRUE (output().isDragging());
    view->getToneKnob().getValueEntry().beginEdit();
    ASSERT_TRUE (view->getToneKnob().getValueEntry().isEditing());

    // The call ends both the OUTPUT drag and the TONE text edit. Every B the host heard gets its
    // matching E.
    EXPECT_TRUE (view->endLocalControls());
    EXPECT_FALSE (output().isDragging());
    EXPECT_FALSE (view->getToneKnob().getValueEntry().isEditing());
    EXPECT_EQ (host->count ('B'), host->count ('E'));

    pressAndDragOutput (hand);
    // cancelLocalTrimGesture ends the OUTPUT drag by itself, and it also leaves the begin and end
    // counts balanced.
    view->cancelLocalTrimGesture();
    EXPECT_FALSE (output().isDragging());
    EXPECT_EQ (host->count ('B'), host->count ('E'));
}

TEST_F (ChannelWindow, TheWakeRaisesTopBarRackAndStripInThreeStages)
{
    // The view is built directly instead of through openChannel, so its wake is still pending.
    auto& fresh = *views.emplace_back (std::make_unique<ChannelView> (*channel));
    auto& v = dynamic_cast<ChannelView&> (fresh);
    v.setSize (540, 430);
    ASSERT_EQ (v.wakeState, TarnView::wakePending);
    EXPECT_EQ (v.wakeStages, 3);
    EXPECT_EQ (v.getGroupChip().getAlpha(), 0.0f);
    EXPECT_EQ (v.getToneKnob().getAlpha(), 0.0f);
    // The rack stays at alpha 1 and starts 8 px lower, since it fades its own content.
    EXPECT_EQ (v.getRack().getAlpha(), 1.0f); // it fades its own content
    EXPECT_EQ (v.getRack().getTransform(), juce::AffineTransform::translation (0.0f, 8.0f));

    // The first step only finds the window showing. The next 100 ms bring the top bar up ahead of
    // the knob strip.
    v.stepWake (16.0f, true); // the first frame that finds it showing
    v.stepWake (100.0f, true);
    EXPECT_GT (v.getGroupChip().getAlpha(), v.getToneKnob().getAlpha());
    EXPECT_GT (v.getToneKnob().getAlpha(), 0.0f);

    // After 500 ms the window is awake, and every control is back to full alpha with no transform.
    v.stepWake (500.0f, true);
    EXPECT_EQ (v.wakeState, TarnView::wakeAwake);
    for (auto* c : {(juce::Component*) &v.getGroupChip(), (juce::Component*) &v.getModeSwitch(),
                    (juce::Component*) &v.getRack(), (juce::Component*) &v.getOutputKnob(),
                    (juce::Component*) &v.getSoloButton()})
    {
        EXPECT_EQ (c->getAlpha(), 1.0f);
        EXPECT_TRUE (c->getTransform().isIdentity());
    }
}
