#pragma once

#include <juce_graphics/juce_graphics.h>

namespace loomkit
{
/** The kit's one typeface: the platform's default sans-serif at the given
    height in pixels, bold or regular. Every text of the kit and the product
    is set in it.
*/
juce::Font brandFont (float size, bool bold = false);
} // namespace loomkit
