#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
/** A raised glass panel of a view's backdrop (the Channel plate, the Bus
    modules and meter): the bar colour with the glass inner highlight, an
    outline lit from above in the window's light and fading out downwards, a
    faint light catch along its top and a dark line along its bottom.
*/
struct LitPanel
{
    /** Corner radius. */
    float radius;
    /** How far the top and bottom lines stay from the panel's sides. */
    float lineInset;

    /** Paints the panel over a rectangle; nothing for an empty one. */
    void paint (juce::Graphics&, juce::Rectangle<float> area, juce::Colour light) const;
};
} // namespace tarn
