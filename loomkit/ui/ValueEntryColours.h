#pragma once

#include <juce_graphics/juce_graphics.h>

namespace loomkit::ui::valueEntryColours
{

/** Default fill of the value box (owners such as the knob replace it). */
inline const juce::Colour fill{0xff14161a};
/** Default text colour of the value box. */
inline const juce::Colour text{0xffe0e3e8};
/** Default accent of the value box: focus outline and selection. */
inline const juce::Colour accent{0xffff684e};
/** Outline of a box whose typed value was refused. */
inline const juce::Colour error{0xffff8677};

} // namespace loomkit::ui::valueEntryColours
