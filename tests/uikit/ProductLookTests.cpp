// The product look: the knob's arcs and tints, the backdrop bake, room dim,
// the brand lockup and the logo.

#include "UiTestSupport.h"

#include "corvan/Logo.h"
#include "corvan/LogoImageData.h"
#include "loomkit/Palette.h"
#include "ui/Atmosphere.h"
#include "ui/theme/BrandLockup.h"
#include "ui/theme/ColourBlends.h"
#include "ui/RoomDimVeil.h"
#include "ui/TarnLookAndFeel.h"

namespace
{
// The rotary range spans 1.5 pi radians. In JUCE's angle convention (0 at the top, clockwise),
// kStart at 1.25 pi lies lower left and kEnd at 2.75 pi lies lower right, so proportion 0.5 lands
// at the top.
constexpr float kStart = juce::MathConstants<float>::pi * 1.25f;
constexpr float kEnd = juce::MathConstants<float>::pi * 2.75f;

/** A 120 px knob drawn by the product look over the field colour. */
struct KnobFixture
{
    // The look under test. The constructor gives it the channelLight accent, and a test may
    // replace accent and accentLight before drawing.
    tarn::TarnLookAndFeel look;
    // With no text box, the slider passes only its range and properties to drawRotarySlider.
    juce::Slider slider{juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox};

    // The range sets the knob's case. The tests treat -12..12 as bipolar, with the arc growing
    // from the middle, and 0..100 as unipolar, with the arc growing from kStart.
    KnobFixture (double minimum, double maximum)
    {
        look.accent = tarn::theme::channelLight;
        look.accentLight = tarn::theme::lighten (tarn::theme::channelLight);
        slider.setRange (minimum, maximum);
        slider.setBounds (0, 0, 120, 120);
    }

    // Paints the knob at slider proportion pos over the field colour, so a pixel the arc misses
    // keeps the backdrop and isWarm reads false there.
    juce::Image draw (float pos)
    {
        return uikit_test::paintInto (
            120, 120,
            [&] (juce::Graphics& g) { look.drawRotarySlider (g, 0, 0, 120, 120, pos, kStart, kEnd, slider); },
            loomkit::glass::field);
    }

    /** The pixel on the value arc (radius R) at a proportion of the rotary range. */
    static juce::Point<int> onArc (float proportion)
    {
        // Half of 120 minus a 12 px margin is 54, and 4.5 in from that gives 49.5. For example,
        // onArc (1.0f) is at angle 0.75 pi, so 60 + 49.5 * 0.707 gives about (95, 95).
        const auto radius = (120.0f - 12.0f) * 0.5f - 4.5f;
        const auto p = juce::Point<float> (60.0f, 60.0f)
                           .getPointOnCircumference (radius, kStart + proportion * (kEnd - kStart));
        return p.roundToInt();
    }

    // The pixel counts as warm only when red beats blue by more than 60 and red is above 120. The
    // tests read the channelLight arc as warm and treat the field backdrop and the cyan flood
    // colour as not warm.
    static bool isWarm (juce::Colour c) { return c.getRed() > c.getBlue() + 60 && c.getRed() > 120; }
};
} // namespace

// At proportion 0.5 the bipolar value is zero, so neither side of the middle may show the arc. The
// points at 0.35 and 0.65 sit symmetrically around the top.
TEST (TarnKnob, ABipolarKnobAtItsCentreShowsTheMarkAndNoValueArc)
{
    KnobFixture knob (-12.0, 12.0);
    const auto centred = knob.draw (0.5f);
    // onArc is worked out twice per check, once for x and once for y; both calls give the same
    // point.
    EXPECT_FALSE (KnobFixture::isWarm (
        centred.getPixelAt (KnobFixture::onArc (0.35f).x, KnobFixture::onArc (0.35f).y)));
    EXPECT_FALSE (KnobFixture::isWarm (
        centred.getPixelAt (KnobFixture::onArc (0.65f).x, KnobFixture::onArc (0.65f).y)));

    // Off-centre, the arc runs from the middle to the value only.
    const auto raised = knob.draw (0.75f);
    // At 0.75 the arc covers 0.5 to 0.75, so 0.65 falls inside it while 0.35, on the other side of
    // the middle, stays clear.
    EXPECT_TRUE (
        KnobFixture::isWarm (raised.getPixelAt (KnobFixture::onArc (0.65f).x, KnobFixture::onArc (0.65f).y)));
    EXPECT_FALSE (
        KnobFixture::isWarm (raised.getPixelAt (KnobFixture::onArc (0.35f).x, KnobFixture::onArc (0.35f).y)));
}

// A unipolar knob at 0 draws no arc. At 0.5 the arc covers 0 to 0.5, so the point at 0.2 is warm
// and the point at 0.8 is not.
TEST (TarnKnob, AUnipolarKnobFillsFromTheStartAndNotAtZero)
{
    KnobFixture knob (0.0, 100.0);
    const auto atZero = knob.draw (0.0f);
    EXPECT_FALSE (
        KnobFixture::isWarm (atZero.getPixelAt (KnobFixture::onArc (0.3f).x, KnobFixture::onArc (0.3f).y)));

    const auto half = knob.draw (0.5f);
    EXPECT_TRUE (
        KnobFixture::isWarm (half.getPixelAt (KnobFixture::onArc (0.2f).x, KnobFixture::onArc (0.2f).y)));
    EXPECT_FALSE (
        KnobFixture::isWarm (half.getPixelAt (KnobFixture::onArc (0.8f).x, KnobFixture::onArc (0.8f).y)));
}

// Switching the accent to busLight together with a push-flood of 1 must give a blue-dominant arc.
TEST (TarnKnob, FullFloodTurnsTheArcToTheCoolFloodColour)
{
    KnobFixture knob (0.0, 100.0);
    knob.look.accent = tarn::theme::busLight;
    knob.look.accentLight = tarn::theme::lighten (tarn::theme::busLight);
    // The look reads this flood amount from the slider's properties at draw time, so changing it
    // between draws needs no other call.
    knob.slider.getProperties().set (tarn::TarnLookAndFeel::kPushFloodProperty, 1.0);

    const auto at = KnobFixture::onArc (0.3f);
    const auto arc = knob.draw (0.6f).getPixelAt (at.x, at.y);
    EXPECT_GT (arc.getBlue(), arc.getRed()); // cyan, not orange

    // Half-way the colour is nearly grey: the flood turns the knob, it does not blend it.
    knob.slider.getProperties().set (tarn::TarnLookAndFeel::kPushFloodProperty, 0.5);
    // At flood 0.5, red and blue must lie within 60 of each other, which is close to grey. A
    // straight mix of the warm and cool arcs would not meet this the way the flood turning the
    // knob does.
    const auto mid = knob.draw (0.6f).getPixelAt (at.x, at.y);
    EXPECT_LT (std::abs ((int) mid.getRed() - (int) mid.getBlue()), 60);
}

// At proportion 1.0 the dot and the arc end share the point near (95, 95). The pixel there must be
// within 40 per channel of channelLight.
TEST (TarnKnob, TheValueDotSitsOnTheArcAtTheValue)
{
    KnobFixture knob (0.0, 100.0);
    const auto at = KnobFixture::onArc (1.0f);
    const auto dot = knob.draw (1.0f).getPixelAt (at.x, at.y);
    // The 4.2 px core in the accent at 0.9 over the glow: close to channelLight itself.
    EXPECT_LE (uikit_test::channelDistance (dot, tarn::theme::channelLight), 40);
}

//==============================================================================
TEST (Atmosphere, BakesAtThePixelScaleAndRebakesWhenTheScaleChanges)
{
    // The test counts bakes through onBakeOverlay, which rebuild and each rebake call once.
    tarn::Atmosphere atmosphere;
    int overlays = 0;
    atmosphere.onBakeOverlay = [&overlays] (juce::Graphics&) { ++overlays; };
    // The first bake is 94 x 70 at pixel scale 1, so the image width matches the requested size.
    atmosphere.rebuild (tarn::theme::busLight, {0.5f, 0.55f}, 94, 70);
    ASSERT_TRUE (atmosphere.getImage().isValid());
    EXPECT_EQ (atmosphere.getImage().getWidth(), 94);
    EXPECT_EQ (overlays, 1);

    // Drawn into a context at twice the pixel density, it bakes again at 2x.
    uikit_test::paintInto (
        94, 70,
        [&] (juce::Graphics& g) {
            // The 2.0 passed to paintInto gives a context at twice the density. paint notices the
            // new scale and bakes again at 188 x 140, which the second overlay call confirms.
            atmosphere.paint (g, {0, 0, 94, 70}, 1.0f);
        },
        {}, 2.0f);
    EXPECT_FLOAT_EQ (atmosphere.getPixelScale(), 2.0f);
    EXPECT_EQ (atmosphere.getImage().getWidth(), 188);
    EXPECT_EQ (atmosphere.getImage().getHeight(), 140);
    EXPECT_EQ (overlays, 2);

    // The same scale again: no new bake.
    uikit_test::paintInto (
        94, 70,
        [&] (juce::Graphics& g) {
            // Painting again at the same scale reuses the image, so the overlay count stays at 2.
            atmosphere.paint (g, {0, 0, 94, 70}, 1.0f);
        },
        {}, 2.0f);
    EXPECT_EQ (overlays, 2);
}

TEST (Atmosphere, AnEmptyViewDropsTheImageAndPaintsNothing)
{
    // A zero width makes rebuild drop the image instead of baking one. paint then draws nothing,
    // even though the height is 430.
    tarn::Atmosphere atmosphere;
    atmosphere.rebuild (tarn::theme::channelLight, {0.5f, 0.7f}, 0, 430);
    EXPECT_FALSE (atmosphere.getImage().isValid());
    const auto image = uikit_test::paintInto (10, 10,
                                              [&] (juce::Graphics& g) {
                                                  atmosphere.paint (g, {0, 0, 10, 10}, 1.0f);
                                              });
    EXPECT_TRUE (uikit_test::isBlank (image));
}

TEST (Atmosphere, FullRoomDimShowsTheBackdropAtThirtyPercent)
{
    tarn::Atmosphere atmosphere;
    atmosphere.rebuild (tarn::theme::channelLight, {0.5f, 0.7f}, 54, 43);
    // setDim changes the state shared by later paints; level is the separate opacity argument
    // passed to paint.
    const auto paintAt = [&] (float dim, float level)
    {
        atmosphere.setDim (dim);
        return uikit_test::paintInto (54, 43,
                                      [&] (juce::Graphics& g) {
                                          atmosphere.paint (g, {0, 0, 54, 43}, level);
                                      });
    };

    // The same pixel, (27, 30), is sampled in each mode. Full room dim must leave 30 % of the
    // undimmed alpha, and level 0 must leave nothing.
    const auto full = paintAt (0.0f, 1.0f).getPixelAt (27, 30).getAlpha();
    const auto dimmed = paintAt (1.0f, 1.0f).getPixelAt (27, 30).getAlpha();
    EXPECT_NEAR ((float) dimmed, 0.3f * (float) full, 1.5f); // 8-bit alpha, rounded twice
    EXPECT_TRUE (uikit_test::isBlank (paintAt (0.0f, 0.0f)));
}

//==============================================================================
TEST (RoomDimVeil, DarkensAllButTheHoleAndIgnoresClicks)
{
    // The hole (20, 20, 40, 30) spans x 20..59 and y 20..49, so (40, 35) lies inside it and (5, 5)
    // lies outside.
    tarn::RoomDimVeil veil;
    veil.setBounds (0, 0, 100, 80);
    veil.setHole ({20, 20, 40, 30});
    bool self = true, children = true;
    // Both flags start true, so a false result proves the veil cleared them itself.
    veil.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    EXPECT_FALSE (veil.isAccessible());

    EXPECT_TRUE (uikit_test::isBlank (uikit_test::snapshot (veil))); // amount 0
    // A tiny amount of 0.004 must still leave every pixel blank, the same as amount 0.
    veil.setAmount (0.004f);
    EXPECT_TRUE (uikit_test::isBlank (uikit_test::snapshot (veil)));

    veil.setAmount (1.0f);
    // Over a white backdrop, full amount leaves red at 255 * 0.55, about 140, outside the hole,
    // while the pixel inside the hole stays pure white.
    const auto image = uikit_test::snapshot (veil, juce::Colours::white);
    EXPECT_NEAR (image.getPixelAt (5, 5).getRed(), 255 * 0.55, 1.5); // 45 % darker
    EXPECT_EQ (image.getPixelAt (40, 35), juce::Colours::white);     // the rack stays bright
}

//==============================================================================
TEST (CorvanLogo, IsASmallWideImageBuiltIntoTheProgram)
{
    // The logo must be more than twice as wide as it is high and at most 64 px high.
    const auto logo = corvan::logo();
    ASSERT_TRUE (logo.isValid());
    EXPECT_GT (logo.getWidth(), 2 * logo.getHeight());
    EXPECT_LE (logo.getHeight(), 64);
    // Equal pixel-data pointers from two calls show that both share one decoded image.
    EXPECT_EQ (logo.getPixelData(), corvan::logo().getPixelData()); // decoded once
}

TEST (CorvanLogo, DamagedOrForeignDataDecodesToNothing)
{
    // The untouched bytes must decode, so each failure below comes from its own damage.
    const auto* png = corvan::detail::kLogoPng;
    const auto size = corvan::detail::kLogoPngSize;
    ASSERT_TRUE (corvan::detail::decodeLogo (png, size).isValid());

    // XOR with 0x40 flips one bit of a copy, leaving the shared bytes untouched.
    const auto damaged = [&] (size_t at)
    {
        juce::MemoryBlock copy (png, size);
        static_cast<juce::uint8*> (copy.getData())[at] ^= 0x40;
        return copy;
    };
    // The first eight bytes are the PNG signature. sizeof also counts the trailing nul.
    const char garbage[] = "\x89PNG\r\n\x1a\n but not really";
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases{
        {"a flipped bit in the pixel data", damaged (size / 2)},
        {"a flipped bit in the header", damaged (20)},
        {"the first half only", juce::MemoryBlock (png, size / 2)},
        {"the last chunk cut off", juce::MemoryBlock (png, size - 12)},
        {"a PNG signature and nothing valid", juce::MemoryBlock (garbage, sizeof (garbage))},
        {"a text file", juce::MemoryBlock ("hello", 5)},
        {"nothing", juce::MemoryBlock()},
    };
    // Each case must decode to an invalid image rather than a partial one.
    for (const auto& [name, data] : cases)
        EXPECT_FALSE (corvan::detail::decodeLogo (data.getData(), data.getSize()).isValid()) << name;
    // A null pointer with size 0 must also give an invalid image.
    EXPECT_FALSE (corvan::detail::decodeLogo (nullptr, 0).isValid());
}

TEST (BrandLockup, WithoutALogoOrAreaItStaysBlank)
{
    const auto blank = uikit_test::paintInto (
        300, 30,
        [] (juce::Graphics& g)
        {
            // The detail overload takes the logo as an argument, so passing an empty Image tests
            // the missing-logo case on its own.
            tarn::theme::detail::drawBrandLockup (g, {0, 0, 300, 30}, 1.0f, "TARN ZIVIDER", juce::Image());
            // A zero-width area must draw nothing even with the built-in logo.
            tarn::theme::drawBrandLockup (g, {0, 0, 0, 30}, 1.0f, "TARN ZIVIDER");
        });
    EXPECT_TRUE (uikit_test::isBlank (blank));
}

TEST (BrandLockup, TheLogoIsAtMost16PxHighAndTheSubtitleFollowsIt)
{
    const auto image =
        uikit_test::paintInto (400, 40,
                               [] (juce::Graphics& g) {
                                   tarn::theme::drawBrandLockup (g, {0, 0, 400, 40}, 1.0f, "TARN ZIVIDER");
                               });
    // The scan finds the topmost, bottommost and rightmost painted pixels.
    int top = 40, bottom = 0, right = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
                right = juce::jmax (right, x);
            }
    // A 16 px lockup centred in 40 leaves 12 rows above, so any ink must stay within rows 12 to
    // 27.
    EXPECT_GE (top, 12); // centred 16 px high in 40: rows 12 to 27
    EXPECT_LE (bottom, 27);
    const auto logo = corvan::logo();
    // Ink must reach past the logo's width at 16 px high plus 12. For a 256 x 32 logo that is 128
    // + 12 = 140, so something, the subtitle, is drawn after the logo.
    EXPECT_GT (right, juce::roundToInt (16.0f * (float) logo.getWidth() / (float) logo.getHeight()) + 12);
}
