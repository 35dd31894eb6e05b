/*
 * Paints the PHASE cell from fastValue and slowValue, both clamped through correlationOf, on the
 * layout shared with the other meter cell. The fast value decides the printed number, the colour
 * and the marker and needle. The span between the two values shows how far the slow one lags
 * behind. valueText and colourFor are static, so they need no cell.
 */
#include "ui/widgets/PhaseCell.h"

#include "loomkit/BrandFont.h"
#include "loomkit/Palette.h"
#include "ui/theme/ColourBlends.h"
#include "ui/widgets/MeterCell.h"

#include <cmath>

namespace tarn::widgets
{

namespace
{
    constexpr float kValueSize = 12.0f;
    constexpr float kSpanMinWidth = 2.0f;
    constexpr float kSpanRadius = 2.0f;
    constexpr float kMarkerWidth = 8.0f;
    constexpr float kMarkerRadius = 2.0f;
    constexpr float kNeedleWidth = 2.2f;
    constexpr float kNeedleReach = 2.0f; // the needle stands out of the track by this, above and below

    /** A correlation clamped to -1..1; a non-finite one reads as 0 (nothing known). */
    float correlationOf (float v) noexcept
    {
        return std::isfinite (v) ? juce::jlimit (-1.0f, 1.0f, v) : 0.0f;
    }
} // namespace

PhaseCell::PhaseCell() = default;
PhaseCell::~PhaseCell() = default;

juce::String PhaseCell::valueText (float correlation)
{
    // Rounded first, so that a hair below zero reads "+0.00" rather than "-0.00".
    const auto rounded = std::round (correlationOf (correlation) * 100.0f) / 100.0f;
    // For -0.004 the product rounds to -0, which compares >= 0 and prints "+0.00" through
    // std::abs; -0.3 stays negative and prints "-0.30".
    return rounded >= 0.0f ? "+" + juce::String (std::abs (rounded), 2) : juce::String (rounded, 2);
}

juce::Colour PhaseCell::colourFor (float correlation)
{
    // Exactly 0 counts as the cool side, and so does a non-finite value, which correlationOf turns
    // into 0.
    return correlationOf (correlation) >= 0.0f ? theme::laneCoolHi : theme::channelLight;
}

void PhaseCell::paint (juce::Graphics& g)
{
    using namespace loomkit::glass;

    const auto cell = MeterCell::layoutFor (getLocalBounds().toFloat());
    const auto& track = cell.track;
    const auto fast = correlationOf (fastValue), slow = correlationOf (slowValue);
    // Linear from -1 at the track's left edge through 0 at its centre; +0.5 lands three quarters
    // along.
    const auto xAt = [&track] (float v) { return track.getX() + (1.0f + v) * 0.5f * track.getWidth(); };

    cell.paintTitle (g, "PHASE");
    g.setColour (textHi.withAlpha ((juce::uint8) 0xe6));
    g.setFont (loomkit::brandFont (kValueSize, true));
    g.drawText (valueText (fast), cell.titleLine, juce::Justification::centredRight, false);

    cell.paintScaleLabel (g, "-1", track.getX());
    cell.paintScaleLabel (g, "0", track.getCentreX());
    cell.paintScaleLabel (g, "+1", track.getRight());

    cell.paintTrack (g);
    g.setColour (lineSoft);
    g.fillRect (track.getCentreX() - 0.5f, track.getY(), 1.0f, track.getHeight());

    const auto colour = colourFor (fast);
    const auto xFast = xAt (fast), xSlow = xAt (slow);

    auto span = juce::Rectangle<float>::leftTopRightBottom (juce::jmin (xFast, xSlow), track.getY(),
                                                            juce::jmax (xFast, xSlow), track.getBottom());
    // When the two values nearly agree the span would vanish, so it is widened to 2 px around its
    // centre to stay visible.
    if (span.getWidth() < kSpanMinWidth)
        span = span.withSizeKeepingCentre (kSpanMinWidth, span.getHeight());
    g.setColour (colour.withAlpha ((juce::uint8) 0x38));
    g.fillRoundedRectangle (span, kSpanRadius);

    // Marker and needle stay inside the track at the ends of the scale.
    const auto keepInside = [&track] (float x, float width)
    {
        // The upper bound is at least the track's left edge, so a track narrower than the marker
        // pins it there instead of giving jlimit a reversed range.
        return juce::jlimit (track.getX(), juce::jmax (track.getX(), track.getRight() - width),
                             x - width * 0.5f);
    };

    g.setColour (colour.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle ({keepInside (xFast, kMarkerWidth), track.getY(), kMarkerWidth, track.getHeight()},
                            kMarkerRadius);

    // The needle is drawn last, over marker and span, in a lighter shade of the same colour.
    g.setColour (theme::lighten (colour, theme::kNeedleLighten));
    g.fillRoundedRectangle ({keepInside (xFast, kNeedleWidth), track.getY() - kNeedleReach, kNeedleWidth,
                             track.getHeight() + 2.0f * kNeedleReach},
                            kNeedleWidth * 0.5f);
}

} // namespace tarn::widgets
