// The accent crossfade: its ease-out curve, the shorter hue path and how a
// running fade is advanced and retargeted.

#include "UiTestSupport.h"

#include "loomkit/glass/LightMix.h"
#include "loomkit/glass/RevealEase.h"
#include "ui/theme/Palette.h"

using loomkit::glass::LightMix;
using loomkit::glass::revealEase;

TEST (RevealEase, RunsFromZeroToOneAndRisesEveryStep)
{
    EXPECT_NEAR (revealEase (0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR (revealEase (1.0f), 1.0f, 1e-6f);

    auto previous = 0.0f;
    for (int i = 1; i <= 100; ++i)
    {
        const auto e = revealEase ((float) i / 100.0f);
        EXPECT_GE (e, previous) << i;
        previous = e;
    }
}

TEST (RevealEase, SolvesTheBezierAbscissaBeforeEasing)
{
    // For x = 0.5 the curve parameter u solves 0.58u^3 - 0.06u^2 + 0.48u = 0.5;
    // bisection gives it to 1e-7, and the eased value is 1 - (1 - u)^3.
    // Four Newton steps from u = x agree with it to well under 1e-4.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 60; ++i)
    {
        const auto mid = 0.5 * (lo + hi);
        ((0.58 * mid - 0.06) * mid + 0.48)* mid < 0.5 ? lo = mid : hi = mid;
    }
    const auto u = 0.5 * (lo + hi);
    EXPECT_NEAR (revealEase (0.5f), 1.0 - std::pow (1.0 - u, 3.0), 1e-4);
}

TEST (LightMix, ASettledMixShowsItsTarget)
{
    LightMix mix;
    mix.snapTo (tarn::theme::channelLight);
    EXPECT_TRUE (mix.isSettled());
    EXPECT_EQ (mix.current(), tarn::theme::channelLight);

    mix.retarget (tarn::theme::busLight);
    mix.advance (10'000.0f);
    EXPECT_FLOAT_EQ (mix.elapsedMs, LightMix::kDefaultDurationMs);
    EXPECT_EQ (mix.current(), tarn::theme::busLight);
}

TEST (LightMix, HalfTheTimeIsWellPastHalfTheWay)
{
    // Blue to red along the shorter hue path: brightness changes too, so the
    // progress shows in it directly.
    LightMix mix;
    mix.snapTo (juce::Colour::fromHSV (0.6f, 1.0f, 0.2f, 1.0f));
    mix.retarget (juce::Colour::fromHSV (0.6f, 1.0f, 1.0f, 1.0f));
    mix.advance (0.5f * LightMix::kDefaultDurationMs);

    const auto shown = mix.current().getBrightness();
    const auto expected = 0.2f + 0.8f * revealEase (0.5f);
    EXPECT_NEAR (shown, expected, 1.0f / 255.0f);
    EXPECT_GT ((shown - 0.2f) / 0.8f, 0.75f); // ease-out: most of the change is done
}

TEST (LightMix, RetargetTakesTheShorterHuePath)
{
    LightMix mix;
    mix.snapTo (juce::Colour::fromHSV (0.95f, 1.0f, 1.0f, 1.0f));
    mix.retarget (juce::Colour::fromHSV (0.05f, 1.0f, 1.0f, 1.0f));
    EXPECT_NEAR (mix.hueDelta, 0.1f, 0.01f);

    mix.retarget (juce::Colour::fromHSV (0.85f, 1.0f, 1.0f, 1.0f));
    EXPECT_LT (mix.hueDelta, 0.0f);
    EXPECT_GE (mix.hueDelta, -0.5f);
}

TEST (LightMix, AGreyEndTakesTheOtherEndsHue)
{
    LightMix mix;
    mix.snapTo (tarn::theme::busLight);
    mix.retarget (juce::Colour (0xff808080));
    EXPECT_FLOAT_EQ (mix.toHue, mix.fromHue);
    EXPECT_FLOAT_EQ (mix.hueDelta, 0.0f);

    mix.snapTo (juce::Colour (0xff808080));
    mix.retarget (tarn::theme::busLight);
    EXPECT_FLOAT_EQ (mix.fromHue, mix.toHue);
}

TEST (LightMix, RetargetingMidFadeStartsFromTheColourShownNow)
{
    LightMix mix;
    mix.snapTo (tarn::theme::channelLight);
    mix.retarget (juce::Colour (0xff3070ff));
    mix.advance (100.0f);
    const auto shown = mix.current();

    mix.retarget (tarn::theme::busLight);
    EXPECT_LE (uikit_test::channelDistance (mix.current(), shown), 1);
    EXPECT_FLOAT_EQ (mix.elapsedMs, 0.0f);
    EXPECT_FLOAT_EQ (mix.durationMs, LightMix::kDefaultDurationMs);
}

TEST (LightMix, NegativeOrNonFiniteFrameTimesDoNotMoveTheFade)
{
    LightMix mix;
    mix.snapTo (tarn::theme::channelLight);
    mix.retarget (tarn::theme::busLight);
    mix.advance (-50.0f);
    mix.advance (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (mix.elapsedMs, 0.0f);
    EXPECT_EQ (mix.current(), tarn::theme::channelLight);
}
