#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
/** The scale at which the glass hero readout (figures at 52 x scale, the unit
    at 12 x scale bold, 5 x scale apart) of this text fits a width: the given
    scale, or less when the line would be wider than the room.
*/
float heroReadoutScaleToFit (const juce::String& value, const juce::String& unit, float scale, float room);
} // namespace tarn
