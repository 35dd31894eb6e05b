#pragma once

// The maker's mark, shared by the logo and the application icon: an open ring
// (a "C") around a warm dot, like a knob seen from above, the ring opening to
// the right.

#include <juce_graphics/juce_graphics.h>

namespace corvan::logomark
{
/** The light ink of the ring (and of the logo's word). */
inline const juce::Colour kInk{0xfff2f5f8};
/** The warm dot at the ring's centre. */
inline const juce::Colour kEmber{0xffff6a3a};

/** Side of the mark, in pixels, that its proportions were drawn at. */
constexpr float kDesignSide = 48.0f;

/** Draws the mark into a square of the given side around a centre. */
inline void draw (juce::Graphics& g, juce::Point<float> centre, float side)
{
    const auto unit = side / kDesignSide;
    const auto ringRadius = side * 0.5f - 4.5f * unit;
    constexpr float kOpening = 0.72f; // half the gap, in radians
    const auto facingRight = juce::MathConstants<float>::halfPi;

    // The ring, its ends cut square.
    juce::Path ring;
    ring.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, facingRight + kOpening,
                        facingRight - kOpening + juce::MathConstants<float>::twoPi, true);
    g.setColour (kInk);
    g.strokePath (
        ring, juce::PathStrokeType (6.5f * unit, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    // The ember.
    g.setColour (kEmber);
    g.fillEllipse (juce::Rectangle<float> (13.0f * unit, 13.0f * unit).withCentre (centre));
}
} // namespace corvan::logomark
