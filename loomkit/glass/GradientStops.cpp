/*
 * Builds JUCE colour gradients from a list of stops and reports a context's physical pixel scale.
 * Both builders share one helper that uses the first and last stops as the gradient's end colours
 * and adds only the middle stops by position, so the first and last positions are not read.
 */
#include "loomkit/glass/GradientStops.h"

#include <cmath>

namespace loomkit::glass
{
namespace
{
    juce::ColourGradient through (juce::Point<float> from, juce::Point<float> to, bool isRadial,
                                  std::initializer_list<GradientStop> stops)
    {
        // Checked only in debug builds; with fewer than two stops the first and last iterators
        // would overlap.
        jassert (stops.size() >= 2);
        const auto& first = *stops.begin();
        const auto& last = *(stops.end() - 1);
        juce::ColourGradient gradient (first.colour, from, last.colour, to, isRadial);
        for (auto it = stops.begin() + 1; it != stops.end() - 1; ++it)
            gradient.addColour (it->position, it->colour);
        return gradient;
    }
} // namespace

juce::ColourGradient linearGradient (juce::Point<float> from, juce::Point<float> to,
                                     std::initializer_list<GradientStop> stops)
{
    return through (from, to, false, stops);
}

juce::ColourGradient radialGradient (juce::Point<float> centre, float radius,
                                     std::initializer_list<GradientStop> stops)
{
    // The second point lies radius pixels to the right of the centre; JUCE takes the distance
    // between the two points as the radial gradient's radius.
    return through (centre, centre.translated (radius, 0.0f), true, stops);
}

float physicalPixelScale (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A non-finite scale becomes 1, and anything below 1 is raised to 1: a reported 0.5 gives 1.
    return std::isfinite (scale) ? juce::jmax (1.0f, scale) : 1.0f;
}
} // namespace loomkit::glass
