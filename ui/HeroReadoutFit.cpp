/*
 * Finds the scale, up to the one given, at which the value's figures, a gap and the kerned bold
 * unit fit within a width.
 */
#include "ui/HeroReadoutFit.h"

#include "loomkit/BrandFont.h"

namespace tarn
{
namespace
{
    constexpr float kValueSize = 52.0f, kUnitSize = 12.0f, kUnitKerning = 0.1f, kGap = 5.0f;
    constexpr float kMinScale = 0.05f;
} // namespace

float heroReadoutScaleToFit (const juce::String& value, const juce::String& unit, float scale, float room)
{
    // The 0.05 floor keeps every font height positive, so the widths can always be measured.
    const auto s = juce::jmax (scale, kMinScale);
    auto width = loomkit::brandFont (kValueSize * s, false).getStringWidthFloat (value);
    if (unit.isNotEmpty())
        width += kGap * s + loomkit::brandFont (kUnitSize * s, true)
                                .withExtraKerningFactor (kUnitKerning)
                                .getStringWidthFloat (unit);

    return width > room && room > 0.0f ? s * room / width : s;
}
} // namespace tarn
