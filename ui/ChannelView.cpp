#include "ui/ChannelView.h"

#include "loomkit/Palette.h"
#include "ui/theme/BrandLockup.h"
#include "ui/theme/Palette.h"

ChannelView::ChannelView (TarnZividerAudioProcessor& p)
    : processor (p)
{
    addVeilOnTop();
    startWake (kWakeStages);
}

ChannelView::~ChannelView() = default;

void ChannelView::update (float dtMs)
{
    advanceWake (dtMs);
}

void ChannelView::applyWake()
{
    // The brand lockup is painted at stage 0; no child control yet.
}

void ChannelView::resized()
{
    layOutVeil ({});
    rebuildAtmosphere (tarn::theme::channelLight, {kLightX, kLightY});
}

void ChannelView::paint (juce::Graphics& g)
{
    g.fillAll (loomkit::glass::field);
    paintAtmosphere (g);

    const auto topBar = juce::jmin (getHeight(), kTopBarHeight);
    const auto width = juce::jmax (0, getWidth() - 2 * kMargin);
    const auto top = stageValue (0);

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::translation (0.0f, top.offset));
    tarn::theme::drawBrandLockup (g, juce::Rectangle<int> (kMargin, 0, width, topBar).toFloat(), top.alpha,
                                  {});
}
