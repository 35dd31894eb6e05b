/*
 * Replaces the combo box's standard pop-up with one that lists the box's own items and, when a
 * UserPresetMenu is attached, a user section whose item IDs lie in [baseId, baseId +
 * userItem::span). showPopup builds the menu through buildPopupMenu and opens it asynchronously.
 * The callback holds a SafePointer, so the result is dropped if the box has been deleted.
 * popupMenuFinished sends an ID outside the user range to setSelectedId. An ID inside the range
 * passes the beforeAction check and then goes to runUserAction, which decodes the offset into
 * save, reveal, load, rename or delete. Dialog actions report back through showNameAfterDialog,
 * which restores the shown text from menu->currentName.
 */
#include "corvan/presets/PresetComboBox.h"

#include "corvan/presets/MenuTexts.h"
#include "corvan/presets/UserPresetMenu.h"

#include <algorithm>

namespace corvan::presets
{
namespace
{
    juce::String fromUtf8 (const std::string& text)
    {
        // Passing the size converts exactly the string's bytes, with no need for a terminator.
        return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    }

    /** The box's text label: the standard box hands it to the look-and-feel's pop-up options. */
    juce::Label* textLabelOf (juce::ComboBox& box)
    {
        // Returns the first Label child. When there is none, showPopup falls back to plain options
        // anchored to the box.
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }
} // namespace

//==============================================================================
PresetComboBox::PresetComboBox (const juce::String& name)
    : juce::ComboBox (name)
{
}

// popupShowing is set only by showPopup and cleared by popupMenuFinished, so only a box whose own
// pop-up is still up dismisses menus. dismissAllActiveMenus closes every active pop-up, not only
// this box's.
PresetComboBox::~PresetComboBox()
{
    // A pop-up still open for this box closes with it; its callback finds the box gone.
    if (popupShowing)
        juce::PopupMenu::dismissAllActiveMenus();
}

//==============================================================================
void PresetComboBox::showPopup()
{
    // Without an attached menu the base class's pop-up is used, so the box acts as a plain
    // ComboBox.
    if (menu == nullptr)
    {
        juce::ComboBox::showPopup();
        return;
    }

    if (!isEnabled())
    {
        // Nothing opens; the pending pop-up flag is cleared so that the box can open later.
        hidePopup();
        return;
    }

    // The pop-up is built afresh on each opening, so ticks and the user preset list reflect the
    // state at that moment.
    auto popup = buildPopupMenu();
    auto& look = getLookAndFeel();
    popup.setLookAndFeel (&look);

    // The look-and-feel's combo-box options need the text label. Without one, the pop-up is only
    // anchored to the box.
    const auto options = [&]
    {
        if (auto* text = textLabelOf (*this))
            return look.getOptionsForComboBoxPopupMenu (*this, *text);

        return juce::PopupMenu::Options().withTargetComponent (this);
    }();

    // This is set before opening so the destructor knows to dismiss the menu if the box is
    // destroyed first.
    popupShowing = true;
    popup.showMenuAsync (options,
                         [box = juce::Component::SafePointer<PresetComboBox> (this)] (int itemId)
                         {
                             // The SafePointer reads null once the box is deleted, so a late
                             // choice is ignored.
                             if (auto* target = box.getComponent())
                                 target->popupMenuFinished (itemId);
                         });
}

juce::PopupMenu PresetComboBox::buildPopupMenu()
{
    // This is a copy of the root menu, so changing ticks leaves the box's stored items untouched.
    auto popup = *getRootMenu();
    const auto selectedId = getSelectedId();

    // The recursive iterator also visits submenu items. ID 0 marks headers and separators, which
    // are skipped. For example, with selected ID 3, item 3 is ticked and every other item is
    // unticked.
    for (juce::PopupMenu::MenuItemIterator item (popup, true); item.next();)
        if (item.getItem().itemID != 0)
            item.getItem().isTicked = item.getItem().itemID == selectedId;

    if (menu == nullptr)
        return popup;

    // runUserAction later looks up entries by the same index that each item ID encodes here.
    menu->refreshEntries();
    const auto& entries = menu->entries;
    // The cap keeps load + i below rename and rename + i below remove. For example, 450 presets
    // show only the first 400, with load offsets 100 to 499.
    const auto count = static_cast<int> (std::min<std::size_t> (entries.size(), userItem::maxEntries));

    popup.addSeparator();
    popup.addSectionHeader (menuTexts::userSection);

    // The placeholder is disabled, and runUserAction has no branch for offset 0, so it never acts.
    if (count == 0)
        popup.addItem (baseId + userItem::none, menuTexts::noPresets, false, false);

    juce::PopupMenu renameMenu, deleteMenu;

    for (int i = 0; i < count; ++i)
    {
        const auto name = fromUtf8 (entries[(std::size_t) i].name);
        // An entry is ticked only when its name matches a non-empty currentName, so an empty
        // currentName ticks none.
        const auto ticked = menu->currentName.isNotEmpty() && menu->currentName == name;
        popup.addItem (baseId + userItem::load + i, name, true, ticked);
        renameMenu.addItem (baseId + userItem::rename + i, name);
        deleteMenu.addItem (baseId + userItem::remove + i, name);
    }

    popup.addSeparator();
    popup.addItem (baseId + userItem::save, menuTexts::saveItem);
    // The rename and delete submenus are disabled when there are no entries.
    popup.addSubMenu (menuTexts::renameMenu, renameMenu, count > 0);
    popup.addSubMenu (menuTexts::deleteMenu, deleteMenu, count > 0);
    popup.addItem (baseId + userItem::reveal, menuTexts::revealItem);
    return popup;
}

void PresetComboBox::popupMenuFinished (int itemId)
{
    // The SafePointer is taken first because beforeAction and the user actions may delete the box;
    // each later step checks it.
    const juce::Component::SafePointer<PresetComboBox> self (this);

    // As the standard box does when its pop-up closes: flag cleared, menus dismissed, repaint.
    popupShowing = false;
    hidePopup();
    repaint();

    // Example: with baseId 10000, itemId 10105 gives offset 105, which loads entry 5. itemId 3
    // gives a negative offset and is one of the box's own items.
    const auto offset = itemId - baseId;

    // An ID outside the user range is one of the box's own items. currentName is cleared so that
    // showCurrentName no longer puts a user preset name over the item's text.
    if (itemId != 0 && (offset < 0 || offset >= userItem::span))
    {
        if (menu != nullptr)
            menu->currentName.clear();

        setSelectedId (itemId, juce::sendNotificationAsync);
    }
    else if (itemId != 0 && menu != nullptr)
    {
        // A copy: the answer may delete the box, and with it this member.
        const auto ask = beforeAction;

        // An empty beforeAction lets every action proceed.
        if (!ask || ask())
        {
            // This is checked again because answering beforeAction may have deleted the box.
            if (self != nullptr)
            {
                runUserAction (offset);

                // The action itself may delete the box. showCurrentName leaves the text unchanged
                // when currentName is empty.
                if (self != nullptr)
                    showCurrentName();
            }
        }
    }

    // Focus goes back to the box's accessibility handler, also after a dismissal (itemId 0).
    if (self != nullptr)
        if (auto* handler = getAccessibilityHandler())
            handler->grabFocus();
}

// offset is itemId - baseId and is already known to lie in [0, userItem::span).
void PresetComboBox::runUserAction (int offset)
{
    // The index is checked against the entries as they are now. An index past the end gives
    // nullptr, and the action is dropped.
    const auto entryAt = [this] (int index, const Entry*& entry)
    {
        entry = index >= 0 && (std::size_t) index < menu->entries.size() ? &menu->entries[(std::size_t) index]
                                                                         : nullptr;
        return entry != nullptr;
    };

    // The dialog callbacks hold a SafePointer because the box may be deleted while a dialog is
    // open.
    const auto afterDialog = [box = juce::Component::SafePointer<PresetComboBox> (this)]
    {
        if (box != nullptr)
            box->showNameAfterDialog();
    };

    const Entry* entry = nullptr;

    if (offset == userItem::save)
        menu->promptSave (afterDialog);
    else if (offset == userItem::reveal)
        menu->revealFolder();
    else if (offset >= userItem::load && offset < userItem::rename)
    {
        // load receives its own copy of the entry rather than a reference into menu->entries.
        if (entryAt (offset - userItem::load, entry))
            menu->load (Entry (*entry));
    }
    else if (offset >= userItem::rename && offset < userItem::remove)
    {
        if (entryAt (offset - userItem::rename, entry))
            menu->promptRename (*entry, afterDialog);
    }
    else if (offset >= userItem::remove && offset < userItem::span)
    {
        if (entryAt (offset - userItem::remove, entry))
            menu->confirmDelete (*entry, afterDialog);
    }
}

void PresetComboBox::showCurrentName()
{
    if (menu != nullptr && menu->currentName.isNotEmpty())
        setText (menu->currentName, juce::dontSendNotification);
}

// After a save the new name shows. After the preset in use is deleted, currentName is empty; with
// no own item selected, the box is set to ID 0 without notification.
void PresetComboBox::showNameAfterDialog()
{
    if (menu == nullptr)
        return;

    if (menu->currentName.isNotEmpty())
        showCurrentName();
    else if (getSelectedId() == 0)
        setSelectedId (0, juce::dontSendNotification); // the preset in use was deleted
}
} // namespace corvan::presets
