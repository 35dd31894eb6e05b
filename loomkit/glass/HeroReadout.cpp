/*
 * Draws a value and its unit as one line centred in the area. It measures both strings in the
 * scaled brand fonts, and places the left edge so that their combined width sits on the centre. It
 * then draws the value in the given colour and the unit in the dim text colour beside it, on one
 * shared baseline.
 */
#include "loomkit/glass/HeroReadout.h"

#include "loomkit/BrandFont.h"
#include "loomkit/Palette.h"

namespace loomkit::glass
{
void drawHeroReadout (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& value,
                      const juce::String& unit, juce::Colour colour, float scale)
{
    if (area.isEmpty())
        return;

    // The clamp keeps every font height positive: a scale of 0 still gives 2.6 px value type and
    // 0.6 px unit type.
    const auto s = juce::jmax (scale, 0.05f);
    const auto valueFont = brandFont (52.0f * s, false);
    const auto unitFont = brandFont (12.0f * s, true).withExtraKerningFactor (0.1f);
    // With no unit there is no gap, so a bare value is centred on its own width.
    const auto gap = unit.isNotEmpty() ? 5.0f * s : 0.0f;

    const auto valueWidth = valueFont.getStringWidthFloat (value);
    const auto unitWidth = unit.isNotEmpty() ? unitFont.getStringWidthFloat (unit) : 0.0f;
    const auto left = area.getCentreX() - 0.5f * (valueWidth + gap + unitWidth);
    // The baseline sits at centreY + (ascent - descent) / 2, so the value font's box from ascent
    // to descent is centred vertically on the area.
    const auto baseline = area.getCentreY() + 0.5f * (valueFont.getAscent() - valueFont.getDescent());

    juce::GlyphArrangement valueGlyphs;
    valueGlyphs.addLineOfText (valueFont, value, left, baseline);
    g.setColour (colour);
    valueGlyphs.draw (g);

    if (unit.isNotEmpty())
    {
        juce::GlyphArrangement unitGlyphs;
        unitGlyphs.addLineOfText (unitFont, unit, left + valueWidth + gap, baseline);
        g.setColour (textDim);
        unitGlyphs.draw (g);
    }
}
} // namespace loomkit::glass
