#include "ui/ChannelView.h"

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
    paintBackdrop (g);
    paintBrandLockup (g,
                      juce::Rectangle<int> (kMargin, 0, juce::jmax (0, getWidth() - 2 * kMargin),
                                            juce::jmin (getHeight(), kTopBarHeight)),
                      {});
}
