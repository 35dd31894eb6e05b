/*
 * Builds the Channel window's controls and drives them once per frame from the processor and its
 * group registry slot. The constructor binds TONE, COMP, OUTPUT and MUTE to parameters, routes
 * SOLO through the processor instead, gates OUTPUT's gestures on the membership and starts a
 * three-stage wake. update advances the wake, steps the rack, mirrors the slot into the top bar
 * and SOLO, and then calls stepPlate. stepPlate smooths the peak level, caches the track name and
 * repaints only the part of the plate that changed. resized rebuilds the ChannelLayout that paint,
 * stepPlate and bakeAtmosphereOverlay all read.
 */
#include "ui/ChannelView.h"

#include "loomkit/BrandFont.h"
#include "loomkit/glass/GlassPainting.h"
#include "loomkit/Palette.h"
#include "plugin/params/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "ui/HeroReadoutFit.h"
#include "ui/KnobSetup.h"
#include "ui/LitPanel.h"
#include "ui/MeterBallistics.h"
#include "ui/theme/ColourBlends.h"
#include "ui/theme/Palette.h"
#include "ui/TopBarControls.h"
#include "ui/widgets/MeterScale.h"

#include <cstring>

namespace
{
//==============================================================================
// Tooltips
constexpr const char* kToneTip = "TONE \xe2\x80\x94 transformer saturation; 0-100 %, scaled by the Bus ALL "
                                 "SATURATION. Double-click resets";
constexpr const char* kCompTip =
    "COMP \xe2\x80\x94 gentle 1.5:1 into the tarn; slow attack, fast release, max 6 dB. 0 = exact bypass";
// The literal is split after the escape because a hex escape takes every hex digit that follows
// it, so the 1 and 2 would otherwise join it.
constexpr const char* kOutputTip = "OUTPUT \xe2\x80\x94 channel trim; \xc2\xb1"
                                   "12 dB, the Bus TRACKS view can ride it remotely. Double-click resets";
constexpr const char* kMuteTip = "MUTE \xe2\x80\x94 cuts this Channel's own audio; 10 ms fade, click-free";
constexpr const char* kSoloTip =
    "SOLO \xe2\x80\x94 solo within the group; every other Tarn Channel ducks. Session state, never automated";
constexpr const char* kGroupTip =
    "GROUP \xe2\x80\x94 this instance's console (1-8); one group = one desk. The "
    "menu also holds OPTIONS";

//==============================================================================
// The plate's level: fast rise, slow fall; "-inf" once it decayed this far.
constexpr float kLevelRise = 0.6f, kLevelFall = 0.09f;
constexpr float kSilentBelow = -99.95f;
// How far the readout's antialiased figures may reach out of its row, in px.
constexpr int kReadoutReach = 2;

// The plate's painted parts.
constexpr float kPillFillAlpha = 0.1f, kPillOutlineAlpha = 0.55f, kPillTextAlpha = 0.95f;
constexpr float kPillFontSize = 9.5f, kPillKerning = 0.08f;
constexpr float kNameFontSize = 10.5f, kNameKerning = 0.14f;
// The hero readout is set so its figures stand about as tall as the readout's row.
constexpr float kReadoutFontPerHeight = 1.4f, kHeroValueFontSize = 52.0f;
// One panel shared by every ChannelView; bakeAtmosphereOverlay paints it over the plate rectangle
// in the channel light.
const tarn::LitPanel kPlatePanel{10.0f, 7.0f};
} // namespace

//==============================================================================
ChannelView::ChannelView (TarnZividerAudioProcessor& p)
    : processor (p)
    , rack (p, LaneRack::Orientation::GroupRack)
    , toneKnob (tarn::knobs::make (p.parameters, tarn::id::tone, "TONE", false))
    , compKnob (tarn::knobs::make (p.parameters, tarn::id::comp, "COMP", false))
    , outputKnob (tarn::knobs::make (p.parameters, tarn::id::trim, "OUTPUT", false))
    , muteButton ("M")
    , soloButton ("S")
{
    tarn::knobs::finish (toneKnob, kToneTip);
    tarn::knobs::finish (compKnob, kCompTip);
    tarn::knobs::finish (outputKnob, kOutputTip);

    // OUTPUT's gesture gate: neither the face nor the value box starts a
    // gesture while another window's call into this instance is running.
    const auto gate = [safe = juce::Component::SafePointer<ChannelView> (this)]
    { return safe != nullptr && safe->outputMayStartGesture(); };
    outputKnob.getSlider().canInteract = gate;
    outputKnob.getValueEntry().canEdit = gate;

    // A local touch of OUTPUT always wins over a ride the Bus holds on this trim.
    outputKnob.onLocalGesture = [&p] { p.getMembership().cancelRemoteTrim(); };

    muteButton.setClickingTogglesState (true);
    muteButton.setTooltip (juce::CharPointer_UTF8 (kMuteTip));
    // muteAttachment is declared after muteButton, so it is destroyed first and never outlives the
    // button it is attached to.
    muteAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        p.parameters, tarn::id::mute, muteButton);

    // SOLO is session state in the registry, not a parameter: a click asks for
    // the toggle, and the button mirrors the registry every frame.
    soloButton.setClickingTogglesState (false);
    soloButton.setTooltip (juce::CharPointer_UTF8 (kSoloTip));
    // The SafePointer stops a click that is delivered after the view is destroyed from calling
    // toggleSolo on it.
    soloButton.onClick = [safe = juce::Component::SafePointer<ChannelView> (this)]
    {
        if (safe != nullptr)
            safe->toggleSolo();
    };

    tarn::topbar::wire (*this, groupChip, modeSwitch, p, false, juce::CharPointer_UTF8 (kGroupTip));

    for (auto* child : std::initializer_list<juce::Component*>{
             &rack, &toneKnob, &compKnob, &outputKnob, &muteButton, &soloButton, &groupChip, &modeSwitch})
        addAndMakeVisible (child);

    // A click on the window's empty ground leaves the keyboard where it is:
    // it must not hand the focus to the first control that takes it (the rack).
    setMouseClickGrabsKeyboardFocus (false);

    addVeilOnTop();
    setOpaque (true);
    // stageValue indexes the three stages 0 to 2 (top bar, rack, bottom strip), as applyWake and
    // paintPlate use them.
    startWake (kWakeStages);
}

ChannelView::~ChannelView() = default;

//==============================================================================
void ChannelView::toggleSolo()
{
    processor.toggleSolo();
}

bool ChannelView::outputMayStartGesture() const
{
    return processor.getMembership().canStartLocalGesture();
}

//==============================================================================
void ChannelView::update (float dtMs)
{
    advanceWake (dtMs);

    // The view may not survive rack.update, so the SafePointer is checked before any member is
    // touched again.
    juce::Component::SafePointer<ChannelView> safe (this);
    rack.update();
    if (safe == nullptr)
        return;

    const auto& slot = processor.getMembership().slot();
    // The slot's group is zero-based and the chip shows it one-based, so group 0 reads 1.
    tarn::topbar::step (groupChip, modeSwitch, slot.clampedGroup() + 1);
    // dontSendNotification keeps this per-frame mirror from notifying the button's listeners, so
    // it cannot feed back into a solo toggle.
    soloButton.setToggleState (slot.solo.load() != 0, juce::dontSendNotification);
    applyRoomDim (rack.getSoloGlow());
    stepPlate (slot);
}

void ChannelView::stepPlate (const tarn::group::Slot& slot)
{
    // The louder of the two peaks, in dB, is followed with a fast rise and a slow fall: a
    // transient lifts the reading at once, and the reading then sinks gradually.
    const auto peak = juce::jmax (slot.peakLeft.load(), slot.peakRight.load());
    tarn::ballistics::follow (shownLevel, tarn::ballistics::levelDb (peak), kLevelRise, kLevelFall);

    // The buffer starts zeroed, and strcmp needs the loaded name to end with a terminator inside
    // kCapacity bytes. An empty name shows kUnnamedTrack; any other name is upper-cased.
    std::array<char, tarn::group::AtomicName::kCapacity> raw{};
    slot.name.load (raw.data());
    const auto nameChanged = std::strcmp (raw.data(), lastRawName.data()) != 0;
    if (nameChanged)
    {
        lastRawName = raw;
        displayName = raw[0] == 0 ? juce::String (kUnnamedTrack)
                                  : juce::String (juce::CharPointer_UTF8 (raw.data())).toUpperCase();
    }

    // The level is compared in tenths of a dB, so -12.34 dB gives -123. All levels below the meter
    // floor give the same figure, so a silent track stops repainting.
    const auto tenths = juce::roundToInt (juce::jmax (shownLevel, tarn::widgets::kMeterFloorDb) * 10.0f);
    if (!nameChanged && tenths == shownTenths)
        return;

    shownTenths = tenths;

    // A new level changes the readout alone; a new name the whole plate.
    const auto area =
        nameChanged || layout.readout.isEmpty() ? layout.plate : layout.readout.expanded (kReadoutReach);
    repaint (area.getIntersection (layout.plate).getIntersection (getLocalBounds()));
}

juce::String ChannelView::readoutText() const
{
    return tarn::widgets::meterLevelText (shownLevel, kSilentBelow);
}

//==============================================================================
void ChannelView::cancelLocalTrimGesture()
{
    // Only OUTPUT is let go: the one knob whose trim the Bus can also ride.
    outputKnob.endInteraction();
}

bool ChannelView::endLocalControls()
{
    return endKnobInteractions (
        std::initializer_list<tarn::widgets::ExactKnob*>{&toneKnob, &compKnob, &outputKnob});
}

juce::Component* ChannelView::tooltipPreviewTarget()
{
    return &toneKnob.getSlider();
}

void ChannelView::applyWake()
{
    // Stage 0 moves the top bar, 1 the rack and 2 the bottom strip. paintPlate reads stage 2 too,
    // so the painted plate rises with the strip's controls.
    const auto top = stageValue (0), middle = stageValue (1), bottom = stageValue (2);

    applyStage (groupChip, top);
    applyStage (modeSwitch, top);

    // The rack rises with its stage but fades its content itself.
    applyStage (rack, {1.0f, middle.offset});
    rack.setOpacity (juce::jlimit (0.0f, 1.0f, middle.alpha));
    rack.setWake (juce::jlimit (0.0f, 1.0f, wakeAtmosphereLevel()));

    for (auto* control :
         std::initializer_list<juce::Component*>{&toneKnob, &compKnob, &outputKnob, &muteButton, &soloButton})
        applyStage (*control, bottom);
}

//==============================================================================
void ChannelView::resized()
{
    // The layout is rebuilt before anything is placed, because paint, stepPlate and the overlay
    // all read this same copy.
    layout = tarn::ChannelLayout::forSize (getWidth(), getHeight());

    modeSwitch.setBounds (layout.modeSwitch);
    groupChip.setBounds (layout.groupChip);
    rack.setBounds (layout.rack);
    toneKnob.setBounds (layout.tone);
    compKnob.setBounds (layout.comp);
    outputKnob.setBounds (layout.output);
    muteButton.setBounds (layout.mute);
    soloButton.setBounds (layout.solo);

    layOutVeil (layout.rack);
    rebuildAtmosphere (tarn::theme::channelLight, {kLightX, kLightY});
}

void ChannelView::paint (juce::Graphics& g)
{
    excludeOpaqueChild (g, rack, rack.getOpaqueArea());
    paintBackdrop (g);
    // The lockup gets the top bar's band between the side margins, never less than 0 wide.
    paintBrandLockup (g,
                      {tarn::ChannelLayout::kMargin, 0,
                       juce::jmax (0, getWidth() - 2 * tarn::ChannelLayout::kMargin), layout.topBar},
                      {});
    paintPlate (g);
}

void ChannelView::paintPlate (juce::Graphics& g)
{
    // Only the wide layout can leave the pill empty; the narrow one always makes it 64 by 16. With
    // no pill, or while stage 2 is fully transparent, nothing of the plate is painted.
    if (layout.pill.isEmpty())
        return;

    const auto stage = stageValue (2);
    const auto a = stage.alpha;
    if (a <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The plate is shifted by stage 2's offset, so it rises with the knobs and buttons of the
    // strip.
    g.addTransform (juce::AffineTransform::translation (0.0f, stage.offset));

    const auto light = tarn::theme::channelLight;
    const auto pill = layout.pill.toFloat();
    // A radius of half the height makes the pill a capsule. The outline is inset by half a pixel
    // so its 1 px stroke falls inside the fill's edge.
    const auto radius = pill.getHeight() * 0.5f;
    g.setColour (light.withMultipliedAlpha (kPillFillAlpha * a));
    g.fillRoundedRectangle (pill, radius);
    g.setColour (light.withMultipliedAlpha (kPillOutlineAlpha * a));
    g.drawRoundedRectangle (pill.reduced (0.5f), radius, 1.0f);
    g.setColour (light.withMultipliedAlpha (kPillTextAlpha * a));
    g.setFont (loomkit::brandFont (kPillFontSize, true).withExtraKerningFactor (kPillKerning));
    g.drawText ("CHANNEL", pill, juce::Justification::centred, false);

    if (!layout.readout.isEmpty())
    {
        const auto readout = layout.readout.toFloat();
        const auto value = readoutText();
        const juce::String unit ("dB");
        // The font scale starts from the row height: an 18 px row gives 1.4 * 18 / 52, about 0.48.
        // The helper also gets the row width, to fit both the value and the unit.
        const auto scale = tarn::heroReadoutScaleToFit (
            value, unit, kReadoutFontPerHeight * readout.getHeight() / kHeroValueFontSize,
            readout.getWidth());

        // The unit fades with the figures while the strip rises.
        if (a < 1.0f)
            g.beginTransparencyLayer (a);
        loomkit::glass::drawHeroReadout (g, readout, value, unit, tarn::theme::lighten (light), scale);
        if (a < 1.0f)
            g.endTransparencyLayer();
    }

    g.setColour (loomkit::glass::textHi.withMultipliedAlpha (a));
    g.setFont (loomkit::brandFont (kNameFontSize, true).withExtraKerningFactor (kNameKerning));
    // The last argument cuts a long name with an ellipsis rather than letting it overflow the row.
    g.drawText (displayName, layout.nameRow.toFloat(), juce::Justification::centred, true);
}

void ChannelView::bakeAtmosphereOverlay (juce::Graphics& g)
{
    // An empty plate, as in a very small window, skips both the panel and all knob wells.
    if (layout.plate.isEmpty())
        return;

    kPlatePanel.paint (g, layout.plate.toFloat(), tarn::theme::channelLight);

    // Each well is skipped on its own when its knob had no room.
    for (const auto& well : layout.wells)
        if (!well.isEmpty())
            loomkit::glass::paintKnobWell (g, well);
}
