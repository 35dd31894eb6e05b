#pragma once

#include "corvan/presets/PresetComboBox.h"
#include "corvan/presets/UserPresetMenu.h"
#include "ui/BusLayout.h"
#include "ui/LaneRack.h"
#include "ui/TarnView.h"
#include "ui/widgets/BusMeter.h"
#include "ui/widgets/ExactKnob.h"
#include "ui/widgets/FloodSwitch.h"
#include "ui/widgets/GroupChip.h"
#include "ui/widgets/LevelCell.h"
#include "ui/widgets/ModeSwitch.h"
#include "ui/widgets/ModulePower.h"
#include "ui/widgets/PhaseCell.h"
#include "ui/widgets/PushGlow.h"

#include <array>
#include <atomic>
#include <memory>

class TarnZividerAudioProcessor;

/** The window of an instance in Bus mode, the console's summing bus.

    From top to bottom: the top bar with the brand lockup, the group chip, A/B
    and COPY, the presets box and the mode switch; the Tracks rack, one lane
    per Channel of the group; a row of four cells (ALL SATURATION, PHASE,
    LEVEL, MIX); and below them the EQ module and the dynamics row (PUSH with
    FLOOD and its glow, WIDTH, SPACE, OUTPUT) beside the tall pre-master
    meter. When two or more Bus instances share the group, the top bar warns.

    The view polls the processor and the registry once per frame (update):
    the meters and cells move with their ballistics every frame, the PUSH
    glow and the PUSH knob's tint only when they moved visibly.
*/
class BusView final : public tarn::TarnView
{
public:
    /** Where the backdrop's light sits, as fractions of the width and height. */
    static constexpr float kLightX = 0.5f, kLightY = 0.55f;
    /** Stages of the wake: top bar, rack, modules. */
    static constexpr int kWakeStages = 3;
    /** First item ID of the user presets in the presets box. */
    static constexpr int kUserPresetBaseId = 10000;

    explicit BusView (TarnZividerAudioProcessor&);
    ~BusView() override;

    //==============================================================================
    void update (float dtMs) override;
    bool endLocalControls() override;
    juce::Component* tooltipPreviewTarget() override;
    void applyWake() override;
    void bakeAtmosphereOverlay (juce::Graphics&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** Refills the presets box with the factory programs, selects the current
        one and forgets the user preset in use.
    */
    void refreshPresets();

    /** The A/B button's click: every knob lets go first, then the slots swap. */
    void toggleAB();

    /** The FLOOD switch's tooltip, composed from the engine's Flood limits. */
    static juce::String floodTooltip();

    //==============================================================================
    LaneRack& getRack() noexcept { return rack; }
    tarn::widgets::ExactKnob& getAllSatKnob() noexcept { return allSatKnob; }
    tarn::widgets::ExactKnob& getMixKnob() noexcept { return mixKnob; }
    tarn::widgets::ExactKnob& getPushKnob() noexcept { return pushKnob; }
    tarn::widgets::ExactKnob& getOutputKnob() noexcept { return outputKnob; }
    /** Every knob in the order endLocalControls lets them go: ALL SATURATION,
        MIX, LOW, LOW MIDS, HIGH MIDS, AIR, PUSH, WIDTH, SPACE, OUTPUT.
    */
    const std::array<tarn::widgets::ExactKnob*, 10>& getKnobs() const noexcept { return knobs; }
    tarn::widgets::PhaseCell& getPhaseCell() noexcept { return phaseCell; }
    tarn::widgets::LevelCell& getLevelCell() noexcept { return levelCell; }
    tarn::widgets::BusMeter& getMeter() noexcept { return meter; }
    tarn::widgets::PushGlow& getPushGlow() noexcept { return pushGlow; }
    tarn::widgets::ModulePower& getEqPower() noexcept { return eqPower; }
    tarn::widgets::ModulePower& getPushPower() noexcept { return pushPower; }
    tarn::widgets::ModulePower& getSpacePower() noexcept { return spacePower; }
    tarn::widgets::ModulePower& getWidthPower() noexcept { return widthPower; }
    tarn::widgets::FloodSwitch& getFloodSwitch() noexcept { return floodSwitch; }
    tarn::widgets::GroupChip& getGroupChip() noexcept { return groupChip; }
    tarn::widgets::ModeSwitch& getModeSwitch() noexcept { return modeSwitch; }
    juce::TextButton& getAbButton() noexcept { return abButton; }
    juce::TextButton& getCopyButton() noexcept { return copyButton; }
    corvan::presets::PresetComboBox& getPresetsBox() noexcept { return presetsBox; }
    corvan::presets::UserPresetMenu& getPresetMenu() noexcept { return presetMenu; }
    const tarn::BusLayout& getLayout() const noexcept { return layout; }
    /** True while two or more Bus instances share this instance's group. */
    bool showsMultiBusWarning() const noexcept { return busesInGroup > 1; }
    /** The warning line of the top bar; empty while there is none. */
    juce::String multiBusWarningText() const;

private:
    void wireControls();
    void stepDisplays();
    void readTargets (const tarn::group::Slot&);
    void sendPushTint();
    void paintCellLabels (juce::Graphics&);

    //==============================================================================
    TarnZividerAudioProcessor& processor;
    LaneRack rack;
    tarn::widgets::ExactKnob allSatKnob, mixKnob;
    tarn::widgets::PhaseCell phaseCell;
    tarn::widgets::LevelCell levelCell;
    tarn::widgets::ExactKnob lowKnob, lowMidKnob, highMidKnob, airKnob;
    tarn::widgets::ExactKnob pushKnob, widthKnob, spaceKnob, outputKnob;
    tarn::widgets::PushGlow pushGlow;
    tarn::widgets::BusMeter meter;
    tarn::widgets::ModulePower eqPower, pushPower, spacePower, widthPower;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 4> powerAttachments;
    tarn::widgets::FloodSwitch floodSwitch;
    std::atomic<float>* floodValue = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> floodAttachment;
    tarn::widgets::GroupChip groupChip;
    tarn::widgets::ModeSwitch modeSwitch;
    juce::TextButton abButton, copyButton;
    corvan::presets::UserPresetMenu presetMenu;
    corvan::presets::PresetComboBox presetsBox;

    int lastProgram = -1;
    int laneCount = 0;
    float lastSentWarm = 0.0f, lastSentFlood = 0.0f;
    int busesInGroup = 0; // more than one raises the warning

    std::array<tarn::widgets::ExactKnob*, 10> knobs;
    tarn::BusLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BusView)
};
