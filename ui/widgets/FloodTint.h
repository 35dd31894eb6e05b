#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn::widgets
{

/** The cool tint that FLOOD gives PUSH: the Bus accent turned almost all the
    way to the top colour of the level bars.
*/
juce::Colour floodColour();

/** A colour on its way from one tint to another as FLOOD takes over (m, 0-1):
    the blend of the two, greyed towards the middle, so that the change reads as
    a transformation rather than a fade between two hues.
*/
juce::Colour floodBlend (juce::Colour from, juce::Colour to, float m);

} // namespace tarn::widgets
