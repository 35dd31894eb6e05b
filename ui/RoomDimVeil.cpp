/*
 * Implements the dim veil as a component that lets clicks through. Its setters store a value and
 * repaint only when it changed, and paint fills black at an alpha proportional to the amount, with
 * the hole cut out of the clip.
 */
#include "ui/RoomDimVeil.h"

#include <cmath>

namespace tarn
{
namespace
{
    constexpr float kInvisibleBelow = 0.004f;
} // namespace

RoomDimVeil::RoomDimVeil()
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
}

RoomDimVeil::~RoomDimVeil() = default;

void RoomDimVeil::setAmount (float newAmount)
{
    // NaN and infinities count as no dim at all, and a value approximately equal to the current
    // one causes no repaint.
    newAmount = std::isfinite (newAmount) ? juce::jlimit (0.0f, 1.0f, newAmount) : 0.0f;
    if (juce::approximatelyEqual (newAmount, amount))
        return;

    amount = newAmount;
    repaint();
}

void RoomDimVeil::setHole (juce::Rectangle<int> newHole)
{
    if (newHole == hole)
        return;

    hole = newHole;
    repaint();
}

void RoomDimVeil::paint (juce::Graphics& g)
{
    if (amount <= kInvisibleBelow)
        return;

    if (!hole.isEmpty())
        g.excludeClipRegion (hole);

    g.fillAll (juce::Colours::black.withAlpha (kMaxDarkness * amount));
}
} // namespace tarn
