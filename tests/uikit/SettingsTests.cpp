// The shared UI settings file, in a temporary home folder per test.

#include "UiTestSupport.h"

#include "loomkit/ui/Settings.h"

using loomkit::ui::Settings;
namespace keys = loomkit::ui::settingsKeys;

namespace
{
struct SettingsFileTest : ::testing::Test
{
    uikit_test::ScopedTemporaryHome home;
};
} // namespace

TEST_F (SettingsFileTest, LivesInTheMakersFolderOfTheUsersHome)
{
    EXPECT_EQ (loomkit::ui::detail::SharedSettingsFile::storageOptions().getDefaultFile(),
               home.settingsFile());
}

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
        EXPECT_EQ (first.getUserSettings(), second.getUserSettings());
        first.setValue (keys::checkForUpdates, false);
        EXPECT_FALSE (second.getBool (keys::checkForUpdates));
    }

    // Every holder is gone: the next one reads the file from disk.
    home.settingsFile().replaceWithText (
        home.settingsFile().loadFileAsString().replace ("val=\"0\"", "val=\"1\""));
    Settings later;
    EXPECT_TRUE (later.getBool (keys::checkForUpdates));
}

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
        Settings settings;
        EXPECT_EQ (settings.getBool (keys::showTooltips), c.expected) << '"' << c.stored << '"';
    }
}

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
    // A plain file where the maker's folder should be: nothing can be created there.
    home.folder.getChildFile ("Corvan Audio").replaceWithText ("in the way");

    Settings settings;
    EXPECT_TRUE (settings.getBool (keys::showTooltips));
    EXPECT_FALSE (settings.setValue (keys::showTooltips, false));
    EXPECT_FALSE (home.settingsFile().exists());
}
