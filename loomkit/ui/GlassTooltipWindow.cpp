/*
 * Wraps JUCE's TooltipWindow with a member glass look-and-feel, set in the constructor and cleared
 * in the destructor before that member is destroyed.
 */
#include "loomkit/ui/GlassTooltipWindow.h"

namespace loomkit::ui
{
GlassTooltipWindow::GlassTooltipWindow (juce::Component* parent, int delay)
    : juce::TooltipWindow (parent, delay)
    , delayMs (delay)
{
    setLookAndFeel (&look);
    setOpaque (false); // the card has rounded corners
}

GlassTooltipWindow::~GlassTooltipWindow()
{
    setLookAndFeel (nullptr);
}
} // namespace loomkit::ui
