#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace loomkit::glass
{
/** One rendered slider cap, kept so that knobs and sliders only blit it. */
struct CapSprite
{
    int size = 0;             ///< Cap diameter in logical pixels; 0 marks an empty entry.
    juce::uint32 tintKey = 0; ///< The quantised accent the cap was tinted with (ARGB).
    float scale = 0.0f;       ///< Physical pixels per logical pixel the image was rendered at.
    juce::Image image;        ///< The rendered cap, shadow and margin included.
    juce::uint64 lastUse = 0; ///< Stamp of the last use, from a rising counter.
};

/** The accent reduced to 24 hue, 16 saturation and 16 brightness steps, opaque.
    Caps only show a faint tint, so nearby accents share one sprite.
*/
juce::Colour capTintKey (juce::Colour accent);

/** Margin around a cap, in logical pixels, that holds its shadow and outer rings. */
int capSpriteMargin (int size);

/** The side of a cap sprite in logical pixels: the cap and its margin on both sides. */
float capSpriteSide (int size);

/** Renders the tactile cap of the given diameter at the given pixel scale,
    with rings tinted from the tint key.
*/
juce::Image renderCapSprite (int size, juce::Colour tintKey, float scale);

//==============================================================================
/** A small least-recently-used cache of cap sprites keyed by size, tint and scale. */
class CapSpriteCache final
{
public:
    /** Number of sprites the cache keeps. */
    static constexpr int kEntries = 24;

    /** The sprite for this size, tint key and scale, rendered if not cached. */
    juce::Image get (int size, juce::Colour tintKey, float scale);

    /** The entries, for inspection. */
    const std::array<CapSprite, kEntries>& getEntries() const noexcept { return entries; }

private:
    std::array<CapSprite, kEntries> entries;
    juce::uint64 useCounter = 0;
};
} // namespace loomkit::glass
