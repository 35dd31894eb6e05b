#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace loomkit::ui
{
/** Draws tooltips as small glass cards beside the pointer, kept inside the window. */
class GlassTooltipLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    /** Width the tooltip text is wrapped to. */
    static constexpr float kTextWidth = 316.0f;
    /** Horizontal and vertical padding around the text, in total. */
    static constexpr int kPaddingX = 24, kPaddingY = 18;

    GlassTooltipLookAndFeel() = default;
    ~GlassTooltipLookAndFeel() override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassTooltipLookAndFeel)
};
} // namespace loomkit::ui
