#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn::widgets
{

/** The soft light behind the PUSH knob: it brightens with the gain change of
    PUSH (activity, 0-1) and turns from the warm Bus accent to the cool flood
    tint as FLOOD takes over (flood mix, 0-1), greying briefly on the way.
    Lies behind the knob and takes no mouse clicks. The view smooths both
    values and repaints the glow when they moved far enough from the values it
    last painted.
*/
class PushGlow final : public juce::Component
{
public:
    /** Below this activity the glow paints nothing. */
    static constexpr float kMinActivity = 0.01f;

    PushGlow();
    ~PushGlow() override;

    /** The activity the glow moves towards, 0-1. */
    float activityTarget = 0.0f;
    /** The activity shown, 0-1. */
    float activity = 0.0f;
    /** The flood mix shown, 0 (PUSH) to 1 (FLOOD). */
    float floodMix = 0.0f;
    /** The flood mix the glow moves towards, 0-1. */
    float floodTarget = 0.0f;

    /** The activity of the last paint (-1 before the first). */
    float getLastPaintedActivity() const noexcept { return lastPaintedActivity; }
    /** The flood mix of the last paint (-1 before the first). */
    float getLastPaintedFloodMix() const noexcept { return lastPaintedFloodMix; }

    /** The glow's colour for a flood mix: busLight turning to the flood tint. */
    static juce::Colour colourFor (float floodMix);

    /** @internal */
    void paint (juce::Graphics&) override;

private:
    float lastPaintedActivity = -1.0f;
    float lastPaintedFloodMix = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PushGlow)
};

} // namespace tarn::widgets
