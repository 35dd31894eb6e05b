#pragma once

#include "ui/TarnView.h"

class TarnZividerAudioProcessor;

/** The window of an instance in Channel mode. For now it shows the lit
    backdrop and the brand lockup in the top bar; the controls take their
    places in the top bar, the rack and the bottom strip.
*/
class ChannelView final : public tarn::TarnView
{
public:
    /** Side margins of the view, in px. */
    static constexpr int kMargin = 14;
    /** Height of the top bar, in px. */
    static constexpr int kTopBarHeight = 38;
    /** Where the backdrop's light sits, as fractions of the width and height. */
    static constexpr float kLightX = 0.5f, kLightY = 0.7f;
    /** Stages of the wake: top bar, rack, bottom strip. */
    static constexpr int kWakeStages = 3;

    explicit ChannelView (TarnZividerAudioProcessor&);
    ~ChannelView() override;

    //==============================================================================
    void update (float dtMs) override;
    void applyWake() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    [[maybe_unused]] TarnZividerAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelView)
};
