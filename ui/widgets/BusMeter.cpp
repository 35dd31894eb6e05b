/*
 * Draws a tall level meter: a title, a large dB readout of the pre-master level, a thin rule, an
 * "OUT" line with the held peak, then two level bars with a tick scale on their right and a peak
 * line across both. layout() works out every rectangle from the component's current size and
 * scale, and paint() and barTracks() both call it, so outside code gets the same track positions
 * that paint uses. Every shown value comes from the public fields, which other code sets; paint
 * only reads them. Bars, ticks and the peak line all place a level through meterFraction, so a
 * bar's top lines up with the tick for its level.
 */
#include "ui/widgets/BusMeter.h"

#include "loomkit/BrandFont.h"
#include "loomkit/glass/HeroReadout.h"
#include "loomkit/Palette.h"
#include "ui/theme/ColourBlends.h"

#include <cmath>

namespace tarn::widgets
{

namespace
{
    constexpr float kTitleHeight = 15.0f;
    constexpr float kTitleSize = 9.5f;
    constexpr float kTitleKerning = 0.16f;
    constexpr float kReadoutBase = 18.0f; // the readout ends at min(h - 18, scale x 54 + 18)
    constexpr float kReadoutPerScale = 54.0f;
    // Silence levels passed to meterLevelText: this one for the large readout, the next one for
    // the OUT line.
    constexpr float kReadoutSilence = -99.95f;
    constexpr float kPeakSilence = -110.0f;
    constexpr float kSide = 10.0f; // margin of the rule and the readout's room
    constexpr float kRuleGap = 2.0f;
    constexpr float kOutLineHeight = 16.0f;
    constexpr float kOutSize = 10.0f;
    constexpr float kBarsGap = 10.0f;     // above the bars (room for the "0" label) and below them
    constexpr float kColumnWidth = 86.0f; // the two bars together, at most
    constexpr float kBarGap = 6.0f;       // between the left and the right bar
    constexpr float kTickGap = 4.0f;
    constexpr float kTickLength = 4.0f;
    constexpr float kLabelGap = 3.0f;
    constexpr float kLabelWidth = 24.0f;
    constexpr float kLabelHeight = 12.0f;
    constexpr float kLabelSize = 8.5f;
    constexpr float kTrackRadius = 2.5f;
    constexpr float kBarRadius = 2.0f;
    constexpr float kPeakThickness = 1.35f;

    // Each tick goes through the same meterFraction mapping as the bars, so its mark sits level
    // with a bar showing that value.
    constexpr MeterTick kTicks[]{{0.0f, "0"},     {-6.0f, "-6"},   {-12.0f, "-12"},
                                 {-24.0f, "-24"}, {-48.0f, "-48"}, {-120.0f, "-120"}};

    /** The readout's scale, shrunk where the text at the meter's scale would be wider than the room. */
    float fittedReadoutScale (const juce::String& value, const juce::String& unit, float scale, float room)
    {
        // The readout's own proportions: value at 52 x scale, unit at 12 x scale bold, 5 x scale apart.
        const auto s = juce::jmax (scale, 0.05f);
        // The width of value, gap and unit as the readout would draw them at scale s, in the same
        // fonts.
        const auto width =
            loomkit::brandFont (52.0f * s, false).getStringWidthFloat (value) + 5.0f * s +
            loomkit::brandFont (12.0f * s, true).withExtraKerningFactor (0.1f).getStringWidthFloat (unit);
        // Shrinks in proportion to the room: at s 1, a text 200 px wide in 150 px of room gives
        // 0.75. With no room (0 or less) s is kept, so a collapsed meter never gets a zero or
        // negative scale.
        return width > room && room > 0.0f ? s * room / width : s;
    }

    /** The y of a level on a vertical track: its share of the height up from the bottom. */
    float yOf (juce::Rectangle<float> track, float dB) noexcept
    {
        // With a track at y 100 and 200 high (bottom 300), a level at fraction 0.25 lands at 300 -
        // 50 = 250.
        return track.getBottom() - meterFraction (dB) * track.getHeight();
    }
} // namespace

// The rectangles of each band from top to bottom, plus the y of the one-pixel rule between the
// readout and the OUT line.
struct BusMeter::Layout
{
    juce::Rectangle<float> title, readout, outLine, leftTrack, rightTrack;
    float ruleY = 0.0f;
};

BusMeter::BusMeter() = default;
BusMeter::~BusMeter() = default;

BusMeter::Layout BusMeter::layout() const
{
    const auto bounds = getLocalBounds().toFloat();
    const auto w = bounds.getWidth(), h = bounds.getHeight();
    // A non-finite scale falls back to 1 so the layout never gets NaN rectangles.
    const auto s = std::isfinite (scale) ? scale : 1.0f;

    Layout l;
    l.title = bounds.withHeight (juce::jmin (kTitleHeight, h));
    // Kept at least at the title's bottom, so on a short meter the readout collapses to zero
    // height instead of turning inside out.
    const auto readoutBottom =
        juce::jmax (l.title.getBottom(), juce::jmin (h - kReadoutBase, s * kReadoutPerScale + kReadoutBase));
    l.readout = juce::Rectangle<float>::leftTopRightBottom (0.0f, l.title.getBottom(), w, readoutBottom);
    l.ruleY = readoutBottom + kRuleGap;
    l.outLine = {0.0f, l.ruleY + 1.0f + kRuleGap, w, kOutLineHeight};

    // The bars get at most 86 px, less when the width must also hold the side margins, tick and
    // label; at 0 the tracks are empty and paint skips the bars.
    const auto column = juce::jmax (
        0.0f, juce::jmin (kColumnWidth, w - 2.0f * kSide - kTickGap - kTickLength - kLabelGap - kLabelWidth));
    const auto group = column + kTickGap + kTickLength + kLabelGap + kLabelWidth;
    // Floored so the bar group starts on a whole pixel.
    const auto left = std::floor ((w - group) * 0.5f);
    const auto top = l.outLine.getBottom() + kBarsGap;
    // Bottom margin kept; a meter too short for the bars gets zero-height tracks.
    const auto height = juce::jmax (0.0f, h - kBarsGap - top);
    const auto barWidth = juce::jmax (0.0f, (column - kBarGap) * 0.5f);
    l.leftTrack = {left, top, barWidth, height};
    // The right track ends at the column's right edge, so the gap between the two bars is column -
    // 2 x barWidth, which is kBarGap.
    l.rightTrack = {left + column - barWidth, top, barWidth, height};
    return l;
}

// Recomputes the layout for the current size on each call.
std::pair<juce::Rectangle<float>, juce::Rectangle<float>> BusMeter::barTracks() const
{
    const auto l = layout();
    return {l.leftTrack, l.rightTrack};
}

//==============================================================================
void BusMeter::paintBar (juce::Graphics& g, juce::Rectangle<float> track, float dB) const
{
    using namespace loomkit::glass;

    // An empty track draws nothing, not even its background.
    if (track.isEmpty())
        return;

    g.setColour (meterTrack);
    g.fillRoundedRectangle (track, kTrackRadius);

    // The bar's top stands exactly at the level's share of the track, level with the scale's ticks.
    if (meterFraction (dB) * track.getHeight() > 1.0f)
    {
        // Drawn only once the level is taller than one pixel; inset one pixel inside the track on
        // every side, with the top clamped so a full-scale level stays inside the inset.
        const auto bar = juce::Rectangle<float>::leftTopRightBottom (
            track.getX() + 1.0f, juce::jmax (yOf (track, dB), track.getY() + 1.0f), track.getRight() - 1.0f,
            track.getBottom() - 1.0f);
        // The gradient spans the whole track rather than the bar, so the colour at a given height
        // is the same whatever the level.
        g.setGradientFill (juce::ColourGradient (theme::laneCoolHi, 0.0f, track.getY(), theme::laneCoolLo,
                                                 0.0f, track.getBottom(), false));
        g.fillRoundedRectangle (bar, kBarRadius);
    }
}

void BusMeter::paint (juce::Graphics& g)
{
    using namespace loomkit::glass;

    // A zero-size meter returns before any layout or drawing.
    if (getLocalBounds().isEmpty())
        return;

    const auto l = layout();

    g.setColour (textDim);
    g.setFont (loomkit::brandFont (kTitleSize, true).withExtraKerningFactor (kTitleKerning));
    g.drawText ("PRE MASTER", l.title, juce::Justification::centred, false);

    if (!l.readout.isEmpty())
    {
        const auto value = meterLevelText (shownPreMaster, kReadoutSilence);
        const juce::String unit ("dB");
        // The readout's room is its width less a side margin on each side, the same margins the
        // rule keeps.
        drawHeroReadout (g, l.readout, value, unit, theme::lighten (theme::busLight),
                         fittedReadoutScale (value, unit, std::isfinite (scale) ? scale : 1.0f,
                                             l.readout.getWidth() - 2.0f * kSide));
    }

    g.setColour (lineSoft);
    // The rule spans the width less kSide at each end.
    g.fillRect (kSide, l.ruleY, (float) getWidth() - 2.0f * kSide, 1.0f);

    g.setColour (textDim);
    g.setFont (loomkit::brandFont (kOutSize, false));
    // The OUT line shows the held peak, with its own lower silence level.
    g.drawText ("OUT  " + meterLevelText (heldPeak, kPeakSilence), l.outLine, juce::Justification::centred,
                false);

    // Both tracks share one width and height, so checking the left one covers both.
    if (l.leftTrack.isEmpty())
        return;

    paintBar (g, l.leftTrack, shownLeft);
    paintBar (g, l.rightTrack, shownRight);

    // The scale, right of the bars.
    const auto tickX = l.rightTrack.getRight() + kTickGap;
    g.setFont (loomkit::brandFont (kLabelSize, false));
    for (const auto& tick : kTicks)
    {
        // Both tracks share top and height, so the left track gives the right y for the scale
        // beside the right bar.
        const auto y = yOf (l.leftTrack, tick.dB);
        g.setColour (lineSoft);
        g.fillRect (tickX, y - 0.5f, kTickLength, 1.0f);
        g.setColour (textFaint);
        g.drawText (tick.label,
                    juce::Rectangle<float> (tickX + kTickLength + kLabelGap, y - kLabelHeight * 0.5f,
                                            kLabelWidth, kLabelHeight),
                    juce::Justification::centredLeft, false);
    }

    // The held peak across both bars; none while the meter is silent.
    if (meterFraction (heldPeak) > 0.0f)
    {
        // Centred on the peak's level but clamped so the whole line stays inside the track, even
        // at full scale or near the bottom.
        const auto y = juce::jlimit (l.leftTrack.getY(), l.leftTrack.getBottom() - kPeakThickness,
                                     yOf (l.leftTrack, heldPeak) - kPeakThickness * 0.5f);
        g.setColour (meterPeak.withAlpha ((juce::uint8) 0xf2));
        // One line from the left bar's left edge to the right bar's right edge.
        g.fillRect (l.leftTrack.getX(), y, l.rightTrack.getRight() - l.leftTrack.getX(), kPeakThickness);
    }
}

} // namespace tarn::widgets
