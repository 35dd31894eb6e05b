#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/*  Stand-ins for the kit's shared palette, font and look-and-feel while the
    controls are built apart from them. Every use in loomkit/controls and
    ui/knob goes through this one header; when the glass look-and-feel and
    the product palette are in the tree, point these at them:

      standIn::glassBg, textHi, textDim -> loomkit::glass::glassBg, textHi, textDim
      standIn::busLight                 -> tarn::theme::busLight
      standIn::brandFont                -> loomkit::brandFont
      standIn::glassAccentOf            -> the accent of a loomkit::glass::GlassLookAndFeel
                                           (dynamic_cast), nothing for any other look
*/
namespace loomkit::ui::standIn
{

/** The glass panel background. */
inline const juce::Colour glassBg{0xff0b0d11};
/** The glass palette's brightest text. */
inline const juce::Colour textHi{0xfff2f5f8};
/** The glass palette's dimmed text (captions). */
inline const juce::Colour textDim{0xff79818c};
/** The Bus window's accent, the knob box's accent until a glass look supplies one. */
inline const juce::Colour busLight{0xffffa033};

/** The kit's font: the platform's default sans-serif at the given pixel height. */
inline juce::Font brandFont (float size, bool bold = false)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), size,
                       bold ? juce::Font::bold : juce::Font::plain);
}

/** The accent of the glass look-and-feel, or nothing when the look is another one. */
inline std::optional<juce::Colour> glassAccentOf (juce::LookAndFeel&)
{
    return std::nullopt;
}

} // namespace loomkit::ui::standIn
