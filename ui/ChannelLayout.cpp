/*
 * Turns a window size into the rectangle of every part of a Channel window, in one pass that keeps
 * no state between calls. forSize clamps the size to zero or more and takes the top bar and the
 * bottom strip off the ends, and the rack gets what lies between. It then fills the strip: TONE
 * and COMP from the left, OUTPUT at the right, and the plate centred in the gap left over. The
 * gap's width picks a wide or a narrow arrangement of the plate's contents, and the knob wells
 * come last, from the three knob rectangles.
 */
#include "ui/ChannelLayout.h"

#include "ui/KnobWell.h"

namespace tarn
{
namespace
{
    constexpr int kTopControlsY = 7;
    constexpr int kModeSwitchWidth = 132;
    constexpr int kChipWidth = 86;
    constexpr int kChipGap = 8;
    constexpr int kRackGap = 4, kRackBottomGap = 8;
    constexpr int kKnobMaxWidth = 118, kKnobGap = 8, kKnobPad = 10;
    constexpr int kPlateMaxWidth = 212, kPlateSidePad = 12, kPlateMaxHeight = 92;
    constexpr int kPillWidth = 64, kPillHeight = 16, kNameRowHeight = 18, kNarrowNameRowHeight = 16;
    constexpr int kReadoutHeight = 18;
    constexpr int kButtonWidth = 30, kButtonMaxHeight = 28, kButtonPitch = 40, kButtonPairWidth = 70;

    int atLeastZero (int v) noexcept
    {
        return juce::jmax (0, v);
    }
} // namespace

ChannelLayout ChannelLayout::forSize (int width, int height)
{
    ChannelLayout l;
    const auto W = atLeastZero (width), H = atLeastZero (height);
    const auto w = atLeastZero (W - 2 * kMargin);
    // The top bar shrinks with a short window, and its controls keep 7 px above and below, so at
    // full height they are 38 - 14 = 24 px tall.
    const auto t = juce::jmin (H, kTopBarHeight);
    const auto topHeight = atLeastZero (t - 2 * kTopControlsY);
    l.topBar = t;

    // Top bar, from the right: the mode switch, then the chip 8 px left of it.
    const auto switchWidth = juce::jmin (w, kModeSwitchWidth);
    l.modeSwitch = {kMargin + w - switchWidth, kTopControlsY, switchWidth, topHeight};
    // room is the space left of the switch after the 8 px gap, never below 0. For a 400 px window
    // w = 372 and room = 372 - 132 - 8 = 232, so the chip is 86 wide at x = 160 and ends 8 px
    // before the switch at x = 254.
    const auto room = w - switchWidth - juce::jmin (w - switchWidth, kChipGap);
    const auto chipWidth = juce::jmin (room, kChipWidth);
    l.groupChip = {kMargin + room - chipWidth, kTopControlsY, chipWidth, topHeight};

    // The bottom strip, and the rack between it and the top bar.
    const auto strip = juce::jmin (H - t, kStripHeight);
    // H - t is never negative because t is at most H. At a height of 300 the strip starts at 172,
    // and the rack gets 300 - 38 - 128 - 8 = 126 px from y = 42.
    const auto stripTop = H - strip;
    l.rack = {kMargin, t + kRackGap, w, atLeastZero (H - t - strip - kRackBottomGap)};

    // Knobs: TONE and COMP from the left, OUTPUT at the right.
    const auto k = atLeastZero (juce::jmin (w / 4, kKnobMaxWidth) - kKnobGap);
    const auto kh = atLeastZero (strip - 2 * kKnobPad);
    const auto knobY = stripTop + kKnobPad;
    const auto toneWidth = juce::jmin (w, k);
    const auto compWidth = juce::jmin (w - toneWidth, k);
    const auto outputWidth = juce::jmin (w - toneWidth - compWidth, k);
    l.tone = {kMargin, knobY, toneWidth, kh};
    l.comp = {l.tone.getRight(), knobY, compWidth, kh};
    l.output = {kMargin + w - outputWidth, knobY, outputWidth, kh};

    // The plate, centred in the gap between COMP and OUTPUT.
    const auto o = atLeastZero (l.output.getX() - l.comp.getRight());
    const auto pw = atLeastZero (juce::jmin (o, kPlateMaxWidth) - kPlateSidePad);
    const auto ph = juce::jmin (kh, kPlateMaxHeight);
    l.plate = {l.comp.getRight() + (o - pw) / 2, knobY + (kh - ph) / 2, pw, ph};
    const auto px = l.plate.getX(), py = l.plate.getY();

    if (o > kWidePlateAbove)
    {
        // Wide: pill and readout side by side, the name below, the buttons under it.
        const auto q = juce::jmax (juce::jmin (o, kPlateMaxWidth), 32);
        // Once the gap reaches 32 px, inner is the plate width less 20, a 10 px inset on each
        // side. The readout starts 6 px right of the pill and ends at the same inset.
        const auto inner = atLeastZero (q - 32);
        const auto pillWidth = juce::jmin (inner, kPillWidth);
        const auto pillHeight = atLeastZero (juce::jmin (ph - 14, kPillHeight));
        l.pill = {px + 10, py + 7, pillWidth, pillHeight};
        l.readout = {px + pillWidth + 16, py + 7, atLeastZero (q - pillWidth - 38), pillHeight};
        const auto nameHeight = atLeastZero (juce::jmin (ph - 14 - pillHeight, kNameRowHeight));
        l.nameRow = {px + 10, l.pill.getBottom(), inner, nameHeight};
        l.buttonRow = {px + 10, l.nameRow.getBottom(), inner,
                       atLeastZero (ph - 14 - pillHeight - nameHeight)};
    }
    else
    {
        // Narrow: the pill centred at the top, then name, readout and buttons stacked.
        const auto q = juce::jmax (juce::jmin (o, kPlateMaxWidth), 26);
        const auto inner = atLeastZero (q - 26);
        const auto a = atLeastZero (juce::jmin (ph - 10, kPillHeight));
        // The pill keeps its 64 by 16 size, centred across the plate. When the slot a is shorter
        // than 16, the pill moves up by half the shortfall, so it stays centred on that slot.
        l.pill = {px + (pw - kPillWidth) / 2, py + 5 - (kPillHeight - a) / 2, kPillWidth, kPillHeight};
        // rest is handed out from the top: the name row first, then the readout, and the buttons
        // get whatever remains, possibly 0.
        auto rest = atLeastZero (ph - 10 - a);
        const auto nameHeight = juce::jmin (rest, kNarrowNameRowHeight);
        rest -= nameHeight;
        l.nameRow = {px + 7, py + 5 + a, inner, nameHeight};
        const auto readoutHeight = juce::jmin (rest, kReadoutHeight);
        rest -= readoutHeight;
        l.readout = {px + 7, l.nameRow.getBottom(), inner, readoutHeight};
        l.buttonRow = {px + 7, l.readout.getBottom(), inner, rest};
    }

    // MUTE and SOLO side by side, centred in the button row.
    const auto buttonHeight = atLeastZero (juce::jmin (l.buttonRow.getHeight(), kButtonMaxHeight) - 2);
    const auto buttonY = l.buttonRow.getY() + (l.buttonRow.getHeight() - buttonHeight) / 2;
    // The pair is 70 px wide: two 30 px buttons 40 px apart, so 10 px between them.
    const auto muteX = l.buttonRow.getX() + (l.buttonRow.getWidth() - kButtonPairWidth) / 2;
    l.mute = {muteX, buttonY, kButtonWidth, buttonHeight};
    l.solo = {muteX + kButtonPitch, buttonY, kButtonWidth, buttonHeight};

    l.wells = {knobWellFor (l.tone), knobWellFor (l.comp), knobWellFor (l.output)};
    return l;
}
} // namespace tarn
