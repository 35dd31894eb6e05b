#pragma once

#include <juce_graphics/juce_graphics.h>

/** The product's own colours, on top of the kit's glass palette. */
namespace tarn::theme
{
/** Accent of the Channel window; the Channel plate; negative correlation. */
inline const juce::Colour channelLight{0xffff6a3a};
/** Accent of the Bus window; panels, glows and lit switches of the Bus view. */
inline const juce::Colour busLight{0xffffa033};
/** Bottom of level bars; left end of the level cell fill. */
inline const juce::Colour laneCoolLo{0xff23384f};
/** Top of level bars; positive correlation; the flood tint. */
inline const juce::Colour laneCoolHi{0xff86d4f2};
/** Track behind a lane's meter. */
inline const juce::Colour laneTrack{0xff0e1116};

/** lighten() amount for an accent's light partner: about a quarter of the way to white. */
inline constexpr float kAccentLighten = 0.7407407f;
/** lighten() amount for the flood and power icons. */
inline constexpr float kIconLighten = 0.7692308f;
/** lighten() amount for the phase needle. */
inline constexpr float kNeedleLighten = 0.8f;
} // namespace tarn::theme
