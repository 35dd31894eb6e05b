#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/widgets/MeterScale.h"

namespace tarn::widgets
{

/** The Bus view's LEVEL cell: the summed level arriving at the Bus as a
    horizontal bar on the meter scale, with ticks at -24, -12 and 0 dB and a
    held peak. A pure display: the view sets the target, smooths the shown
    level and the peak hold, and repaints it.
*/
class LevelCell final : public juce::Component, public juce::SettableTooltipClient
{
public:
    LevelCell();
    ~LevelCell() override;

    /** The level the bar moves towards, in dB. */
    float target = kMeterFloorDb;
    /** The level the bar shows, in dB. */
    float shown = kMeterFloorDb;
    /** The held peak, in dB. */
    float heldPeak = kMeterFloorDb;
    /** Frames left before the held peak starts to fall. */
    int holdFrames = 0;

    /** @internal */
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelCell)
};

} // namespace tarn::widgets
