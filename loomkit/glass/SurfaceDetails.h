#pragma once

#include <juce_graphics/juce_graphics.h>

namespace loomkit::glass
{
/** A 1-pixel light catch along the inside top edge of a rounded panel,
    fading in and out over the first and last 15 % of its length.
*/
void paintInnerHighlight (juce::Graphics& g, juce::Rectangle<float> rect, float radius, float alpha);

/** The shallow round well a knob sits in: a soft shade towards the rim and
    a fine outline, in the centred square of the rectangle.
*/
void paintKnobWell (juce::Graphics& g, juce::Rectangle<float> rect);
} // namespace loomkit::glass
