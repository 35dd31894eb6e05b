/*
 * Builds a word-wrapped layout for tooltips written as "TITLE — explanation": the text before the
 * separator is bold and bright, and the separator and everything after it are regular mid-grey.
 */
#include "loomkit/ui/TooltipLayout.h"

#include "loomkit/BrandFont.h"
#include "loomkit/Palette.h"

namespace loomkit::ui::detail
{
namespace
{
    constexpr float kTextSize = 13.0f;
    constexpr float kLineSpacing = 2.0f;
} // namespace

juce::String tooltipSeparator()
{
    return juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 "));
}

juce::TextLayout makeTooltipLayout (const juce::String& text, float maxWidth)
{
    juce::AttributedString attributed;
    const auto split = text.indexOf (tooltipSeparator());

    // split >= 1 rejects a separator at the very start, which would give an empty title. A title
    // longer than 47 characters makes the whole text regular.
    if (split >= 1 && split <= kMaxTooltipTitleLength)
    {
        attributed.append (text.substring (0, split), brandFont (kTextSize, true), glass::textHi);
        attributed.append (text.substring (split), brandFont (kTextSize, false), glass::textMid);
    }
    else
    {
        attributed.append (text, brandFont (kTextSize, false), glass::textMid);
    }

    attributed.setLineSpacing (kLineSpacing);
    attributed.setJustification (juce::Justification::topLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);

    juce::TextLayout layout;
    // A negative width is clamped to zero.
    layout.createLayout (attributed, juce::jmax (0.0f, maxWidth));
    return layout;
}
} // namespace loomkit::ui::detail
