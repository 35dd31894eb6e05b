#pragma once

#include <juce_graphics/juce_graphics.h>

namespace loomkit::ui::detail
{
/** Tooltips are written "TITLE — explanation"; this is the separator. */
juce::String tooltipSeparator();

/** Longest title, in characters, that is still set in bold. */
inline constexpr int kMaxTooltipTitleLength = 47;

/** Lays a tooltip out to a width: a title before " — " in bright bold, the
    rest in regular mid-grey, wrapped by words with 2 px of extra line spacing.
    Texts without a short title are set entirely in the regular style.
*/
juce::TextLayout makeTooltipLayout (const juce::String& text, float maxWidth);
} // namespace loomkit::ui::detail
