// The shared UI settings file, in a temporary home folder per test.

#include "UiTestSupport.h"

#include "loomkit/ui/Settings.h"

#include <optional>
#include <utility>

using loomkit::ui::Settings;
namespace keys = loomkit::ui::settingsKeys;

namespace
{
// Each test gets a fresh temporary folder set as both HOME and XDG_CONFIG_HOME, so neither
// settings file exists at the start and nothing is written to the real home; the folder is deleted
// when the test ends.
struct SettingsFileTest : ::testing::Test
{
    uikit_test::ScopedTemporaryHome home;
};

/** Writes a settings file as JUCE's properties XML, one value element per key. */
void writeSettings (const juce::File& file, std::initializer_list<std::pair<const char*, const char*>> values)
{
    // The root tag and the name and val attributes are the same ones the tests parse back from
    // files written by Settings, so a file made here reads like one the kit wrote itself.
    juce::XmlElement root ("PROPERTIES");
    for (const auto& [name, value] : values)
    {
        auto* element = root.createNewChildElement ("VALUE");
        element->setAttribute ("name", name);
        element->setAttribute ("val", value);
    }
    // The parent folder is made first because a fresh temporary home has no maker's folder yet; a
    // failed ASSERT here leaves only this helper, so the calling test goes on running after the
    // failure is recorded.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (root.writeTo (file));
}

/** Every file and folder under a folder, as paths relative to it. */
juce::StringArray everythingUnder (const juce::File& folder)
{
    // Walks the folder recursively and lists files and folders alike, so even an empty folder left
    // behind shows up.
    juce::StringArray paths;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getRelativePathFrom (folder));
    // A case-sensitive sort gives a fixed order, so the result can be compared with a literal
    // StringArray.
    paths.sort (false);
    return paths;
}
} // namespace

// The new place is under the configuration folder that the fixture points XDG_CONFIG_HOME at; the
// earlier place is the same maker's folder directly in HOME.
TEST_F (SettingsFileTest, LivesInTheMakersFolderOfTheUsersConfigFolder)
{
    EXPECT_EQ (loomkit::ui::detail::SharedSettingsFile::storageOptions().getDefaultFile(),
               home.settingsFile());
    EXPECT_EQ (loomkit::ui::detail::SharedSettingsFile::previousFile(), home.previousSettingsFile());
}

// Only an absolute XDG_CONFIG_HOME is followed; unset, empty, relative and tilde values all fall
// back to HOME/.config. The tilde case counts as relative because nothing expands it.
TEST_F (SettingsFileTest, AConfigHomeThatIsMissingEmptyOrRelativeMeansDotConfig)
{
    const auto dotConfig = home.folder.getChildFile (".config/Corvan Audio/CorvanUI.settings");
    const auto elsewhere = home.folder.getChildFile ("elsewhere");

    struct Case
    {
        std::optional<std::string> configHome;
        juce::File expected;
    };
    for (const auto& c : {Case{std::nullopt, dotConfig}, Case{"", dotConfig},
                          Case{"relative/config", dotConfig}, Case{"~/custom", dotConfig},
                          Case{elsewhere.getFullPathName().toStdString(),
                               elsewhere.getChildFile ("Corvan Audio/CorvanUI.settings")}})
    {
        // Scoped to one pass, so each case's value is undone before the next case and the
        // fixture's own setting is back in place after the loop.
        uikit_test::ScopedEnv configHome ("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ (loomkit::ui::detail::SharedSettingsFile::storageOptions().getDefaultFile(), c.expected)
            << "XDG_CONFIG_HOME=" << c.configHome.value_or ("(unset)");
    }
}

// On a fresh machine, reads return the built-in defaults or the given fallback, and reading alone
// creates nothing; the first setValue reports success and writes the file straight away, storing
// false as the text 0.
TEST_F (SettingsFileTest, AFreshMachineReadsDefaultsAndAToggleCreatesTheFileAtOnce)
{
    Settings settings;
    EXPECT_TRUE (settings.getBool (keys::showTooltips));
    EXPECT_TRUE (settings.getBool (keys::checkForUpdates));
    EXPECT_EQ (settings.getString ("updates.Trn1.checkedAt", "0"), "0");
    EXPECT_FALSE (home.settingsFile().exists());

    EXPECT_TRUE (settings.setValue (keys::showTooltips, false));
    ASSERT_TRUE (home.settingsFile().existsAsFile());

    const auto xml = juce::parseXML (home.settingsFile());
    ASSERT_NE (xml, nullptr);
    auto* value = xml->getChildByAttribute ("name", keys::showTooltips);
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), "0");
}

TEST_F (SettingsFileTest, EveryHolderSharesOneObjectAndALaterOneReadsTheFileAgain)
{
    {
        Settings first, second;
        // Two live holders report the same user-settings object, so a change made through one is
        // seen by the other without going through the disk.
        EXPECT_EQ (first.getUserSettings(), second.getUserSettings());
        first.setValue (keys::checkForUpdates, false);
        EXPECT_FALSE (second.getBool (keys::checkForUpdates));
    }

    // Every holder is gone: the next one reads the file from disk.
    home.settingsFile().replaceWithText (
        home.settingsFile().loadFileAsString().replace ("val=\"0\"", "val=\"1\""));
    // Seeing true here shows the shared object was rebuilt from the edited text; a surviving
    // object would still hold false.
    Settings later;
    EXPECT_TRUE (later.getBool (keys::checkForUpdates));
}

// Stored text is read by its integer value: 2 and -1 are true, while yes and the empty string give
// 0 and so are false.
TEST_F (SettingsFileTest, StoredTextIsTrueWhenItsIntegerValueIsNotZero)
{
    struct Case
    {
        const char* stored;
        bool expected;
    };
    for (auto c : {Case{"1", true}, Case{"0", false}, Case{"2", true}, Case{"-1", true}, Case{"yes", false},
                   Case{"", false}})
    {
        home.settingsFile().getParentDirectory().createDirectory();
        home.settingsFile().replaceWithText (
            juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE "
                          "name=\"showTooltips\" val=\"") +
            c.stored + "\"/>\n</PROPERTIES>\n");
        // Each pass makes a new holder after the last one was destroyed at the end of its pass, so
        // each reads the file just written.
        Settings settings;
        EXPECT_EQ (settings.getBool (keys::showTooltips), c.expected) << '"' << c.stored << '"';
    }
}

// A truncated file reads as no file: defaults come back, and the first write replaces it with XML
// that parses.
TEST_F (SettingsFileTest, AnUnparsableFileReadsAsDefaultsAndTheNextWriteReplacesIt)
{
    home.settingsFile().getParentDirectory().createDirectory();
    home.settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"showTooltips\" val=\"0\"");

    Settings settings;
    EXPECT_TRUE (settings.getBool (keys::showTooltips));
    EXPECT_TRUE (settings.setValue (keys::checkForUpdates, false));
    EXPECT_NE (juce::parseXML (home.settingsFile()), nullptr);
}

TEST_F (SettingsFileTest, AHomeThatCannotHoldTheFileReadsDefaultsAndDropsWrites)
{
    // A plain file where the configuration folder should be: nothing can be
    // created there (not even by root, for whom permissions would not count).
    home.folder.getChildFile (".config").replaceWithText ("in the way");

    {
        Settings settings;
        EXPECT_TRUE (settings.getBool (keys::showTooltips));
        // setValue returns false when the file cannot be written; reads still give the defaults.
        EXPECT_FALSE (settings.setValue (keys::showTooltips, false));
    }
    // Nothing was created anywhere under the home: only the blocking file remains, and its text is
    // unchanged.
    EXPECT_EQ (everythingUnder (home.folder), juce::StringArray (".config"));
    EXPECT_EQ (home.folder.getChildFile (".config").loadFileAsString(), "in the way");
}

//==============================================================================
TEST_F (SettingsFileTest, ValuesFromTheEarlierPlaceAreCarriedOverOnceAndTheEarlierFileIsKept)
{
    // Only the earlier place is seeded, so the first holder has no new file to read and carries
    // these four values over.
    writeSettings (home.previousSettingsFile(), {{keys::showTooltips, "0"},
                                                 {keys::checkForUpdates, "0"},
                                                 {"updates.Trn1.latest", "1.4.0"},
                                                 {"updates.Trn1.checkedAt", "1700000000000"}});
    const auto earlierText = home.previousSettingsFile().loadFileAsString();

    {
        Settings settings;
        EXPECT_FALSE (settings.getBool (keys::showTooltips));
        EXPECT_FALSE (settings.getBool (keys::checkForUpdates));
        EXPECT_EQ (settings.getString ("updates.Trn1.latest"), "1.4.0");
        EXPECT_EQ (settings.getString ("updates.Trn1.checkedAt", "0"), "1700000000000");
    }

    // The values now live in the new file; the earlier one is untouched.
    ASSERT_TRUE (home.settingsFile().existsAsFile());
    const auto carried = juce::parseXML (home.settingsFile());
    ASSERT_NE (carried, nullptr);
    ASSERT_NE (carried->getChildByAttribute ("name", "updates.Trn1.latest"), nullptr);
    EXPECT_EQ (carried->getChildByAttribute ("name", "updates.Trn1.latest")->getStringAttribute ("val"),
               "1.4.0");
    // The earlier file is read but not rewritten or removed.
    EXPECT_EQ (home.previousSettingsFile().loadFileAsString(), earlierText);

    // Read once: later changes to the earlier file no longer count.
    writeSettings (home.previousSettingsFile(), {{keys::showTooltips, "1"}});
    Settings later;
    // The new file exists now, so the earlier file's new value is ignored and the carried 0 still
    // holds.
    EXPECT_FALSE (later.getBool (keys::showTooltips));
    EXPECT_EQ (later.getString ("updates.Trn1.latest"), "1.4.0");
}

// When both files exist, only the new one is read and nothing is merged: showTooltips, set only in
// the earlier file, reads as its default true, and checkForUpdates comes from the new file.
TEST_F (SettingsFileTest, AnExistingFileWinsOverTheEarlierPlace)
{
    writeSettings (home.settingsFile(), {{keys::checkForUpdates, "0"}});
    writeSettings (home.previousSettingsFile(), {{keys::showTooltips, "0"}, {keys::checkForUpdates, "1"}});

    Settings settings;
    EXPECT_TRUE (settings.getBool (keys::showTooltips));
    EXPECT_FALSE (settings.getBool (keys::checkForUpdates));
}

// Values are still carried over in memory when the new place cannot be made: the earlier value is
// served, defaults fill the rest, and writes fail.
TEST_F (SettingsFileTest, AnUnwritableConfigFolderStillServesTheEarlierValuesAndWritesNothing)
{
    writeSettings (home.previousSettingsFile(), {{keys::showTooltips, "0"}});
    const auto earlierText = home.previousSettingsFile().loadFileAsString();
    home.folder.getChildFile (".config").replaceWithText ("in the way");

    {
        Settings settings;
        EXPECT_FALSE (settings.getBool (keys::showTooltips));
        EXPECT_TRUE (settings.getBool (keys::checkForUpdates));
        EXPECT_FALSE (settings.setValue (keys::checkForUpdates, false));
    }

    // Only the blocking file and the earlier folder and file exist, so no new file or folder was
    // made.
    EXPECT_EQ (everythingUnder (home.folder),
               juce::StringArray (".config", "Corvan Audio", "Corvan Audio/CorvanUI.settings"));
    EXPECT_EQ (home.previousSettingsFile().loadFileAsString(), earlierText);
}
