#pragma once

#include <juce_graphics/juce_graphics.h>

namespace loomkit::glass
{
/** A timed colour transition that travels through hue, saturation and
    brightness, so that one accent turns into another without passing
    through grey. A plain value: the owner advances it by its frame time.
*/
struct LightMix
{
    /** Length of a retargeted fade, in milliseconds. */
    static constexpr float kDefaultDurationMs = 280.0f;

    juce::Colour target; ///< The colour the mix settles on.
    float fromHue = 0, fromSaturation = 0, fromBrightness = 0, fromAlpha = 0;
    float toHue = 0, toSaturation = 0, toBrightness = 0, toAlpha = 0;
    float hueDelta = 0;   ///< Hue travel in turns, within [-0.5, 0.5].
    float durationMs = 0; ///< Fade length; 0 or less means settled.
    float elapsedMs = 0;  ///< Time the fade has run.

    /** The colour to show now. */
    juce::Colour current() const noexcept;

    /** True when no fade is running. */
    bool isSettled() const noexcept { return durationMs <= 0.0f || elapsedMs >= durationMs; }

    /** Jumps to a colour at once. */
    void snapTo (juce::Colour colour) noexcept;

    /** Starts a fade from the colour shown now to a new target, along the shorter way round
        the hue circle. A grey end takes the hue of the other end.
    */
    void retarget (juce::Colour newTarget, float fadeMs = kDefaultDurationMs) noexcept;

    /** Moves a running fade on by a frame time (negative times count as 0). */
    void advance (float dtMs) noexcept;
};
} // namespace loomkit::glass
