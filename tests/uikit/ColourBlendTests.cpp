// The product's colour rules (hsbMix, heatBlend, lighten) and the kit's
// luminous tail. Hue, saturation and brightness come back from 8-bit colours,
// so comparisons allow one 8-bit step (1/255, about 0.004) unless exact.

#include "UiTestSupport.h"

#include "loomkit/glass/Ground.h"
#include "ui/theme/ColourBlends.h"

namespace
{
using namespace tarn::theme;

// One 8-bit channel step: the smallest difference a colour read back from bytes can show.
constexpr float kByteStep = 1.0f / 255.0f;

// Distance on a hue circle of length 1: for hues 0.95 and 0.05, the plain difference is 0.9, and
// min (0.9, 0.1) gives 0.1.
float hueDistance (float a, float b)
{
    const auto d = std::abs (a - b);
    return juce::jmin (d, 1.0f - d);
}
} // namespace

TEST (HsbMix, HalfwayLiesHalfwayInHueBetweenTheTwoAccents)
{
    // The tolerance is two steps because both accents' hues and the result's hue are all read back
    // from 8-bit colours.
    const auto mid = hsbMix (channelLight, busLight, 0.5f);
    const auto expectedHue = 0.5f * (channelLight.getHue() + busLight.getHue());
    EXPECT_NEAR (mid.getHue(), expectedHue, 2.0f * kByteStep);
    EXPECT_NEAR (mid.getBrightness(), 1.0f, kByteStep);
}

TEST (HsbMix, ClampsTAndReturnsTheEndsExactly)
{
    // t is clamped to 0..1, and at each end the exact input colour is expected, with no error from
    // a round trip through hue, saturation and brightness.
    EXPECT_EQ (hsbMix (channelLight, busLight, -0.5f), channelLight);
    EXPECT_EQ (hsbMix (channelLight, busLight, 0.0f), channelLight);
    EXPECT_EQ (hsbMix (channelLight, busLight, 1.0f), busLight);
    EXPECT_EQ (hsbMix (channelLight, busLight, 7.0f), busLight);
}

TEST (HsbMix, TakesTheShorterWayRoundTheHueCircle)
{
    // Magenta-red (hue 0.95) to orange-red (hue 0.05): the middle is red, not cyan.
    const auto a = juce::Colour::fromHSV (0.95f, 1.0f, 1.0f, 1.0f);
    // A plain average of 0.95 and 0.05 would give 0.5, which is cyan; the shorter way gives 0
    // (red), and hueDistance accepts a result just below 1 as well. Both argument orders are
    // checked.
    const auto b = juce::Colour::fromHSV (0.05f, 1.0f, 1.0f, 1.0f);
    EXPECT_LT (hueDistance (hsbMix (a, b, 0.5f).getHue(), 0.0f), 2.0f * kByteStep);
    EXPECT_LT (hueDistance (hsbMix (b, a, 0.5f).getHue(), 0.0f), 2.0f * kByteStep);
}

TEST (HsbMix, AGreyEndKeepsHueZeroAndAlphaRunsLinearly)
{
    // A grey has zero saturation, so its hue reads as 0; its alpha 0x80 is 128/255, about 0.502,
    // and mixing it halfway with busLight, which the test takes as opaque, gives about 0.751.
    const auto grey = juce::Colour (0x80808080);
    const auto mixed = hsbMix (grey, busLight, 0.5f);
    // Hue travels from 0 (the grey's) halfway to busLight's hue.
    EXPECT_NEAR (mixed.getHue(), 0.5f * busLight.getHue(), 2.0f * kByteStep);
    EXPECT_NEAR (mixed.getFloatAlpha(), 0.5f * (grey.getFloatAlpha() + 1.0f), kByteStep);
}

//==============================================================================
TEST (HeatBlend, StartsAtTheCoolColourAndEndsAtTheHotOne)
{
    const auto start = heatBlend (laneCoolLo, channelLight, 0.0f);
    EXPECT_NEAR (start.getSaturation(), laneCoolLo.getSaturation(), kByteStep);
    EXPECT_NEAR (start.getBrightness(), laneCoolLo.getBrightness(), kByteStep);
    EXPECT_LT (hueDistance (start.getHue(), laneCoolLo.getHue()), 2.0f * kByteStep);

    // The hot end is checked per RGB channel, within one byte, because converting back from hue,
    // saturation and brightness can shift an 8-bit colour further than the direct compare would
    // allow.
    const auto end = heatBlend (laneCoolLo, channelLight, 1.0f);
    EXPECT_LE (juce::jmax (std::abs ((int) end.getRed() - (int) channelLight.getRed()),
                           std::abs ((int) end.getGreen() - (int) channelLight.getGreen()),
                           std::abs ((int) end.getBlue() - (int) channelLight.getBlue())),
               1);
}

TEST (HeatBlend, PassesBusLightsHueWithLittleSaturationAtItsMiddleKnot)
{
    // At t = 0.42 the blend is nearly grey, with saturation 0.10, so its 8-bit hue is coarse; this
    // is why the hue tolerance is 0.02 rather than a few byte steps.
    const auto middle = heatBlend (laneCoolHi, channelLight, 0.42f);
    EXPECT_LT (hueDistance (middle.getHue(), busLight.getHue()),
               0.02f); // grey-ish: hue of 8-bit colour is coarse
    EXPECT_NEAR (middle.getSaturation(), 0.10f, 2.0f * kByteStep);
}

TEST (HeatBlend, FollowsItsSaturationAndBrightnessKnots)
{
    const auto b0 = laneCoolLo.getBrightness();
    // Each brightness knot lies 55 % of the way from the previous value to the next target: first
    // 0.43, then busLight's brightness. For example, with b0 = 0.2, b1 = 0.2 + 0.55 × 0.23 =
    // 0.3265.
    const auto b1 = b0 + 0.55f * (0.43f - b0);
    const auto b2 = b1 + 0.55f * (busLight.getBrightness() - b1);

    struct Knot
    {
        float t, saturation, brightness;
    };
    // A value of -1 marks a component that this knot does not check.
    for (auto knot : {Knot{0.22f, 0.32f, -1.0f}, Knot{0.28f, -1.0f, b1}, Knot{0.30f, 0.08f, -1.0f},
                      Knot{0.52f, 0.52f, b2}, Knot{0.62f, 0.74f, -1.0f},
                      Knot{0.80f, busLight.getSaturation(), busLight.getBrightness()}})
    {
        const auto c = heatBlend (laneCoolLo, channelLight, knot.t);
        if (knot.saturation >= 0.0f)
            EXPECT_NEAR (c.getSaturation(), knot.saturation, 3.0f * kByteStep) << "t = " << knot.t;
        if (knot.brightness >= 0.0f)
            EXPECT_NEAR (c.getBrightness(), knot.brightness, 2.0f * kByteStep) << "t = " << knot.t;
    }
}

TEST (HeatBlend, HueHoldsUntilAFifthOfTheWayAndAlphaIsTheCoolOnes)
{
    const auto cool = laneCoolLo.withAlpha ((juce::uint8) 0x80);
    const auto early = heatBlend (cool, channelLight, 0.2f);
    // Up to t = 0.2 the hue stays within 0.01 of the cool colour's hue. Alpha always comes from
    // the cool colour, 0x80, and channelLight's alpha is ignored, even near the hot end.
    EXPECT_LT (hueDistance (early.getHue(), laneCoolLo.getHue()), 0.01f);
    EXPECT_EQ (early.getAlpha(), cool.getAlpha());
    EXPECT_EQ (heatBlend (cool, channelLight, 0.9f).getAlpha(), cool.getAlpha());
}

//==============================================================================
TEST (Lighten, MovesEachChannelTowardsWhiteByTheRule)
{
    struct Case
    {
        juce::uint32 colour;
        float k;
        juce::uint32 expected;
    };
    // Expected values worked by hand from int (255 - (255 - v) * k).
    for (auto c :
         {Case{0xffff4a2b, kAccentLighten, 0xffff7861}, // the kit's accent and its light partner
          Case{0xffff6a3a, kAccentLighten, 0xffff906d}, Case{0x80000000, 0.5f, 0x807f7f7f}, // alpha unchanged
          Case{0xffffffff, kNeedleLighten, 0xffffffff}, Case{0xff102030, 1.0f, 0xff102030}})
        EXPECT_EQ (lighten (juce::Colour (c.colour), c.k).getARGB(), c.expected)
            << juce::String::toHexString ((int) c.colour);
}

//==============================================================================
TEST (LuminousTail, ACoolOrGreyLightReturnsBUnchanged)
{
    const auto b = juce::Colour (0xff336699);
    // A blue light and a neutral grey light both carry no warm weight, so b must come back equal,
    // not merely close.
    EXPECT_EQ (loomkit::glass::luminousTail (juce::Colour (0xff2255ff), b), b);
    EXPECT_EQ (loomkit::glass::luminousTail (juce::Colour (0xff808080), b), b);
}

TEST (LuminousTail, AWarmLightTurnsBToItsHueAndRaisesSaturation)
{
    // 0x99 is brightness 0.6. A pure red light keeps that brightness, lifts the saturation to 1,
    // turns the hue to red and leaves the result opaque.
    const auto grey = juce::Colour (0xff999999);
    const auto tail = loomkit::glass::luminousTail (juce::Colour (0xffff0000), grey);
    EXPECT_NEAR (tail.getBrightness(), grey.getBrightness(), kByteStep);
    EXPECT_NEAR (tail.getSaturation(), 1.0f, kByteStep);
    EXPECT_LT (hueDistance (tail.getHue(), 0.0f), kByteStep);
    EXPECT_EQ (tail.getAlpha(), 255);
}

TEST (LuminousTail, TheWarmWeightFadesOutBetween70And100Degrees)
{
    // A saturated light at 85 degrees has weight one half: saturation goes half the way up.
    const auto light = juce::Colour::fromHSV (85.0f / 360.0f, 1.0f, 1.0f, 1.0f);
    const auto b = juce::Colour::fromHSV (0.6f, 0.4f, 0.5f, 1.0f);
    const auto tail = loomkit::glass::luminousTail (light, b);
    const auto sb = b.getSaturation();
    // With b's saturation 0.4, the expected value is 0.4 + 0.6 × 0.5 = 0.7. The tolerance is three
    // steps because b itself was rounded to bytes.
    EXPECT_NEAR (tail.getSaturation(), sb + (1.0f - sb) * 0.5f, 3.0f * kByteStep);

    // Hue 0.5 is 180 degrees, past the 100-degree end of the fade, so b comes back exactly.
    EXPECT_EQ (loomkit::glass::luminousTail (juce::Colour::fromHSV (0.5f, 1.0f, 1.0f, 1.0f), b), b);
}
