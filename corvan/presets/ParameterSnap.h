#pragma once

// The value a loaded preset hands a parameter, so that the parameter then reports exactly the
// normalised value the preset stored. Uses JUCE.

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvan::presets
{
/** How many single-precision steps up and down from a stored value are tried. */
inline constexpr int kSnapNeighbourSteps = 4;

/** A stored normalised value made ready for setValue: clamped to 0..1, then, when the parameter
    would not report it back exactly, replaced by the nearest float (tried up 1, down 1, up 2,
    down 2, ... up 4, down 4) that it does report back as the stored value. Without such a
    neighbour the clamped value is kept. parameter may be null (no snapping). */
float valueForLoading (const juce::RangedAudioParameter* parameter, float storedValue);
} // namespace corvan::presets
