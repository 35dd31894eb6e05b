#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

namespace loomkit::glass
{
/** A colour at a position (0..1) along a gradient. */
struct GradientStop
{
    double position;
    juce::Colour colour;
};

/** A linear gradient from one point to another through the stops (first and last at 0 and 1). */
juce::ColourGradient linearGradient (juce::Point<float> from, juce::Point<float> to,
                                     std::initializer_list<GradientStop> stops);

/** A radial gradient around a centre out to a radius through the stops (first and last at 0 and 1). */
juce::ColourGradient radialGradient (juce::Point<float> centre, float radius,
                                     std::initializer_list<GradientStop> stops);

/** Physical pixels per logical pixel of a graphics context: finite and at least 1. */
float physicalPixelScale (juce::Graphics& g);
} // namespace loomkit::glass
