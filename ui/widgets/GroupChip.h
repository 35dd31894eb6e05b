#pragma once

#include "ui/widgets/ArmedControl.h"

#include <functional>

namespace tarn::widgets
{

/** The "GROUP n" chip of the top bar. A click, Space or Return opens a menu of
    the eight groups (the shown one ticked) followed by the window's OPTIONS.
    The chip changes nothing itself: a pick goes to the handler that the pick
    provider handed out when the menu opened, and only while the chip exists.
*/
class GroupChip final : public ArmedControl
{
public:
    /** Groups on offer, numbered from 1. */
    static constexpr int kGroups = 8;
    /** Options items whose IDs would read as a group (1-8) get IDs from here up. */
    static constexpr int kFirstOptionsItemId = 1001;

    GroupChip();
    ~GroupChip() override;

    //==============================================================================
    using PickHandler = std::function<void (int group)>;

    /** Asked each time the menu opens; returns what to do with a picked group number (1-8). */
    std::function<PickHandler()> pickProvider;
    /** Adds the window's OPTIONS section to the menu. */
    std::function<void (juce::PopupMenu&)> optionsFiller;

    /** The group shown on the chip (1-8). Set by the view. */
    int shownGroup = 1;

    //==============================================================================
    /** Asks the pick provider for a handler and shows the menu below the chip,
        asynchronously (nothing is shown without a display).
    */
    void openMenu();

    /** The menu openMenu() shows: "Group 1" to "Group 8" with IDs 1-8, the shown
        group ticked, then the options filler's section. An options item whose
        ID is a group number gets one from kFirstOptionsItemId up (its action
        is kept), so that choosing it never reads as a group.
    */
    juce::PopupMenu buildMenu() const;

    /** What the menu does with its result: a group number 1-8 goes to the
        handler, while this chip still exists; anything else (0 when the menu
        was dismissed, an options item) is not a pick.
    */
    std::function<void (int result)> pickCallback (PickHandler handler);

    /** Draws a chip showing a group in the given bounds, lit (mouse over) or not, with
        or without the focus ring; paint() draws this one's state.
    */
    static void paintChip (juce::Graphics&, juce::Rectangle<float> bounds, int group, bool lit, bool focused);

    //==============================================================================
    /** @internal */
    bool keyPressed (const juce::KeyPress&) override;
    /** @internal */
    void paint (juce::Graphics&) override;
    /** @internal */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void clicked (const juce::MouseEvent&) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupChip)
};

} // namespace tarn::widgets
