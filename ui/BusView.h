#pragma once

#include "ui/TarnView.h"

class TarnZividerAudioProcessor;

/** The window of an instance in Bus mode, the console's summing bus. For now
    it shows the lit backdrop and the brand lockup with the product's name in
    the top bar; the rack, the cells and the modules take their places below.
*/
class BusView final : public tarn::TarnView
{
public:
    /** Side margins of the view, in px. */
    static constexpr int kMargin = 16;
    /** Height of the top bar, in px. */
    static constexpr int kTopBarHeight = 44;
    /** Width kept for the brand lockup at the left of the top bar, in px. */
    static constexpr int kLockupWidth = 170;
    /** Where the backdrop's light sits, as fractions of the width and height. */
    static constexpr float kLightX = 0.5f, kLightY = 0.55f;
    /** Stages of the wake: top bar, rack, modules. */
    static constexpr int kWakeStages = 3;

    explicit BusView (TarnZividerAudioProcessor&);
    ~BusView() override;

    //==============================================================================
    void update (float dtMs) override;
    void applyWake() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    [[maybe_unused]] TarnZividerAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BusView)
};
