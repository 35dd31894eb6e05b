/*
 * Fills the component with a radial-gradient ellipse whose centre alpha scales with clamped
 * activity and whose colour follows the flood mix, and records the values it painted so the view
 * can judge when to repaint.
 */
#include "ui/widgets/PushGlow.h"

#include "loomkit/glass/GradientStops.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/FloodTint.h"

#include <cmath>

namespace tarn::widgets
{

namespace
{
    constexpr float kCentreAlpha = 0.35f; // the glow's alpha at its centre at full activity

    float unitOf (float v) noexcept
    {
        // NaN or infinite activity counts as zero, so the glow paints nothing.
        return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
    }
} // namespace

PushGlow::PushGlow()
{
    setInterceptsMouseClicks (false, false);
}

PushGlow::~PushGlow() = default;

juce::Colour PushGlow::colourFor (float mix)
{
    return floodBlend (theme::busLight, floodColour(), mix);
}

void PushGlow::paint (juce::Graphics& g)
{
    // Recorded before the early return, so a skipped paint still counts as painted.
    lastPaintedActivity = activity;
    lastPaintedFloodMix = floodMix;

    const auto level = unitOf (activity);
    const auto bounds = getLocalBounds().toFloat();
    if (level < kMinActivity || bounds.isEmpty())
        return;

    const auto colour = colourFor (floodMix);
    // Half the shorter side: 80x60 bounds give radius 30.
    const auto radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f;
    g.setGradientFill (loomkit::glass::radialGradient (
        bounds.getCentre(), radius,
        {{0.0, colour.withAlpha (kCentreAlpha * level)}, {1.0, colour.withAlpha (0.0f)}}));
    g.fillEllipse (bounds);
}

} // namespace tarn::widgets
