#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/theme/Palette.h"

namespace tarn::theme
{
/** Blends two colours through hue, saturation and brightness, taking the
    shorter way round the hue circle; t is clamped to [0, 1]. Greys keep hue 0.
*/
juce::Colour hsbMix (juce::Colour a, juce::Colour b, float t);

/** A meter's heat ramp: from cool (t = 0) through busLight to hot (t = 1).
    The cool colour first loses saturation and gains brightness, so that the
    ramp passes through a pale, almost white middle before it warms up.
*/
juce::Colour heatBlend (juce::Colour cool, juce::Colour hot, float t);

/** Moves each RGB channel towards white: v becomes int (255 - (255 - v) * k); alpha unchanged. */
juce::Colour lighten (juce::Colour c, float k = kAccentLighten);
} // namespace tarn::theme
