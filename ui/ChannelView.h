#pragma once

#include "group/AtomicName.h"
#include "ui/ChannelLayout.h"
#include "ui/LaneRack.h"
#include "ui/TarnView.h"
#include "ui/widgets/ExactKnob.h"
#include "ui/widgets/GroupChip.h"
#include "ui/widgets/ModeSwitch.h"

#include <array>
#include <memory>

class TarnZividerAudioProcessor;

/** The window of an instance in Channel mode.

    From top to bottom: the top bar with the brand lockup, the group chip and
    the mode switch; the group rack, one column per Channel of the group; and
    the bottom strip with the TONE, COMP and OUTPUT knobs and, between COMP
    and OUTPUT, the name plate: the word CHANNEL, this track's level, its
    name, and MUTE and SOLO.

    The view polls the processor and the registry once per frame (update) and
    repaints only what changed. While any Channel of the group is soloed, this
    one included, everything but the rack sinks into the room dim.

    OUTPUT is this Channel's trim, which the group's Bus can ride remotely:
    the knob refuses to start a gesture while a call from another window is
    running into this instance, and touching it ends a ride the Bus holds.
*/
class ChannelView final : public tarn::TarnView
{
public:
    /** Shown on the plate while the host gives the track no name. */
    static constexpr const char* kUnnamedTrack = "THIS TRACK";
    /** Where the backdrop's light sits, as fractions of the width and height. */
    static constexpr float kLightX = 0.5f, kLightY = 0.7f;
    /** Stages of the wake: top bar, rack, bottom strip. */
    static constexpr int kWakeStages = 3;

    explicit ChannelView (TarnZividerAudioProcessor&);
    ~ChannelView() override;

    //==============================================================================
    void update (float dtMs) override;
    void cancelLocalTrimGesture() override;
    bool endLocalControls() override;
    juce::Component* tooltipPreviewTarget() override;
    void applyWake() override;
    void bakeAtmosphereOverlay (juce::Graphics&) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** The Channel solo toggle of the SOLO button and the S key: this
        instance's SOLO within its group (its own flag alone without a registry slot).
    */
    void toggleSolo();

    /** Whether the OUTPUT knob may start a gesture now: always without a
        registry slot; otherwise only while the slot is the same occupancy and
        no call from another window is running into this instance.
    */
    bool outputMayStartGesture() const;

    //==============================================================================
    LaneRack& getRack() noexcept { return rack; }
    tarn::widgets::ExactKnob& getToneKnob() noexcept { return toneKnob; }
    tarn::widgets::ExactKnob& getCompKnob() noexcept { return compKnob; }
    tarn::widgets::ExactKnob& getOutputKnob() noexcept { return outputKnob; }
    juce::TextButton& getMuteButton() noexcept { return muteButton; }
    juce::TextButton& getSoloButton() noexcept { return soloButton; }
    tarn::widgets::GroupChip& getGroupChip() noexcept { return groupChip; }
    tarn::widgets::ModeSwitch& getModeSwitch() noexcept { return modeSwitch; }
    const tarn::ChannelLayout& getLayout() const noexcept { return layout; }

    /** The track name as the plate shows it (upper case, "THIS TRACK" when none). */
    const juce::String& getDisplayName() const noexcept { return displayName; }
    /** The smoothed level the plate shows, in dB. */
    float getShownLevel() const noexcept { return shownLevel; }
    /** The plate's readout text for the shown level ("-inf" once it fell to -99.95 dB). */
    juce::String readoutText() const;

private:
    void setUpKnob (tarn::widgets::ExactKnob&, const char* tooltip);
    void stepPlate (const tarn::group::Slot&);
    void paintPlate (juce::Graphics&);

    //==============================================================================
    std::array<char, tarn::group::AtomicName::kCapacity> lastRawName{};
    juce::String displayName{kUnnamedTrack};
    float shownLevel = -120.0f;
    int shownTenths = -12000; // no reading gives it, so the first poll paints

    TarnZividerAudioProcessor& processor;
    LaneRack rack;
    tarn::widgets::ExactKnob toneKnob, compKnob, outputKnob;
    juce::TextButton muteButton, soloButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> muteAttachment;
    tarn::widgets::GroupChip groupChip;
    tarn::widgets::ModeSwitch modeSwitch;
    tarn::ChannelLayout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelView)
};
