// The glass painting primitives: empty areas, and the pixels where a colour
// or a stroke is telling. Pixel values are 8-bit; tolerances say why.

#include "UiTestSupport.h"

#include "loomkit/glass/GlassPainting.h"
#include "loomkit/Palette.h"

using namespace loomkit::glass;

TEST (GlassPainting, EmptyAreasPaintNothing)
{
    const juce::Rectangle<float> empty (10.0f, 10.0f, 0.0f, 20.0f);
    GroundSpec everything;
    everything.wash = everything.glow = everything.tint = everything.floorGlow = 0.5f;
    everything.vignette = everything.grain = everything.halo = 0.5f;

    const std::vector<std::pair<const char*, std::function<void (juce::Graphics&)>>> cases{
        {"chip", [&] (auto& g) { drawGlassChip (g, empty, 6.0f, true, false); }},
        {"pill",
         [&] (auto& g) { drawWetPill (g, empty, juce::Colours::red, juce::Colours::orange, 6.0f, false); }},
        {"ground", [&] (auto& g) { paintGroundV3 (g, empty, juce::Colours::red, everything); }},
        {"vignette", [&] (auto& g) { paintCornerVignette (g, empty, 0.2f); }},
        {"vignette of strength 0",
         [&] (auto& g) {
             paintCornerVignette (g, {0, 0, 40, 40}, 0.0f);
         }},
        {"readout", [&] (auto& g) { drawHeroReadout (g, empty, "-12.0", "dB", juce::Colours::white, 1.0f); }},
        {"highlight", [&] (auto& g) { paintInnerHighlight (g, empty, 4.0f, 1.0f); }},
        {"highlight of alpha 0",
         [&] (auto& g) {
             paintInnerHighlight (g, {0, 0, 40, 40}, 4.0f, 0.0f);
         }},
        {"knob well", [&] (auto& g) { paintKnobWell (g, empty); }},
        {"ground with no layers",
         [&] (auto& g) {
             paintGroundV3 (g, {0, 0, 40, 40}, juce::Colours::red, {});
         }},
    };

    for (const auto& [name, paint] : cases)
        EXPECT_TRUE (uikit_test::isBlank (uikit_test::paintInto (40, 40, paint))) << name;
}

TEST (GlassPainting, ChipOutlineIsTheGlassLineAndItsBodyIsLitFromAbove)
{
    const auto image =
        uikit_test::paintInto (60, 30,
                               [] (juce::Graphics& g) {
                                   drawGlassChip (g, {0.0f, 0.0f, 60.0f, 24.0f}, 4.0f, false, false);
                               });
    // The 1 px outline, inset 0.4, covers column 0 almost fully: line at alpha 0xf2.
    EXPECT_LE (uikit_test::channelDistance (image.getPixelAt (0, 12).withAlpha ((juce::uint8) 255), line), 6);
    const auto top = image.getPixelAt (30, 5).getBrightness();
    const auto bottom = image.getPixelAt (30, 20).getBrightness();
    EXPECT_GT (top, bottom);
}

TEST (GlassPainting, WetPillGlowsInItsTopColourOutsideItsEdge)
{
    const auto image =
        uikit_test::paintInto (80, 40,
                               [] (juce::Graphics& g)
                               {
                                   drawWetPill (g, {10.0f, 10.0f, 60.0f, 20.0f}, juce::Colour (0xffff0000),
                                                juce::Colour (0xffff8000), 10.0f, true);
                               });
    // 1 px above the pill (pressed: no drop shadow) lies in the glow: red at alpha 0x38.
    const auto glow = image.getPixelAt (40, 9);
    EXPECT_NEAR (glow.getAlpha(), 0x38, 2);
    EXPECT_EQ (glow.getGreen(), 0);
    EXPECT_TRUE (uikit_test::isBlank (image.getClippedImage ({0, 0, 80, 7})));
}

TEST (GlassPainting, CornerVignetteDarkensCornersOnlyAndIsCappedAt02)
{
    const auto paint = [] (float strength)
    {
        return uikit_test::paintInto (200, 100,
                                      [strength] (juce::Graphics& g) {
                                          paintCornerVignette (g, {0.0f, 0.0f, 200.0f, 100.0f}, strength);
                                      });
    };
    const auto capped = paint (0.2f);
    EXPECT_TRUE (uikit_test::sameImage (capped, paint (5.0f)));
    EXPECT_NEAR (capped.getPixelAt (0, 0).getAlpha(), 0.2 * 255, 3); // black at the strength, at the corner
    EXPECT_EQ (capped.getPixelAt (100, 50).getAlpha(), 0);           // nothing at the centre
    EXPECT_NEAR (capped.getPixelAt (199, 99).getAlpha(), 0.2 * 255, 3);
}

TEST (GlassPainting, GrainTileIsFixedAndSpreadBetweenAQuarterAndThreeQuarters)
{
    const auto tile = grainTile();
    ASSERT_EQ (tile.getWidth(), 128);
    ASSERT_EQ (tile.getHeight(), 128);
    EXPECT_TRUE (uikit_test::sameImage (tile, grainTile()));

    int white = 0, minAlpha = 255, maxAlpha = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const auto c = tile.getPixelAt (x, y);
            white += c.getRed() > 128 ? 1 : 0;
            minAlpha = juce::jmin (minAlpha, (int) c.getAlpha());
            maxAlpha = juce::jmax (maxAlpha, (int) c.getAlpha());
        }
    EXPECT_GE (minAlpha, 63);  // 0.25 of 255, rounded down
    EXPECT_LE (maxAlpha, 192); // 0.75 of 255, rounded up
    // Half the grains are white: 16384 fair coin flips stay within 4 % of half.
    EXPECT_NEAR (white, 8192, 660);
}

TEST (GlassPainting, KnobWellShadesTowardsTheRimAndLeavesItsMiddleClear)
{
    const auto image = uikit_test::paintInto (
        100, 100,
        [] (juce::Graphics& g)
        {
            paintKnobWell (g, {0.0f, 10.0f, 100.0f, 80.0f}); // the square of side 80, centred
        });
    EXPECT_EQ (image.getPixelAt (50, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 50).getAlpha(), 0);     // outside the centred square
    EXPECT_GT (image.getPixelAt (50, 87).getAlpha(), 0x0e); // shade near the rim
    EXPECT_GT (image.getPixelAt (50, 10).getGreen(), 0);    // the lineSoft outline at the top
}

TEST (GlassPainting, InnerHighlightIsOneLineThatFadesInAndOut)
{
    const auto image =
        uikit_test::paintInto (100, 20,
                               [] (juce::Graphics& g) {
                                   paintInnerHighlight (g, {0.0f, 0.0f, 100.0f, 20.0f}, 4.0f, 0.5f);
                               });
    EXPECT_NEAR (image.getPixelAt (50, 1).getAlpha(), 128, 2); // white at alpha 0.5 in the middle
    EXPECT_GE (image.getPixelAt (50, 1).getRed(), 253);        // white, unpremultiplied from 8 bits
    EXPECT_LT (image.getPixelAt (2, 1).getAlpha(), 25);        // fading in near the left end
    EXPECT_TRUE (uikit_test::isBlank (image.getClippedImage ({0, 3, 100, 17})));
}

TEST (GlassPainting, HeroReadoutDrawsTheValueInItsColourAndTheUnitDim)
{
    const auto image = uikit_test::paintInto (
        300, 120,
        [] (juce::Graphics& g) {
            drawHeroReadout (g, {0.0f, 0.0f, 300.0f, 120.0f}, "-12.4", "dB", juce::Colour (0xff00ff00), 1.0f);
        });
    // The value colour has no blue; textDim has plenty, so blue marks the unit.
    int green = 0, dim = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() == 255 && c.getGreen() == 255 && c.getRed() == 0)
                ++green;
            if (c.getAlpha() > 0 && c.getBlue() > 0)
                ++dim;
        }
    EXPECT_GT (green, 200);
    EXPECT_GT (dim, 10);

    // The line is centred: as much empty space on the left as on the right (a pixel of rounding).
    int left = 300, right = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }
    EXPECT_NEAR (left, 299 - right, 4); // glyph side bearings differ by a few pixels
}

TEST (GlassPainting, GroundWashFillsWithTheBaseAtItsAlpha)
{
    GroundSpec spec;
    spec.wash = 0.5f;
    const auto image = uikit_test::paintInto (
        40, 40,
        [&] (juce::Graphics& g) {
            paintGroundV3 (g, {0.0f, 0.0f, 40.0f, 40.0f}, juce::Colour (0xff2040ff), spec);
        });
    EXPECT_NEAR (image.getPixelAt (20, 20).getAlpha(), 128, 1);
    EXPECT_EQ (image.getPixelAt (0, 39), image.getPixelAt (20, 20));
}

TEST (GlassPainting, GroundGlowIsBrightestAtItsCentre)
{
    GroundSpec spec;
    spec.glow = 0.5f;
    spec.centre = {0.25f, 0.5f};
    const auto image = uikit_test::paintInto (
        200, 100,
        [&] (juce::Graphics& g) {
            paintGroundV3 (g, {0.0f, 0.0f, 200.0f, 100.0f}, juce::Colour (0xffff6a3a), spec);
        });
    EXPECT_GT (image.getPixelAt (50, 50).getAlpha(), image.getPixelAt (120, 50).getAlpha());
    EXPECT_GT (image.getPixelAt (120, 50).getAlpha(), image.getPixelAt (199, 0).getAlpha());
}
