#pragma once

#include "loomkit/glass/GlassLookAndFeel.h"

namespace tarn
{
/** The product's look on top of the kit's glass look: its own knob (ticks,
    value arc with a glow, pointer and value dot, tinted by PUSH and FLOOD)
    and a slider value that reads larger and in the accent while dragged.
*/
class TarnLookAndFeel final : public loomkit::glass::GlassLookAndFeel
{
public:
    /** Slider property (double, 0..1) that warms the knob's colours; missing means 0. */
    static inline const juce::Identifier kPushWarmProperty{"tarnPushWarm"};
    /** Slider property (double, 0..1) that turns the knob towards the flood colour; missing means 0. */
    static inline const juce::Identifier kPushFloodProperty{"tarnPushFlood"};

    TarnLookAndFeel() = default;
    ~TarnLookAndFeel() override = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnLookAndFeel)
};
} // namespace tarn
