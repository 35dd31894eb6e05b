#include "ui/BusView.h"

#include "loomkit/Palette.h"
#include "ui/theme/BrandLockup.h"
#include "ui/theme/Palette.h"

BusView::BusView (TarnZividerAudioProcessor& p)
    : processor (p)
{
    addVeilOnTop();
    startWake (kWakeStages);
}

BusView::~BusView() = default;

void BusView::update (float dtMs)
{
    advanceWake (dtMs);
}

void BusView::applyWake()
{
    // The brand lockup is painted at stage 0; no child control yet.
}

void BusView::resized()
{
    layOutVeil ({});
    rebuildAtmosphere (tarn::theme::busLight, {kLightX, kLightY});
}

void BusView::paint (juce::Graphics& g)
{
    g.fillAll (loomkit::glass::field);
    paintAtmosphere (g);

    const auto topBar = juce::jmin (getHeight(), kTopBarHeight);
    const auto top = stageValue (0);

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::translation (0.0f, top.offset));
    tarn::theme::drawBrandLockup (g, juce::Rectangle<int> (kMargin, 0, kLockupWidth, topBar).toFloat(),
                                  top.alpha, "TARN ZIVIDER");
}
