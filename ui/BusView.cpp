#include "ui/BusView.h"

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
    paintBackdrop (g);
    paintBrandLockup (
        g, juce::Rectangle<int> (kMargin, 0, kLockupWidth, juce::jmin (getHeight(), kTopBarHeight)),
        "TARN ZIVIDER");
}
