/*
 * A tooltip window drawn with its own look-and-feel member, which the destructor detaches before
 * that member is destroyed.
 */
#include "loomkit/window/GlassTooltipWindow.h"

namespace loomkit::ui
{
    GlassTooltipWindow::GlassTooltipWindow (juce::Component* parent, int delayMs)
        : juce::TooltipWindow (parent, delayMs)
    {
        setLookAndFeel (&look);
        setOpaque (false); // the card has rounded corners
    }

    GlassTooltipWindow::~GlassTooltipWindow()
    {
        setLookAndFeel (nullptr);
    }
} // namespace loomkit::ui
