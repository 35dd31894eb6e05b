#pragma once

#include "loomkit/ui/GlassTooltipLookAndFeel.h"

namespace loomkit::ui
{
/** The kit's tooltip window: JUCE's tooltip timing with the glass card look. */
class GlassTooltipWindow final : public juce::TooltipWindow
{
public:
    /** Shows tooltips inside the parent component after the given delay. */
    GlassTooltipWindow (juce::Component* parent, int delayMs);
    ~GlassTooltipWindow() override;

    /** The delay before a tooltip appears, in milliseconds. */
    int getDelayMs() const noexcept { return delayMs; }

private:
    const int delayMs;
    GlassTooltipLookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassTooltipWindow)
};
} // namespace loomkit::ui
