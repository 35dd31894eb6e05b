/*
 * Places a rack's lanes and lays out the parts of one Tracks row. LaneGeometry works from the
 * rack's orientation and bounds. `scaleFor` picks a scale, and the scroll, `lane` and `laneAt`
 * functions all take that scale and a scroll offset. Callers must pass the same pair to each, or
 * drawing and hit-testing drift apart. `TrackRow::of` splits one row rectangle into name, solo,
 * meter, trim and value areas, and `faderX` maps a trim onto the fader laid out there.
 */
#include "ui/LaneRackGeometry.h"

#include "plugin/params/ParameterIds.h"

namespace tarn::rack
{

LaneGeometry::LaneGeometry (Orientation o, juce::Rectangle<int> b) noexcept
    : orientation (o)
    , bounds (b.toFloat())
{
}

juce::Rectangle<float> LaneGeometry::content() const noexcept
{
    // Zero origin keeps every lane rectangle in the rack's own coordinates, so the content starts
    // at (10, 10).
    return bounds.withZeroOrigin().reduced (kInset);
}

float LaneGeometry::available() const noexcept
{
    const auto area = content();
    return juce::jmax (0.0f, isTracks() ? area.getHeight() : area.getWidth());
}

float LaneGeometry::basePitch() const noexcept
{
    return isTracks() ? kTracksPitch : kGroupRackPitch;
}

// Example for Tracks with a content height of 200: 5 lanes give 200 / 160 = 1.25, which is kept.
// 20 lanes give 0.3125, which is clamped to 0.6, so those lanes overflow and scroll.
float LaneGeometry::scaleFor (int lanes) const noexcept
{
    if (lanes <= 0)
        return 1.0f;

    const auto fit = available() / (basePitch() * (float) lanes);
    return juce::jlimit (kMinScale, isTracks() ? kMaxTracksScale : kMaxGroupRackScale, fit);
}

float LaneGeometry::maxScroll (int lanes, float scale) const noexcept
{
    // Uses the full pitch of every lane. Example: 20 rows at scale 0.6 are 384 px long, so with
    // 200 px available they scroll up to 184 px.
    return juce::jmax (0.0f, scale * basePitch() * (float) juce::jmax (0, lanes) - available());
}

float LaneGeometry::clampScroll (float scroll, int lanes, float scale) const noexcept
{
    return juce::jlimit (0.0f, maxScroll (lanes, scale), scroll);
}

float LaneGeometry::revealScroll (int index, int lanes, float scale, float scroll) const noexcept
{
    // Start and end are measured along the lane axis from the content's start, in the same units
    // as the scroll offset.
    const auto start = (float) index * basePitch() * scale;
    const auto end = start + kThickness * scale;

    if (start < scroll)
        scroll = start;
    else if (end > scroll + available())
        scroll = end - available();

    return clampScroll (scroll, lanes, scale);
}

juce::Rectangle<float> LaneGeometry::lane (int index, float scale, float scroll) const noexcept
{
    const auto area = content();
    // kInset moves from content coordinates to rack coordinates, and subtracting the scroll slides
    // the lanes back.
    const auto along = kInset + (float) index * basePitch() * scale - scroll;
    const auto thickness = kThickness * scale;

    return isTracks() ? juce::Rectangle<float> (area.getX(), along, area.getWidth(), thickness)
                      : juce::Rectangle<float> (along, area.getY(), thickness, area.getHeight());
}

int LaneGeometry::laneAt (juce::Point<float> point, int lanes, float scale, float scroll) const noexcept
{
    if (lanes <= 0 || !content().contains (point))
        return -1;

    // Inverts `lane()`. The final containment test rejects the gap between lanes, which is 6 px at
    // scale 1 for rows. Example at scale 1 with no scroll: y 45 gives index 1, and lane 1 spans
    // 42..68, so it hits. y 40 gives index 0, but lane 0 spans 10..36, so the result is -1.
    const auto along = (isTracks() ? point.y : point.x) - kInset + scroll;
    const auto pitch = basePitch() * scale;
    const auto index = (int) std::floor (along / pitch);

    if (index < 0 || index >= lanes)
        return -1;

    return lane (index, scale, scroll).contains (point) ? index : -1;
}

//==============================================================================
TrackRow TrackRow::of (juce::Rectangle<float> row) noexcept
{
    TrackRow r;
    const auto w = juce::jmax (0.0f, row.getWidth());
    // Each part is capped by the row width. Example for a 400 px row, measured from its left edge:
    // name 0..108, meter 112..248, trim zone 252..400, fader area 252..342, value box 343..399,
    // fader 258..336.
    const auto nameWidth = juce::jmin (w, kNameWidth);
    const auto zoneWidth = juce::jmin (w, kTrimZoneWidth);
    const auto boxWidth = juce::jmin (w, kValueBoxWidth);

    r.row = row;
    r.nameArea = row.withWidth (nameWidth);
    // The solo box is centred 8 px left of the name area's right edge, on the row's centre line.
    r.soloBox = juce::Rectangle<float> (kSoloBoxSize, kSoloBoxSize)
                    .withCentre ({r.nameArea.getRight() - kSoloStrip * 0.5f, row.getCentreY()});
    r.trimZone = row.withTrimmedLeft (w - zoneWidth);
    r.faderArea = r.trimZone.withRight (row.getRight() - boxWidth);
    r.valueBox = row.withTrimmedLeft (w - boxWidth).reduced (1.0f, 2.0f);
    r.faderStart = r.trimZone.getX() + kFaderStartGap;
    r.faderEnd = r.faderStart + faderLengthFor (w);

    const auto meterLeft = r.nameArea.getRight() + kMeterGap;
    // The right edge is kept at or beyond the left edge, so a narrow row gets an empty meter track
    // rather than an inverted one.
    const auto meterRight = juce::jmax (meterLeft, r.trimZone.getX() - kMeterGap);
    r.meterTrack =
        juce::Rectangle<float>::leftTopRightBottom (meterLeft, row.getY(), meterRight, row.getBottom())
            .reduced (0.0f, kMeterInset);
    return r;
}

float TrackRow::faderLengthFor (float rowWidth) noexcept
{
    // From 6 px into the trim zone to 64 px before the row's end.
    return juce::jmax (0.0f, juce::jmin (rowWidth, kTrimZoneWidth) - kFaderStartGap - kFaderEndGap);
}

float TrackRow::faderX (float trimDb) const noexcept
{
    const auto limit = id::kTrimLimitDb;
    // A trim of 0 dB lands at the middle of the fader and the negative limit at `faderStart`.
    // Trims beyond the range pin the thumb at an end.
    const auto proportion = (juce::jlimit (-limit, limit, trimDb) + limit) / (2.0f * limit);
    return faderStart + proportion * (faderEnd - faderStart);
}

juce::Rectangle<float> TrackRow::renameArea() const noexcept
{
    return nameArea.reduced (2.0f);
}

} // namespace tarn::rack
