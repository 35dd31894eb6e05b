#pragma once

#include <juce_graphics/juce_graphics.h>

namespace loomkit::glass
{
/** A 128 x 128 tile of black and white film grain, the same on every call,
    for tiling over backdrops at a very low opacity.
*/
juce::Image grainTile();
} // namespace loomkit::glass
