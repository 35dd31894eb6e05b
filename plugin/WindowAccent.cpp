/*
 * Holds the window's accent in a LightMix that either snaps or crossfades to a mode's colour,
 * moves on frame by frame, and is copied into a look-and-feel.
 */
#include "plugin/WindowAccent.h"

#include "loomkit/Palette.h"
#include "ui/theme/ColourBlends.h"
#include "ui/theme/Palette.h"

namespace tarn
{
juce::Colour WindowAccent::colourFor (group::Role mode)
{
    return mode == group::Role::Bus ? theme::busLight : theme::channelLight;
}

void WindowAccent::follow (juce::Colour target, bool fade)
{
    if (!fade)
        mix.snapTo (target);
    else if (target != mix.target)
        mix.retarget (target, kFadeMs);
}

bool WindowAccent::step (float dtMs, bool showing)
{
    if (mix.isSettled())
        return false;

    if (showing)
        mix.advance (dtMs);
    else
        mix.snapTo (mix.target);

    return true;
}

void WindowAccent::applyTo (loomkit::glass::GlassLookAndFeel& look) const
{
    const auto accent = current();
    look.accent = accent;
    look.accentLight = theme::lighten (accent);

    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha (kMenuHighlightAlpha));
    look.setColour (juce::PopupMenu::highlightedTextColourId, loomkit::glass::textOnLight);
    look.setColour (juce::TextEditor::highlightColourId, accent.withAlpha (kTextHighlightAlpha));
    look.setColour (juce::CaretComponent::caretColourId, accent);
}
} // namespace tarn
