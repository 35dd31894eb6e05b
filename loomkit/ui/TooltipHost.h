#pragma once

#include "loomkit/ui/GlassTooltipWindow.h"
#include "loomkit/ui/Settings.h"

#include <functional>

namespace loomkit::ui
{
/** Owns a window's tooltips and the "OPTIONS" entries of its menu. Tooltips
    are on while the tooltip window exists; the choice is kept in the shared
    UI settings, so later windows of every instance follow it.
*/
class TooltipHost final
{
public:
    /** The delay before a tooltip appears. */
    static constexpr int kDefaultDelayMs = 700;

    /** Reads "showTooltips" (on when missing) and, when on, creates the tooltip window. */
    explicit TooltipHost (juce::Component& owner, int delayMs = kDefaultDelayMs);
    ~TooltipHost();

    /** Appends the "OPTIONS" header, "Show tooltips" and, when asked, "Check for updates". */
    void addOptionsSection (juce::PopupMenu& menu, bool withUpdatesItem);

    /** Appends "Keyboard shortcuts…", which runs the callback while the owner exists. */
    void addShortcutsItem (juce::PopupMenu& menu, std::function<void()> showShortcuts);

    /** True while tooltips are on (the window exists). */
    bool areTooltipsShown() const noexcept { return window != nullptr; }

    /** Turns tooltips on or off, stores the choice and saves it. */
    void setTooltipsShown (bool shouldShow);

    /** The tooltip window, or nullptr while tooltips are off. */
    GlassTooltipWindow* getWindow() const noexcept { return window.get(); }

private:
    void updateWindow (bool shouldShow);

    juce::Component::SafePointer<juce::Component> owner;
    const int delayMs;
    Settings settings;
    std::unique_ptr<GlassTooltipWindow> window;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TooltipHost)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipHost)
};
} // namespace loomkit::ui
