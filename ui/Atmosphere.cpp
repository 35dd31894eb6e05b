/*
 * Bakes a view's backdrop into one image and draws that image every frame. rebuild stores the
 * light, its centre and the view size, then bakes. paint re-bakes whenever the context's pixel
 * scale changes. Each bake layers the ground, an optional overlay, a corner vignette and grain.
 */
#include "ui/Atmosphere.h"

#include "loomkit/glass/GradientStops.h"
#include "loomkit/glass/GrainTile.h"

#include <cmath>

namespace tarn
{
namespace
{
    constexpr float kMaxPixelScale = 4.0f;

} // namespace

loomkit::glass::GroundSpec Atmosphere::groundFor (juce::Point<float> centre)
{
    loomkit::glass::GroundSpec spec;
    spec.wash = 0.035f;
    spec.glow = 0.125f;
    spec.tint = 0.06f;
    spec.hueShift = 0.06f;
    spec.floorGlow = 0.085f;
    spec.vignette = 0.0f;
    spec.grain = 0.0f;
    spec.centre = centre;
    spec.halo = 0.11f;
    return spec;
}

void Atmosphere::rebuild (juce::Colour newLight, juce::Point<float> newCentre, int newWidth, int newHeight)
{
    light = newLight;
    centre = newCentre;
    width = newWidth;
    height = newHeight;
    bake();
}

void Atmosphere::bake()
{
    if (width <= 0 || height <= 0)
    {
        image = {};
        return;
    }

    // The image holds the display's physical pixels; e.g. a 300 by 200 view at scale 2 bakes 600
    // by 400.
    image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (pixelScale * (float) width)),
                         juce::jmax (1, juce::roundToInt (pixelScale * (float) height)), true);
    juce::Graphics g (image);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::scale (pixelScale));

        const auto area = juce::Rectangle<int> (width, height).toFloat();
        loomkit::glass::paintGroundV3 (g, area, light, groundFor (centre));

        if (onBakeOverlay)
            onBakeOverlay (g);

        // The vignette goes on after the overlay, so it darkens the view's own marks as well.
        loomkit::glass::paintCornerVignette (g, area, kVignette);
    }

    // The grain goes on at the image's own pixel size, one grain per device pixel.
    g.setTiledImageFill (loomkit::glass::grainTile(), 0, 0, kGrainOpacity);
    // The saved state has been restored, so the scale transform no longer applies here.
    g.fillAll();
}

void Atmosphere::paint (juce::Graphics& g, juce::Rectangle<float> bounds, float level)
{
    const auto scale = juce::jmin (kMaxPixelScale, loomkit::glass::physicalPixelScale (g));
    // The isfinite test forces a bake whenever the stored scale is not a real number.
    if (!juce::approximatelyEqual (scale, pixelScale) || !std::isfinite (pixelScale))
    {
        pixelScale = scale;
        bake();
    }

    if (!image.isValid() || bounds.isEmpty())
        return;

    // With level 1 and dim 0.5, alpha is 1 - 0.7 x 0.5 = 0.65.
    const auto alpha = level * (1.0f - kDimShare * lastDim);
    // The negated test also skips a NaN alpha.
    if (!(alpha > 0.0f))
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (juce::jmin (1.0f, alpha));
    g.drawImage (image, bounds, juce::RectanglePlacement::stretchToFit);
}
} // namespace tarn
