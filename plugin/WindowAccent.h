#pragma once

#include "group/Slot.h"
#include "loomkit/glass/GlassLookAndFeel.h"
#include "loomkit/glass/LightMix.h"

namespace tarn
{
/** The window's accent colour: the Channel orange or the Bus amber, with a
    crossfade along the shorter way round the hue circle when an open window
    changes mode. A fade only runs while the window shows; a hidden window
    settles at once. The accent reaches the controls through the look-and-feel.
*/
class WindowAccent final
{
public:
    /** Length of the crossfade, in ms. */
    static constexpr float kFadeMs = 280.0f;
    /** The accent's alpha over a highlighted menu item. */
    static constexpr juce::uint8 kMenuHighlightAlpha = 0xe6;
    /** The accent's alpha behind selected text. */
    static constexpr juce::uint8 kTextHighlightAlpha = 0x59;

    /** The accent of a mode's window. */
    static juce::Colour colourFor (group::Role mode);

    /** Turns to a new accent: a crossfade from the colour shown now when asked
        to fade and the target is new, else at once.
    */
    void follow (juce::Colour target, bool fade);

    /** One frame of a running fade: it moves on by the frame time while the
        window shows and settles at once while it does not. Returns true when
        a fade was running, so the colour may have changed.
    */
    bool step (float dtMs, bool showing);

    /** The colour to show now. */
    juce::Colour current() const noexcept { return mix.current(); }

    /** Sets the accent, its light partner and the accent-coloured JUCE colours of a look. */
    void applyTo (loomkit::glass::GlassLookAndFeel& look) const;

    /** The fade itself. */
    const loomkit::glass::LightMix& getMix() const noexcept { return mix; }

private:
    loomkit::glass::LightMix mix;
};
} // namespace tarn
