/*
 * Computes the pixel rectangle of every part of the Bus window from its width, height and lane
 * count, in one pass from top to bottom. Each row spends from a running budget through take, so
 * when space runs short the controls later in a row, and the rows lower down, shrink to zero
 * instead of overlapping what is already placed. The lane count moves height between the rack and
 * the modules below the cells. meterScaleFor stands apart and only turns the window size into the
 * meter's scale factor.
 */
#include "ui/BusLayout.h"

#include "ui/KnobWell.h"

#include <cmath>

namespace tarn
{
namespace
{
    constexpr int kTopControlsY = 7;
    constexpr int kModeSwitchWidth = 132, kModeSwitchGap = 10;
    constexpr int kChipWidth = 86, kChipGap = 8;
    constexpr int kAbWidth = 34, kAbGap = 4;
    constexpr int kCopyWidth = 52, kCopyGap = 8;
    constexpr int kPresetsY = 8, kPresetsMaxWidth = 198, kPresetsInset = 8, kPresetsMinRoom = 8;

    constexpr int kRackGap = 8, kBottomMargin = 8;
    constexpr int kRackMinShare = 500, kRackOwnShare = 380;
    constexpr int kLanePixelsAtLargestScale = 64; // the Tracks pitch of 32 px at the largest scale, 2.0
    constexpr int kModulesFloor = 404;
    constexpr int kMaxExtraToModules = 26, kMaxExtraToDynamics = 40;

    constexpr int kCellRowGap = 10, kCellRowHeight = 84, kCellTopPad = 6, kCellGap = 10;
    constexpr int kCellKnobInset = 10, kCellKnobTop = 26, kCellKnobBottom = 32;

    constexpr int kMeterWidth = 156, kMeterTopGap = 10, kMeterGap = 12;
    constexpr int kHeaderHeight = 18, kPowerSize = 18, kHeaderPowerGap = 6;
    constexpr int kKnobInset = 12, kKnobTopPad = 7, kBandGap = 12;
    constexpr int kDynamicsGap = 8, kDynamicsPad = 6;
    constexpr int kGlowSpill = 16, kGlowRise = 10, kGlowMinHeight = 12; // the glow spills past PUSH's column
    constexpr int kFloodWidth = 56, kFloodHeight = 17;

    constexpr float kMeterScaleHeight = 800.0f, kMeterScaleWidth = 1060.0f;
    constexpr float kMinMeterScale = 0.72f, kMaxMeterScale = 1.15f;

    int atLeastZero (int v) noexcept
    {
        return juce::jmax (0, v);
    }

    /** Takes up to `wanted` from what is left and returns what it got. */
    int take (int& left, int wanted) noexcept
    {
        // Clamps the request into 0..left, so left never goes below zero through this call; e.g.
        // left 5, wanted 8 gives 5 and leaves 0, and a negative left gives 0 and stays as it is.
        const auto got = juce::jlimit (0, juce::jmax (0, left), wanted);
        left -= got;
        return got;
    }
} // namespace

float BusLayout::meterScaleFor (int width, int height) noexcept
{
    // Takes the tighter of the two ratios, then clamps it; e.g. 1200 x 900 gives min(1.125, 1.132)
    // = 1.125, and 600 x 400 gives 0.5, which is raised to 0.72.
    return juce::jlimit (kMinMeterScale, kMaxMeterScale,
                         juce::jmin ((float) height / kMeterScaleHeight, (float) width / kMeterScaleWidth));
}

BusLayout BusLayout::forSize (int width, int height, int lanes)
{
    BusLayout l;
    const auto W = atLeastZero (width), H = atLeastZero (height);
    const auto w = atLeastZero (W - 2 * kMargin);
    // The top bar is 44 px unless the window is shorter; its controls get that height minus 7 px
    // above and below, e.g. 44 gives 30.
    const auto t = juce::jmin (H, kTopBarHeight);
    const auto topHeight = atLeastZero (t - 2 * kTopControlsY);
    l.topBar = t;

    // Top bar: the mode switch at the right end; from the left, after the
    // lockup, the chip, A/B, COPY and the presets box.
    const auto switchWidth = juce::jmin (w, kModeSwitchWidth);
    l.modeSwitch = {kMargin + w - switchWidth, kTopControlsY, switchWidth, topHeight};
    // left is the horizontal budget still free between the lockup and the mode switch; the switch
    // gap and the lockup are charged first, so the chip, A/B and COPY each shrink to zero width
    // once it runs out.
    auto left = w - switchWidth;
    take (left, kModeSwitchGap);
    take (left, kLockupWidth);
    // The lockup's width is charged to the budget, but x starts right after it with no gap, so the
    // chip sits at 16 + 170.
    auto x = kMargin + kLockupWidth;
    l.groupChip = {x, kTopControlsY, take (left, kChipWidth), topHeight};
    x = l.groupChip.getRight() + take (left, kChipGap);
    l.abButton = {x, kTopControlsY, take (left, kAbWidth), topHeight};
    x = l.abButton.getRight() + take (left, kAbGap);
    l.copyButton = {x, kTopControlsY, take (left, kCopyWidth), topHeight};
    x = l.copyButton.getRight() + take (left, kCopyGap);
    // The presets box gets what is left, capped at 198, less an 8 px inset: 300 px left gives 190,
    // and 0 left gives max(0, 8) - 8 = 0.
    const auto presetsWidth =
        atLeastZero (juce::jmin (juce::jmax (left, kPresetsMinRoom), kPresetsMaxWidth) - kPresetsInset);
    // With t = 44 this is max(30, 2) - 2 = 28 px tall, one pixel lower than the other controls (y
    // 8 against 7).
    l.presets = {x, kPresetsY, presetsWidth, atLeastZero (juce::jmax (t - 2 * kTopControlsY, 2) - 2)};
    const auto warningX = l.presets.getRight() + kPresetsInset;
    // The warning fills the gap from 8 px past the presets box to 10 px before the mode switch,
    // over the whole bar height.
    l.warning = {warningX, 0, atLeastZero (l.modeSwitch.getX() - kModeSwitchGap - warningX), t};

    // The rack's share of the height depends on the lanes it shows.
    const auto a = atLeastZero (H - t - 2 * kRackGap);
    // Without lanes the rack is min(a, max(a, 500) - 380): a window 800 high gives a = 740 and a
    // rack of 360; 300 high gives a = 240 and a rack of 120.
    const auto roomy = juce::jmax (a, kRackMinShare);
    const auto b = roomy - kRackOwnShare;
    auto rackHeight = juce::jmin (a, b);
    l.modulesExtra = kModulesExtra;
    // Lanes give the spare room r, beyond their 64 px each and the 404 px floor, to the modules
    // (at most 26) and the dynamics row (at most 40), taken from the rack. For H = 800 and 2
    // lanes: r = 740 - 128 - 404 = 208, so 26 and 40, a rack of 294 and modulesExtra 162; 5 lanes
    // give r = 16, so 8 and 8 and a rack of 344.
    if (lanes > 0)
    {
        const auto lanesLength = kLanePixelsAtLargestScale * lanes;
        const auto r = atLeastZero (roomy - lanesLength - kModulesFloor);
        const auto toModules = juce::jmin (r / 2, kMaxExtraToModules);
        const auto toDynamics = juce::jmin (r - toModules, kMaxExtraToDynamics);
        rackHeight = juce::jmin (a, b - toModules - toDynamics);
        l.modulesExtra = kModulesExtra + toModules;
    }
    l.rack = {kMargin, t + kRackGap, w, atLeastZero (rackHeight)};

    // Everything below the rack keeps an 8 px bottom margin.
    const auto bottom = juce::jmax (H - kBottomMargin, l.rack.getBottom());
    auto rest = bottom - l.rack.getBottom();

    // The row of cells.
    const auto rowTop = l.rack.getBottom() + take (rest, kCellRowGap);
    const auto u = take (rest, kCellRowHeight);
    // Four equal cells with three 10 px gaps; integer division leaves the remainder unused at the
    // right, e.g. w = 1000 gives 242 px cells and 2 px spare.
    const auto q = atLeastZero ((w - 3 * kCellGap) / 4);
    const auto cellY = rowTop + juce::jmin (u, kCellTopPad);
    const auto cellHeight = atLeastZero (u - kCellTopPad);
    auto across = w;
    auto cellX = kMargin;
    for (size_t i = 0; i < l.cells.size(); ++i)
    {
        if (i > 0)
            cellX += take (across, kCellGap);
        l.cells[i] = {cellX, cellY, take (across, q), cellHeight};
        cellX = l.cells[i].getRight();
    }
    // The knob's top is measured from rowTop, not from cellY, and its height comes from the row
    // height u, not from the cell's height.
    const auto cellKnob = [rowTop, u] (juce::Rectangle<int> cell)
    {
        return juce::Rectangle<int> (cell.getX() + kCellKnobInset, rowTop + kCellKnobTop,
                                     atLeastZero (cell.getWidth() - 2 * kCellKnobInset),
                                     atLeastZero (u - kCellKnobBottom));
    };
    l.allSatKnob = cellKnob (l.cells[0]);
    l.mixKnob = cellKnob (l.cells[3]);

    // Below the cells: the meter at the right, the modules at the left.
    const auto y2 = rowTop + u;
    const auto h2 = rest;
    const auto meterWidth = juce::jmin (w, kMeterWidth);
    l.meterPanel = {kMargin + w - meterWidth, y2, meterWidth, h2};
    l.meter = {l.meterPanel.getX(), y2 + juce::jmin (h2, kMeterTopGap), meterWidth,
               atLeastZero (h2 - kMeterTopGap)};
    // The modules' width is what the meter and its 12 px gap leave.
    const auto c = atLeastZero (w - meterWidth - kMeterGap);

    // EQ: a header with its power at the right end, and four band knobs.
    const auto eqHeight = juce::jmin (h2, l.modulesExtra);
    const auto g = juce::jmin (eqHeight, kHeaderHeight);
    l.eqHeader = {kMargin, y2, atLeastZero (c - kPowerSize - 2 - kHeaderPowerGap), g};
    l.eqBody = {kMargin, y2 + g, c, eqHeight - g};
    // The power sits 1 px in from the modules' right edge, centred on the header's height.
    l.eqPower = {kMargin + c - kPowerSize - 1, y2 + (g - kPowerSize) / 2, kPowerSize, kPowerSize};
    // k is the knob area inside a 12 px inset on each side, and zero when c is narrower than 24.
    const auto k = juce::jmax (c, 2 * kKnobInset) - 2 * kKnobInset;
    const auto q2 = atLeastZero ((k - 3 * kBandGap) / 4);
    const auto bandY = y2 + g + kKnobTopPad;
    const auto bandHeight = atLeastZero (eqHeight - g - 2 * kKnobTopPad);
    auto bandsLeft = k;
    auto bandX = kMargin + kKnobInset;
    for (size_t i = 0; i < l.eqKnobs.size(); ++i)
    {
        if (i > 0)
            bandX += take (bandsLeft, kBandGap);
        // The last band takes everything left, so it absorbs the division remainder: k = 801 gives
        // q2 = 191 for the first three and 192 for AIR.
        const auto bandWidth = i + 1 < l.eqKnobs.size() ? take (bandsLeft, q2) : take (bandsLeft, bandsLeft);
        l.eqKnobs[i] = {bandX, bandY, bandWidth, bandHeight};
        bandX = l.eqKnobs[i].getRight();
    }

    // The dynamics row: PUSH (with FLOOD, its power and its glow), WIDTH, SPACE, OUTPUT.
    auto below = h2 - eqHeight;
    const auto y3 = y2 + eqHeight + take (below, kDynamicsGap);
    const auto h3 = below;
    l.dynamicsRow = {kMargin, y3, c, h3};
    // The dynamics columns have no gaps and the last one does not absorb the remainder, so up to 3
    // px of k stay unused.
    const auto q3 = k / 4;
    auto columnsLeft = k;
    auto columnX = kMargin + kKnobInset;
    for (auto& knob : l.dynamicsKnobs)
    {
        knob = {columnX, y3 + kDynamicsPad, take (columnsLeft, q3), atLeastZero (h3 - 2 * kDynamicsPad)};
        columnX = knob.getRight();
    }
    // The glow spans PUSH's column plus 16 px on each side and reaches 10 px above and below the
    // row; its height is at least 12 + 20 even when the row is flat.
    l.pushGlow = {kMargin + kKnobInset - kGlowSpill, y3 - kGlowRise, q3 + 2 * kGlowSpill,
                  juce::jmax (h3, kGlowMinHeight) + 2 * kGlowRise};
    l.flood = {kMargin + kKnobInset, y3 + kDynamicsPad, kFloodWidth, kFloodHeight};
    // Each power sits in the top right corner of its knob's column; OUTPUT, the fourth column, has
    // none.
    for (size_t i = 0; i < l.dynamicsPowers.size(); ++i)
        l.dynamicsPowers[i] = {l.dynamicsKnobs[i].getRight() - kPowerSize, y3 + kDynamicsPad, kPowerSize,
                               kPowerSize};

    // Wells 0-3 follow the EQ bands and 4-7 the dynamics knobs, in the order of the header's list.
    for (size_t i = 0; i < 4; ++i)
    {
        l.wells[i] = knobWellFor (l.eqKnobs[i]);
        l.wells[i + 4] = knobWellFor (l.dynamicsKnobs[i]);
    }
    return l;
}
} // namespace tarn
