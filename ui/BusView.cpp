/*
 * Builds the Bus window, binds its ten knobs, four module powers and FLOOD to the processor's
 * parameters, and drives everything from a per-frame update. That update advances the entrance
 * stages, lets the rack update, smooths the meter displays, reads new targets from the processor
 * and the group slot, and follows host-side changes of lane count, group, A/B slot, program and
 * the number of Buses in the group. resized puts the children where BusLayout says and keeps that
 * layout for painting. paint draws the backdrop, the lockup, the multi-Bus warning and two cell
 * labels, while bakeAtmosphereOverlay draws the glass cells, the module panels, the meter glow,
 * the EQ header and the knob wells.
 */
#include "ui/BusView.h"

#include "dsp/PushCompressor.h"
#include "loomkit/BrandFont.h"
#include "loomkit/glass/GlassPainting.h"
#include "loomkit/Palette.h"
#include "plugin/params/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "ui/KnobSetup.h"
#include "ui/LitPanel.h"
#include "ui/MeterBallistics.h"
#include "ui/theme/ColourBlends.h"
#include "ui/theme/Palette.h"
#include "ui/TopBarControls.h"

#include <cmath>

namespace
{
using tarn::widgets::ExactKnob;

//==============================================================================
// Tooltips
constexpr const char* kAllSatTip =
    "ALL SATURATION \xe2\x80\x94 scales every Channel's Tone and the bus amp; 0-200 %, 0 = bit-clean";
constexpr const char* kMixTip =
    "MIX \xe2\x80\x94 parallel blend of the whole Bus chain; 0-100 %. Double-click = 100 %";
constexpr const char* kPhaseTip =
    "PHASE \xe2\x80\x94 stereo correlation of the bus output; +1 mono-safe, 0 wide, below 0 phase trouble";
constexpr const char* kLevelTip =
    "LEVEL \xe2\x80\x94 the summed level arriving at the Bus, pre-master; ticks at -24 / -12 / 0 dBFS";
constexpr const char* kLowTip = "LOW 45 HZ \xe2\x80\x94 wide low shelf; \xc2\xb1"
                                "6 dB. Double-click resets";
constexpr const char* kLowMidTip = "LOW MIDS 550 \xe2\x80\x94 wide bell at 550 Hz; \xc2\xb1"
                                   "6 dB. Double-click resets";
constexpr const char* kHighMidTip = "HIGH MIDS 3K \xe2\x80\x94 wide bell at 3 kHz; \xc2\xb1"
                                    "6 dB. Double-click resets";
constexpr const char* kAirTip = "AIR 22K \xe2\x80\x94 air shelf voiced at 22 kHz; \xc2\xb1"
                                "6 dB. Double-click resets";
constexpr const char* kPushTip =
    "PUSH \xe2\x80\x94 opto bus glue; slow attack, fast release, capped at 3 dB. 0 = exact bypass";
constexpr const char* kWidthTip =
    "WIDTH \xe2\x80\x94 side-only expansion above the 130 Hz mono floor; caps at 130 %. 0 = exact bypass";
constexpr const char* kSpaceTip =
    "SPACE \xe2\x80\x94 split-band harmonics; even warmth low, odd presence high. "
    "Seeded per instance, recall-safe";
constexpr const char* kBusOutputTip = "OUTPUT \xe2\x80\x94 bus output trim; \xc2\xb1"
                                      "12 dB. Double-click resets";
constexpr const char* kEqPowerTip =
    "EQ \xe2\x80\x94 module in or out of the chain; bypass glides to an exact null, click-free";
constexpr const char* kPushPowerTip =
    "PUSH \xe2\x80\x94 module in or out of the chain; bypass glides to an exact null, click-free";
constexpr const char* kSpacePowerTip =
    "SPACE \xe2\x80\x94 module in or out of the chain; bypass glides to an exact null, click-free";
constexpr const char* kWidthPowerTip =
    "WIDTH \xe2\x80\x94 module in or out; off is an exact bypass, the phase-safety switch";
constexpr const char* kMeterTip =
    "PRE MASTER \xe2\x80\x94 the summed level into the Bus, over the 0 to -120 dBFS bars with peak hold";
constexpr const char* kGroupTip = "GROUP \xe2\x80\x94 this Bus's console (1-8); Channels in the group appear "
                                  "above. The menu also holds OPTIONS";
constexpr const char* kAbTip =
    "A/B \xe2\x80\x94 switches between two setting slots; the label shows the live slot";
constexpr const char* kCopyTip = "COPY \xe2\x80\x94 copies the live settings onto the other A/B slot";
constexpr const char* kPresetsTip = "PRESETS \xe2\x80\x94 factory Bus jobs (module lamps forced on, FLOOD "
                                    "off) and your own saved Bus settings; "
                                    "save, rename and delete your own from this menu";

//==============================================================================
// Ballistics, per frame
constexpr float kPhaseFast = 0.3f, kPhaseSlow = 0.06f;
constexpr float kLevelRise = 0.6f, kLevelFall = 0.09f;
constexpr tarn::ballistics::PeakHoldRule kLevelHold{30, 0.6f};
constexpr float kBarRise = 0.65f, kBarFall = 0.08f;
constexpr tarn::ballistics::PeakHoldRule kMeterHold{36, 0.5f};
constexpr float kGlowActivityGlide = 0.2f, kGlowFloodGlide = 0.1f;
// Repaint thresholds of the glow and of the PUSH knob's tint.
constexpr float kGlowActivityStep = 0.004f, kGlowFloodStep = 0.01f, kTintStep = 0.02f;
// PUSH's gain change that lights the glow fully, in dB.
constexpr float kFullGlowDb = tarn::dsp::PushCompressor::kMaxChangeDb;

//==============================================================================
// Painting
constexpr float kWarningAlpha = 0.85f, kWarningFontSize = 8.5f, kWarningKerning = 0.1f;
constexpr float kCellLabelFontSize = 9.5f, kCellLabelKerning = 0.12f;
constexpr int kCellLabelInsetX = 12, kCellLabelInsetY = 8, kCellLabelHeight = 15;
constexpr float kCellRadius = 9.0f, kCellHighlight = 0.05f;
const tarn::LitPanel kModulePanel{12.0f, 8.5f};
constexpr float kMeterGlowTop = 64.0f, kMeterGlowLengthPerWidth = 1.15f, kMeterGlowBrightness = 1.55f;
constexpr float kHeaderFontSize = 9.5f, kHeaderKerning = 0.18f, kHeaderTextTrim = 3.0f, kHeaderRuleGap = 8.0f;
constexpr juce::uint8 kHeaderRuleLightAlpha = 0x4c, kHeaderRuleLineAlpha = 0x8c;

constexpr const char* kLockupSubtitle = "TARN ZIVIDER";
constexpr const char* kWarningSuffix = " BUS INSTANCES IN THIS GROUP";

/** The A/B button's label for the live slot. */
juce::String abLabel (bool usingB)
{
    return usingB ? "B" : "A";
}
} // namespace

//==============================================================================
juce::String BusView::floodTooltip()
{
    using Push = tarn::dsp::PushCompressor;
    // Built from PushCompressor's constants at run time, so the figures follow them; the total
    // lift is shown with one decimal and the expansion rounded to whole dB.
    return juce::String (juce::CharPointer_UTF8 (
               "FLOOD \xe2\x80\x94 flips Push into an upward expander; lifts up to ")) +
           juce::String (Push::kMaxChangeDb + Push::kMaxTransientLiftDb, 1) + " dB (" +
           juce::String (juce::roundToInt (Push::kMaxChangeDb)) + " dB of expansion plus up to " +
           juce::String (Push::kMaxTransientLiftDb, 1) +
           " dB on transient edges) instead of gluing down. Click-free";
}

// The knobs list holds all ten knobs, so that endLocalControls can end any drag or edit before
// presets or A/B replace their values.
BusView::BusView (TarnZividerAudioProcessor& p)
    : processor (p)
    , rack (p, LaneRack::Orientation::Tracks)
    , allSatKnob (tarn::knobs::make (p.parameters, tarn::id::allsat, "ALL SATURATION", true))
    , mixKnob (tarn::knobs::make (p.parameters, tarn::id::mix, "MIX", true))
    , lowKnob (tarn::knobs::make (p.parameters, tarn::id::eqLow, "LOW 45 HZ", false))
    , lowMidKnob (tarn::knobs::make (p.parameters, tarn::id::eqLowMid, "LOW MIDS 550", false))
    , highMidKnob (tarn::knobs::make (p.parameters, tarn::id::eqHighMid, "HIGH MIDS 3K", false))
    , airKnob (tarn::knobs::make (p.parameters, tarn::id::eqAir, "AIR 22K", false))
    , pushKnob (tarn::knobs::make (p.parameters, tarn::id::push, "PUSH", false))
    , widthKnob (tarn::knobs::make (p.parameters, tarn::id::width, "WIDTH", false))
    , spaceKnob (tarn::knobs::make (p.parameters, tarn::id::space, "SPACE", false))
    , outputKnob (tarn::knobs::make (p.parameters, tarn::id::busout, "OUTPUT", false))
    , abButton ("A")
    , copyButton ("COPY")
    , presetMenu (p.makeUserPresetAdapter())
    , presetsBox ("PRESETS")
    , knobs{&allSatKnob, &mixKnob,  &lowKnob,   &lowMidKnob, &highMidKnob,
            &airKnob,    &pushKnob, &widthKnob, &spaceKnob,  &outputKnob}
{
    wireControls();

    // Children are added in this order, so later ones (the top bar controls) sit above earlier
    // ones such as the rack in the z-order.
    for (auto* child : std::initializer_list<juce::Component*>{
             &rack,       &pushGlow,    &phaseCell,  &levelCell,  &allSatKnob,  &mixKnob,   &lowKnob,
             &lowMidKnob, &highMidKnob, &airKnob,    &pushKnob,   &widthKnob,   &spaceKnob, &outputKnob,
             &eqPower,    &pushPower,   &widthPower, &spacePower, &floodSwitch, &meter,     &groupChip,
             &abButton,   &copyButton,  &presetsBox, &modeSwitch})
        addAndMakeVisible (child);

    // A click on the window's empty ground leaves the keyboard where it is:
    // it must not hand the focus to the first control that takes it (the rack).
    setMouseClickGrabsKeyboardFocus (false);

    // Called after all children are added, then the preset list is filled and the staged entrance
    // started with the stages that applyWake reads.
    addVeilOnTop();
    setOpaque (true);
    refreshPresets();
    startWake (kWakeStages);
}

BusView::~BusView() = default;

void BusView::wireControls()
{
    auto& state = processor.parameters;
    // Callbacks hold this SafePointer rather than this, and each one does nothing once the view is
    // gone.
    const juce::Component::SafePointer<BusView> safe (this);

    const std::pair<ExactKnob*, const char*> knobTips[] = {
        {&allSatKnob, kAllSatTip},   {&mixKnob, kMixTip},         {&lowKnob, kLowTip},
        {&lowMidKnob, kLowMidTip},   {&highMidKnob, kHighMidTip}, {&airKnob, kAirTip},
        {&pushKnob, kPushTip},       {&widthKnob, kWidthTip},     {&spaceKnob, kSpaceTip},
        {&outputKnob, kBusOutputTip}};
    for (const auto& [knob, tip] : knobTips)
        tarn::knobs::finish (*knob, tip);

    phaseCell.setTooltip (juce::CharPointer_UTF8 (kPhaseTip));
    levelCell.setTooltip (juce::CharPointer_UTF8 (kLevelTip));
    meter.setTooltip (juce::CharPointer_UTF8 (kMeterTip));

    const std::tuple<tarn::widgets::ModulePower*, const char*, const char*> powers[] = {
        {&eqPower, tarn::id::eqOn, kEqPowerTip},
        {&pushPower, tarn::id::pushOn, kPushPowerTip},
        {&spacePower, tarn::id::spaceOn, kSpacePowerTip},
        {&widthPower, tarn::id::widthOn, kWidthPowerTip}};
    // Loops over powerAttachments, so it must have no more than the four entries of powers.
    for (size_t i = 0; i < powerAttachments.size(); ++i)
    {
        auto& [power, id, tip] = powers[i];
        power->setTooltip (juce::CharPointer_UTF8 (tip));
        powerAttachments[i] =
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, id, *power);
    }

    floodSwitch.setTooltip (floodTooltip());
    // Kept as the parameter's raw value so readTargets can read FLOOD each frame without going
    // through the attachment.
    floodValue = state.getRawParameterValue (tarn::id::flood);
    floodAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        state, tarn::id::flood, floodSwitch);

    tarn::topbar::wire (*this, groupChip, modeSwitch, processor, true, juce::CharPointer_UTF8 (kGroupTip));

    // The processor owns which slot is live; the button only shows it through its label, which
    // update and toggleAB set.
    abButton.setClickingTogglesState (false);
    abButton.setTooltip (juce::CharPointer_UTF8 (kAbTip));
    abButton.onClick = [safe]
    {
        if (safe != nullptr)
            safe->toggleAB();
    };

    copyButton.setTooltip (juce::CharPointer_UTF8 (kCopyTip));
    // Captures the processor itself, not the view, so this callback needs no SafePointer check.
    copyButton.onClick = [&p = processor] { p.copyToOther(); };

    // The presets box: the factory programs as its own items, the user's
    // presets in the section under them. Every preset action lets the knobs go first.
    presetsBox.setTooltip (juce::CharPointer_UTF8 (kPresetsTip));
    presetsBox.setTextWhenNothingSelected ("PRESETS");
    presetMenu.owner = this;
    presetsBox.menu = &presetMenu;
    presetsBox.baseId = kUserPresetBaseId;
    // A preset action only goes ahead when the view still exists and every knob has let go.
    presetsBox.beforeAction = [safe] { return safe != nullptr && safe->endLocalControls(); };
    presetsBox.onChange = [safe]
    {
        if (safe == nullptr)
            return;

        const auto picked = safe->presetsBox.getSelectedId();
        // Ids 1..getNumPrograms are programs (index + 1); other ids, such as the user section's,
        // are ignored here, and endLocalControls is only called for a valid id.
        if (picked <= 0 || picked > safe->processor.getNumPrograms() || !safe->endLocalControls())
            return;

        safe->processor.setCurrentProgram (picked - 1);
    };
}

//==============================================================================
void BusView::refreshPresets()
{
    // dontSendNotification keeps onChange from firing while the list is rebuilt.
    presetsBox.clear (juce::dontSendNotification);
    presetMenu.currentName.clear();

    // Ids are the program index plus 1, because a ComboBox id of 0 means nothing is selected.
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        presetsBox.addItem (processor.getProgramName (i), i + 1);

    // Remembered so update can tell when the program changed elsewhere and rebuild the list.
    lastProgram = processor.getCurrentProgram();
    presetsBox.setSelectedId (lastProgram + 1, juce::dontSendNotification);
}

void BusView::toggleAB()
{
    const juce::Component::SafePointer<BusView> safe (this);
    // If a knob will not let go, the slot stays as it is.
    if (!endLocalControls())
        return;

    processor.toggleAB();

    // The processor's toggle may lead to this view being deleted, so the label is only set if it
    // still exists.
    if (safe != nullptr)
        abButton.setButtonText (abLabel (processor.isUsingB()));
}

bool BusView::endLocalControls()
{
    return endKnobInteractions (knobs);
}

juce::Component* BusView::tooltipPreviewTarget()
{
    return &allSatKnob.getSlider();
}

juce::String BusView::multiBusWarningText() const
{
    // E.g. 3 Buses gives "3 BUS INSTANCES IN THIS GROUP"; otherwise the text is empty.
    return showsMultiBusWarning() ? juce::String (busesInGroup) + kWarningSuffix : juce::String();
}

//==============================================================================
void BusView::update (float dtMs)
{
    advanceWake (dtMs);

    const juce::Component::SafePointer<BusView> safe (this);
    // The rack's update may delete this view, so nothing below runs once the SafePointer is null.
    rack.update();
    if (safe == nullptr)
        return;

    // Displays are smoothed towards the targets read on the previous frame; readTargets runs later
    // in this call, so readings show one frame late.
    stepDisplays();

    // The rack's share of the height depends on its lanes.
    const auto lanes = (int) rack.getLanes().size();
    // A new lane count changes the rack's and the modules' heights, so the whole layout is redone;
    // resized may also end this view.
    if (lanes != laneCount)
    {
        laneCount = lanes;
        resized();
        if (safe == nullptr)
            return;
    }

    applyRoomDim (rack.getSoloGlow());

    const auto& slot = processor.getMembership().slot();
    // The slot's group is shown as 1-based.
    tarn::topbar::step (groupChip, modeSwitch, slot.clampedGroup() + 1);

    const auto label = abLabel (processor.isUsingB());
    // Compared first, so the label is only set when the live slot actually changed.
    if (abButton.getButtonText() != label)
        abButton.setButtonText (label);

    readTargets (slot);
    sendPushTint();

    // Catches program changes made by the host, not through the presets box.
    if (processor.getCurrentProgram() != lastProgram)
        refreshPresets();

    const auto buses = processor.getRegistry().groupRecord (slot.clampedGroup()).busCount.load();
    // Repaints only when the warning can change: 1 to 0 Buses does not, while 2 to 3 or 2 to 1
    // does.
    if (buses != busesInGroup && (buses > 1 || busesInGroup > 1))
        repaint();
    busesInGroup = buses;
}

void BusView::stepDisplays()
{
    using tarn::ballistics::follow;
    using tarn::ballistics::holdPeak;

    // Two exponential followers of one target: from 0 towards 1, the fast one reaches 0.3 and the
    // slow one 0.06 after one frame.
    phaseCell.fastValue += (phaseCell.target - phaseCell.fastValue) * kPhaseFast;
    phaseCell.slowValue += (phaseCell.target - phaseCell.slowValue) * kPhaseSlow;
    phaseCell.repaint();

    follow (levelCell.shown, levelCell.target, kLevelRise, kLevelFall);
    holdPeak (levelCell.heldPeak, levelCell.holdFrames, levelCell.shown, kLevelHold);
    levelCell.repaint();

    follow (meter.shownLeft, meter.targetLeft, kBarRise, kBarFall);
    follow (meter.shownRight, meter.targetRight, kBarRise, kBarFall);
    follow (meter.shownPreMaster, meter.targetPreMaster, kLevelRise, kLevelFall);
    // The meter's held peak follows the louder of the two shown bars.
    holdPeak (meter.heldPeak, meter.holdFrames, juce::jmax (meter.shownLeft, meter.shownRight), kMeterHold);
    meter.repaint();

    pushGlow.activity += (pushGlow.activityTarget - pushGlow.activity) * kGlowActivityGlide;
    pushGlow.floodMix += (pushGlow.floodTarget - pushGlow.floodMix) * kGlowFloodGlide;
    // The glow is repainted only when activity or FLOOD mix moved past its threshold since the
    // glow last painted, not on every frame.
    if (std::abs (pushGlow.activity - pushGlow.getLastPaintedActivity()) > kGlowActivityStep ||
        std::abs (pushGlow.floodMix - pushGlow.getLastPaintedFloodMix()) > kGlowFloodStep)
        pushGlow.repaint();
}

void BusView::readTargets (const tarn::group::Slot& slot)
{
    using tarn::ballistics::levelDb;

    const auto reading = processor.read();
    // A non-finite reading shows as +1, and anything else is clamped to -1..1.
    phaseCell.target = std::isfinite (reading.busPhase) ? juce::jlimit (-1.0f, 1.0f, reading.busPhase) : 1.0f;

    const auto preMaster = levelDb (reading.busLevel);
    levelCell.target = preMaster;
    meter.targetPreMaster = preMaster;
    meter.targetLeft = levelDb (slot.peakLeft.load());
    meter.targetRight = levelDb (slot.peakRight.load());

    const auto reduction = slot.reduction.load();
    // The gain change is taken as a magnitude, capped at kFullGlowDb and scaled to 0..1, so half
    // of kFullGlowDb gives 0.5 and a non-finite value turns the glow off.
    pushGlow.activityTarget =
        std::isfinite (reduction) ? juce::jmin (std::abs (reduction), kFullGlowDb) / kFullGlowDb : 0.0f;
    // The FLOOD target is 1 when the raw parameter is at least 0.5 and 0 otherwise; floodMix
    // glides towards it in stepDisplays.
    pushGlow.floodTarget = floodValue != nullptr && floodValue->load() >= 0.5f ? 1.0f : 0.0f;
}

void BusView::sendPushTint()
{
    // Skips the send unless either value moved more than 0.02 since it was last sent, so the knob
    // is not repainted every frame.
    if (std::abs (pushGlow.activity - lastSentWarm) <= kTintStep &&
        std::abs (pushGlow.floodMix - lastSentFlood) <= kTintStep)
        return;

    lastSentWarm = pushGlow.activity;
    lastSentFlood = pushGlow.floodMix;

    auto& slider = pushKnob.getSlider();
    // Sent as named properties on PUSH's slider, followed by a repaint of that slider.
    slider.getProperties().set ("tarnPushWarm", (double) lastSentWarm);
    slider.getProperties().set ("tarnPushFlood", (double) lastSentFlood);
    slider.repaint();
}

//==============================================================================
void BusView::applyWake()
{
    // Stage 0 moves the top bar controls, stage 1 the rack and stage 2 everything below the rack.
    const auto top = stageValue (0), middle = stageValue (1), bottom = stageValue (2);

    for (auto* control : std::initializer_list<juce::Component*>{&groupChip, &abButton, &copyButton,
                                                                 &presetsBox, &modeSwitch})
        applyStage (*control, top);

    // The rack rises with its stage but fades its content itself.
    applyStage (rack, {1.0f, middle.offset});
    // The rack is moved with alpha 1 and faded through its own opacity instead, with the
    // atmosphere level clamped to 0..1 the same way.
    rack.setOpacity (juce::jlimit (0.0f, 1.0f, middle.alpha));
    rack.setWake (juce::jlimit (0.0f, 1.0f, wakeAtmosphereLevel()));

    for (auto* control : std::initializer_list<juce::Component*>{
             &allSatKnob, &phaseCell, &levelCell, &mixKnob, &lowKnob, &lowMidKnob, &highMidKnob, &airKnob,
             &eqPower, &pushGlow, &pushKnob, &pushPower, &floodSwitch, &widthKnob, &widthPower, &spaceKnob,
             &spacePower, &outputKnob, &meter})
        applyStage (*control, bottom);
}

//==============================================================================
void BusView::resized()
{
    const auto scale = tarn::BusLayout::meterScaleFor (getWidth(), getHeight());
    // The meter is only repainted when its scale changed by more than 0.001.
    if (std::abs (scale - meter.scale) > 0.001f)
    {
        meter.scale = scale;
        meter.repaint();
    }

    // Kept as a member, because paint and bakeAtmosphereOverlay draw from the same rectangles.
    layout = tarn::BusLayout::forSize (getWidth(), getHeight(), laneCount);

    modeSwitch.setBounds (layout.modeSwitch);
    groupChip.setBounds (layout.groupChip);
    abButton.setBounds (layout.abButton);
    copyButton.setBounds (layout.copyButton);
    presetsBox.setBounds (layout.presets);
    rack.setBounds (layout.rack);

    allSatKnob.setBounds (layout.allSatKnob);
    // PHASE and LEVEL fill their whole cells, while ALL SATURATION and MIX only get the knob area
    // inside theirs.
    phaseCell.setBounds (layout.cells[1]);
    levelCell.setBounds (layout.cells[2]);
    mixKnob.setBounds (layout.mixKnob);

    meter.setBounds (layout.meter);
    eqPower.setBounds (layout.eqPower);
    const std::array<ExactKnob*, 4> bands{&lowKnob, &lowMidKnob, &highMidKnob, &airKnob};
    const std::array<ExactKnob*, 4> dynamics{&pushKnob, &widthKnob, &spaceKnob, &outputKnob};
    for (size_t i = 0; i < 4; ++i)
    {
        bands[i]->setBounds (layout.eqKnobs[i]);
        dynamics[i]->setBounds (layout.dynamicsKnobs[i]);
    }
    pushGlow.setBounds (layout.pushGlow);
    floodSwitch.setBounds (layout.flood);
    // Only three powers: OUTPUT has none.
    pushPower.setBounds (layout.dynamicsPowers[0]);
    widthPower.setBounds (layout.dynamicsPowers[1]);
    spacePower.setBounds (layout.dynamicsPowers[2]);

    layOutVeil (layout.rack);
    rebuildAtmosphere (tarn::theme::busLight, {kLightX, kLightY});
}

void BusView::paint (juce::Graphics& g)
{
    // Leaves out the rack's opaque area before the backdrop is painted, so nothing is drawn under
    // it.
    excludeOpaqueChild (g, rack, rack.getOpaqueArea());
    paintBackdrop (g);
    paintBrandLockup (g, {tarn::BusLayout::kMargin, 0, tarn::BusLayout::kLockupWidth, layout.topBar},
                      kLockupSubtitle);

    // The warning moves and fades with stage 0, like the top bar controls, and is skipped when the
    // layout left it no room.
    if (showsMultiBusWarning() && !layout.warning.isEmpty())
    {
        const auto top = stageValue (0);
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::translation (0.0f, top.offset));
        g.setColour (tarn::theme::channelLight.withMultipliedAlpha (kWarningAlpha * top.alpha));
        g.setFont (loomkit::brandFont (kWarningFontSize, true).withExtraKerningFactor (kWarningKerning));
        g.drawText (multiBusWarningText(), layout.warning, juce::Justification::centredRight, true);
    }

    paintCellLabels (g);
}

void BusView::paintCellLabels (juce::Graphics& g)
{
    // An empty first cell means the row got no height, so no labels are drawn.
    if (layout.cells[0].isEmpty())
        return;

    const auto stage = stageValue (2);
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::translation (0.0f, stage.offset));
    g.setColour (loomkit::glass::textDim.withMultipliedAlpha (stage.alpha));
    g.setFont (loomkit::brandFont (kCellLabelFontSize, true).withExtraKerningFactor (kCellLabelKerning));

    const auto labelIn = [] (juce::Rectangle<int> cell)
    {
        // The label area is inset 12 px across and 8 px down, with its height clamped to 0..15.
        return juce::Rectangle<int> (cell.getX() + kCellLabelInsetX, cell.getY() + kCellLabelInsetY,
                                     juce::jmax (0, cell.getWidth() - 2 * kCellLabelInsetX),
                                     juce::jlimit (0, kCellLabelHeight, cell.getHeight() - kCellLabelInsetY));
    };
    // Only the two knob cells are labelled here; PHASE and LEVEL are their own components.
    g.drawText ("ALL SATURATION", labelIn (layout.cells[0]), juce::Justification::centredLeft, true);
    g.drawText ("MIX", labelIn (layout.cells[3]), juce::Justification::centredLeft, true);
}

void BusView::bakeAtmosphereOverlay (juce::Graphics& g)
{
    using namespace loomkit::glass;
    const auto light = tarn::theme::busLight;

    // Each non-empty cell gets a glass fill, a 1 px border inset by half a pixel so it stays
    // sharp, and an inner highlight.
    for (const auto& cell : layout.cells)
    {
        if (cell.isEmpty())
            continue;
        const auto r = cell.toFloat();
        g.setColour (glassBg);
        g.fillRoundedRectangle (r, kCellRadius);
        g.setColour (lineSoft);
        g.drawRoundedRectangle (r.reduced (0.5f), kCellRadius, 1.0f);
        paintInnerHighlight (g, r, kCellRadius, kCellHighlight);
    }

    for (const auto& panel : {layout.eqBody, layout.dynamicsRow, layout.meterPanel})
        kModulePanel.paint (g, panel.toFloat(), light);

    // The meter's panel glows from the top in the Bus light; the glow keeps
    // inside the panel's rounded corners.
    if (!layout.meterPanel.isEmpty())
    {
        const auto panel = layout.meterPanel.toFloat();
        const auto glow = light.withMultipliedBrightness (kMeterGlowBrightness);
        // The glow starts 64 px below the panel's top and fades over 1.15 times the panel's width,
        // e.g. 179.4 px for a 156 px panel, with alpha stops at 0.3 and 0.6.
        const auto top = panel.getY() + kMeterGlowTop;
        juce::ColourGradient gradient (glow.withAlpha ((juce::uint8) 0x21), panel.getCentreX(), top,
                                       glow.withAlpha ((juce::uint8) 0x00), panel.getCentreX(),
                                       top + kMeterGlowLengthPerWidth * panel.getWidth(), false);
        gradient.addColour (0.3, glow.withAlpha ((juce::uint8) 0x10));
        gradient.addColour (0.6, glow.withAlpha ((juce::uint8) 0x05));
        g.setGradientFill (gradient);
        // Filled inside the panel reduced by 1 px, with a radius 1 px smaller, so the glow stays
        // within its rounded border.
        g.fillRoundedRectangle (panel.reduced (1.0f), kModulePanel.radius - 1.0f);
    }

    if (!layout.eqHeader.isEmpty())
    {
        const auto header = layout.eqHeader.toFloat();
        const auto font = loomkit::brandFont (kHeaderFontSize, true).withExtraKerningFactor (kHeaderKerning);
        g.setColour (textMid);
        g.setFont (font);
        g.drawText ("EQ", header.withTrimmedBottom (kHeaderTextTrim), juce::Justification::centredLeft,
                    false);

        const auto textEnd = header.getX() + font.getStringWidthFloat ("EQ");
        // The rule starts 8 px after the text, or at the header's right edge if the header is
        // shorter than that, and is drawn only when more than 1 px long.
        const auto ruleStart = textEnd + juce::jlimit (0.0f, kHeaderRuleGap, header.getRight() - textEnd);
        if (header.getRight() - ruleStart > 1.0f)
        {
            const auto y = header.getCentreY() - 0.5f;
            g.setGradientFill (juce::ColourGradient (light.withAlpha (kHeaderRuleLightAlpha), ruleStart, y,
                                                     line.withAlpha (kHeaderRuleLineAlpha), header.getRight(),
                                                     y, false));
            g.fillRect (
                juce::Rectangle<float>::leftTopRightBottom (ruleStart, y, header.getRight(), y + 1.0f));
        }
    }

    // Wells are drawn last, over the module panels, wherever the layout gave them a size.
    for (const auto& well : layout.wells)
        if (!well.isEmpty())
            paintKnobWell (g, well);
}
