#pragma once

#include <juce_graphics/juce_graphics.h>

#include "loomkit/glass/Ground.h"

#include <functional>

namespace tarn
{
/** A view's baked backdrop: the glass ground lit in the view's colour, the
    view's own static marks, a corner vignette and grain, painted once into
    an image at the display's pixel scale and drawn every frame with one
    opacity. Re-baked after a layout or a change of display scale, never
    per frame.
*/
class Atmosphere final
{
public:
    /** The ground the backdrop is lit with; its own vignette and grain stay off. */
    static loomkit::glass::GroundSpec groundFor (juce::Point<float> centre);

    /** Strength of the backdrop's corner vignette. */
    static constexpr float kVignette = 0.14f;
    /** Opacity of the backdrop's grain. */
    static constexpr float kGrainOpacity = 0.008f;
    /** How much of the backdrop room dim takes away at full dim. */
    static constexpr float kDimShare = 0.7f;

    Atmosphere() = default;

    /** Paints the view's static marks into the image while it is baked; empty means none. */
    std::function<void (juce::Graphics&)> onBakeOverlay;

    /** Stores the light and its centre (fractions of the size) and bakes the
        image for a view of this size; an empty size drops the image.
    */
    void rebuild (juce::Colour light, juce::Point<float> centre, int width, int height);

    /** Draws the image stretched over the bounds at level x (1 - 0.7 x dim),
        re-baking first when the context's pixel scale changed.
    */
    void paint (juce::Graphics& g, juce::Rectangle<float> bounds, float level);

    /** Sets the room dim level (0..1) that the next paint fades the backdrop by. */
    void setDim (float newDim) noexcept { lastDim = juce::jlimit (0.0f, 1.0f, newDim); }

    /** The baked image; invalid when there is none. */
    const juce::Image& getImage() const noexcept { return image; }
    /** Physical pixels per logical pixel of the baked image. */
    float getPixelScale() const noexcept { return pixelScale; }
    /** The light colour of the backdrop. */
    juce::Colour getLight() const noexcept { return light; }
    /** Centre of the light, as fractions of width and height. */
    juce::Point<float> getCentre() const noexcept { return centre; }
    /** The room dim level last set. */
    float getDim() const noexcept { return lastDim; }

private:
    void bake();

    juce::Image image;
    float pixelScale = 1.0f;
    juce::Colour light;
    juce::Point<float> centre{0.5f, 0.5f};
    float lastDim = 0.0f;
    int width = 0, height = 0;
};
} // namespace tarn
