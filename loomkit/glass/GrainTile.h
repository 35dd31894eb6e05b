#pragma once

#include <juce_graphics/juce_graphics.h>

namespace loomkit::glass
{
/** A 128 x 128 tile of black and white film grain, for tiling over backdrops
    at a very low opacity. Rendered on the first call; every call returns that
    same shared image, so it is only ever read, never drawn into.
*/
juce::Image grainTile();
} // namespace loomkit::glass
