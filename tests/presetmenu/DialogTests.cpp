// The menu's dialogs, shown for real on a private virtual display and answered the way a user
// would: typing into the name field and clicking a button.

#include "PresetMenuTestSupport.h"
#include "VirtualDisplay.h"

#include <thread>

using namespace presetmenu_test;

namespace
{
/** What one open dialog shows. */
struct Shown
{
    // field is the name field's current text, filled only when hasField is true.
    std::string title, message, field;
    std::vector<std::string> buttons;
    // hasField tells a dialog with no name field apart from one whose field is empty.
    bool hasField = false;
};

class Dialogs : public MenuTest
{
protected:
    // The menu's dialogs are given this component as their owner; it gets a fixed size before the
    // menu is pointed at it.
    Dialogs()
    {
        owner.setSize (940, 700);
        menu.owner = &owner;
    }

    /** The dialogs of the menu that are still open, oldest first. */
    std::vector<juce::AlertWindow*> open()
    {
        std::vector<juce::AlertWindow*> windows;

        // menu.windows holds safe pointers. getComponent returns null for a dialog that has
        // already been deleted, so closed dialogs are skipped.
        for (auto& window : menu.windows)
            if (auto* dialog = window.getComponent())
                windows.push_back (dialog);

        return windows;
    }

    /** The newest open dialog, as a user sees it. */
    Shown top()
    {
        const auto windows = open();

        if (windows.empty())
        {
            // ADD_FAILURE records a failure without ending the test. The empty Shown it returns
            // makes the comparisons that follow fail rather than crash.
            ADD_FAILURE() << "no dialog is open";
            return {};
        }

        auto* dialog = windows.back();
        // The title comes from the component name; the message, field and buttons are filled in
        // below.
        Shown shown{dialog->getName().toStdString(), {}, {}, {}, false};

        // Buttons are collected in child order, which is the order the tests expect, for example
        // {"Save", "Cancel"}.
        for (auto* child : dialog->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                shown.buttons.push_back (button->getButtonText().toStdString());

        // The window describes itself to screen readers as its title, ". " and its message.
        shown.message = dialog->getDescription()
                            .fromFirstOccurrenceOf (dialog->getName() + ". ", false, false)
                            .toStdString();

        // getTextEditor returns null when the dialog has no editor with that name, so hasField
        // stays false for confirmations and notices.
        if (auto* field = dialog->getTextEditor (menuTexts::nameField))
        {
            shown.hasField = true;
            shown.field = field->getText().toStdString();
        }

        // Every dialog a user sees is expected to be modal.
        EXPECT_TRUE (dialog->isCurrentlyModal()) << shown.title;
        return shown;
    }

    /** Types text into the newest dialog's name field, replacing what is there. */
    void type (const juce::String& text)
    {
        auto* field = open().back()->getTextEditor (menuTexts::nameField);
        ASSERT_NE (field, nullptr);
        // A field's first text reaches it through one more message; a user cannot type sooner.
        pumpMessages();
        // Selecting everything before inserting replaces the prefilled text; for example, "Last
        // One" becomes "  Loud Bus ".
        field->selectAll();
        field->insertTextAtCaret (text);
    }

    /** Clicks a button of the newest dialog and lets the dialog close. */
    void click (const juce::String& button)
    {
        ASSERT_FALSE (open().empty());
        // Buttons are found by their text. pumpMessages then lets the dialog's asynchronous close
        // and its action run before the test checks anything.
        open().back()->triggerButtonClick (button);
        pumpMessages();
    }

    juce::Component owner;
};
} // namespace

TEST_F (Dialogs, SaveAsksForANameAndSavesUnderIt)
{
    PRESETMENU_NEEDS_DISPLAY();

    set ("allsat", 150.0f);
    // currentName prefills the name field, as checked by shown.field below.
    menu.currentName = "Last One";
    bool saved = false;
    // The callback runs only after a successful save, which the test checks after clicking Save.
    menu.promptSave ([&] { saved = true; });

    const auto shown = top();
    EXPECT_EQ (shown.title, "Save preset");
    EXPECT_EQ (shown.message, "Name this preset:");
    EXPECT_TRUE (shown.hasField);
    EXPECT_EQ (shown.field, "Last One");
    EXPECT_EQ (shown.buttons, (std::vector<std::string>{"Save", "Cancel"}));

    // Leading and trailing spaces are trimmed: "  Loud Bus " becomes the name "Loud Bus" and the
    // file "Loud Bus.cnpreset".
    type ("  Loud Bus ");
    click ("Save");

    EXPECT_TRUE (open().empty());
    EXPECT_TRUE (saved);
    EXPECT_EQ (menu.currentName, "Loud Bus");
    EXPECT_EQ (presets_test::namesIn (folder.path), (std::vector<std::string>{"Loud Bus.cnpreset"}));
}

TEST_F (Dialogs, CancelSavesNothing)
{
    PRESETMENU_NEEDS_DISPLAY();

    menu.promptSave();
    type ("Never");
    click ("Cancel");

    EXPECT_TRUE (open().empty());
    EXPECT_TRUE (presets_test::namesIn (folder.path).empty());
}

TEST_F (Dialogs, ATakenNameAsksBeforeReplacing)
{
    PRESETMENU_NEEDS_DISPLAY();

    set ("push", 20.0f);
    ASSERT_TRUE (menu.saveAs ("Warm", false).ok());
    // The file's bytes are kept so the test can check that cancelling a replace leaves the file
    // untouched.
    const auto original = presets_test::readFile (folder / "Warm.cnpreset");
    set ("push", 75.0f);

    menu.promptSave();
    // "warm" differs from "Warm" only in case, yet it still counts as taken, and the question
    // names the existing "Warm".
    type ("warm");
    click ("Save");

    const auto shown = top();
    EXPECT_EQ (shown.title, "Replace preset?");
    EXPECT_EQ (shown.message,
               "A preset called \"Warm\" already exists. Replace it with the current settings?");
    EXPECT_FALSE (shown.hasField);
    EXPECT_EQ (shown.buttons, (std::vector<std::string>{"Replace", "Cancel"}));

    click ("Cancel");
    EXPECT_TRUE (open().empty());
    EXPECT_EQ (presets_test::readFile (folder / "Warm.cnpreset"), original);

    menu.promptSave();
    type ("warm");
    click ("Save");
    // After Replace there is still one file, and it keeps its existing spelling, "Warm.cnpreset".
    click ("Replace");

    EXPECT_TRUE (open().empty());
    EXPECT_NE (presets_test::readFile (folder / "Warm.cnpreset"), original);
    EXPECT_EQ (presets_test::namesIn (folder.path), (std::vector<std::string>{"Warm.cnpreset"}));

    set ("push", 0.0f);
    // entryNamed("warm") still finds the preset. Loading it restores 75, the value the replacement
    // saved, not the 20 it first held.
    ASSERT_TRUE (menu.applyPreset (entryNamed ("warm")).ok());
    EXPECT_FLOAT_EQ (get ("push"), 75.0f);
}

TEST_F (Dialogs, ARefusedNameShowsTheStoresReason)
{
    PRESETMENU_NEEDS_DISPLAY();

    menu.currentName = "Kept";
    menu.promptSave();
    // The store refuses a name of only dots. Its reason is shown, no file is written and
    // currentName stays "Kept".
    type ("...");
    click ("Save");

    const auto shown = top();
    EXPECT_EQ (shown.title, "Could not save preset");
    EXPECT_EQ (shown.message, "Please use letters or numbers in the name.");
    EXPECT_EQ (shown.buttons, (std::vector<std::string>{"OK"}));
    EXPECT_TRUE (presets_test::namesIn (folder.path).empty());
    EXPECT_EQ (menu.currentName, "Kept");

    click ("OK");
    EXPECT_TRUE (open().empty());
}

TEST_F (Dialogs, TheNameFieldTakesAtMostSixtyFourCharacters)
{
    PRESETMENU_NEEDS_DISPLAY();

    menu.promptSave();
    // Typing 70 copies of a two-byte UTF-8 character leaves 64 in the field, so the limit counts
    // characters, not bytes.
    type (juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 70));
    EXPECT_EQ (open().back()->getTextEditorContents (menuTexts::nameField).length(), 64);
    click ("Save");
    EXPECT_EQ (menu.currentName, juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 64));
}

TEST_F (Dialogs, RenameAsksForTheNewNameAndFollowsThePresetInUse)
{
    PRESETMENU_NEEDS_DISPLAY();

    ASSERT_TRUE (menu.saveAs ("Old Name", false).ok());
    menu.promptRename (entryNamed ("Old Name"));

    const auto shown = top();
    EXPECT_EQ (shown.title, "Rename preset");
    EXPECT_EQ (shown.message, "New name:");
    EXPECT_EQ (shown.field, "Old Name");
    EXPECT_EQ (shown.buttons, (std::vector<std::string>{"Rename", "Cancel"}));

    type ("New Name");
    // Renaming the preset in use moves currentName with it.
    click ("Rename");
    EXPECT_EQ (menu.currentName, "New Name");
    EXPECT_EQ (presets_test::namesIn (folder.path), (std::vector<std::string>{"New Name.cnpreset"}));

    // A name that is taken is refused with the store's message; nothing moves.
    ASSERT_TRUE (menu.saveAs ("Taken", false).ok());
    menu.promptRename (entryNamed ("New Name"));
    type ("Taken");
    click ("Rename");
    EXPECT_EQ (top().title, "Could not rename preset");
    EXPECT_EQ (top().message, "A preset called \"Taken\" already exists.");
    click ("OK");
    EXPECT_EQ (presets_test::namesIn (folder.path),
               (std::vector<std::string>{"New Name.cnpreset", "Taken.cnpreset"}));
}

TEST_F (Dialogs, DeleteAsksFirstAndReportsAFileThatIsGone)
{
    PRESETMENU_NEEDS_DISPLAY();

    ASSERT_TRUE (menu.saveAs ("Doomed", false).ok());
    const auto entry = entryNamed ("Doomed");
    // Nothing is deleted until the Delete button is clicked; Cancel leaves the file in place.
    menu.confirmDelete (entry);

    const auto shown = top();
    EXPECT_EQ (shown.title, "Delete preset?");
    EXPECT_EQ (shown.message, "Delete \"Doomed\"? This cannot be undone.");
    EXPECT_EQ (shown.buttons, (std::vector<std::string>{"Delete", "Cancel"}));

    click ("Cancel");
    EXPECT_EQ (presets_test::namesIn (folder.path), (std::vector<std::string>{"Doomed.cnpreset"}));

    menu.confirmDelete (entry);
    click ("Delete");
    EXPECT_TRUE (presets_test::namesIn (folder.path).empty());
    // Deleting the preset in use also clears currentName.
    EXPECT_TRUE (menu.currentName.isEmpty());

    menu.confirmDelete (entry); // the same entry again: its file is gone
    click ("Delete");
    // The store's error for a file that no longer exists is shown as a notice.
    EXPECT_EQ (top().title, "Could not delete preset");
    EXPECT_EQ (top().message, "That is not one of this plugin's presets.");
}

TEST_F (Dialogs, ADamagedPresetShowsANoticeAndChangesNothing)
{
    PRESETMENU_NEEDS_DISPLAY();

    ASSERT_TRUE (menu.saveAs ("Broken", false).ok());
    const auto entry = entryNamed ("Broken");
    auto bytes = presets_test::readFile (entry.path);
    // The byte is always changed: a '0' becomes '1' and anything else becomes '0'.
    bytes[bytes.size() - 2] = bytes[bytes.size() - 2] == '0' ? '1' : '0'; // the checksum's last digit
    presets_test::writeFile (entry.path, bytes);

    // Every setting is moved away from its default and snapshotted. An equal snapshot after the
    // load shows that nothing from the damaged file was applied.
    setEverythingAwayFromDefault();
    const auto before = snapshot();
    menu.currentName.clear();
    // load both returns the damaged code and opens the notice itself.
    EXPECT_EQ (menu.load (entry).code, resultCode::damaged);

    const auto shown = top();
    EXPECT_EQ (shown.title, "Could not load preset");
    EXPECT_EQ (shown.message, "The preset file is damaged.");
    EXPECT_EQ (snapshot(), before);
    EXPECT_TRUE (menu.currentName.isEmpty());
}

TEST_F (Dialogs, ALoadFromAnotherThreadIsRefusedWithANoticeInTheWindow)
{
    PRESETMENU_NEEDS_DISPLAY();

    ASSERT_TRUE (menu.saveAs ("Elsewhere", false).ok());
    const auto entry = entryNamed ("Elsewhere");
    PresetResult result;
    // menu.load is called off the message thread, and the test waits for it to finish before
    // checking.
    std::thread worker ([&] { result = menu.load (entry); });
    worker.join();

    EXPECT_EQ (result.code, 13);
    EXPECT_TRUE (open().empty()); // not built on the worker
    // The notice is posted to the message thread and only appears once messages are pumped.
    pumpMessages();
    EXPECT_EQ (top().title, "Could not load preset");
    EXPECT_EQ (top().message, "Presets must be loaded from the plugin window.");
}

TEST_F (Dialogs, ClosingTheMenuClosesItsDialogsAndRunsNoneOfTheirActions)
{
    PRESETMENU_NEEDS_DISPLAY();

    ASSERT_TRUE (menu.saveAs ("Survivor", false).ok());
    // A second menu on the same folder, held by a unique_ptr so the test can destroy it while its
    // dialogs are open.
    auto closing = std::make_unique<UserPresetMenu> (adapterOnFolder());
    closing->owner = &owner;
    int changed = 0;
    closing->onChanged = [&] { ++changed; };

    // refreshEntries fills entries, so entries.at(0) is "Survivor", the only preset.
    closing->refreshEntries();
    closing->confirmDelete (closing->entries.at (0));
    closing->promptRename (closing->entries.at (0));
    closing->promptSave();
    closing->showNotice ("Notice", "Just so you know.");

    // The safe pointers are copied so they can be checked after the menu is destroyed. They follow
    // the order of the calls above: delete, rename, save, notice.
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> windows (closing->windows);
    ASSERT_EQ (windows.size(), 4u);
    windows[1]->getTextEditor (menuTexts::nameField)->setText ("Renamed");
    windows[2]->getTextEditor (menuTexts::nameField)->setText ("Saved");

    // Answers already on their way when the window closes must not act either.
    windows[0]->triggerButtonClick ("Delete");
    windows[1]->triggerButtonClick ("Rename");
    windows[2]->triggerButtonClick ("Save");
    // The menu is destroyed while the three clicks' results are still queued.
    closing.reset();

    for (auto& window : windows)
        EXPECT_EQ (window.getComponent(), nullptr);

    // Pumping gives any queued answer its chance to run. None may call onChanged or change the
    // folder.
    pumpMessages (100);
    EXPECT_EQ (changed, 0);
    EXPECT_EQ (presets_test::namesIn (folder.path), (std::vector<std::string>{"Survivor.cnpreset"}));
    // No modal component may be left behind, neither a dialog nor a stale modal state.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

//==============================================================================
TEST_F (Dialogs, TheBoxOpensItsPopUpAndSurvivesBeingDeletedWhileItIsOpen)
{
    PRESETMENU_NEEDS_DISPLAY();

    ASSERT_TRUE (menu.saveAs ("Listed", false).ok());
    // The owner is put on the desktop so the box has a window to open its pop-up from.
    owner.addToDesktop (0);
    owner.setVisible (true);

    auto box = std::make_unique<corvan::presets::PresetComboBox>();
    box->addItem ("Default", 1);
    box->setSelectedId (1, juce::dontSendNotification);
    box->menu = &menu;
    box->setBounds (378, 8, 190, 28);
    owner.addAndMakeVisible (*box);
    // entries is cleared so the check after showPopup shows that opening the pop-up reloads the
    // list.
    menu.entries.clear();

    const auto modal = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };

    // As after a click on it: the box has the keyboard focus (a menu closes when the
    // application loses the focus).
    box->grabKeyboardFocus();
    pumpMessages();
    box->showPopup();
    pumpMessages();
    // A count of exactly one modal component is the open pop-up.
    EXPECT_EQ (modal(), 1);
    EXPECT_EQ (presets_test::namesOf (menu.entries), (std::vector<std::string>{"Listed"}));

    // dismissAllActiveMenus returns true because a menu was open. Dismissing chooses nothing, so
    // the selection stays 1 and the box keeps the focus.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()); // dismissed: nothing chosen
    pumpMessages();
    EXPECT_EQ (modal(), 0);
    EXPECT_EQ (box->getSelectedId(), 1);
    EXPECT_TRUE (box->hasKeyboardFocus (false));

    box->showPopup();
    pumpMessages();
    ASSERT_EQ (modal(), 1);
    // Deleting the box while its pop-up is open must also remove the pop-up.
    box.reset();
    pumpMessages();
    EXPECT_EQ (modal(), 0);
}

TEST_F (Dialogs, TheBoxShowsASavedPresetsNameAndLetsGoOfADeletedOne)
{
    PRESETMENU_NEEDS_DISPLAY();

    corvan::presets::PresetComboBox box;
    box.addItem ("Default", 1);
    box.addItem ("Mix Bus Glue", 2);
    box.setSelectedId (2, juce::dontSendNotification);
    box.menu = &menu;
    int asked = 0;
    // The comma expression counts each call and then returns true, so every user action is
    // allowed.
    box.beforeAction = [&] { return ++asked, true; };

    box.buildPopupMenu();
    // baseId is not set here, so the Save item's ID is kDefaultUserBaseId plus userItem::save.
    // Passing that ID to popupMenuFinished acts as choosing Save.
    box.popupMenuFinished (corvan::presets::kDefaultUserBaseId + corvan::presets::userItem::save);
    EXPECT_EQ (asked, 1);
    type ("Glued Harder");
    click ("Save");

    // One tick only: the saved preset, not also the program the settings started from.
    EXPECT_EQ (box.getText(), "Glued Harder");
    // Selected ID 0 means no factory program is selected while the box shows the saved name.
    EXPECT_EQ (box.getSelectedId(), 0);
    int ticked = 0;

    const auto popup = box.buildPopupMenu();

    // Passing true makes the iterator enter submenus, so ticks in the rename and delete lists are
    // counted as well.
    for (juce::PopupMenu::MenuItemIterator it (popup, true); it.next();)
        ticked += it.getItem().isTicked ? 1 : 0;

    EXPECT_EQ (ticked, 1);

    // userItem::remove is chosen directly and asks before deleting. After confirmation the current
    // preset is gone, the box's text is empty and beforeAction has been asked a second time.
    box.popupMenuFinished (corvan::presets::kDefaultUserBaseId + corvan::presets::userItem::remove);
    click ("Delete");
    EXPECT_TRUE (menu.currentName.isEmpty());
    EXPECT_EQ (box.getText(), "");
    EXPECT_EQ (asked, 2);
}
