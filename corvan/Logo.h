#pragma once

#include <juce_graphics/juce_graphics.h>

namespace corvan
{
/** The maker's logo: a small, wide, light image on a transparent ground,
    decoded once from data built into the program and kept for the life of
    the process. Empty when the data cannot be decoded.
*/
juce::Image logo();

namespace detail
{
    /** Decodes PNG logo data; an empty image for data that is not an intact PNG. */
    juce::Image decodeLogo (const void* data, size_t numBytes);
} // namespace detail
} // namespace corvan
