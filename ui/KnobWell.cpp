/*
 * Finds the square well behind a knob's face from the knob's bounds, once the caption and value
 * spaces are taken off.
 */
#include "ui/KnobWell.h"

namespace tarn
{
namespace
{
    constexpr int kCaptionSpace = 15;
    constexpr int kValueSpace = 20;
    constexpr float kWellMargin = 6.0f;
} // namespace

juce::Rectangle<float> knobWellFor (juce::Rectangle<int> knob) noexcept
{
    const auto h = knob.getHeight();
    const auto captionSpace = juce::jmin (h, kCaptionSpace);
    // The jmin calls keep the spaces within the height, so free never goes negative. For a 100 x
    // 80 knob: caption 15, value 20, free 45, side 51, centred at x+50, y+37.5.
    const auto valueSpace = juce::jmin (h - captionSpace, kValueSpace);
    const auto free = h - captionSpace - valueSpace;
    const auto side = (float) juce::jmin (free, knob.getWidth()) + kWellMargin;
    const auto centre = juce::Point<float> ((float) knob.getX() + (float) knob.getWidth() / 2.0f,
                                            (float) knob.getY() + (float) captionSpace + (float) free / 2.0f);
    return juce::Rectangle<float> (side, side).withCentre (centre);
}
} // namespace tarn
