#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn::theme
{
/** The maker's logo at the left of the area, at most 16 px high and
    vertically centred, followed by a dim subtitle. Blank when the logo is
    missing or the area is empty.
*/
void drawBrandLockup (juce::Graphics& g, juce::Rectangle<float> area, float alpha,
                      const juce::String& subtitle);

namespace detail
{
    /** The lockup with a given logo image; the public form passes corvan::logo(). */
    void drawBrandLockup (juce::Graphics& g, juce::Rectangle<float> area, float alpha,
                          const juce::String& subtitle, const juce::Image& logo);
} // namespace detail
} // namespace tarn::theme
