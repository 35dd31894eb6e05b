/*
 * Draws a logo image at the left of an area, vertically centred and usually 11 to 16 px high,
 * optionally followed by a dim subtitle, all at an opacity clamped to [0, 1]. The public function
 * passes corvan::logo() to the detail form, which does the drawing with whatever image it is
 * given.
 */
#include "ui/theme/BrandLockup.h"

#include "corvan/Logo.h"
#include "loomkit/BrandFont.h"
#include "loomkit/Palette.h"

namespace tarn::theme
{
namespace
{
    constexpr float kMaxLogoHeight = 16.0f;
    constexpr float kMinLogoHeight = 11.0f;
    constexpr float kSubtitleGap = 12.0f;
} // namespace

void drawBrandLockup (juce::Graphics& g, juce::Rectangle<float> area, float alpha,
                      const juce::String& subtitle)
{
    detail::drawBrandLockup (g, area, alpha, subtitle, corvan::logo());
}

void detail::drawBrandLockup (juce::Graphics& g, juce::Rectangle<float> area, float alpha,
                              const juce::String& subtitle, const juce::Image& logo)
{
    if (!logo.isValid() || area.isEmpty())
        return;

    const auto font = loomkit::brandFont (10.0f, true).withExtraKerningFactor (0.22f);
    const auto aspect = (float) logo.getWidth() / (float) logo.getHeight();
    const auto gap = subtitle.isNotEmpty() ? kSubtitleGap : 0.0f;
    const auto subtitleWidth = subtitle.isNotEmpty() ? font.getStringWidthFloat (subtitle) : 0.0f;
    // Example: a logo with aspect 4 in a 200 × 30 area with a 100 px subtitle gives (200 − 12 −
    // 100) / 4 = 22, raised to at least 11 and capped at 16, so 16 px high and 64 px wide; an area
    // shorter than 11 px caps the height below that minimum.
    const auto logoHeight =
        juce::jmin (kMaxLogoHeight, area.getHeight(),
                    juce::jmax (kMinLogoHeight, (area.getWidth() - gap - subtitleWidth) / aspect));
    const auto logoWidth = logoHeight * aspect;
    const auto opacity = juce::jlimit (0.0f, 1.0f, alpha);

    // Restores the opacity and resampling quality once the lockup is drawn.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (opacity);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (
        logo,
        juce::Rectangle<float> (area.getX(), area.getCentreY() - 0.5f * logoHeight, logoWidth, logoHeight),
        juce::RectanglePlacement::stretchToFit);

    if (subtitle.isNotEmpty())
    {
        const auto left = area.getX() + logoWidth + gap;
        // jmin keeps the subtitle's left edge inside the area; the false passed to drawText means
        // no ellipsis.
        const auto textArea = area.withLeft (juce::jmin (left, area.getRight()));
        // setColour replaces the fill that setOpacity acted on, so the opacity is folded into the
        // colour's alpha.
        g.setColour (loomkit::glass::textDim.withMultipliedAlpha (opacity));
        g.setFont (font);
        g.drawText (subtitle, textArea, juce::Justification::centredLeft, false);
    }
}
} // namespace tarn::theme
