#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn::widgets
{

/** The Bus view's PHASE cell: the stereo correlation of the bus output on a
    track from -1 to +1, as a needle (the fast value) trailing a span back to
    the slow value, with the value printed at the top right. Cool blue at 0 or
    above, the Channel accent below 0 (phase trouble). A pure display: the view
    sets the target, smooths both values and repaints it.
*/
class PhaseCell final : public juce::Component, public juce::SettableTooltipClient
{
public:
    PhaseCell();
    ~PhaseCell() override;

    /** The correlation the values move towards, -1..1. */
    float target = 1.0f;
    /** The quickly following value: the needle and the number. */
    float fastValue = 1.0f;
    /** The slowly following value: the far end of the span. */
    float slowValue = 1.0f;

    /** The number as shown: two decimals, "+" in front of 0 and above ("+0.42", "-0.30"). */
    static juce::String valueText (float correlation);
    /** The colour of span, marker and needle: laneCoolHi at 0 or above, channelLight below 0. */
    static juce::Colour colourFor (float correlation);

    /** @internal */
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaseCell)
};

} // namespace tarn::widgets
