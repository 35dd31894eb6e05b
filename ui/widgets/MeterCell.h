#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn::widgets
{

/** The common layout of the Bus view's measuring cells (PHASE and LEVEL sit
    side by side, so their titles, tracks and scale labels line up): a title
    line at the top left, a horizontal track below it and a row of scale
    labels under the track.
*/
struct MeterCell
{
    /** The layout of a cell of the given size. */
    static MeterCell layoutFor (juce::Rectangle<float> cell);

    /** The title line: from (12, 8), at most 15 px high. */
    juce::Rectangle<float> titleLine;
    /** The track, from x 12 to the cell's width less 12. */
    juce::Rectangle<float> track;
    /** The row the scale labels stand in, below the track. */
    juce::Rectangle<float> labelRow;

    /** The cell's title in the dim caption style, left-aligned in the title line. */
    void paintTitle (juce::Graphics&, const juce::String& title) const;
    /** A scale label in faint type, centred in a 28 px box around x. */
    void paintScaleLabel (juce::Graphics&, const juce::String& text, float x) const;
    /** The empty track in the meter track colour. */
    void paintTrack (juce::Graphics&) const;
};

} // namespace tarn::widgets
