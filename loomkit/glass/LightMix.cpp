/*
 * Runs LightMix fades in HSB space. retarget records the colour shown now and the new target as
 * HSB ends, plus the shorter hue travel between them. advance adds frame time up to the duration,
 * and current eases between the ends with revealEase. snapTo makes both ends one colour and clears
 * the timing, so the mix reads as settled.
 */
#include "loomkit/glass/LightMix.h"

#include "loomkit/glass/HueMaths.h"
#include "loomkit/glass/RevealEase.h"

#include <cmath>

namespace loomkit::glass
{
namespace
{
    // Below this saturation a colour counts as grey, and its hue carries no meaning.
    constexpr float kGreySaturation = 0.001f;

} // namespace

juce::Colour LightMix::current() const noexcept
{
    if (isSettled())
        return target;

    // durationMs is positive here because isSettled returned false.
    const auto progress = juce::jlimit (0.0f, 1.0f, elapsedMs / durationMs);
    const auto e = revealEase (progress);
    const auto mix = [e] (float from, float to) { return from + (to - from) * e; };

    // Hue is the start plus the eased travel, then wrapped: from 0.9 with a travel of 0.2 at e =
    // 0.5, 0.9 + 0.1 = 1.0 wraps to 0.
    return juce::Colour::fromHSV (wrapHue (fromHue + hueDelta * e), mix (fromSaturation, toSaturation),
                                  mix (fromBrightness, toBrightness), mix (fromAlpha, toAlpha));
}

void LightMix::snapTo (juce::Colour colour) noexcept
{
    target = colour;
    colour.getHSB (fromHue, fromSaturation, fromBrightness);
    fromAlpha = colour.getFloatAlpha();
    toHue = fromHue;
    toSaturation = fromSaturation;
    toBrightness = fromBrightness;
    toAlpha = fromAlpha;
    hueDelta = 0.0f;
    durationMs = 0.0f;
    elapsedMs = 0.0f;
}

void LightMix::retarget (juce::Colour newTarget, float fadeMs) noexcept
{
    // Starting from the colour shown now means that retargeting during a fade carries on from that
    // colour, with no jump.
    const auto shown = current();
    shown.getHSB (fromHue, fromSaturation, fromBrightness);
    fromAlpha = shown.getFloatAlpha();
    newTarget.getHSB (toHue, toSaturation, toBrightness);
    toAlpha = newTarget.getFloatAlpha();

    const auto fromGrey = fromSaturation < kGreySaturation;
    const auto toGrey = toSaturation < kGreySaturation;
    // A grey end borrows the other end's hue, so the fade only changes saturation and does not
    // sweep through unrelated hues.
    if (toGrey && !fromGrey)
        toHue = fromHue;
    else if (fromGrey && !toGrey)
        fromHue = toHue;

    hueDelta = shorterHueDelta (fromHue, toHue);

    target = newTarget;
    durationMs = fadeMs;
    elapsedMs = 0.0f;
}

void LightMix::advance (float dtMs) noexcept
{
    // Non-finite times are ignored. Clamping elapsed to the duration makes isSettled true exactly
    // at the end. A fade of zero or less is settled at once.
    if (durationMs > 0.0f && std::isfinite (dtMs))
        elapsedMs = juce::jmin (durationMs, elapsedMs + juce::jmax (dtMs, 0.0f));
}
} // namespace loomkit::glass
