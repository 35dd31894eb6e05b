/*
 * Runs the machinery both views share: the wake, room dim and backdrop painting. startWake sets
 * the wake pending, and stepWake, called each frame, starts it, adds frame time to wakeElapsed and
 * finally marks it awake. stageValue and wakeAtmosphereLevel turn the elapsed time into each
 * stage's alpha and rise and into the backdrop's fade. applyRoomDim feeds the solo glow to both
 * the atmosphere and the veil.
 */
#include "ui/TarnView.h"

#include "loomkit/glass/RevealEase.h"
#include "loomkit/Palette.h"
#include "ui/theme/BrandLockup.h"

#include <cmath>

namespace tarn
{
TarnView::TarnView()
{
    atmosphere.onBakeOverlay = [this] (juce::Graphics& g) { bakeAtmosphereOverlay (g); };
}

TarnView::~TarnView() = default;

//==============================================================================
TarnView::StageValue TarnView::stageValue (int stage) const noexcept
{
    if (wakeState == wakeAwake)
        return {1.0f, 0.0f};

    if (wakeState == wakePending)
        return {0.0f, wakeRise};

    // Example with the defaults: stage 2 waits 80 ms, so at 220 ms its progress is (220 − 80) /
    // 280 = 0.5. Stages past wakeStages − 1 share the last stage's delay.
    const auto delay = (float) juce::jmin (stage, wakeStages - 1) * wakeStagger;
    const auto progress = juce::jlimit (0.0f, 1.0f, (wakeElapsed - delay) / juce::jmax (wakeDuration, 1.0f));
    const auto eased = loomkit::glass::revealEase (progress);
    return {eased, (1.0f - eased) * wakeRise};
}

float TarnView::wakeLengthMs() const noexcept
{
    // The total is the last stage's delay plus one stage's rise, but at least 520 ms: with 3
    // stages, 2 × 40 + 280 = 360 ms becomes 520.
    return juce::jmax (kMinAtmosphereWakeMs, (float) (wakeStages - 1) * wakeStagger + wakeDuration);
}

float TarnView::wakeAtmosphereLevel() const noexcept
{
    if (wakeState == wakeAwake)
        return 1.0f;

    if (wakeState == wakePending)
        return 0.0f;

    const auto length = wakeLengthMs();
    const auto delay = kAtmosphereDelayShare * length;
    // Example: a 520 ms wake waits 156 ms and then fades over 364 ms; the 1 ms floor keeps the
    // division away from zero.
    const auto fade = juce::jmax ((1.0f - kAtmosphereDelayShare) * length, 1.0f);
    return loomkit::glass::revealEase (juce::jlimit (0.0f, 1.0f, (wakeElapsed - delay) / fade));
}

//==============================================================================
void TarnView::startWake (int stages)
{
    wakeStages = juce::jmax (1, stages);
    wakeElapsed = 0.0f;
    wakeState = wakePending;
    applyWake();
}

void TarnView::stepWake (float dtMs, bool showing)
{
    if (wakeState == wakeAwake)
        return;

    if (showing)
    {
        if (wakeState == wakeRunning)
            wakeElapsed += std::isfinite (dtMs) ? juce::jmax (dtMs, 0.0f) : 0.0f;
        else
            wakeState = wakeRunning;

        if (wakeElapsed >= wakeLengthMs())
            wakeState = wakeAwake;
    }
    else
    {
        // A hidden view comes back fully shown.
        wakeState = wakeAwake;
    }

    applyWake();
    repaint();
}

void TarnView::applyRoomDim (float soloGlow)
{
    const auto dim = std::isfinite (soloGlow) ? juce::jlimit (0.0f, 1.0f, soloGlow) : 0.0f;
    // The atmosphere's dim doubles as the level last applied, so a change smaller than kDimStep
    // skips all work, repaint included.
    if (std::abs (dim - atmosphere.getDim()) < kDimStep)
        return;

    atmosphere.setDim (dim);

    if (std::abs (juce::jmax (dim, 0.0f) - veil.getAmount()) >= kDimStep)
        veil.setAmount (dim);

    // The backdrop dims with the veil.
    repaint();
}

void TarnView::applyStage (juce::Component& control, StageValue value)
{
    control.setAlpha (value.alpha);
    // A zero offset sets the identity transform, which excludeOpaqueChild needs before it will
    // clip the child out.
    control.setTransform (juce::approximatelyEqual (value.offset, 0.0f)
                              ? juce::AffineTransform()
                              : juce::AffineTransform::translation (0.0f, value.offset));
}

//==============================================================================
void TarnView::addVeilOnTop()
{
    addAndMakeVisible (veil);
    veil.toFront (false);
}

void TarnView::layOutVeil (juce::Rectangle<int> hole)
{
    veil.setBounds (getLocalBounds());
    veil.setHole (hole);
}

//==============================================================================
void TarnView::paintAtmosphere (juce::Graphics& g)
{
    atmosphere.paint (g, getLocalBounds().toFloat(), wakeAtmosphereLevel());
}

void TarnView::excludeOpaqueChild (juce::Graphics& g, juce::Component& child,
                                   const juce::RectangleList<int>& opaque)
{
    // A child moved by a transform (rising with the wake) may sit between pixels: left alone.
    if (!child.isVisible() || child.getParentComponent() != this || child.getAlpha() < 1.0f ||
        !child.getTransform().isIdentity())
        return;

    // Each opaque rectangle moves from the child's coordinates into the view's by the child's
    // position.
    for (const auto& r : opaque)
        g.excludeClipRegion (r + child.getPosition());
}

void TarnView::paintBackdrop (juce::Graphics& g)
{
    g.fillAll (loomkit::glass::field);
    paintAtmosphere (g);
}

void TarnView::paintBrandLockup (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& subtitle)
{
    const auto top = stageValue (0);
    juce::Graphics::ScopedSaveState state (g);
    // The scoped save state undoes this translation on return, so later painting is not shifted.
    g.addTransform (juce::AffineTransform::translation (0.0f, top.offset));
    theme::drawBrandLockup (g, area.toFloat(), top.alpha, subtitle);
}

void TarnView::rebuildAtmosphere (juce::Colour light, juce::Point<float> centre)
{
    atmosphere.rebuild (light, centre, getWidth(), getHeight());
}
} // namespace tarn
