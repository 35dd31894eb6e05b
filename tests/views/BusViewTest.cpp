// The Bus window's wiring against real processors: its controls, A/B and
// COPY (letting every knob go first), the presets box with the factory
// programs and the user section, the cells and the meter with their
// ballistics, the PUSH glow and the tint it gives the PUSH knob, and the
// warning when two Buses share a group.

#include "ViewTestSupport.h"

#include "plugin/params/ParameterIds.h"
#include "ui/MeterBallistics.h"
#include "ui/theme/Palette.h"

using namespace tarn::test;
using tarn::widgets::ExactKnob;

namespace
{
/** Pixels lit in the Channel light's orange-red (text of that colour on the dark ground). */
int channelLightPixels (const juce::Image& image)
{
    // The test is on colour alone: red above 120 and more than twice green. (200, 80, 40) counts,
    // while (200, 120, 40) does not, because 200 is not over 240. Blue is never looked at, and
    // every pixel of the image is visited.
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            n += p.getRed() > 120 && p.getRed() > 2 * p.getGreen() ? 1 : 0;
        }
    return n;
}

// Before each test this fixture adds one Bus processor and opens its window. bus and view point at
// what add and openBus return.
class BusWindow : public ConsoleFixture
{
protected:
    void SetUp() override
    {
        // The processor has to exist before openBus, which takes it by reference.
        bus = &add (Role::Bus);
        view = &openBus (*bus);
    }

    /** Presses a knob's face and drags it up a little. */
    static void pressAndDrag (ExactKnob& knob, MouseHand& hand)
    {
        // The mouse events go to the slider inside the knob, because the slider is what reports
        // isDragging.
        auto& slider = knob.getSlider();
        // The centre is in the slider's own coordinates, which is what its mouse handlers receive.
        const auto centre = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDown (hand.press (centre));
        // Three drags of 10, 20 and 30 pixels upward, since negative y is up on screen. Callers
        // assert isDragging afterwards, so the knob is mid-gesture when they go on.
        for (int i = 1; i <= 3; ++i)
            slider.mouseDrag (hand.drag (centre.translated (0.0f, -10.0f * (float) i)));
    }

    // Both pointers stay null until SetUp runs.
    Processor* bus = nullptr;
    BusView* view = nullptr;
};

// One row of the knob table that BusKnobs is run over.
struct KnobCase
{
    size_t index; // in endLocalControls order
    const char* label;
    const char* parameterId;
    bool beside;
    // The default is compared with the slider's double-click return value, so a double-click must
    // land exactly on it.
    double defaultValue;
    // Besides the text after the value, the suffix chooses the expected step: knobs ending in "
    // dB" step 0.5 and all others step 5.0.
    const char* suffix;
    // The tooltip is kept as UTF-8 bytes and wrapped in CharPointer_UTF8 before it is compared.
    const char* tooltip;
};

// With this, gtest names a failing row by its label instead of printing the struct's bytes.
void PrintTo (const KnobCase& c, std::ostream* os)
{
    *os << c.label;
}

// This fixture has no SetUp of its own, so each row adds and opens a fresh Bus.
class BusKnobs : public ConsoleFixture, public ::testing::WithParamInterface<KnobCase>
{
};
} // namespace

TEST_P (BusKnobs, AreBuiltAsTheWindowWantsThem)
{
    const auto c = GetParam();
    auto& view = openBus (add (Role::Bus));
    // The knob is looked up by the row's index, so index 0 must be ALL SATURATION, and so on in
    // the order of the table.
    auto& knob = *view.getKnobs()[c.index];

    EXPECT_EQ (knob.getSlider().getName(), c.label);
    EXPECT_EQ (knob.getParameter().getParameterID(), c.parameterId);
    EXPECT_EQ (knob.getCaptionBounds().isEmpty(), c.beside); // beside: no caption, the value at the right
    EXPECT_EQ (knob.getSlider().getDoubleClickReturnValue(), c.defaultValue);
    EXPECT_EQ (knob.getSlider().getTextValueSuffix(), c.suffix);
    EXPECT_EQ (knob.getSlider().getTooltip(), juce::CharPointer_UTF8 (c.tooltip));
    // The step is read from the slider's feel. OUTPUT, with " dB", expects 0.5; MIX, with " %",
    // expects 5.0.
    EXPECT_EQ (knob.getSlider().getFeel().step, juce::String (c.suffix) == " dB" ? 0.5 : 5.0);
}

// Ten rows with indices 0 to 9. Only ALL SATURATION and MIX sit beside their value with a default
// of 100; the rest have captions and default to 0.
INSTANTIATE_TEST_SUITE_P (
    Table, BusKnobs,
    ::testing::Values (
        KnobCase{0, "ALL SATURATION", "allsat", true, 100.0, " %",
                 "ALL SATURATION \xe2\x80\x94 scales every Channel's Tone and the bus amp; 0-200 %, 0 = "
                 "bit-clean"},
        KnobCase{1, "MIX", "mix", true, 100.0, " %",
                 "MIX \xe2\x80\x94 parallel blend of the whole Bus chain; 0-100 %. Double-click = 100 %"},
        KnobCase{2, "LOW 45 HZ", "eq_low", false, 0.0, " dB",
                 "LOW 45 HZ \xe2\x80\x94 wide low shelf; \xc2\xb1"
                 "6 dB. Double-click resets"},
        KnobCase{3, "LOW MIDS 550", "eq_lowmid", false, 0.0, " dB",
                 "LOW MIDS 550 \xe2\x80\x94 wide bell at 550 Hz; \xc2\xb1"
                 "6 dB. Double-click resets"},
        KnobCase{4, "HIGH MIDS 3K", "eq_highmid", false, 0.0, " dB",
                 "HIGH MIDS 3K \xe2\x80\x94 wide bell at 3 kHz; \xc2\xb1"
                 "6 dB. Double-click resets"},
        KnobCase{5, "AIR 22K", "eq_air", false, 0.0, " dB",
                 "AIR 22K \xe2\x80\x94 air shelf voiced at 22 kHz; \xc2\xb1"
                 "6 dB. Double-click resets"},
        KnobCase{
            6, "PUSH", "push", false, 0.0, " %",
            "PUSH \xe2\x80\x94 opto bus glue; slow attack, fast release, capped at 3 dB. 0 = exact bypass"},
        KnobCase{
            7, "WIDTH", "width", false, 0.0, " %",
            "WIDTH \xe2\x80\x94 side-only expansion above the 130 Hz mono floor; caps at 130 %. 0 = exact "
            "bypass"},
        KnobCase{8, "SPACE", "space", false, 0.0, " %",
                 "SPACE \xe2\x80\x94 split-band harmonics; even warmth low, odd presence high. Seeded per "
                 "instance, recall-safe"},
        KnobCase{9, "OUTPUT", "busout", false, 0.0, " dB",
                 "OUTPUT \xe2\x80\x94 bus output trim; \xc2\xb1"
                 "12 dB. Double-click resets"}));

TEST_F (BusWindow, SwitchesCellsAndTopBarAreSetUpWithTheirTextsAndBindings)
{
    // This turns a UTF-8 literal into juce::String, so that multi-byte characters compare as text.
    const auto tip = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };

    EXPECT_EQ (
        view->getPhaseCell().getTooltip(),
        tip ("PHASE \xe2\x80\x94 stereo correlation of the bus output; +1 mono-safe, 0 wide, below 0 phase "
             "trouble"));
    EXPECT_EQ (
        view->getLevelCell().getTooltip(),
        tip ("LEVEL \xe2\x80\x94 the summed level arriving at the Bus, pre-master; ticks at -24 / -12 / 0 "
             "dBFS"));
    EXPECT_EQ (
        view->getMeter().getTooltip(),
        tip ("PRE MASTER \xe2\x80\x94 the summed level into the Bus, over the 0 to -120 dBFS bars with "
             "peak hold"));
    EXPECT_EQ (
        view->getGroupChip().getTooltip(),
        tip ("GROUP \xe2\x80\x94 this Bus's console (1-8); Channels in the group appear above. The menu "
             "also holds OPTIONS"));
    EXPECT_EQ (view->getModeSwitch().getTooltip(),
               tip ("MODE \xe2\x80\x94 CHANNEL on every track, BUS on the master; one Bus per group"));
    // busSide set means the mode switch shows its Bus side in this window.
    EXPECT_TRUE (view->getModeSwitch().busSide);
    EXPECT_EQ (view->getAbButton().getButtonText(), "A");
    // Clicking does not flip the A/B button's own state; its label follows the processor's live
    // slot, as the A/B test below checks.
    EXPECT_FALSE (view->getAbButton().getClickingTogglesState());
    EXPECT_EQ (view->getAbButton().getTooltip(),
               tip ("A/B \xe2\x80\x94 switches between two setting slots; the label shows the live slot"));
    EXPECT_EQ (view->getCopyButton().getButtonText(), "COPY");
    EXPECT_EQ (view->getCopyButton().getTooltip(),
               tip ("COPY \xe2\x80\x94 copies the live settings onto the other A/B slot"));
    EXPECT_EQ (
        view->getPresetsBox().getTooltip(),
        tip ("PRESETS \xe2\x80\x94 factory Bus jobs (module lamps forced on, FLOOD off) and your own saved "
             "Bus settings; save, rename and delete your own from this menu"));
    EXPECT_EQ (view->getRack().getOrientation(), LaneRack::Orientation::Tracks);
    // The tooltip preview points at the ALL SATURATION slider itself, not at the knob that wraps
    // it.
    EXPECT_EQ (view->tooltipPreviewTarget(), &view->getAllSatKnob().getSlider());
    // Both flags start true, so a query that left them unchanged would still fail the check below.
    bool glowClicks = true, glowChildClicks = true;
    view->getPushGlow().getInterceptsMouseClicks (glowClicks, glowChildClicks);
    // The glow must not take clicks for itself.
    EXPECT_FALSE (glowClicks);

    // The FLOOD tooltip is composed from the engine's Flood limits.
    EXPECT_EQ (
        BusView::floodTooltip(),
        tip ("FLOOD \xe2\x80\x94 flips Push into an upward expander; lifts up to 4.2 dB (3 dB of expansion "
             "plus up to 1.2 dB on transient edges) instead of gluing down. Click-free"));
    // The switch shows the very text the static function composes, so the two cannot drift apart.
    EXPECT_EQ (view->getFloodSwitch().getTooltip(), BusView::floodTooltip());

    // Each switch is its parameter, both ways.
    struct Switch
    {
        // References, so each row drives the view's own button.
        juce::Button& button;
        const char* parameterId;
        // The row's tooltip is null for FLOOD, whose tooltip was checked above, so that check is
        // skipped in the loop.
        const char* tooltip;
    };
    const Switch switches[] = {
        {view->getEqPower(), "eq_on",
         "EQ \xe2\x80\x94 module in or out of the chain; bypass glides to an exact null, click-free"},
        {view->getPushPower(), "push_on",
         "PUSH \xe2\x80\x94 module in or out of the chain; bypass glides to an exact null, click-free"},
        {view->getSpacePower(), "space_on",
         "SPACE \xe2\x80\x94 module in or out of the chain; bypass glides to an exact null, click-free"},
        {view->getWidthPower(), "width_on",
         "WIDTH \xe2\x80\x94 module in or out; off is an exact bypass, the phase-safety switch"},
        {view->getFloodSwitch(), "flood", nullptr},
    };
    for (const auto& s : switches)
    {
        if (s.tooltip != nullptr)
            EXPECT_EQ (s.button.getTooltip(), tip (s.tooltip)) << s.parameterId;
        // The value is read from the processor, the source of truth the button must mirror.
        const auto before = valueOf (*bus, s.parameterId);
        // The button is on exactly when the parameter is above 0.5.
        EXPECT_EQ (s.button.getToggleState(), before > 0.5f) << s.parameterId;
        // JUCE's triggerClick posts the click, so the message loop has to run before the parameter
        // changes.
        s.button.triggerClick();
        runMessageLoopFor (10);
        EXPECT_NE (valueOf (*bus, s.parameterId), before) << s.parameterId;
        // Restoring the value through the processor checks the other direction, parameter to
        // button, and leaves the Bus as it was for the next row.
        setParameter (*bus, s.parameterId, before);
        EXPECT_EQ (s.button.getToggleState(), before > 0.5f) << s.parameterId;
    }
}

//==============================================================================
TEST_F (BusWindow, ABWhileAKnobIsDraggedEndsTheDragFirstThenSwaps)
{
    // The slots are set up with 150 on A, then two swaps, so that B holds a copy of 150 while A is
    // live again.
    setParameter (*bus, "allsat", 150.0f);
    bus->toggleAB(); // B starts as a copy of A
    bus->toggleAB();
    // After this, A holds 40 and B holds 150, so a swap is visible in the value.
    setParameter (*bus, "allsat", 40.0f); // A differs from B now
    // The button label is refreshed on a frame, not at once.
    frames (1);
    ASSERT_EQ (view->getAbButton().getButtonText(), "A");

    // This records the host-side gesture events for allsat, in order.
    GestureRecorder host (*bus, "allsat");
    MouseHand hand (view->getAllSatKnob().getSlider());
    pressAndDrag (view->getAllSatKnob(), hand);
    ASSERT_TRUE (view->getAllSatKnob().getSlider().isDragging());
    // The events up to this index come from the drag; anything after it comes from the click.
    const auto dragged = host.events.size();

    // Calling onClick directly runs the handler now instead of through a posted click.
    view->getAbButton().onClick();
    EXPECT_FALSE (view->getAllSatKnob().getSlider().isDragging());
    // At least two events must follow the drag: the end of its gesture and then the swapped value.
    ASSERT_GT (host.events.size(), dragged + 1);
    EXPECT_EQ (host.events[dragged], "end") << "the drag's gesture closes before the swap";
    EXPECT_EQ (host.events.back(), "value");
    EXPECT_TRUE (bus->isUsingB());
    // 150 is B's copy, which shows that the swap happened after the drag ended.
    EXPECT_NEAR (valueOf (*bus, "allsat"), 150.0f, 0.01f);
    EXPECT_EQ (view->getAbButton().getButtonText(), "B");

    // The host swapping back shows on the next frame.
    bus->toggleAB();
    // The label follows the processor only on the next frame.
    frames (1);
    EXPECT_EQ (view->getAbButton().getButtonText(), "A");
}

TEST_F (BusWindow, TheAKeyLetsTheKnobsGoToo)
{
    // The fixture's own views are cleared so that the editor's view is the only window on this
    // Bus.
    views.clear();
    TarnZividerAudioProcessorEditor editor (*bus);
    auto* shown = dynamic_cast<BusView*> (editor.getView());
    ASSERT_NE (shown, nullptr);
    GestureRecorder host (*bus, "push");
    MouseHand hand (shown->getPushKnob().getSlider());
    pressAndDrag (shown->getPushKnob(), hand);

    // The 'A' key with no modifiers must be handled by the editor, which returns true.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('A', {}, 'a')));
    EXPECT_FALSE (shown->getPushKnob().getSlider().isDragging());
    EXPECT_TRUE (bus->isUsingB());
    // Equal counts of begin and end mean that every gesture the drag opened was closed before the
    // swap.
    EXPECT_EQ (std::count (host.events.begin(), host.events.end(), "begin"),
               std::count (host.events.begin(), host.events.end(), "end"));
}

TEST_F (BusWindow, CopyPutsTheLiveSettingsOnTheOtherSlot)
{
    // COPY with push at 70 puts 70 on B while A stays live.
    setParameter (*bus, "push", 70.0f);
    view->getCopyButton().onClick();
    EXPECT_TRUE (bus->hasOtherSettings());
    EXPECT_FALSE (bus->isUsingB());
    // A is changed after the copy, so only B still holds 70.
    setParameter (*bus, "push", 10.0f);

    view->toggleAB();
    // Toggling brings back B's 70, not A's 10.
    EXPECT_NEAR (valueOf (*bus, "push"), 70.0f, 0.01f);
}

//==============================================================================
TEST_F (BusWindow, ThePresetsBoxOffersTheFactoryProgramsAndUserPresetsUnderThem)
{
    auto& box = view->getPresetsBox();
    // The item IDs are the program index plus one, because JUCE's ComboBox treats ID 0 as nothing
    // selected.
    ASSERT_EQ (box.getNumItems(), bus->getNumPrograms());
    for (int i = 0; i < bus->getNumPrograms(); ++i)
    {
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), bus->getProgramName (i));
    }
    EXPECT_EQ (box.getSelectedId(), bus->getCurrentProgram() + 1);
    EXPECT_EQ (box.getName(), "PRESETS");

    // The user section: this plug-in's presets, dialogs over this window, IDs from 10000.
    EXPECT_EQ (box.menu, &view->getPresetMenu());
    // The user-preset IDs begin at 10000, well above the factory IDs 1 to getNumPrograms().
    EXPECT_EQ (box.baseId, 10000);
    EXPECT_EQ (view->getPresetMenu().owner, view);
    const auto& adapter = view->getPresetMenu().adapter;
    EXPECT_EQ (adapter.product, "Trn1");
    EXPECT_EQ (adapter.productName, "Tarn Zivider");
    // Each of these IDs must appear among the adapter's excluded IDs.
    for (const auto* id : {"tone", "mute", "trim", "comp", "bypass"})
        EXPECT_NE (std::find (adapter.excludedIds.begin(), adapter.excludedIds.end(), id),
                   adapter.excludedIds.end())
            << id;

    // Every user-preset action lets the knobs go first.
    MouseHand hand (view->getMixKnob().getSlider());
    pressAndDrag (view->getMixKnob(), hand);
    // beforeAction must be set; calling it returns true and ends the MIX drag.
    ASSERT_TRUE (box.beforeAction);
    EXPECT_TRUE (box.beforeAction());
    EXPECT_FALSE (view->getMixKnob().getSlider().isDragging());
}

TEST_F (BusWindow, PickingAFactoryProgramLoadsItAfterTheKnobsLetGo)
{
    GestureRecorder host (*bus, "push");
    MouseHand hand (view->getPushKnob().getSlider());
    pressAndDrag (view->getPushKnob(), hand);

    auto& box = view->getPresetsBox();
    // A user preset name is set so that the next frame can show that picking a factory program
    // clears it.
    view->getPresetMenu().currentName = "My Glue";
    // ID 3 is program index 2. The change is sent synchronously, so the load happens within this
    // call.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (bus->getCurrentProgram(), 2);
    EXPECT_FALSE (view->getPushKnob().getSlider().isDragging());
    EXPECT_EQ (std::count (host.events.begin(), host.events.end(), "begin"),
               std::count (host.events.begin(), host.events.end(), "end"));

    // The next frame shows the program and forgets the user preset in use.
    frames (1);
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_TRUE (view->getPresetMenu().currentName.isEmpty());

    // A program the host picks shows too.
    bus->setCurrentProgram (5);
    frames (1);
    EXPECT_EQ (box.getSelectedId(), 6);
    EXPECT_EQ (box.getText(), bus->getProgramName (5));
}

//==============================================================================
TEST (MeterBallistics, LevelsFollowRiseFastFallSlowAndPeaksHoldThenFall)
{
    using namespace tarn::ballistics;
    // levelDb is 20·log10 of the level: 1 gives 0 dB and 0.5 gives about -6.02 dB.
    EXPECT_EQ (levelDb (1.0f), 0.0f);
    EXPECT_NEAR (levelDb (0.5f), -6.0206f, 1e-4f);
    // Zero, negative, NaN and infinite inputs, and 1e-9 (which would be -180 dB), all read as the
    // -120 dB floor.
    for (const auto silent : {0.0f, -1.0f, 1e-9f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity()})
        EXPECT_EQ (levelDb (silent), -120.0f) << silent;

    auto shown = -120.0f;
    // Rising uses the 0.6 factor: -120 + 0.6·120 = -48.
    follow (shown, 0.0f, 0.6f, 0.09f);
    EXPECT_FLOAT_EQ (shown, -48.0f);
    // Falling uses the 0.09 factor of the gap: -48 - 0.09·72 = -54.48.
    follow (shown, -120.0f, 0.6f, 0.09f);
    EXPECT_FLOAT_EQ (shown, -48.0f - 0.09f * 72.0f);

    // A peak holds 30 frames, then falls 0.6 dB a frame, never below the level.
    auto held = -120.0f;
    auto frames = 0;
    // A louder level takes the peak at once; the struct gives the hold in frames and the fall per
    // frame.
    holdPeak (held, frames, -6.0f, {30, 0.6f});
    EXPECT_EQ (held, -6.0f);
    // Thirty quieter frames leave the peak where it is.
    for (int i = 0; i < 30; ++i)
        holdPeak (held, frames, -20.0f, {30, 0.6f});
    EXPECT_EQ (held, -6.0f);
    // On the 31st frame the peak falls by 0.6, from -6 to -6.6.
    holdPeak (held, frames, -20.0f, {30, 0.6f});
    EXPECT_FLOAT_EQ (held, -6.6f);
    // A hundred more frames would fall 60 dB, but the peak stops at the current level of -20.
    for (int i = 0; i < 100; ++i)
        holdPeak (held, frames, -20.0f, {30, 0.6f});
    EXPECT_EQ (held, -20.0f);
    holdPeak (held, frames, -3.0f, {30, 0.6f}); // a louder level takes over at once
    EXPECT_EQ (held, -3.0f);
    // The takeover resets the frame count to the hold length of 30.
    EXPECT_EQ (frames, 30);
}

TEST_F (BusWindow, CellsAndMeterFollowTheBusWithTheirBallistics)
{
    auto& meter = view->getMeter();
    auto& level = view->getLevelCell();
    auto& phase = view->getPhaseCell();

    play (*bus, 0.5f, 4);
    // This frame only takes new targets; the shown values have not moved yet.
    frames (1); // reads the targets
    const auto reading = bus->read();
    const auto left = tarn::ballistics::levelDb (reading.own.peakLeft);
    const auto preMaster = tarn::ballistics::levelDb (reading.busLevel);
    ASSERT_GT (left, -20.0f);
    EXPECT_EQ (meter.targetLeft, left);
    EXPECT_EQ (meter.targetPreMaster, preMaster);
    EXPECT_EQ (level.target, preMaster);
    // The phase target is the bus correlation clamped to the range -1 to 1.
    EXPECT_EQ (phase.target, juce::jlimit (-1.0f, 1.0f, reading.busPhase));

    frames (1); // moves towards them
    // One frame moves left by 0.65 of the gap, and the pre-master bar and the level cell by 0.6.
    // For left at -6: -120 + 0.65·114 = -45.9.
    EXPECT_NEAR (meter.shownLeft, -120.0f + 0.65f * (left + 120.0f), 1e-3f);
    EXPECT_NEAR (meter.shownPreMaster, -120.0f + 0.6f * (preMaster + 120.0f), 1e-3f);
    EXPECT_NEAR (level.shown, -120.0f + 0.6f * (preMaster + 120.0f), 1e-3f);
    // Phase starts at 1 and has two followers, a fast one at 0.3 of the gap and a slow one at
    // 0.06.
    EXPECT_NEAR (phase.fastValue, 1.0f + 0.3f * (phase.target - 1.0f), 1e-5f);
    EXPECT_NEAR (phase.slowValue, 1.0f + 0.06f * (phase.target - 1.0f), 1e-5f);

    // After 40 more frames the remaining gap is 0.35^40 of the start, which is well inside 0.01
    // dB.
    frames (40);
    EXPECT_NEAR (meter.shownLeft, left, 0.01f);
    // The held peak follows the louder of the left and right bars.
    EXPECT_NEAR (meter.heldPeak, juce::jmax (meter.shownLeft, meter.shownRight), 0.01f);
    EXPECT_NEAR (level.heldPeak, level.shown, 0.01f);

    // Silence: the bars fall by 8 % of the gap a frame; the held peak stays 36
    // frames over the louder bar, then falls 0.5 dB a frame.
    play (*bus, 0.0f, 8);
    const auto peak = meter.heldPeak;
    frames (1); // new targets
    const auto before = meter.shownLeft;
    const auto quiet = tarn::ballistics::levelDb (bus->read().own.peakLeft);
    // The silent reading must be at least 20 dB under the loud one, so that the fall is
    // measurable.
    ASSERT_LT (quiet, left - 20.0f);
    frames (1);
    EXPECT_NEAR (meter.shownLeft, before + 0.08f * (quiet - before), 1e-3f);
    // With this, the peak has stayed put for 1 + 1 + 35 frames since silence; the next frame takes
    // off 0.5 dB.
    frames (35);
    EXPECT_EQ (meter.heldPeak, peak);
    frames (1);
    EXPECT_NEAR (meter.heldPeak, peak - 0.5f, 1e-4f);
}

TEST_F (BusWindow, PushLightsItsGlowAndTintsItsKnobWhenItMovesVisibly)
{
    auto& glow = view->getPushGlow();
    auto& slider = view->getPushKnob().getSlider();
    EXPECT_FALSE (slider.getProperties().contains ("tarnPushWarm"));

    // A hot bus pushed hard.
    setParameter (*bus, "push", 100.0f);
    // Forty rounds of full-scale audio and frames build up gain reduction and let the glow settle.
    for (int i = 0; i < 40; ++i)
    {
        play (*bus, 1.0f, 2);
        frames (1);
    }
    const auto reduction = bus->read().own.reduction;
    ASSERT_GT (std::abs (reduction), 0.5f);
    // The activity target is the reduction magnitude, capped at 3 dB and scaled to 0–1. For
    // example, 1.5 dB gives 0.5 and 4 dB gives 1.
    EXPECT_NEAR (glow.activityTarget, juce::jmin (std::abs (reduction), 3.0f) / 3.0f, 1e-5f);
    EXPECT_GT (glow.activity, 0.1f);
    EXPECT_EQ (glow.floodTarget, 0.0f);
    // The warmth reaches the knob as a component property, and the knob's look reads it from
    // there.
    const auto warm = (double) slider.getProperties()["tarnPushWarm"];
    EXPECT_GT (warm, 0.1);
    EXPECT_NEAR (warm, glow.activity, 0.021);
    EXPECT_EQ ((double) slider.getProperties()["tarnPushFlood"], 0.0);

    // FLOOD turns both towards the flood tint.
    setParameter (*bus, "flood", 1.0f);
    frames (1);
    EXPECT_EQ (glow.floodTarget, 1.0f);
    frames (60);
    EXPECT_GT (glow.floodMix, 0.99f);
    EXPECT_NEAR ((double) slider.getProperties()["tarnPushFlood"], glow.floodMix, 0.021);

    // Small moves are not sent.
    slider.getProperties().set ("tarnPushFlood", -1.0);
    frames (1);
    EXPECT_EQ ((double) slider.getProperties()["tarnPushFlood"], -1.0);
}

//==============================================================================
TEST_F (BusWindow, ASecondBusInTheGroupRaisesTheWarningInBothBusWindows)
{
    frames (1);
    EXPECT_FALSE (view->showsMultiBusWarning());

    auto& second = add (Role::Bus);
    auto& secondView = openBus (second);
    frames (1);
    for (auto* v : {view, &secondView})
    {
        EXPECT_TRUE (v->showsMultiBusWarning());
        // The count in the text comes from the group: two Buses give 2.
        EXPECT_EQ (v->multiBusWarningText(), "2 BUS INSTANCES IN THIS GROUP");
    }

    // The warning stands in the top bar between the presets box and the mode
    // switch, in the Channel light, where the switch does not cover it.
    const auto image = uikit_test::snapshot (*view);
    const auto area = view->getLayout().warning;
    ASSERT_FALSE (area.isEmpty());
    // The warning area must end before the mode switch starts and begin after the presets box
    // ends.
    EXPECT_LE (area.getRight(), view->getModeSwitch().getX());
    EXPECT_GE (area.getX(), view->getPresetsBox().getRight());
    // More than 20 pixels of the Channel light's colour show the warning is actually drawn, not
    // only flagged.
    EXPECT_GT (channelLightPixels (image.getClippedImage (area)), 20);

    auto& third = add (Role::Bus);
    frames (1);
    EXPECT_EQ (view->multiBusWarningText(), "3 BUS INSTANCES IN THIS GROUP");

    // With the other two Buses moved to groups 1 and 2, both windows must drop the warning.
    second.setGroup (1);
    third.setGroup (2);
    frames (1);
    EXPECT_FALSE (view->showsMultiBusWarning());
    EXPECT_FALSE (secondView.showsMultiBusWarning());
    // Zero lit pixels in the same area show the warning is gone from the picture as well.
    EXPECT_EQ (channelLightPixels (uikit_test::snapshot (*view).getClippedImage (area)), 0);
}

TEST_F (BusWindow, EndLocalControlsLetsEveryKnobGoAndTheWakeStagesItsParts)
{
    for (auto* knob : view->getKnobs())
    {
        MouseHand hand (knob->getSlider());
        pressAndDrag (*knob, hand);
        ASSERT_TRUE (knob->getSlider().isDragging()) << knob->getSlider().getName();
        // Called mid-drag, endLocalControls returns true and ends that knob's gesture.
        EXPECT_TRUE (view->endLocalControls());
        EXPECT_FALSE (knob->getSlider().isDragging()) << knob->getSlider().getName();
    }

    // The new view is kept in the fixture's views so it outlives this statement.
    auto& fresh = dynamic_cast<BusView&> (*views.emplace_back (std::make_unique<BusView> (*bus)));
    fresh.setSize (940, 700);
    // Before any wake step the view is only pending.
    ASSERT_EQ (fresh.wakeState, TarnView::wakePending);
    EXPECT_EQ (fresh.wakeStages, 3);
    // Two steps of 16 and 100 ms leave the top stage further along than the bottom one.
    fresh.stepWake (16.0f, true);
    fresh.stepWake (100.0f, true);
    const auto top = fresh.stageValue (0).alpha, bottom = fresh.stageValue (2).alpha;
    ASSERT_GT (top, bottom);
    // The top-bar controls take the alpha of stage 0, within one 8-bit step.
    for (auto* c : {(juce::Component*) &fresh.getGroupChip(), (juce::Component*) &fresh.getAbButton(),
                    (juce::Component*) &fresh.getCopyButton(), (juce::Component*) &fresh.getPresetsBox(),
                    (juce::Component*) &fresh.getModeSwitch()})
        EXPECT_NEAR (c->getAlpha(), top, 1.0f / 255.0f);
    // The knobs, cells, meter, switches and glow take the alpha of stage 2.
    for (auto* c : {(juce::Component*) &fresh.getAllSatKnob(), (juce::Component*) &fresh.getPhaseCell(),
                    (juce::Component*) &fresh.getMeter(), (juce::Component*) &fresh.getFloodSwitch(),
                    (juce::Component*) &fresh.getPushGlow(), (juce::Component*) &fresh.getEqPower(),
                    (juce::Component*) &fresh.getOutputKnob()})
        EXPECT_NEAR (c->getAlpha(), bottom, 1.0f / 255.0f);
    // The rack is outside the staging and stays fully opaque.
    EXPECT_EQ (fresh.getRack().getAlpha(), 1.0f);
}
