#pragma once

#include <juce_graphics/juce_graphics.h>

namespace loomkit::glass
{
/** A large level readout: the value in big light type with its unit in
    small bold capitals beside it, centred as one line in the area.
    The scale multiplies every size (at least 0.05).
*/
void drawHeroReadout (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& value,
                      const juce::String& unit, juce::Colour colour, float scale);
} // namespace loomkit::glass
