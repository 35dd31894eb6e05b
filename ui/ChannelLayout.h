#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tarn
{
/** Where everything of a Channel window sits, for a window of a given size.

    From top to bottom: the top bar (the group chip and the mode switch at its
    right end), the lane rack, and the bottom strip with TONE and COMP at the
    left, OUTPUT at the right and the name plate centred in the gap between
    them. The plate holds the CHANNEL pill, the level readout, the track name
    and the MUTE and SOLO buttons; a narrow plate stacks them.
*/
struct ChannelLayout
{
    /** Side margins of the view. */
    static constexpr int kMargin = 14;
    /** Height of the top bar, at most. */
    static constexpr int kTopBarHeight = 38;
    /** Height of the bottom strip, at most. */
    static constexpr int kStripHeight = 128;
    /** A plate wider than this puts the readout beside the pill. */
    static constexpr int kWidePlateAbove = 161;

    /** Lays out a view of this size; sizes that would be negative are 0. */
    static ChannelLayout forSize (int width, int height);

    int topBar = 0;
    juce::Rectangle<int> modeSwitch, groupChip;
    juce::Rectangle<int> rack;
    juce::Rectangle<int> tone, comp, output;
    juce::Rectangle<int> plate, pill, readout, nameRow, buttonRow;
    juce::Rectangle<int> mute, solo;
    /** The wells behind TONE, COMP and OUTPUT. */
    std::array<juce::Rectangle<float>, 3> wells;
};
} // namespace tarn
