#include "ui/widgets/FloodTint.h"

#include "ui/theme/ColourBlends.h"

#include <cmath>

namespace tarn::widgets
{

namespace
{
    constexpr float kFloodShare = 0.94f; // how far the flood tint turns from busLight towards laneCoolHi
    constexpr float kMidwayGrey = 0.85f; // saturation taken away half-way through the blend
} // namespace

juce::Colour floodColour()
{
    return theme::hsbMix (theme::busLight, theme::laneCoolHi, kFloodShare);
}

juce::Colour floodBlend (juce::Colour from, juce::Colour to, float m)
{
    m = std::isfinite (m) ? juce::jlimit (0.0f, 1.0f, m) : 0.0f;
    const auto blend = theme::hsbMix (from, to, m);
    return blend.withSaturation (blend.getSaturation() *
                                 (1.0f - kMidwayGrey * std::sin (juce::MathConstants<float>::pi * m)));
}

} // namespace tarn::widgets
