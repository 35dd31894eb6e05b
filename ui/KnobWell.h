#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
/** Where the round well behind a knob sits in a view's backdrop: the knob's
    face is what its caption (15 px at the top) and value box (20 px at the
    bottom) leave free, and the well is a square 6 px larger than that face,
    centred on it.
*/
juce::Rectangle<float> knobWellFor (juce::Rectangle<int> knobBounds) noexcept;
} // namespace tarn
