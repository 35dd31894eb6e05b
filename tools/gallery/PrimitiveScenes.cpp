// Painting primitives, cap sprites, colour ramps and the brand lockup.

#include "Canvas.h"

#include "loomkit/BrandFont.h"
#include "loomkit/glass/GlassLookAndFeel.h"
#include "loomkit/glass/GlassPainting.h"
#include "loomkit/glass/LightMix.h"
#include "loomkit/Palette.h"
#include "ui/theme/BrandLockup.h"
#include "ui/theme/ColourBlends.h"

namespace gallery
{
namespace
{
    void swatchRamp (juce::Graphics& g, juce::Rectangle<int> area, int steps,
                     const std::function<juce::Colour (float)>& colourAt)
    {
        // Bar width stays fractional, so an area width that steps does not divide still ends flush
        // with the area's right edge; for example, 420 px over 42 steps gives 10 px bars.
        const auto w = (float) area.getWidth() / (float) steps;
        for (int i = 0; i < steps; ++i)
        {
            // t runs as i / (steps - 1), so the first bar gets exactly 0 and the last exactly 1;
            // with 42 steps, bar 21 gets 21/41, about 0.512. This needs steps of two or more.
            g.setColour (colourAt ((float) i / (float) (steps - 1)));
            // Each bar is drawn half a pixel wider than its step, so neighbouring bars overlap
            // slightly and no gap shows between fractional edges.
            g.fillRect (juce::Rectangle<float> ((float) area.getX() + (float) i * w, (float) area.getY(),
                                                w + 0.5f, (float) area.getHeight()));
        }
    }

    void label (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
    {
        g.setColour (loomkit::glass::textDim);
        g.setFont (loomkit::brandFont (10.0f, true).withExtraKerningFactor (0.08f));
        // The final true lets drawText shorten text that is too wide for the area with an
        // ellipsis.
        g.drawText (text, area, juce::Justification::centredLeft, true);
    }
} // namespace

static void renderPrimitives (Output& out)
{
    using namespace loomkit::glass;

    // The image is created cleared to transparent, then filled with field so that every panel sits
    // on an opaque ground.
    juce::Image image (juce::Image::ARGB, 900, 840, true);
    juce::Graphics g (image);
    g.fillAll (field);

    // A ground with every layer on, and the corner vignette and grain on their own.
    GroundSpec spec;
    spec.wash = 0.05f;
    spec.glow = 0.2f;
    spec.tint = 0.1f;
    spec.hueShift = 0.06f;
    spec.floorGlow = 0.12f;
    spec.vignette = 0.14f;
    spec.grain = 0.012f;
    spec.halo = 0.16f;
    spec.centre = {0.5f, 0.6f};
    paintGroundV3 (g, {10, 30, 280, 180}, juce::Colour (0xffff6a3a), spec);
    label (g, {10, 10, 280, 18}, "paintGroundV3, every layer (channelLight)");

    // The same spec is reused with only the centre moved, so the two grounds differ just in light
    // colour and centre.
    spec.centre = {0.5f, 0.45f};
    paintGroundV3 (g, {310, 30, 280, 180}, juce::Colour (0xff55d6ff), spec);
    label (g, {310, 10, 280, 18}, "paintGroundV3, a cool light (no tail boost)");

    g.setColour (juce::Colour (0xff2a2f38));
    g.fillRect (610, 30, 280, 180);
    paintCornerVignette (g, {610, 30, 280, 180}, 0.2f);
    label (g, {610, 10, 280, 18}, "paintCornerVignette 0.2 on grey");

    // Grain, four times magnified over mid grey so that it can be seen at all.
    {
        g.setColour (juce::Colour (0xff808080));
        g.fillRect (10, 250, 128, 128);
        // The saved state restores the resampling quality when this block ends. Low quality keeps
        // the enlarged grain pixels hard-edged, and the 32 px tile is drawn into 128 px, four
        // times over.
        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (grainTile().getClippedImage ({0, 0, 32, 32}),
                     juce::Rectangle<float> (10, 250, 128, 128));
        label (g, {10, 230, 145, 18}, "grain (4x)");
    }

    // Hero readouts, panels with an inner highlight, knob wells.
    g.setColour (bar);
    g.fillRoundedRectangle ({160, 250, 260, 128}, 12.0f);
    // The highlight is painted on the filled panel before the readout, so the readout text lies on
    // top of it.
    paintInnerHighlight (g, {160, 250, 260, 128}, 12.0f, 0.06f);
    drawHeroReadout (g, {160, 250, 260, 128}, "-12.4", "dB", tarn::theme::lighten (tarn::theme::busLight),
                     1.0f);
    label (g, {160, 230, 260, 18}, "hero readout 1.0, highlight 0.06");

    g.setColour (bar);
    g.fillRoundedRectangle ({440, 250, 160, 128}, 10.0f);
    paintInnerHighlight (g, {440, 250, 160, 128}, 10.0f, 0.25f);
    drawHeroReadout (g, {440, 250, 160, 128}, "-inf", {}, textHi, 0.6f);
    label (g, {440, 230, 200, 18}, "readout 0.6, highlight 0.25");

    g.setColour (bar);
    g.fillRect (620, 250, 270, 128);
    paintKnobWell (g, {630, 259, 110, 110});
    paintKnobWell (g, {760, 274, 80, 80});
    label (g, {620, 230, 270, 18}, "paintKnobWell 110 and 80 px");

    // Cap sprites at several sizes, at 1x and 2x.
    {
        GlassLookAndFeel look;
        const int sizes[]{8, 12, 16, 20, 32, 48, 64};
        float x = 20.0f;
        for (auto size : sizes)
        {
            // The x advance uses capSpriteSide, not the nominal size, and the sprite is positioned
            // by its centre. Sprites therefore sit left to right with 10 px gaps, all centred on y
            // 480.
            const auto side = capSpriteSide (size);
            look.drawCapSprite (g, {x + side * 0.5f, 480.0f}, size, 1.0f);
            x += side + 10.0f;
        }
        label (g, {10, 400, 500, 18}, "cap sprites 8, 12, 16, 20, 32, 48, 64 px (1x)");

        const auto big = look.capSpriteFor (64, 2.0f);
        // drawImageAt places the 2x sprite pixel for pixel with no transform, unlike the sprites
        // above, which go through drawCapSprite.
        g.drawImageAt (big, 640, 410);
        label (g, {620, 400, 280, 18}, "cap sprite 64 px at 2x, unscaled");
    }

    // Colour functions.
    const auto channel = tarn::theme::channelLight, bus = tarn::theme::busLight;
    swatchRamp (g, {10, 640, 420, 22}, 42, [&] (float t) { return tarn::theme::hsbMix (channel, bus, t); });
    label (g, {10, 620, 420, 18}, "hsbMix channelLight to busLight");
    swatchRamp (g, {10, 690, 420, 22}, 42,
                [&] (float t) { return tarn::theme::heatBlend (tarn::theme::laneCoolLo, channel, t); });
    label (g, {10, 670, 420, 18}, "heatBlend laneCoolLo to channelLight");
    swatchRamp (g, {10, 740, 420, 22}, 42,
                [&] (float t) { return tarn::theme::heatBlend (tarn::theme::laneCoolHi, channel, t); });
    label (g, {10, 720, 420, 18}, "heatBlend laneCoolHi to channelLight");
    swatchRamp (g, {10, 790, 420, 22}, 42,
                [&] (float t)
                {
                    // A fresh LightMix is built for every swatch, so no state carries between
                    // bars. It snaps to channel, retargets to bus, then advances t times the
                    // default duration. t of 0 shows the start, t of 1 the state after the full
                    // duration, and 0.5 after half of it.
                    LightMix mix;
                    mix.snapTo (channel);
                    mix.retarget (bus);
                    mix.advance (t * LightMix::kDefaultDurationMs);
                    return mix.current();
                });
    label (g, {10, 770, 420, 18}, "LightMix channelLight to busLight over 280 ms (eased)");

    // The brand lockup at a few sizes, and with an undecodable logo (blank).
    tarn::theme::drawBrandLockup (g, {460, 640, 420, 16}, 1.0f, "TARN ZIVIDER");
    label (g, {460, 620, 420, 18}, "drawBrandLockup 16 px, subtitle");
    tarn::theme::drawBrandLockup (g, {460, 690, 160, 20}, 0.6f, "BUS");
    label (g, {460, 670, 420, 18}, "160 px wide, alpha 0.6");
    tarn::theme::drawBrandLockup (g, {460, 740, 90, 12}, 1.0f, {});
    label (g, {460, 720, 420, 18}, "12 px high, no subtitle");
    // The detail overload takes the logo image explicitly, and an empty juce::Image shows what the
    // lockup draws when it has no usable logo.
    tarn::theme::detail::drawBrandLockup (g, {460, 790, 420, 16}, 1.0f, "BLANK: NO LOGO", juce::Image());
    label (g, {460, 770, 420, 18}, "undecodable logo: nothing drawn below");

    // The finished image is written through out under the name "primitives".
    out.save (image, "primitives");
}

// This const object is constructed during static initialisation and ties renderPrimitives to the
// scene name "30-primitives".
const Registration renderPrimitivesScene ("30-primitives", renderPrimitives);
} // namespace gallery
