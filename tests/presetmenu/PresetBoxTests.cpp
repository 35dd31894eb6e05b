// The presets box: the factory programs, then the user section with its fixed item IDs, and
// what choosing an item does. The pop-up's contents are built without showing them.

#include "PresetMenuTestSupport.h"

using namespace presetmenu_test;

namespace
{
// User items start at kBase: +0 is the placeholder, +1 Save, +2 the folder, +100 the presets, +500
// Rename and +900 Delete.
constexpr int kBase = 10000;

/** One line per item: "1 Default", "x 1 Default" when ticked, "- ..." when disabled, "---" for
    a separator, "# text" for a header, "> text" for a submenu followed by its items indented. */
void describe (const juce::PopupMenu& menu, std::vector<std::string>& lines, const std::string& indent = {})
{
    // The iterator does not enter submenus itself; the recursive call below does, adding two
    // spaces of indent at each level.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        std::string line = indent;

        // Separators and headers are checked first. A submenu line shows neither an ID nor a tick.
        if (item.isSeparator)
            line += "---";
        else if (item.isSectionHeader)
            line += "# " + item.text.toStdString();
        else if (item.subMenu != nullptr)
            line += std::string (item.isEnabled ? "" : "- ") + "> " + item.text.toStdString();
        else
            line += std::string (item.isEnabled ? "" : "- ") + (item.isTicked ? "x " : "") +
                    std::to_string (item.itemID) + " " + item.text.toStdString();

        lines.push_back (line);

        if (item.subMenu != nullptr)
            describe (*item.subMenu, lines, indent + "  ");
    }
}

std::vector<std::string> describe (const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    describe (menu, lines);
    return lines;
}

/** The factory part as the Bus window fills it: every program, ID = index + 1. */
std::vector<std::string> factoryLines (int selectedId)
{
    std::vector<std::string> lines;

    // Program i gets ID i + 1, matching the fixture's addItem calls. The tick goes to the program
    // equal to selectedId.
    for (int i = 0; i < tarn::presets::kNumPrograms; ++i)
        lines.push_back ((i + 1 == selectedId ? "x " : "") + std::to_string (i + 1) + " " +
                         tarn::presets::kPresets[i].name);

    return lines;
}

// a is taken by value, so the caller's vector is left unchanged.
std::vector<std::string> joined (std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

class PresetBox : public MenuTest
{
protected:
    PresetBox()
    {
        for (int i = 0; i < tarn::presets::kNumPrograms; ++i)
            box.addItem (tarn::presets::kPresets[i].name, i + 1);

        box.setSelectedId (1, juce::dontSendNotification);
        box.menu = &menu;
        box.baseId = kBase;
        // Each onChange records the selected ID. This shows that user items never change the
        // selection and that a factory choice arrives asynchronously.
        box.onChange = [this] { changes.push_back (box.getSelectedId()); };
    }

    corvan::presets::PresetComboBox box;
    std::vector<int> changes;
};
} // namespace

TEST_F (PresetBox, WithoutUserPresetsTheUserSectionOffersSavingAndTheFolder)
{
    // With no presets, the placeholder at kBase and both submenus are disabled; Save and the
    // folder stay enabled.
    EXPECT_EQ (describe (box.buildPopupMenu()), joined (factoryLines (1), {
                                                                              "---",
                                                                              "# User",
                                                                              "- 10000 No saved presets yet",
                                                                              "---",
                                                                              "10001 Save preset...",
                                                                              "- > Rename preset",
                                                                              "- > Delete preset",
                                                                              "10002 Show preset folder",
                                                                          }));
}

TEST_F (PresetBox, UserPresetsAreListedSortedWithTheirRenameAndDeleteItems)
{
    // The presets are saved out of order; the list below shows them sorted by name.
    for (auto* name : {"warm tape", "Air Lift", "Bass Glue"})
        ASSERT_TRUE (menu.saveAs (name, false).ok());

    box.setSelectedId (4, juce::dontSendNotification);
    menu.currentName = "Bass Glue";

    // Two ticks appear here, program 4 and "Bass Glue", because the selected ID was set by hand
    // rather than left at 0 by a load.
    EXPECT_EQ (describe (box.buildPopupMenu()), joined (factoryLines (4), {
                                                                              "---",
                                                                              "# User",
                                                                              "10100 Air Lift",
                                                                              "x 10101 Bass Glue",
                                                                              "10102 warm tape",
                                                                              "---",
                                                                              "10001 Save preset...",
                                                                              "> Rename preset",
                                                                              "  10500 Air Lift",
                                                                              "  10501 Bass Glue",
                                                                              "  10502 warm tape",
                                                                              "> Delete preset",
                                                                              "  10900 Air Lift",
                                                                              "  10901 Bass Glue",
                                                                              "  10902 warm tape",
                                                                              "10002 Show preset folder",
                                                                          }));
    EXPECT_EQ (presets_test::namesOf (menu.entries),
               (std::vector<std::string>{"Air Lift", "Bass Glue", "warm tape"}));
}

TEST_F (PresetBox, OffersTheFirstFourHundredPresetsInEverySection)
{
    for (int i = 0; i < 401; ++i)
    {
        const auto name = juce::String::formatted ("Preset %03d", i).toStdString();
        writePreset (name + ".cnpreset", name, {{"allsat", 0.5f}});
    }

    const auto lines = describe (box.buildPopupMenu());
    // All 401 presets are read, but each section gets items only for the first 400. For example,
    // the list runs from 10100 to 10499, which stops just short of Rename's start at 10500.
    EXPECT_EQ (menu.entries.size(), 401u);

    for (const auto& [offset, indent] : {std::pair (100, ""), std::pair (500, "  "), std::pair (900, "  ")})
    {
        const auto last = std::string (indent) + std::to_string (kBase + offset + 399) + " Preset 399";
        const auto beyond = std::string (indent) + std::to_string (kBase + offset + 400) + " Preset 400";
        EXPECT_NE (std::find (lines.begin(), lines.end(), last), lines.end()) << last;
        EXPECT_EQ (std::find (lines.begin(), lines.end(), beyond), lines.end()) << beyond;
    }
}

TEST_F (PresetBox, WithoutAMenuItIsAPlainComboBox)
{
    // With no menu, only the factory programs are built.
    box.menu = nullptr;
    EXPECT_EQ (describe (box.buildPopupMenu()), factoryLines (1));
}

//==============================================================================
TEST_F (PresetBox, ChoosingAUserPresetLoadsItAndShowsItsName)
{
    set ("push", 33.0f);
    ASSERT_TRUE (menu.saveAs ("Pumping", false).ok());
    menu.currentName.clear();
    set ("push", 80.0f);

    box.buildPopupMenu();
    // kBase + 100 is the first listed user preset, "Pumping".
    box.popupMenuFinished (kBase + 100);

    EXPECT_FLOAT_EQ (get ("push"), 33.0f);
    EXPECT_EQ (menu.currentName, "Pumping");
    EXPECT_EQ (box.getText(), "Pumping");
    // The box shows the loaded name with no factory program selected.
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_THAT (describe (box.buildPopupMenu()), ::testing::Contains ("x 10100 Pumping"));

    pumpMessages();
    EXPECT_TRUE (changes.empty()); // the host's program is not touched
}

TEST_F (PresetBox, ChoosingAFactoryProgramClearsTheUserPresetAndSelectsItAsynchronously)
{
    ASSERT_TRUE (menu.saveAs ("Mine", false).ok());
    box.buildPopupMenu();
    box.popupMenuFinished (kBase + 100);
    ASSERT_EQ (box.getText(), "Mine");

    // A plain ID is a factory program. currentName and the selection change at once, but onChange
    // only fires after the message loop runs.
    box.popupMenuFinished (3);
    EXPECT_TRUE (menu.currentName.isEmpty());
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_TRUE (changes.empty());

    pumpMessages();
    EXPECT_EQ (changes, (std::vector<int>{3}));

    const auto lines = describe (box.buildPopupMenu());
    EXPECT_THAT (lines, ::testing::Contains ("10100 Mine"));
    EXPECT_THAT (lines, ::testing::Contains ("x 3 " + std::string (tarn::presets::kPresets[2].name)));
}

TEST_F (PresetBox, ARefusingOrVanishingWindowCancelsUserActions)
{
    set ("width", 10.0f);
    ASSERT_TRUE (menu.saveAs ("Narrow", false).ok());
    set ("width", 90.0f);
    box.buildPopupMenu();

    int asked = 0;
    // When beforeAction returns false the load is abandoned, so width stays 90.
    box.beforeAction = [&] { return ++asked, false; };
    box.popupMenuFinished (kBase + 100);
    EXPECT_EQ (asked, 1);
    EXPECT_FLOAT_EQ (get ("width"), 90.0f);

    // The window answers yes but goes away while answering (the box with it).
    auto doomed = std::make_unique<corvan::presets::PresetComboBox>();
    doomed->menu = &menu;
    doomed->baseId = kBase;
    // The callback destroys the box that is calling it and then returns true; popupMenuFinished
    // must not use the box or load anything afterwards.
    doomed->beforeAction = [&] { return doomed.reset(), true; };
    doomed->popupMenuFinished (kBase + 100);
    EXPECT_EQ (doomed, nullptr);
    EXPECT_FLOAT_EQ (get ("width"), 90.0f);

    // Factory programs do not ask.
    box.popupMenuFinished (2);
    EXPECT_EQ (asked, 1);
}

TEST_F (PresetBox, ItemsPastTheListAndUnknownOffsetsDoNothing)
{
    ASSERT_TRUE (menu.saveAs ("Only", false).ok());
    box.buildPopupMenu();
    menu.currentName.clear();
    const auto before = snapshot();

    // With one preset listed, these offsets are the placeholder, an unused slot, and the IDs on
    // either side of each one-entry block.
    for (auto offset : {0, 3, 99, 101, 499, 501, 899, 901, 1299})
        box.popupMenuFinished (kBase + offset);

    box.popupMenuFinished (0); // dismissed
    EXPECT_EQ (snapshot(), before);
    EXPECT_TRUE (menu.currentName.isEmpty());
    // None of these choices changes the selected program.
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (presets_test::namesIn (folder.path), (std::vector<std::string>{"Only.cnpreset"}));

    pumpMessages();
    EXPECT_TRUE (changes.empty());
}

TEST_F (PresetBox, TheTickFollowsARenameAndGoesWithADelete)
{
    ASSERT_TRUE (menu.saveAs ("Other", false).ok());
    ASSERT_TRUE (menu.saveAs ("Before", false).ok());
    box.buildPopupMenu();
    // "Before" sorts ahead of "Other", so it is the first entry at kBase + 100.
    box.popupMenuFinished (kBase + 100); // "Before", listed first
    ASSERT_EQ (menu.currentName, "Before");

    // renameTo keeps the tick on the renamed preset.
    ASSERT_TRUE (menu.renameTo (entryNamed ("Before"), "After").ok());
    EXPECT_THAT (describe (box.buildPopupMenu()), ::testing::Contains ("x 10100 After"));

    ASSERT_TRUE (menu.removeEntry (entryNamed ("After")).ok());
    const auto lines = describe (box.buildPopupMenu());
    EXPECT_THAT (lines, ::testing::Contains ("10100 Other"));
    // After the delete, no user preset ID starting with 101 is ticked.
    EXPECT_THAT (lines, ::testing::Not (::testing::Contains (::testing::StartsWith ("x 101"))));
}

TEST_F (PresetBox, ADisabledBoxOpensNothing)
{
    juce::Component parent;
    parent.addAndMakeVisible (box);
    // A disabled parent disables the box. showPopup then opens nothing and does not even reload
    // entries.
    parent.setEnabled (false);

    box.showPopup(); // without a display this would fail if it tried to open a window
    EXPECT_FALSE (box.isPopupActive());
    EXPECT_TRUE (menu.entries.empty());
}
