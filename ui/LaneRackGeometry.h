#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn::rack
{

/** How a lane rack lays out its lanes. */
enum class Orientation
{
    GroupRack = 0, ///< the Channel window: lanes are columns side by side
    Tracks = 1     ///< the Bus window: lanes are rows, one under the other
};

/** Where the lanes of a rack sit.

    The content area is the rack's bounds inset by 10 px. Lanes follow each
    other along the lane axis (x for columns, y for rows) at a pitch of 34 or
    32 px times the rack's scale, each 26 px times the scale thick, and span
    the content area across. The scale fits the lanes into the content area
    within limits; what does not fit scrolls.
*/
class LaneGeometry final
{
public:
    /** Margin between the rack's edge and its content area. */
    static constexpr float kInset = 10.0f;
    /** Lane pitch at scale 1. */
    static constexpr float kGroupRackPitch = 34.0f;
    static constexpr float kTracksPitch = 32.0f;
    /** Lane thickness at scale 1. */
    static constexpr float kThickness = 26.0f;
    /** Limits of the scale. */
    static constexpr float kMinScale = 0.6f;
    static constexpr float kMaxGroupRackScale = 1.6f;
    static constexpr float kMaxTracksScale = 2.0f;

    LaneGeometry (Orientation orientation, juce::Rectangle<int> bounds) noexcept;

    /** The area the lanes are drawn in (and clipped to). */
    juce::Rectangle<float> content() const noexcept;
    /** The content's length along the lane axis, never below 0. */
    float available() const noexcept;
    /** The lane pitch at scale 1. */
    float basePitch() const noexcept;

    /** The scale that fits this many lanes: within [0.6, 1.6] for columns and
        [0.6, 2.0] for rows; 1 with no lanes. */
    float scaleFor (int lanes) const noexcept;
    /** The furthest the lanes can scroll. */
    float maxScroll (int lanes, float scale) const noexcept;
    /** A scroll position moved into the scroll range. */
    float clampScroll (float scroll, int lanes, float scale) const noexcept;
    /** The smallest change of the scroll position that shows the lane wholly. */
    float revealScroll (int index, int lanes, float scale, float scroll) const noexcept;

    /** A lane's rectangle. */
    juce::Rectangle<float> lane (int index, float scale, float scroll) const noexcept;
    /** The lane under a point inside the content area, or -1. */
    int laneAt (juce::Point<float> point, int lanes, float scale, float scroll) const noexcept;

    bool isTracks() const noexcept { return orientation == Orientation::Tracks; }

private:
    Orientation orientation;
    juce::Rectangle<float> bounds;
};

//==============================================================================
/** The areas of one row of a Tracks rack, from left to right: the name with
    its solo box, the level meter, and the trim zone with its fader and value
    box. Widths shrink with narrow rows, never below nothing.
*/
struct TrackRow
{
    static constexpr float kNameWidth = 108.0f;
    static constexpr float kSoloBoxSize = 14.0f;
    /** The solo box is centred in this last stretch of the name area. */
    static constexpr float kSoloStrip = 16.0f;
    static constexpr float kTrimZoneWidth = 148.0f;
    static constexpr float kValueBoxWidth = 58.0f;
    /** The fader starts this far into the trim zone ... */
    static constexpr float kFaderStartGap = 6.0f;
    /** ... and ends this far before the row's end. */
    static constexpr float kFaderEndGap = 64.0f;
    /** The meter keeps this distance from the name area and the trim zone ... */
    static constexpr float kMeterGap = 4.0f;
    /** ... and from the row's top and bottom. */
    static constexpr float kMeterInset = 5.0f;

    /** Lays out a row. */
    static TrackRow of (juce::Rectangle<float> row) noexcept;
    /** The fader's length in a row of this width. */
    static float faderLengthFor (float rowWidth) noexcept;

    juce::Rectangle<float> row;
    juce::Rectangle<float> nameArea;
    juce::Rectangle<float> soloBox;
    juce::Rectangle<float> trimZone;
    /** Where a press grabs the fader: the trim zone left of the value box. */
    juce::Rectangle<float> faderArea;
    juce::Rectangle<float> valueBox;
    juce::Rectangle<float> meterTrack;
    /** The fader's ends along the row's centre line. */
    float faderStart = 0.0f;
    float faderEnd = 0.0f;

    /** The fader's x for a trim in dB (clamped to the trim range). */
    float faderX (float trimDb) const noexcept;
    /** The editor that renames the lane covers this. */
    juce::Rectangle<float> renameArea() const noexcept;
};

} // namespace tarn::rack
