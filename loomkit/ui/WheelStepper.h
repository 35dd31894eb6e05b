#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace loomkit::ui
{

/** Turns mouse-wheel and trackpad events into whole grid steps.

    Smooth (trackpad) scrolling gives one step per 0.06 of accumulated delta
    and carries the fraction to the next event; a reversal of direction or a
    pause of more than 500 ms discards it. A notched wheel gives at least one
    step per notch, and more for fast notches. All arithmetic is single
    precision.
*/
class WheelStepper
{
public:
    /** The signed number of whole steps this wheel event is worth; zero when none is due yet. */
    int step (const juce::MouseWheelDetails& wheel, juce::Time eventTime) noexcept;

    /** Forgets the carried fraction and the time of the last event. */
    void reset() noexcept;

    /** The unconsumed fraction of smooth scrolling (keeps its sign). */
    float remainder = 0.0f;
    /** Time of the previous wheel event, in milliseconds. */
    std::int64_t lastEventMs = 0;
};

} // namespace loomkit::ui
