#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tarn
{
/** Where everything of a Bus window sits, for a window of a given size and a
    number of lanes in its rack.

    From top to bottom: the top bar (lockup, group chip, A/B, COPY, presets,
    and the mode switch at the right end), the lane rack, a row of four cells
    (ALL SATURATION, PHASE, LEVEL, MIX), and below them the EQ module and the
    dynamics row at the left and the tall meter at the right.

    The rack and the modules share the height. Without lanes the rack keeps
    max(a, 500) - 380 px (a: the height below the top bar). Lanes shrink the
    modules' extra height only once the rack needs the room.
*/
struct BusLayout
{
    /** Side margins of the view. */
    static constexpr int kMargin = 16;
    /** Height of the top bar, at most. */
    static constexpr int kTopBarHeight = 44;
    /** Width kept for the brand lockup at the left of the top bar. */
    static constexpr int kLockupWidth = 170;
    /** Extra height of the modules without lanes. */
    static constexpr int kModulesExtra = 136;

    /** Lays out a view of this size with this many lanes; sizes that would be negative are 0. */
    static BusLayout forSize (int width, int height, int lanes);

    /** The meter's size scale for a window of this size (0.72 to 1.15). */
    static float meterScaleFor (int width, int height) noexcept;

    int topBar = 0;
    juce::Rectangle<int> modeSwitch, groupChip, abButton, copyButton, presets;
    /** Where the warning about more than one Bus in the group may stand: between the presets box and the mode
     * switch. */
    juce::Rectangle<int> warning;
    juce::Rectangle<int> rack;
    /** The modules' extra height. */
    int modulesExtra = kModulesExtra;

    /** ALL SATURATION, PHASE, LEVEL and MIX. */
    std::array<juce::Rectangle<int>, 4> cells;
    juce::Rectangle<int> allSatKnob, mixKnob;

    juce::Rectangle<int> meter, meterPanel;
    juce::Rectangle<int> eqHeader, eqBody, eqPower;
    /** LOW, LOW MIDS, HIGH MIDS, AIR. */
    std::array<juce::Rectangle<int>, 4> eqKnobs;

    juce::Rectangle<int> dynamicsRow;
    /** PUSH, WIDTH, SPACE, OUTPUT. */
    std::array<juce::Rectangle<int>, 4> dynamicsKnobs;
    juce::Rectangle<int> pushGlow, flood;
    /** The powers of PUSH, WIDTH and SPACE. */
    std::array<juce::Rectangle<int>, 3> dynamicsPowers;

    /** Behind LOW, LOW MIDS, HIGH MIDS, AIR, PUSH, WIDTH, SPACE and OUTPUT. */
    std::array<juce::Rectangle<float>, 8> wells;
};
} // namespace tarn
