// The window's accent: Channel orange, Bus amber, and the crossfade between
// them when an open window changes mode.

#include <gtest/gtest.h>

#include "loomkit/glass/HueMaths.h"
#include "loomkit/glass/RevealEase.h"
#include "loomkit/Palette.h"
#include "plugin/WindowAccent.h"
#include "ui/TarnLookAndFeel.h"
#include "ui/theme/ColourBlends.h"

using tarn::WindowAccent;
using Role = tarn::group::Role;

namespace
{
// Hue as JUCE gives it, a fraction from 0 to 1 that wraps at red, so a delta under 0.5 in size is
// the shorter way round.
float hueOf (juce::Colour c)
{
    return c.getHue();
}

/** A window that showed the Channel accent and switches to Bus while showing. */
WindowAccent switchingToBus()
{
    // The first follow, with the window not showing, snaps to orange; the second, showing, starts
    // a fade to amber from there.
    WindowAccent accent;
    accent.follow (WindowAccent::colourFor (Role::Channel), false);
    accent.follow (WindowAccent::colourFor (Role::Bus), true);
    return accent;
}
} // namespace

TEST (WindowAccent, EachModeHasItsLight)
{
    // Exact ARGB words, so any change to either light fails here rather than passing unnoticed.
    EXPECT_EQ (WindowAccent::colourFor (Role::Channel).getARGB(), 0xffff6a3au);
    EXPECT_EQ (WindowAccent::colourFor (Role::Bus).getARGB(), 0xffffa033u);
}

TEST (WindowAccent, AModeChangeInAShowingWindowFadesFromOrangeToAmberAlongTheShorterHuePathIn280Ms)
{
    auto accent = switchingToBus();
    const auto& mix = accent.getMix();

    EXPECT_FLOAT_EQ (mix.durationMs, 280.0f);
    EXPECT_EQ (accent.current(), WindowAccent::colourFor (Role::Channel)); // nothing moved yet

    const auto from = hueOf (tarn::theme::channelLight), to = hueOf (tarn::theme::busLight);
    EXPECT_NEAR (mix.hueDelta, to - from, 1e-6f);
    // The hue circle wraps at 1, so a delta no larger than half of it is the short arc.
    EXPECT_LT (std::abs (mix.hueDelta), 0.5f);

    // Half-way in time the hue is eased past the middle of the short arc.
    ASSERT_TRUE (accent.step (140.0f, true));
    // The eased curve, not a straight line, decides where the hue sits after half the time; the
    // tolerance allows for rounding to 8-bit channels.
    const auto expected = from + (to - from) * loomkit::glass::revealEase (0.5f);
    EXPECT_NEAR (hueOf (accent.current()), expected, 4e-3f); // 8-bit colour channels

    ASSERT_TRUE (accent.step (140.0f, true));
    EXPECT_EQ (accent.current(), tarn::theme::busLight);
    // step reports whether the colour moved, so false means the caller can stop repainting for the
    // accent.
    EXPECT_FALSE (accent.step (16.0f, true)); // settled: nothing more to do
}

TEST (WindowAccent, TheShorterPathWrapsAcrossRed)
{
    // A fade back from amber to a magenta-red goes down through red, never round through blue.
    WindowAccent accent;
    accent.follow (tarn::theme::busLight, false);
    const auto magentaRed = juce::Colour (0xffff2a6a);
    accent.follow (magentaRed, true);

    // Magenta-red lies just below the wrap at red, so the short way from amber goes down in hue
    // and the delta is negative.
    EXPECT_LT (accent.getMix().hueDelta, 0.0f);
    EXPECT_NEAR (accent.getMix().hueDelta,
                 loomkit::glass::shorterHueDelta (hueOf (tarn::theme::busLight), hueOf (magentaRed)), 1e-6f);
    accent.step (280.0f, true);
    EXPECT_EQ (accent.current(), magentaRed);
}

TEST (WindowAccent, AHiddenWindowSettlesAtOnceAndANewWindowSnaps)
{
    auto accent = switchingToBus();
    accent.step (50.0f, true);
    ASSERT_NE (accent.current(), tarn::theme::busLight);

    // Hidden, one step finishes the fade whatever its size, and still reports a change.
    EXPECT_TRUE (accent.step (1.0f, false));
    EXPECT_TRUE (accent.getMix().isSettled());
    EXPECT_EQ (accent.current(), tarn::theme::busLight);

    WindowAccent fresh;
    fresh.follow (tarn::theme::channelLight, false);
    EXPECT_TRUE (fresh.getMix().isSettled());
    EXPECT_EQ (fresh.current(), tarn::theme::channelLight);
}

TEST (WindowAccent, AFadeRetargetedMidWayStartsFromTheColourShown)
{
    auto accent = switchingToBus();
    // Stops part way into the 280 ms fade so that the colour shown lies between the two lights.
    accent.step (100.0f, true);
    const auto shown = accent.current();

    // Retargeting keeps the colour on screen and restarts the clock at zero instead of jumping.
    accent.follow (tarn::theme::channelLight, true);
    EXPECT_EQ (accent.current(), shown);
    EXPECT_FLOAT_EQ (accent.getMix().elapsedMs, 0.0f);
}

TEST (WindowAccent, ReachesTheControlsThroughTheLook)
{
    auto accent = switchingToBus();
    accent.step (280.0f, true);

    tarn::TarnLookAndFeel look;
    // Writes the settled accent and the colours derived from it into the look, which is what the
    // controls read.
    accent.applyTo (look);

    const auto amber = tarn::theme::busLight;
    EXPECT_EQ (look.accent, amber);
    EXPECT_EQ (look.accentLight, tarn::theme::lighten (amber, 0.7407407f));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId),
               amber.withAlpha ((juce::uint8) 0xe6));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), loomkit::glass::textOnLight);
    EXPECT_EQ (look.findColour (juce::TextEditor::highlightColourId), amber.withAlpha ((juce::uint8) 0x59));
    EXPECT_EQ (look.findColour (juce::CaretComponent::caretColourId), amber);
}
