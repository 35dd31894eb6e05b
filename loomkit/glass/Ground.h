#pragma once

#include <juce_graphics/juce_graphics.h>

namespace loomkit::glass
{
/** The layers of a glass ground. A layer whose amount is zero or less is skipped. */
struct GroundSpec
{
    float wash = 0;                        ///< Flat fill of the base colour, as an alpha.
    float glow = 0;                        ///< Large radial glow around the centre.
    float tint = 0;                        ///< Hue-shifted glow from the lower left.
    float hueShift = 0;                    ///< Hue turn of the tint, in turns (1 = full circle).
    float floorGlow = 0;                   ///< Glow rising from the bottom edge.
    float vignette = 0;                    ///< Corner darkening strength.
    float grain = 0;                       ///< Film grain opacity (capped at 0.012).
    juce::Point<float> centre{0.5f, 0.5f}; ///< Centre of the glow, in 0..1 units of the area.
    float halo = 0;                        ///< Small bright halo at the centre.
};

/** The colour b, saturated and turned towards a's hue when a is a warm,
    saturated light; glows made from it stay luminous instead of going muddy.
    Cool or grey lights return b unchanged.
*/
juce::Colour luminousTail (juce::Colour a, juce::Colour b);

/** Paints a glass ground lit in the base colour over the area. */
void paintGroundV3 (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base,
                    const GroundSpec& spec);

/** Darkens the four corners of the area; the strength is capped at 0.2. */
void paintCornerVignette (juce::Graphics& g, juce::Rectangle<float> area, float strength);
} // namespace loomkit::glass
