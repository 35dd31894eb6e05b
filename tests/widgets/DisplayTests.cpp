// The displays draw what the view wrote: a bar and the level cell fill to the
// meter scale's share of their track, the glow stays dark below 0.01 activity,
// and the phase cell prints and colours the correlation.

#include "ui/widgets/BusMeter.h"
#include "ui/widgets/FloodTint.h"
#include "ui/widgets/LevelCell.h"
#include "ui/widgets/MeterCell.h"
#include "ui/widgets/PhaseCell.h"
#include "ui/widgets/PushGlow.h"

#include "controls/ControlsTestSupport.h"
#include "loomkit/Palette.h"
#include "ui/theme/ColourBlends.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using tarn::widgets::meterFraction;
using uikit_test::channelDistance;
using uikit_test::paintInto;

namespace
{
/** A pixel that differs clearly from the empty track (ticks differ by less). */
constexpr int kFilledDistance = 24;

/** Edges are anti-aliased: an edge lies within a pixel of where it is meant to be. */
constexpr float kEdgeTolerance = 1.0f;

struct LevelCase
{
    float dB;
    bool fills;
};
const LevelCase kLevels[]{
    {0.0f, true},     {-6.0f, true},    {-12.0f, true},
    {-24.0f, true},   {-48.0f, true},   {-100.0f, false}, // under a pixel of a 200 px bar
    {-120.0f, false}, {-130.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
} // namespace

//==============================================================================
TEST (BusMeterBar, TheBarRisesToTheLevelsShareOfTheTrack)
{
    tarn::widgets::BusMeter meter;
    const juce::Rectangle<float> track (0.0f, 0.0f, 20.0f, 200.0f);

    for (const auto& c : kLevels)
    {
        const auto image = paintInto (20, 200, [&] (juce::Graphics& g) { meter.paintBar (g, track, c.dB); });

        std::optional<int> top;
        for (int y = 0; y < 200 && !top.has_value(); ++y)
            if (channelDistance (image.getPixelAt (10, y), loomkit::glass::meterTrack) > kFilledDistance)
                top = y;

        if (!c.fills)
        {
            EXPECT_FALSE (top.has_value()) << c.dB << " dB";
            continue;
        }

        ASSERT_TRUE (top.has_value()) << c.dB << " dB";
        // The bar is inset by 1 px inside the track, so a full bar starts at 1.
        const auto expected = juce::jmax (200.0f - meterFraction (c.dB) * 200.0f, 1.0f);
        EXPECT_NEAR ((float) *top, expected, kEdgeTolerance) << c.dB << " dB";
    }
}

TEST (BusMeterBar, TheMeterDrawsBothBarsAtTheirShownLevels)
{
    tarn::widgets::BusMeter meter;
    meter.setSize (156, 276);
    meter.shownLeft = -6.0f;
    meter.shownRight = -24.0f;
    const auto image = uikit_test::snapshot (meter);
    const auto [left, right] = meter.barTracks();

    for (const auto& [track, dB] : {std::pair (left, -6.0f), std::pair (right, -24.0f)})
    {
        const auto x = juce::roundToInt (track.getCentreX());
        int top = -1;
        for (int y = (int) track.getY(); y < (int) track.getBottom() && top < 0; ++y)
            if (channelDistance (image.getPixelAt (x, y), loomkit::glass::meterTrack) > kFilledDistance)
                top = y;

        EXPECT_NEAR ((float) top, track.getBottom() - meterFraction (dB) * track.getHeight(), kEdgeTolerance)
            << dB << " dB";
    }
}

//==============================================================================
TEST (LevelCellFill, TheFillReachesTheLevelsShareOfTheTrack)
{
    tarn::widgets::LevelCell cell;
    cell.setSize (219, 78);
    const auto track = tarn::widgets::MeterCell::layoutFor (cell.getLocalBounds().toFloat()).track;
    const auto y = juce::roundToInt (track.getCentreY());

    for (const auto& c : kLevels)
    {
        cell.shown = c.dB;
        const auto image = uikit_test::snapshot (cell);

        std::optional<int> right;
        for (int x = (int) track.getX(); x < (int) track.getRight(); ++x)
            if (channelDistance (image.getPixelAt (x, y), loomkit::glass::meterTrack) > kFilledDistance)
                right = x + 1;

        // The fill is drawn only when wider than a pixel of the 195 px track.
        if (!c.fills || meterFraction (c.dB) * track.getWidth() <= 1.0f)
        {
            EXPECT_FALSE (right.has_value()) << c.dB << " dB";
            continue;
        }

        ASSERT_TRUE (right.has_value()) << c.dB << " dB";
        EXPECT_NEAR ((float) *right, track.getX() + meterFraction (c.dB) * track.getWidth(), kEdgeTolerance)
            << c.dB << " dB";
    }
}

//==============================================================================
TEST (PushGlowPainting, NothingBelowOnePercentActivityButTheValuesAreStillRecorded)
{
    tarn::widgets::PushGlow glow;
    glow.setSize (120, 100);
    EXPECT_EQ (glow.getLastPaintedActivity(), -1.0f);
    EXPECT_EQ (glow.getLastPaintedFloodMix(), -1.0f);

    glow.activity = 0.0099f;
    glow.floodMix = 0.4f;
    EXPECT_TRUE (uikit_test::isBlank (uikit_test::snapshot (glow)));
    EXPECT_EQ (glow.getLastPaintedActivity(), 0.0099f);
    EXPECT_EQ (glow.getLastPaintedFloodMix(), 0.4f);

    glow.activity = 0.05f;
    EXPECT_FALSE (uikit_test::isBlank (uikit_test::snapshot (glow)));

    glow.activity = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (uikit_test::isBlank (uikit_test::snapshot (glow)));
}

TEST (PushGlowPainting, WarmForPushCoolForFloodAndGreyHalfWay)
{
    using tarn::widgets::PushGlow;
    EXPECT_EQ (PushGlow::colourFor (0.0f), tarn::theme::busLight);
    EXPECT_EQ (PushGlow::colourFor (1.0f), tarn::widgets::floodColour());

    // Half-way the colour loses most of its saturation: 1 - 0.85 of the blend's.
    const auto blend = tarn::theme::hsbMix (tarn::theme::busLight, tarn::widgets::floodColour(), 0.5f);
    EXPECT_NEAR (PushGlow::colourFor (0.5f).getSaturation(), 0.15f * blend.getSaturation(), 0.01f);

    // What reaches the screen: the centre of a full glow is warm, then cool.
    tarn::widgets::PushGlow glow;
    glow.setSize (100, 100);
    glow.activity = 1.0f;
    for (const auto& [mix, warm] : {std::pair (0.0f, true), std::pair (1.0f, false)})
    {
        glow.floodMix = mix;
        const auto centre = uikit_test::snapshot (glow).getPixelAt (50, 50);
        // The pixel's centre lies half a pixel off the glow's, and JUCE's gradient table steps.
        EXPECT_NEAR (centre.getAlpha(), 0.35f * 255.0f, 3.0f);
        EXPECT_EQ (centre.getRed() > centre.getBlue(), warm) << "flood mix " << mix;
    }
}

//==============================================================================
TEST (PhaseCellReading, PrintsTwoDecimalsWithTheSignAndColoursBelowZeroInTheChannelAccent)
{
    using tarn::widgets::PhaseCell;
    struct Case
    {
        float correlation;
        const char* text;
        bool negative;
    };
    const Case cases[]{{-0.3f, "-0.30", true},
                       {0.42f, "+0.42", false},
                       {0.0f, "+0.00", false},
                       {1.0f, "+1.00", false},
                       {-1.0f, "-1.00", true},
                       {0.996f, "+1.00", false},
                       {2.0f, "+1.00", false},
                       {-0.001f, "+0.00", true}, // never "-0.00"
                       {std::numeric_limits<float>::quiet_NaN(), "+0.00", false}};

    for (const auto& c : cases)
    {
        EXPECT_EQ (PhaseCell::valueText (c.correlation), juce::String (c.text)) << c.correlation;
        EXPECT_EQ (PhaseCell::colourFor (c.correlation),
                   c.negative ? tarn::theme::channelLight : tarn::theme::laneCoolHi)
            << c.correlation;
    }
}

TEST (PhaseCellReading, TheNeedleStandsAtTheFastValueInItsColour)
{
    tarn::widgets::PhaseCell cell;
    cell.setSize (219, 78);
    const auto track = tarn::widgets::MeterCell::layoutFor (cell.getLocalBounds().toFloat()).track;
    const auto needleOf = [] (juce::Colour c)
    { return tarn::theme::lighten (c, tarn::theme::kNeedleLighten); };

    for (const auto& [fast, colour, other] :
         {std::tuple (-0.3f, tarn::theme::channelLight, tarn::theme::laneCoolHi),
          std::tuple (0.5f, tarn::theme::laneCoolHi, tarn::theme::channelLight)})
    {
        cell.fastValue = fast;
        cell.slowValue = 0.1f;
        const auto image = uikit_test::snapshot (cell, loomkit::glass::glassBg);

        EXPECT_EQ (tarn::test::pixelsNear (image, needleOf (other)), 0) << fast;

        // The needle's column: where the needle colour stands on the track's middle row.
        const auto y = juce::roundToInt (track.getCentreY());
        std::optional<int> column;
        for (int x = 0; x < image.getWidth() && !column.has_value(); ++x)
            if (channelDistance (image.getPixelAt (x, y), needleOf (colour)) < 12)
                column = x;

        ASSERT_TRUE (column.has_value()) << fast;
        EXPECT_NEAR ((float) *column, track.getX() + (1.0f + fast) * 0.5f * track.getWidth(), 1.5f) << fast;
    }
}
