/*
 * Paints the LEVEL cell from the fields the view sets, on the layout shared with the other meter
 * cell. The ticks come first, placed on the cubic meter scale. The fill for shown follows, and the
 * held peak line is drawn last so it stays on top.
 */
#include "ui/widgets/LevelCell.h"

#include "loomkit/Palette.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/MeterCell.h"

namespace tarn::widgets
{

namespace
{
    constexpr float kFillRadius = 3.0f;
    constexpr float kPeakWidth = 1.4f;
    constexpr float kPeakReach = 1.0f; // the peak line stands out of the track by this, above and below
    constexpr float kTickReach = 3.0f; // ticks run from the track down towards their labels

    constexpr MeterTick kTicks[]{{-24.0f, "-24"}, {-12.0f, "-12"}, {0.0f, "0"}};
} // namespace

LevelCell::LevelCell() = default;
LevelCell::~LevelCell() = default;

void LevelCell::paint (juce::Graphics& g)
{
    using namespace loomkit::glass;

    const auto cell = MeterCell::layoutFor (getLocalBounds().toFloat());
    const auto& track = cell.track;
    // Maps a level to a pixel through meterFraction; on a 100 px track starting at x 12, -24 dB
    // lands at 12 + 0.512 * 100 = 63.2.
    const auto xAt = [&track] (float dB) { return track.getX() + meterFraction (dB) * track.getWidth(); };

    cell.paintTitle (g, "LEVEL");
    cell.paintTrack (g);

    for (const auto& tick : kTicks)
    {
        // Keep the tick at the far end inside the track.
        const auto x = juce::jmin (xAt (tick.dB), track.getRight() - 1.0f);
        g.setColour (lineSoft);
        g.fillRect (x, track.getY(), 1.0f, track.getHeight() + kTickReach);
        cell.paintScaleLabel (g, tick.label, x + 0.5f);
    }

    const auto fillWidth = meterFraction (shown) * track.getWidth();
    // Fills of a pixel or less are skipped, so a near-silent level draws no sliver of rounded
    // rectangle.
    if (fillWidth > 1.0f)
    {
        g.setGradientFill (juce::ColourGradient (theme::laneCoolLo, track.getX(), 0.0f, theme::laneCoolHi,
                                                 track.getRight(), 0.0f, false));
        g.fillRoundedRectangle (track.withWidth (fillWidth), kFillRadius);
    }

    if (meterFraction (heldPeak) > 0.0f)
    {
        const auto x =
            juce::jlimit (track.getX(), track.getRight() - kPeakWidth, xAt (heldPeak) - kPeakWidth * 0.5f);
        g.setColour (meterPeak.withAlpha ((juce::uint8) 0xf2));
        g.fillRect (x, track.getY() - kPeakReach, kPeakWidth, track.getHeight() + 2.0f * kPeakReach);
    }
}

} // namespace tarn::widgets
