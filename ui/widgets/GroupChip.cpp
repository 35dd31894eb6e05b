/*
 * Draws a "GROUP n" chip that opens a popup menu of the groups plus an options section. A click,
 * Space or Return on an enabled chip, or the press and showMenu accessibility actions, all lead to
 * openMenu(). openMenu asks pickProvider for a handler first, builds the menu, and shows it
 * asynchronously; the callback passes only results 1 to kGroups to that handler, and only if the
 * chip still exists. Options items carrying group-number IDs are renumbered so they can never be
 * mistaken for a pick.
 */
#include "ui/widgets/GroupChip.h"

#include "loomkit/BrandFont.h"
#include "loomkit/glass/GlassChip.h"
#include "loomkit/Palette.h"

namespace tarn::widgets
{

namespace
{
    constexpr float kLabelSize = 10.5f;
    constexpr float kLabelKerning = 0.08f;

    /** Moves every item of a menu (and of its sub-menus) whose ID is a group number to the next free ID. */
    void moveOffGroupIds (juce::PopupMenu& menu, int& nextId)
    {
        // Walks sub-menus depth-first; an item with a sub-menu keeps its own ID.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();

            if (item.subMenu != nullptr)
                moveOffGroupIds (*item.subMenu, nextId);
            else if (item.itemID >= 1 && item.itemID <= GroupChip::kGroups)
                item.itemID = nextId++;
        }
    }
} // namespace

GroupChip::GroupChip()
{
    setTitle ("Group and options");
}

GroupChip::~GroupChip() = default;

//==============================================================================
void GroupChip::clicked (const juce::MouseEvent&)
{
    openMenu();
}

bool GroupChip::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    // Other keys, modifier chords and a disabled chip return false so the key goes on to other
    // handlers.
    if (!isEnabled() || !isPlainKey (key) ||
        (code != juce::KeyPress::spaceKey && code != juce::KeyPress::returnKey))
        return false;

    openMenu();
    return true;
}

//==============================================================================
juce::PopupMenu GroupChip::buildMenu() const
{
    juce::PopupMenu menu;

    for (int group = 1; group <= kGroups; ++group)
        menu.addItem (group, "Group " + juce::String (group), true, group == shownGroup);

    // An empty filler means the menu holds only the groups.
    if (auto filler = optionsFiller)
    {
        // The options section is filled on its own: its items keep their
        // actions, but an ID that is a group number must only ever mean a group.
        juce::PopupMenu options;
        filler (options);

        auto nextId = kFirstOptionsItemId;
        moveOffGroupIds (options, nextId);

        // The renumbered items are appended one by one after the groups.
        for (juce::PopupMenu::MenuItemIterator it (options); it.next();)
            menu.addItem (it.getItem());
    }

    return menu;
}

std::function<void (int)> GroupChip::pickCallback (PickHandler handler)
{
    return [chip = juce::Component::SafePointer<GroupChip> (this), handler = std::move (handler)] (int result)
    {
        // 0 (dismissed) and options IDs, from 1001 up or above 8, are not picks; neither is
        // anything once the chip is gone or with no handler.
        if (result >= 1 && result <= kGroups && chip != nullptr && handler != nullptr)
            handler (result);
    };
}

void GroupChip::openMenu()
{
    // Checked after pickProvider has run, so a chip deleted by it shows no menu.
    juce::Component::SafePointer<GroupChip> safe (this);

    PickHandler handler;
    if (auto provider = pickProvider)
        handler = provider();

    // Without a display there is nothing to show the menu on (and JUCE would
    // fail to create its window).
    if (safe == nullptr || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;

    auto menu = buildMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The deletion check keeps the menu from acting on a chip deleted while it is open.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withDeletionCheck (*this),
                        pickCallback (std::move (handler)));
}

//==============================================================================
void GroupChip::paint (juce::Graphics& g)
{
    // Lit while the mouse is over the chip or any of its children.
    paintChip (g, getLocalBounds().toFloat(), shownGroup, isMouseOver (true), showsFocus());
}

void GroupChip::paintChip (juce::Graphics& g, juce::Rectangle<float> bounds, int group, bool lit,
                           bool focused)
{
    // A full pill, half the height as radius, never drawn pressed.
    loomkit::glass::drawGlassChip (g, bounds, bounds.getHeight() * 0.5f, lit, false);

    g.setColour (loomkit::glass::textMid);
    g.setFont (loomkit::brandFont (kLabelSize, true).withExtraKerningFactor (kLabelKerning));
    g.drawText ("GROUP " + juce::String (group), bounds, juce::Justification::centred, false);

    if (focused)
        paintFocusRing (g, bounds);
}

std::unique_ptr<juce::AccessibilityHandler> GroupChip::createAccessibilityHandler()
{
    const auto open = [this]
    {
        if (isEnabled())
            openMenu();
    };

    // Press and showMenu both open the menu, only while enabled; the read-only value reads
    // shownGroup each time it is asked.
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions()
            .addAction (juce::AccessibilityActionType::press, open)
            .addAction (juce::AccessibilityActionType::showMenu, open),
        juce::AccessibilityHandler::Interfaces (
            readOnlyValue ([this] { return "Group " + juce::String (shownGroup); })));
}

} // namespace tarn::widgets
