/*
 * Lays out and paints the frame the measuring cells share. layoutFor computes the title line,
 * track and label row from the cell's bounds, and the paint methods draw only into those stored
 * rectangles. A caller therefore lays out first and then paints with the returned value.
 */
#include "ui/widgets/MeterCell.h"

#include "loomkit/BrandFont.h"
#include "loomkit/Palette.h"

namespace tarn::widgets
{

namespace
{
    constexpr float kSide = 12.0f; // left and right margin of title and track
    constexpr float kTitleTop = 8.0f;
    constexpr float kTitleHeight = 15.0f;
    constexpr float kTitleSize = 9.5f;
    constexpr float kTitleKerning = 0.12f;
    constexpr float kTrackHeight = 8.0f;
    constexpr float kLabelGap = 4.0f; // between the track and its labels
    constexpr float kLabelHeight = 12.0f;
    constexpr float kLabelBox = 28.0f;
    constexpr float kLabelSize = 9.0f;
    constexpr float kTrackRadius = 3.0f;
} // namespace

MeterCell MeterCell::layoutFor (juce::Rectangle<float> cell)
{
    MeterCell layout;
    // Clamped at zero, so a cell narrower than both margins gets an empty width rather than a
    // negative one.
    const auto width = juce::jmax (0.0f, cell.getWidth() - 2.0f * kSide);
    layout.titleLine = {cell.getX() + kSide, cell.getY() + kTitleTop, width,
                        juce::jlimit (0.0f, kTitleHeight, cell.getHeight() - kTitleTop)};

    // The track and its labels share the room below the title, centred in it.
    const auto roomTop = layout.titleLine.getBottom();
    // The room below the title keeps a bottom margin as large as the title's top offset.
    const auto room = juce::jmax (0.0f, cell.getBottom() - kTitleTop - roomTop);
    const auto block = kTrackHeight + kLabelGap + kLabelHeight;
    // The track and label block is 24 px high (8 + 4 + 12); in a 60 px cell at y 0 the room is 60
    // - 8 - 23 = 29, so the track starts at 23 + 2.5 = 25.5.
    const auto trackTop = roomTop + juce::jmax (0.0f, room - block) * 0.5f;
    // In a room shorter than 8 px the track shrinks to fit rather than overlapping the bottom
    // margin.
    layout.track = {cell.getX() + kSide, trackTop, width, juce::jmin (kTrackHeight, room)};
    // The label row spans the full cell width, so labels centred on the track's ends still have
    // room outside the side margins.
    layout.labelRow = {cell.getX(), layout.track.getBottom() + kLabelGap, cell.getWidth(), kLabelHeight};
    return layout;
}

void MeterCell::paintTitle (juce::Graphics& g, const juce::String& title) const
{
    g.setColour (loomkit::glass::textDim);
    g.setFont (loomkit::brandFont (kTitleSize, true).withExtraKerningFactor (kTitleKerning));
    g.drawText (title, titleLine, juce::Justification::centredLeft, false);
}

void MeterCell::paintScaleLabel (juce::Graphics& g, const juce::String& text, float x) const
{
    g.setColour (loomkit::glass::textFaint);
    g.setFont (loomkit::brandFont (kLabelSize, false));
    g.drawText (text, labelRow.withX (x - kLabelBox * 0.5f).withWidth (kLabelBox),
                juce::Justification::centred, false);
}

void MeterCell::paintTrack (juce::Graphics& g) const
{
    g.setColour (loomkit::glass::meterTrack);
    g.fillRoundedRectangle (track, kTrackRadius);
}

} // namespace tarn::widgets
