// The preset store: listing, saving, renaming, deleting, and which paths it owns.

#include "PresetTestSupport.h"

#include "corvan/presets/Presets.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

using namespace corvan::presets;
using presets_test::makePreset;
using presets_test::namesOf;
using presets_test::readFile;
using presets_test::writeFile;

namespace
{
// Serializes a two-parameter preset straight into text and ignores serialize's result. Tests use
// it to write files by hand and to compare them with what the store writes.
std::string presetText (const std::string& name, const std::string& product = "Trn1", float allsat = 0.5f)
{
    std::string text;
    serialize (makePreset (name, allsat, product), text);
    return text;
}

/** Two preset folders, as a sandboxed host sees them. */
class StoreTest : public ::testing::Test
{
protected:
    // Members are initialized in declaration order. root comes first because first, second and
    // store are all built from root.path.
    StoreTest()
    {
        std::filesystem::create_directories (first);
        std::filesystem::create_directories (second);
    }

    presets_test::TempFolder root;
    const std::filesystem::path first = root.path / "first";
    const std::filesystem::path second = root.path / "second";
    // The store reads first before second, and saves into first when it can.
    const Store store{"Trn1", {first.native(), second.native()}};
};
} // namespace

//==============================================================================
TEST_F (StoreTest, ListsThisProductsPresetsSortedWithoutLookAlikes)
{
    // The entries below show three rules. The extension matches in any letter case. Listed names
    // come from inside the files. A name found again, in any letter case, is dropped in favour of
    // the earlier folder, which is why neither second's "Warm" nor its "ALPHA" appears.
    writeFile (first / "beta.cnpreset", presetText ("beta"));
    writeFile (first / "Alpha.CNPRESET", presetText ("Alpha"));
    writeFile (first / "WARM.cnpreset", presetText ("Warm"));
    writeFile (second / "Warm.cnpreset", presetText ("Warm"));
    writeFile (second / "alpha.cnpreset", presetText ("ALPHA"));
    writeFile (second / "_x.cnpreset", presetText ("_x"));
    writeFile (second / "Zed.cnpreset", presetText ("Zed"));
    writeFile (second / "\xc3\xa4.cnpreset", presetText ("\xc3\xa4"));

    // Not listed: another product, a broken header, a wrong extension, a bare extension, a
    // folder, a broken link, a FIFO (which must not block the listing).
    writeFile (first / "Other.cnpreset", presetText ("Other", "Xyz1"));
    // The name line has two spaces, which the loader rejects as an untrimmed name, so the header
    // check alone drops this file.
    writeFile (first / "Broken.cnpreset", "CORVAN-PRESET 1\nproduct Trn1\nname  Broken\n");
    writeFile (first / "Backup.cnpreset.bak", presetText ("Backup"));
    writeFile (first / ".cnpreset", presetText ("Bare"));
    std::filesystem::create_directory (first / "Folder.cnpreset");
    std::filesystem::create_symlink (first / "nowhere", first / "Dangling.cnpreset");
    // Opening a FIFO for reading can wait until a writer appears. Listing it in any way that opens
    // and reads it would hang the test.
    ASSERT_EQ (::mkfifo ((first / "Pipe.cnpreset").c_str(), 0644), 0);

    // Listed: a link to a preset, and a preset whose body is damaged (the list reads headers only).
    writeFile (root.path / "elsewhere", presetText ("Linked"));
    std::filesystem::create_symlink (root.path / "elsewhere", first / "Linked.cnpreset");
    // The first 60 bytes hold the 16-byte magic line, the 13-byte product line and the 13-byte
    // name line, 42 bytes in all. The rest of the parameters and the checksum are cut off.
    writeFile (first / "Damaged.cnpreset", presetText ("Damaged").substr (0, 60));

    const auto entries = store.list();

    // The expected order ignores letter case, puts "_x" before the letters, and puts the two-byte
    // UTF-8 name last.
    EXPECT_EQ (namesOf (entries), (std::vector<std::string>{"_x", "Alpha", "beta", "Damaged", "Linked",
                                                            "Warm", "Zed", "\xc3\xa4"}));

    const auto warm =
        std::find_if (entries.begin(), entries.end(), [] (const Entry& e) { return e.name == "Warm"; });
    ASSERT_NE (warm, entries.end());
    // The entry's path is the real file name, with the file's own upper-case spelling, not one
    // built from the preset's name.
    EXPECT_EQ (warm->path, (first / "WARM.cnpreset").native()) << "the earlier folder wins";
}

TEST_F (StoreTest, SkipsFoldersThatCannotBeRead)
{
    writeFile (second / "Warm.cnpreset", presetText ("Warm"));
    // A folder that does not exist, an empty path and a relative path are each passed over, and
    // listing goes on with the next folder.
    const Store withMissing{"Trn1", {(root.path / "missing").native(), "", "relative", second.native()}};

    EXPECT_EQ (namesOf (withMissing.list()), std::vector<std::string>{"Warm"});
    EXPECT_TRUE ((Store{"Trn1", {}}).list().empty());
}

TEST_F (StoreTest, ListsAtMostAThousandPresets)
{
    // 1001 presets in the first folder exceed kMaxListedPresets. The list fills up from this
    // folder alone.
    for (int i = 0; i < 1001; ++i)
        writeFile (first / ("P" + std::to_string (i) + ".cnpreset"), presetText ("P" + std::to_string (i)));

    writeFile (second / "Late.cnpreset", presetText ("Late"));

    const auto entries = store.list();
    EXPECT_EQ (entries.size(), kMaxListedPresets);

    for (const auto& entry : entries)
        EXPECT_NE (entry.name, "Late") << "no folder is read once the list is full";
}

// 1200 junk files and 900 presets give 2100 entries, which is more than kMaxEntriesPerFolder
// allows to be examined.
TEST_F (StoreTest, ExaminesAtMostTwoThousandEntriesPerFolder)
{
    for (int i = 0; i < 1200; ++i)
        writeFile (first / ("junk" + std::to_string (i) + ".txt"), "");

    for (int i = 0; i < 900; ++i)
        writeFile (first / ("p" + std::to_string (i) + ".cnpreset"), presetText ("p" + std::to_string (i)));

    // Which entries come first is up to the file system: count the presets among its first 2000.
    std::size_t expected = 0, seen = 0;
    // Counting relies on readdir returning entries in the same order the store meets them.
    DIR* dir = ::opendir (first.c_str());
    ASSERT_NE (dir, nullptr);

    while (const auto* entry = ::readdir (dir))
    {
        const std::string name = entry->d_name;

        if (name == "." || name == "..")
            continue;

        // The pre-increment counts each real entry from 1. The first entry past the limit ends the
        // count, so exactly kMaxEntriesPerFolder entries are weighed.
        if (++seen > kMaxEntriesPerFolder)
            break;

        // Every preset written here is valid and unique, so the file name alone decides whether
        // the store lists it.
        expected += detail::isPresetFileName (name) ? 1u : 0u;
    }

    ::closedir (dir);
    EXPECT_EQ (store.list().size(), expected);
    // Of 2100 entries, at most 100 lie past a 2000-entry cap, so at least 900 - 100 = 800 presets
    // must be seen.
    EXPECT_GE (expected, 800u) << "at most 100 of the 2100 entries go unexamined";
}

//==============================================================================
TEST_F (StoreTest, SavesIntoTheFirstFolderAndLoadsBack)
{
    // The padded name is trimmed before saving. It yields the file "Warm.cnpreset" and the name
    // "Warm" inside it.
    auto preset = makePreset ("  Warm  ");
    preset.extras = {{"note", "two\nlines"}};

    const auto result = store.save (preset, false);
    ASSERT_TRUE (result.ok()) << result.message;
    EXPECT_EQ (presets_test::namesIn (first), std::vector<std::string>{"Warm.cnpreset"});
    EXPECT_TRUE (presets_test::namesIn (second).empty());

    // The expected bytes are the serializer's output for the trimmed preset. This shows that save
    // writes exactly that text and nothing more.
    preset.name = "Warm";
    std::string expected;
    ASSERT_TRUE (serialize (preset, expected).ok());
    EXPECT_EQ (readFile (first / "Warm.cnpreset"), expected);

    Preset loaded;
    ASSERT_TRUE (store.load ((first / "Warm.cnpreset").native(), loaded).ok());
    // The round trip includes an extra whose text holds a line feed, so escaping and unescaping
    // must match.
    EXPECT_TRUE (loaded == preset);

    Entry found;
    // existingFor trims its query as save does. A name the store would reject, such as "...",
    // finds nothing.
    ASSERT_TRUE (store.existingFor (" Warm", found));
    EXPECT_EQ (found.name, "Warm");
    EXPECT_EQ (found.path, (first / "Warm.cnpreset").native());
    EXPECT_FALSE (store.existingFor ("Cold", found));
    EXPECT_FALSE (store.existingFor ("...", found));
}

TEST_F (StoreTest, ReportsAnExistingPresetUnlessOverwriting)
{
    // The name in the message is the one inside the file that is in the way.
    writeFile (second / "Warm.cnpreset", presetText ("Warm"));
    // Both folders hold a "Warm" file. The message quotes the name inside the first folder's file,
    // "warm", because save targets that folder.
    writeFile (first / "Warm.cnpreset", presetText ("warm"));
    const auto before = readFile (first / "Warm.cnpreset");

    auto result = store.save (makePreset ("Warm", 0.25f), false);
    EXPECT_EQ (result.code, 11);
    EXPECT_EQ (result.message, "A preset called \"warm\" already exists.");
    // A refused save leaves the existing bytes exactly as they were.
    EXPECT_EQ (readFile (first / "Warm.cnpreset"), before);

    result = store.save (makePreset ("Warm", 0.25f), true);
    ASSERT_TRUE (result.ok());
    // With overwrite set, the same file is replaced in place and no second file appears.
    EXPECT_EQ (readFile (first / "Warm.cnpreset"), presetText ("Warm", "Trn1", 0.25f));
    EXPECT_EQ (presets_test::namesIn (first), std::vector<std::string>{"Warm.cnpreset"});
}

TEST_F (StoreTest, NamesDifferingOnlyInLetterCaseShareOneFile)
{
    // As on the file systems of macOS: saving "warm" meets the existing "Warm" instead of
    // creating a second file that the list would hide.
    writeFile (first / "Warm.cnpreset", presetText ("Warm"));

    // "warm" maps onto the existing "Warm.cnpreset", and the message quotes that file's own name,
    // "Warm".
    auto result = store.save (makePreset ("warm"), false);
    EXPECT_EQ (result.code, 11);
    EXPECT_EQ (result.message, "A preset called \"Warm\" already exists.");

    // Overwriting keeps the old file name, but the list shows the new name, because listed names
    // come from file contents.
    ASSERT_TRUE (store.save (makePreset ("warm", 0.75f), true).ok());
    EXPECT_EQ (presets_test::namesIn (first), std::vector<std::string>{"Warm.cnpreset"});
    EXPECT_EQ (namesOf (store.list()), std::vector<std::string>{"warm"});
}

TEST_F (StoreTest, FallsBackToTheNextFolderThatCanBeWritten)
{
    // The first folder is a file, so nothing can be created in it.
    std::filesystem::remove (first);
    // A regular file now sits where the first folder was, so nothing can be created there and save
    // moves on to second.
    writeFile (first, "not a folder");

    ASSERT_TRUE (store.save (makePreset ("Warm"), false).ok());
    EXPECT_EQ (presets_test::namesIn (second), std::vector<std::string>{"Warm.cnpreset"});

    // The second folder lies under a regular file and cannot be created either. With no writable
    // folder left, save reports code 3. A store with no folders at all reports code 2 instead.
    const Store nowhere{"Trn1", {first.native(), (first / "sub").native()}};
    auto result = nowhere.save (makePreset ("Warm"), false);
    EXPECT_EQ (result.code, 3);
    EXPECT_EQ (result.message, "Could not write the preset. Check the presets folder and free space.");

    result = (Store{"Trn1", {}}).save (makePreset ("Warm"), false);
    EXPECT_EQ (result.code, 2);
    EXPECT_EQ (result.message, "Could not find a place to keep presets.");
}

TEST_F (StoreTest, SaveReportsNameAndFormatProblems)
{
    // A name of only spaces is empty once trimmed (code 1). A product code with a space is a
    // format error (code 8). The final check shows that neither case writes anything.
    auto result = store.save (makePreset ("   "), false);
    EXPECT_EQ (result.code, 1);
    EXPECT_EQ (result.message, "A preset needs a name.");

    result = store.save (makePreset ("Warm", 0.5f, "bad code"), false);
    EXPECT_EQ (result.code, 8);
    EXPECT_EQ (result.message, "Bad product code.");

    EXPECT_TRUE (presets_test::namesIn (first).empty());
}

TEST_F (StoreTest, CreatesItsFolderOnTheFirstSave)
{
    // None of these nested folders exist yet. save creates the whole chain, and the list finds the
    // preset there afterwards.
    const Store fresh{"Trn1", {(root.path / "new" / "Corvan Audio" / "Presets" / "Tarn Zivider").native()}};

    ASSERT_TRUE (fresh.save (makePreset ("Warm"), false).ok());
    EXPECT_EQ (namesOf (fresh.list()), std::vector<std::string>{"Warm"});
}

//==============================================================================
TEST_F (StoreTest, RenameMovesThePresetToItsNewFile)
{
    ASSERT_TRUE (store.save (makePreset ("Warm"), false).ok());
    const Entry warm{"Warm", (first / "Warm.cnpreset").native()};

    // The new name is trimmed. The old file is gone, and the new file holds the new name with the
    // parameters unchanged.
    ASSERT_TRUE (store.rename (warm, " Hot ").ok());
    EXPECT_EQ (presets_test::namesIn (first), std::vector<std::string>{"Hot.cnpreset"});

    Preset loaded;
    ASSERT_TRUE (store.load ((first / "Hot.cnpreset").native(), loaded).ok());
    EXPECT_EQ (loaded.name, "Hot");
    EXPECT_EQ (loaded.params, makePreset ("Hot").params);
}

TEST_F (StoreTest, RenameThatOnlyChangesLetterCaseKeepsOneFile)
{
    ASSERT_TRUE (store.save (makePreset ("Warm"), false).ok());

    // A rename that changes only letter case replaces the one file, whatever case the file system
    // keeps for its name.
    ASSERT_TRUE (store.rename ({"Warm", (first / "Warm.cnpreset").native()}, "warm").ok());
    EXPECT_EQ (presets_test::namesIn (first).size(), 1u);
    EXPECT_EQ (namesOf (store.list()), std::vector<std::string>{"warm"});
}

TEST_F (StoreTest, RenameNeverReplacesAnotherPreset)
{
    writeFile (first / "Warm.cnpreset", presetText ("Warm"));
    writeFile (second / "Hot.cnpreset", presetText ("Hot"));
    const Entry warm{"Warm", (first / "Warm.cnpreset").native()};

    // The clash is found in the second folder and without regard to case. The message quotes that
    // file's own name, "Hot".
    auto result = store.rename (warm, "hot");
    EXPECT_EQ (result.code, 11);
    EXPECT_EQ (result.message, "A preset called \"Hot\" already exists.");

    // On a case-sensitive system "warm" can be a different file from "Warm".
    writeFile (first / "warm.cnpreset", presetText ("Warm two"));
    // Here "warm.cnpreset" is a separate file from the entry being renamed, so the rename is
    // refused and the message quotes the name inside it.
    result = store.rename (warm, "warm");
    EXPECT_EQ (result.code, 11);
    EXPECT_EQ (result.message, "A preset called \"Warm two\" already exists.");

    // A tab in the new name is refused with code 1 before any file is touched.
    result = store.rename (warm, "Bad\tName");
    EXPECT_EQ (result.code, 1);
    EXPECT_EQ (result.message, "Preset names cannot contain control characters.");

    // None of the three refused renames changed, moved or removed a file.
    EXPECT_EQ (readFile (first / "Warm.cnpreset"), presetText ("Warm"));
    EXPECT_EQ (readFile (first / "warm.cnpreset"), presetText ("Warm two"));
    EXPECT_EQ (readFile (second / "Hot.cnpreset"), presetText ("Hot"));
}

TEST_F (StoreTest, RenameReportsAPresetThatCannotBeRead)
{
    // The file stops after its header. rename reads the preset first, fails with code 8, and
    // leaves the file where it is.
    writeFile (first / "Warm.cnpreset", "CORVAN-PRESET 1\nproduct Trn1\nname Warm\n");

    const auto result = store.rename ({"Warm", (first / "Warm.cnpreset").native()}, "Hot");
    EXPECT_EQ (result.code, 8);
    EXPECT_EQ (result.message, "The preset file is damaged.");
    EXPECT_EQ (presets_test::namesIn (first), std::vector<std::string>{"Warm.cnpreset"});
}

TEST_F (StoreTest, RemoveDeletesTheFile)
{
    ASSERT_TRUE (store.save (makePreset ("Warm"), false).ok());
    const Entry warm{"Warm", (first / "Warm.cnpreset").native()};

    ASSERT_TRUE (store.remove (warm).ok());
    EXPECT_TRUE (presets_test::namesIn (first).empty());

    // Once the file is gone, the path no longer counts as owned, so a second remove reports code 6
    // rather than "missing".
    const auto result = store.remove (warm);
    EXPECT_EQ (result.code, 6) << "a file that is gone is no longer the store's";
    EXPECT_EQ (result.message, "That is not one of this plugin's presets.");
}

TEST_F (StoreTest, OtherProductsPresetsCannotBeLoaded)
{
    writeFile (first / "Other.cnpreset", presetText ("Other", "Xyz1"));
    Preset out;

    const auto result = store.load ((first / "Other.cnpreset").native(), out);
    EXPECT_EQ (result.code, 9);
    EXPECT_EQ (result.message, "This preset belongs to a different plugin.");
}

//==============================================================================
TEST_F (StoreTest, RefusesEveryPathOutsideItsFolders)
{
    const auto sub = first / "sub";
    const auto other = root.path / "other";
    std::filesystem::create_directories (sub);
    std::filesystem::create_directories (other);

    const auto original = presetText ("Warm");

    for (const auto& file : {first / "Warm.cnpreset", sub / "Warm.cnpreset", other / "Warm.cnpreset",
                             first / "notes.txt", first / ".cnpreset", first / "Warm.cnpreset.bak"})
        writeFile (file, original);

    const std::string f = first.native();
    // Paths the store must not claim: ".." components (even ones that lead back inside),
    // subfolders, other folders, other extensions, a trailing slash or "/.", the folder itself,
    // relative paths, and a path with an embedded NUL byte.
    const std::vector<std::string> refused{
        "",
        f + "/sub/../Warm.cnpreset",
        f + "/../first/Warm.cnpreset",
        f + "/..",
        (sub / "Warm.cnpreset").native(),
        (other / "Warm.cnpreset").native(),
        f + "/notes.txt",
        f + "/.cnpreset",
        f + "/Warm.cnpreset.bak",
        f + "/Warm.cnpreset/",
        f + "/Warm.cnpreset/.",
        f,
        "Warm.cnpreset",
        "first/Warm.cnpreset",
        f + "/Warm.cnpreset" + std::string ("\0.cnpreset", 10),
    };

    for (const auto& path : refused)
    {
        std::filesystem::path owned;
        Preset preset;

        EXPECT_FALSE (store.ownedFile (path, owned)) << path;

        // All three operations run for each path and must each refuse with code 6. The checks
        // after the loop show that none of them read, moved or deleted a file.
        for (const auto& result : {store.load (path, preset), store.rename ({"Warm", path}, "Renamed"),
                                   store.remove ({"Warm", path})})
        {
            EXPECT_EQ (result.code, 6) << path;
            EXPECT_EQ (result.message, "That is not one of this plugin's presets.") << path;
        }
    }

    // Every file written before the loop still holds its original bytes, and no "Renamed" file was
    // created.
    for (const auto& file : {first / "Warm.cnpreset", sub / "Warm.cnpreset", other / "Warm.cnpreset",
                             first / "notes.txt", first / ".cnpreset", first / "Warm.cnpreset.bak"})
        EXPECT_EQ (readFile (file), original) << file;

    EXPECT_FALSE (std::filesystem::exists (first / "Renamed.cnpreset"));

    // Files named in ways that stay inside the folder are the store's.
    writeFile (first / "Upper.CNPRESET", original);

    // A "./" component, a doubled slash and an upper-case extension all stay inside the folder.
    // ownedFile hands back the path exactly as given, not a tidied form of it.
    for (const auto& path :
         {f + "/Warm.cnpreset", f + "/./Warm.cnpreset", f + "//Warm.cnpreset", f + "/Upper.CNPRESET"})
    {
        std::filesystem::path owned;
        EXPECT_TRUE (store.ownedFile (path, owned)) << path;
        EXPECT_EQ (owned.native(), path);
    }
}
