#pragma once

#include <juce_graphics/juce_graphics.h>

namespace loomkit::glass
{
/** A dark glass chip: the kit's button, combo box and pill body. Lit from
    above, lighter while highlighted, sunk while down.
*/
void drawGlassChip (juce::Graphics& g, juce::Rectangle<float> rect, float radius, bool highlighted,
                    bool down);

/** A lit "wet" pill: a glowing, glossy gradient from colour a at the top to
    colour b at the bottom, for switched-on buttons and the mode switch knob.
*/
void drawWetPill (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour a, juce::Colour b,
                  float radius, bool pressed);
} // namespace loomkit::glass
