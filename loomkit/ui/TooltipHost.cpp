/*
 * Keeps a tooltip window for the owner component while the stored tooltips setting is on, and adds
 * popup-menu items that flip that setting or the update-check setting. The menu callbacks hold
 * weak references, so they do nothing once the host or its owner has gone.
 */
#include "loomkit/ui/TooltipHost.h"

namespace loomkit::ui
{
TooltipHost::TooltipHost (juce::Component& ownerToServe, int delay)
    : owner (&ownerToServe)
    , delayMs (delay)
{
    updateWindow (settings.getBool (settingsKeys::showTooltips, true));
}

TooltipHost::~TooltipHost() = default;

void TooltipHost::updateWindow (bool shouldShow)
{
    // Turning tooltips off destroys the window. Turning them on creates one only when none exists
    // and the owner is alive, so repeated calls never make a second window.
    if (!shouldShow)
        window.reset();
    else if (window == nullptr && owner != nullptr)
        window = std::make_unique<GlassTooltipWindow> (owner.getComponent(), delayMs);
}

void TooltipHost::setTooltipsShown (bool shouldShow)
{
    // The setting is written before the window changes, so later hosts start from the same choice.
    settings.setValue (settingsKeys::showTooltips, shouldShow);
    updateWindow (shouldShow);
}

void TooltipHost::addOptionsSection (juce::PopupMenu& menu, bool withUpdatesItem)
{
    menu.addSectionHeader ("OPTIONS");

    // Menus may run their actions after the window closed: check that the
    // host and its owner still exist.
    juce::WeakReference<TooltipHost> self (this);
    menu.addItem ("Show tooltips", true, areTooltipsShown(),
                  [self]
                  {
                      if (self != nullptr && self->owner != nullptr)
                          self->setTooltipsShown (!self->areTooltipsShown());
                  });

    if (withUpdatesItem)
    {
        // The value is read when the menu is built; the callback writes its opposite, so the tick
        // the user saw is what gets flipped.
        const auto checking = settings.getBool (settingsKeys::checkForUpdates, true);
        menu.addItem ("Check for updates", true, checking,
                      [self, checking]
                      {
                          if (self != nullptr && self->owner != nullptr)
                              self->settings.setValue (settingsKeys::checkForUpdates, !checking);
                      });
    }
}

void TooltipHost::addShortcutsItem (juce::PopupMenu& menu, std::function<void()> showShortcuts)
{
    juce::WeakReference<TooltipHost> self (this);
    menu.addItem (juce::String (juce::CharPointer_UTF8 ("Keyboard shortcuts\xe2\x80\xa6")), true, false,
                  [self, showShortcuts = std::move (showShortcuts)]
                  {
                      // An empty callback is skipped as well.
                      if (self != nullptr && self->owner != nullptr && showShortcuts)
                          showShortcuts();
                  });
}
} // namespace loomkit::ui
