#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/widgets/MeterScale.h"

namespace tarn::widgets
{

/** The Bus view's tall PRE MASTER meter: the summed level arriving at the Bus
    as a large readout, the held output peak as a line of text ("OUT -3.2"),
    and two output bars (left, right) on the meter scale with their tick scale
    (0 to -120 dB) and a peak-hold line. A pure display: the view sets the
    targets, smooths the shown values and the peak hold, sets the size scale
    and repaints it.
*/
class BusMeter final : public juce::Component, public juce::SettableTooltipClient
{
public:
    BusMeter();
    ~BusMeter() override;

    /** The left bar's target, in dB. */
    float targetLeft = kMeterFloorDb;
    /** The right bar's target, in dB. */
    float targetRight = kMeterFloorDb;
    /** The pre-master level's target, in dB. */
    float targetPreMaster = kMeterFloorDb;
    /** The left bar as shown, in dB. */
    float shownLeft = kMeterFloorDb;
    /** The right bar as shown, in dB. */
    float shownRight = kMeterFloorDb;
    /** The pre-master level as shown (the large readout), in dB. */
    float shownPreMaster = kMeterFloorDb;
    /** The held peak of the louder bar, in dB. */
    float heldPeak = kMeterFloorDb;
    /** The size of the readout, from the window's size (about 0.72 to 1.15). */
    float scale = 1.0f;
    /** Frames left before the held peak starts to fall. */
    int holdFrames = 0;

    /** One bar: its track over the whole rectangle, and the level rising from the
        bottom to the share meterFraction (dB) of the track's height, coloured on a
        gradient over the whole track (cool blue at the top, deep blue at the bottom).
    */
    void paintBar (juce::Graphics&, juce::Rectangle<float> track, float dB) const;

    /** Where paint() puts the two bars' tracks (left, right) in a meter of this size. */
    std::pair<juce::Rectangle<float>, juce::Rectangle<float>> barTracks() const;

    /** @internal */
    void paint (juce::Graphics&) override;

private:
    struct Layout;
    Layout layout() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BusMeter)
};

} // namespace tarn::widgets
