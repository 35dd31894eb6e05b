#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A dark veil over a view that sinks everything but one bright hole (the
    lane rack), so the room dims around what matters. Takes no mouse clicks
    and is invisible to accessibility.
*/
class RoomDimVeil final : public juce::Component
{
public:
    /** Darkness at full dim, as the black veil's alpha. */
    static constexpr float kMaxDarkness = 0.45f;

    RoomDimVeil();
    ~RoomDimVeil() override;

    /** Sets the dim amount (0..1) and repaints when it changed. */
    void setAmount (float newAmount);
    /** The dim amount, 0..1. */
    float getAmount() const noexcept { return amount; }

    /** Sets the area, in the veil's coordinates, that stays bright. */
    void setHole (juce::Rectangle<int> newHole);
    /** The area that stays bright. */
    juce::Rectangle<int> getHole() const noexcept { return hole; }

    void paint (juce::Graphics&) override;

private:
    float amount = 0.0f;
    juce::Rectangle<int> hole;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoomDimVeil)
};
} // namespace tarn
