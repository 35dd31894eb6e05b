// Saving, listing, loading, renaming and deleting user presets through the menu, on a real
// processor and a real store; what a load sets, snaps, skips and tells the host.

#include "PresetMenuTestSupport.h"

#include "corvan/presets/ParameterSnap.h"

#include <cmath>
#include <cstdlib>
#include <thread>

using namespace presetmenu_test;

namespace
{
/** Settings of a mastering engineer's afternoon, in the parameters' own units. */
const std::vector<std::pair<std::string, float>> kSession{
    {"allsat", 137.0f}, {"mix", 83.4f},  {"eq_low", 1.35f}, {"eq_lowmid", -0.8f}, {"eq_highmid", 0.45f},
    {"eq_air", 2.6f},   {"push", 61.2f}, {"flood", 1.0f},   {"space", 23.7f},     {"width", 41.9f},
    {"busout", -1.7f},  {"eq_on", 0.0f}, {"push_on", 1.0f}, {"space_on", 0.0f},   {"width_on", 1.0f}};
} // namespace

using SaveLoad = MenuTest;

// Walks one preset through save, list, load, rename and delete. Across those four menu actions the
// test expects onChanged to fire three times and onLoaded once, with the loaded name.
TEST_F (SaveLoad, SaveListLoadRenameDelete)
{
    int changed = 0;
    juce::StringArray loaded;
    menu.onChanged = [&] { ++changed; };
    menu.onLoaded = [&] (const juce::String& name) { loaded.add (name); };

    for (const auto& [id, value] : kSession)
        set (id, value);

    const auto saved = snapshot();
    // The name is saved trimmed: "  Late Glue  " becomes currentName "Late Glue" and the file
    // "Late Glue.cnpreset". Passing false means an existing preset of that name is not replaced.
    ASSERT_TRUE (menu.saveAs ("  Late Glue  ", false).ok());
    EXPECT_EQ (menu.currentName, "Late Glue");
    EXPECT_EQ (presets_test::namesIn (folder.path), (std::vector<std::string>{"Late Glue.cnpreset"}));

    menu.refreshEntries();
    ASSERT_EQ (menu.entries.size(), 1u);
    EXPECT_EQ (menu.entries[0].name, "Late Glue");

    // Elsewhere in the session everything moves; the preset brings it all back, bit for bit.
    setEverythingAwayFromDefault();
    // Cleared so that the check after the load proves applyPreset itself set the current name.
    menu.currentName.clear();
    ASSERT_TRUE (menu.applyPreset (menu.entries[0]).ok());
    const auto after = snapshot();

    // Only the bus parameters are compared, because a preset file holds nothing else; the other
    // parameters keep whatever setEverythingAwayFromDefault gave them.
    for (const auto& id : kBusIds)
        EXPECT_EQ (after.at (id), saved.at (id)) << id;

    EXPECT_EQ (menu.currentName, "Late Glue");
    EXPECT_EQ (loaded, juce::StringArray ("Late Glue"));

    // entryNamed refreshes the list first, so the entry's path is the one on disk now. The leading
    // space is trimmed here as in saveAs.
    ASSERT_TRUE (menu.renameTo (entryNamed ("Late Glue"), " Early Glue").ok());
    EXPECT_EQ (menu.currentName, "Early Glue");
    EXPECT_EQ (presets_test::namesIn (folder.path), (std::vector<std::string>{"Early Glue.cnpreset"}));

    ASSERT_TRUE (menu.removeEntry (entryNamed ("Early Glue")).ok());
    EXPECT_TRUE (menu.currentName.isEmpty());
    EXPECT_TRUE (presets_test::namesIn (folder.path).empty());
    EXPECT_EQ (changed, 3);
}

// trim, tone and bypass are moved before saving, so if any of them leaked into the file, the list
// of IDs would no longer equal kBusIds.
TEST_F (SaveLoad, AFileHoldsTheBusParametersInHostOrderAndNothingElse)
{
    set ("trim", 4.0f);
    set ("tone", 70.0f);
    param ("bypass").setValueNotifyingHost (1.0f);
    ASSERT_TRUE (menu.saveAs ("Bus Only", false).ok());

    Preset preset;
    // Reads the file through a store made from the menu's adapter rather than through the menu, so
    // no load side effects occur.
    ASSERT_TRUE (menu.adapter.makeStore().load (entryNamed ("Bus Only").path, preset).ok());
    EXPECT_EQ (preset.product, "Trn1");
    EXPECT_TRUE (preset.extras.empty());

    std::vector<std::string> ids;

    for (const auto& [id, value] : preset.params)
    {
        ids.push_back (id);
        // Values in the file are normalised (0 to 1), so they are compared with getValue, not with
        // the parameter's own units.
        EXPECT_EQ (value, param (id).getValue()) << id;
    }

    EXPECT_EQ (ids, kBusIds);
}

TEST_F (SaveLoad, RenamingOrDeletingAnotherPresetLeavesTheCurrentNameAlone)
{
    // "Mine" is saved last, so it is the current name while "Other" is renamed and removed.
    ASSERT_TRUE (menu.saveAs ("Other", false).ok());
    ASSERT_TRUE (menu.saveAs ("Mine", false).ok());

    ASSERT_TRUE (menu.renameTo (entryNamed ("Other"), "Other Two").ok());
    EXPECT_EQ (menu.currentName, "Mine");
    ASSERT_TRUE (menu.removeEntry (entryNamed ("Other Two")).ok());
    EXPECT_EQ (menu.currentName, "Mine");
}

TEST_F (SaveLoad, ATakenNameIsReportedUnlessReplacing)
{
    set ("push", 10.0f);
    ASSERT_TRUE (menu.saveAs ("Warm", false).ok());
    const auto original = presets_test::readFile (folder / "Warm.cnpreset");
    menu.currentName.clear();

    set ("push", 90.0f);
    // The lower-case "warm" still collides with "Warm", and the message quotes the stored
    // spelling. The file's bytes and the cleared current name must both survive the refusal.
    const auto taken = menu.saveAs ("warm", false);
    EXPECT_EQ (taken.code, resultCode::alreadyExists);
    EXPECT_EQ (taken.message, "A preset called \"Warm\" already exists.");
    EXPECT_EQ (presets_test::readFile (folder / "Warm.cnpreset"), original);
    EXPECT_TRUE (menu.currentName.isEmpty());

    // With replace set to true the same name overwrites the file, and the push value of 90 makes
    // its bytes differ from the original.
    ASSERT_TRUE (menu.saveAs ("Warm", true).ok());
    EXPECT_NE (presets_test::readFile (folder / "Warm.cnpreset"), original);
    EXPECT_EQ (menu.currentName, "Warm");
}

TEST_F (SaveLoad, RefusedNamesReportTheStoresReasonAndWriteNothing)
{
    // Each name is paired with the exact message the store gives for it. The last name is 65
    // characters, one over the limit.
    const std::pair<juce::String, std::string> cases[] = {
        {"", "A preset needs a name."},
        {"    ", "A preset needs a name."},
        {"...", "Please use letters or numbers in the name."},
        {"Tab\there", "Preset names cannot contain control characters."},
        {juce::String (juce::CharPointer_UTF8 ("Evil\xe2\x80\xae"
                                               "txt")),
         "Preset names cannot contain control characters."},
        {juce::String::repeatedString ("a", 65), "Preset names can be up to 64 characters."},
    };

    // A marker name that a refused save must leave untouched.
    menu.currentName = "Kept";

    for (const auto& [name, message] : cases)
    {
        const auto result = menu.saveAs (name, false);
        EXPECT_EQ (result.code, resultCode::nameRejected) << name;
        EXPECT_EQ (result.message, message) << name;
        EXPECT_TRUE (presets_test::namesIn (folder.path).empty()) << name;
        EXPECT_EQ (menu.currentName, "Kept");
    }
}

TEST_F (SaveLoad, RenamingToARefusedNameReportsTheStoresReason)
{
    ASSERT_TRUE (menu.saveAs ("Keep", false).ok());
    // A refused rename keeps both the current name and the file as they were.
    const auto result = menu.renameTo (entryNamed ("Keep"), "...");
    EXPECT_EQ (result.code, resultCode::nameRejected);
    EXPECT_EQ (result.message, "Please use letters or numbers in the name.");
    EXPECT_EQ (menu.currentName, "Keep");
    EXPECT_EQ (presets_test::namesIn (folder.path), (std::vector<std::string>{"Keep.cnpreset"}));
}

//==============================================================================
TEST_F (SaveLoad, APartialFileSetsDefaultsClampsAndIgnoresWhatItDoesNotCover)
{
    // Every parameter is moved off its default first, so a bus parameter that the load resets to
    // its default can be told apart from one it left alone.
    setEverythingAwayFromDefault();
    set ("trim", 5.0f);
    set ("tone", 12.0f);
    param ("bypass").setValueNotifyingHost (1.0f);
    const auto before = snapshot();

    // A hand-written file with values outside 0 to 1, two non-bus IDs (trim, bypass) and an
    // unknown ID, to show how a load treats each kind of entry.
    const auto path = writePreset ("Partial.cnpreset", "Partial",
                                   {{"allsat", 1.5f},
                                    {"trim", 0.9f},
                                    {"bypass", 0.0f},
                                    {"no_such_parameter", 0.3f},
                                    {"width", -0.25f},
                                    {"space", 0.5f}});

    ASSERT_TRUE (menu.applyPreset ({"Partial", path}).ok());
    const auto after = snapshot();

    EXPECT_EQ (after.at ("allsat"), 1.0f); // 1.5 loads as 1
    EXPECT_EQ (after.at ("width"), 0.0f);  // below 0 loads as 0
    // The file's 0.5 (normalised) reads back as 50 in the parameter's own units.
    EXPECT_FLOAT_EQ (get ("space"), 50.0f);

    // A bus parameter that the file does not name goes to its default value; it does not keep its
    // prior value.
    for (const auto& id : kBusIds)
        if (id != "allsat" && id != "width" && id != "space")
            EXPECT_EQ (after.at (id), param (id).getDefaultValue()) << id;

    // Parameters outside the bus list keep their values even when the file names them, as trim and
    // bypass do here.
    for (const auto* id : {"trim", "tone", "mute", "comp", "bypass"})
        EXPECT_EQ (after.at (id), before.at (id)) << id;

    EXPECT_EQ (menu.currentName, "Partial");
}

TEST_F (SaveLoad, EveryCoveredParameterIsOneHostChangeInsideItsOwnGesture)
{
    ASSERT_TRUE (menu.saveAs ("Gestures", false).ok());
    const auto entry = entryNamed ("Gestures");
    // The state version is read before the load; one load should raise it by exactly one, not once
    // per parameter.
    const auto versionBefore = processor.stateVersion.load();

    // The recorder is attached after saveAs, so it only sees the load's events.
    HostRecorder host (processor);
    ASSERT_TRUE (menu.applyPreset (entry).ok());

    for (auto* parameter : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->getParameterID();
        const auto covered = std::find (kBusIds.begin(), kBusIds.end(), id.toStdString()) != kBusIds.end();
        // Each bus parameter must show exactly one begin, one change and one end, in that order.
        // Every other parameter must show nothing.
        EXPECT_EQ (host.of (parameter->getParameterIndex()), covered ? "bce" : "") << id;
    }

    EXPECT_EQ (processor.stateVersion.load(), versionBefore + 1);
}

TEST_F (SaveLoad, HooksRunAroundTheLoadAndExtrasTravelWithThePreset)
{
    auto adapter = adapterOnFolder();
    std::vector<std::string> calls;
    std::string extraSeen;
    // mix has an own-unit range where 50 is 0.5 and 100 is 1.0 normalised. So beforeLoad sees the
    // pre-load 1.0, and afterLoad sees the loaded 0.5.
    adapter.beforeLoad = [&] { calls.push_back ("before mix=" + std::to_string (param ("mix").getValue())); };
    adapter.afterLoad = [&] { calls.push_back ("after mix=" + std::to_string (param ("mix").getValue())); };
    // push is excluded from loading, so it stays at 70 although the file holds 20.
    adapter.skipOnLoad = [] (const std::string& id) { return id == "push"; };
    // The extra value spans two lines, so the check on extraSeen shows that a newline survives the
    // trip through the file.
    adapter.writeExtras = [] (Preset& preset) { preset.extras.emplace_back ("note", "line one\nline two"); };
    adapter.readExtras = [&] (const Preset& preset) { extraSeen = preset.extras.at (0).second; };
    // A separate menu on the same folder, built from the hooked adapter; the fixture's menu is not
    // involved here.
    UserPresetMenu hooked (adapter);

    set ("mix", 50.0f);
    set ("push", 20.0f);
    ASSERT_TRUE (hooked.saveAs ("Hooked", false).ok());
    set ("mix", 100.0f);
    set ("push", 70.0f);

    // Entries are only filled by refreshEntries, so at(0) would fail without this call.
    hooked.refreshEntries();
    ASSERT_TRUE (hooked.applyPreset (hooked.entries.at (0)).ok());
    EXPECT_EQ (calls, (std::vector<std::string>{"before mix=" + std::to_string (1.0f),
                                                "after mix=" + std::to_string (0.5f)}));
    EXPECT_FLOAT_EQ (get ("push"), 70.0f); // skipped
    EXPECT_EQ (extraSeen, "line one\nline two");
}

//==============================================================================
TEST_F (SaveLoad, DamagedForeignAndHostileFilesChangeNothing)
{
    ASSERT_TRUE (menu.saveAs ("Good", false).ok());
    const auto good = presets_test::readFile (folder / "Good.cnpreset");
    auto flipped = good;
    // Finds the first character of allsat's value (9 characters after the start of "p allsat ")
    // and flips its lowest bit. The store reports the result as damaged rather than loading a
    // different value.
    flipped[flipped.find ("p allsat ") + 9] ^= 1;

    struct Case
    {
        const char* what;
        std::string fileName;
        std::string bytes;
        // Result codes are compared here as plain ints.
        int code;
        std::string message;
    };

    // The CRLF case shows that changing line ends alone also counts as damage. The too-large case
    // is the good file followed by 1 MiB of filler.
    const std::vector<Case> cases{
        {"one byte changed", "Flipped.cnpreset", flipped, 8, "The preset file is damaged."},
        {"CRLF line ends", "Crlf.cnpreset", juce::String (good).replace ("\n", "\r\n").toStdString(), 8,
         "The preset file is damaged."},
        {"not a preset at all", "Notes.cnpreset", "my favourite settings: lots of glue\n", 8,
         "This is not a Corvan preset."},
        {"another plug-in's preset", "Foreign.cnpreset", "", 9, "This preset belongs to a different plugin."},
        {"a newer format", "Newer.cnpreset", "CORVAN-PRESET 2\nproduct Trn1\nname Newer\n", 10,
         "This preset was saved by a newer version of the plugin."},
        {"too large", "Huge.cnpreset", good + std::string (1024 * 1024, 'x'), 7,
         "That file is too large to be a preset."},
        {"empty", "Empty.cnpreset", "", 8, "This is not a Corvan preset."},
    };

    // The foreign file is written here as a real preset of another product. Its Case has empty
    // bytes, because code-9 cases are skipped by the write at the top of the loop.
    writePreset ("Foreign.cnpreset", "Foreign", {{"allsat", 1.0f}}, "Oth2");
    setEverythingAwayFromDefault();
    const auto before = snapshot();
    const auto versionBefore = processor.stateVersion.load();
    menu.currentName = "Good";
    // Recording starts only after all setup, so any host event would have come from one of the
    // refused loads.
    HostRecorder host (processor);

    for (const auto& c : cases)
    {
        const auto path = folder / c.fileName;

        // Skips rewriting the foreign file written at the start of the test.
        if (c.code != 9)
            presets_test::writeFile (path, c.bytes);

        const auto result = menu.applyPreset ({c.what, path});
        EXPECT_EQ (result.code, c.code) << c.what;
        EXPECT_EQ (result.message, c.message) << c.what;
    }

    // Paths the store does not own: outside its folder, through "..", in a subfolder, a folder.
    presets_test::fs::create_directories (folder.path / "sub" / "Folder.cnpreset");
    presets_test::writeFile (folder.path / "sub" / "Nested.cnpreset", good);
    presets_test::fs::create_symlink (folder.path / "Good.cnpreset", folder.path / "sub" / "Link.cnpreset");

    // Paths checked: a file one folder down, a path through "..", a folder whose name ends in
    // .cnpreset, a link in a subfolder, an absolute path outside the store, and an empty path.
    // Each is refused before it is read.
    for (const auto& path :
         {folder / "sub/Nested.cnpreset", folder / "sub/../Good.cnpreset", folder / "sub/Folder.cnpreset",
          folder / "sub/Link.cnpreset", std::string ("/etc/passwd"), std::string()})
    {
        const auto result = menu.applyPreset ({"Stray", path});
        EXPECT_EQ (result.code, resultCode::notOwned) << path;
        EXPECT_EQ (result.message, "That is not one of this plugin's presets.") << path;
    }

    // A path inside the folder whose file does not exist gets its own message, not the not-owned
    // one.
    EXPECT_EQ (menu.applyPreset ({"Gone", folder / "Gone.cnpreset"}).message, "The preset file is missing.");

    // A link in the folder is followed, and what it leads to is read like any other file.
    presets_test::fs::create_symlink ("/etc/passwd", folder.path / "Passwords.cnpreset");
    // The link's target is read and refused on its content, since it is not a preset.
    EXPECT_EQ (menu.applyPreset ({"Passwords", folder / "Passwords.cnpreset"}).message,
               "This is not a Corvan preset.");
    // After every refused load: no parameter has moved, the host saw nothing, the state version is
    // the same and the current name is still "Good".
    EXPECT_EQ (snapshot(), before);
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (processor.stateVersion.load(), versionBefore);
    EXPECT_EQ (menu.currentName, "Good");

    // The list shows only the good preset; everything else in the folder is passed over.
    menu.refreshEntries();
    // Listing skips every file in the folder that does not load, leaving only "Good".
    EXPECT_EQ (presets_test::namesOf (menu.entries), (std::vector<std::string>{"Good"}));
}

TEST_F (SaveLoad, ALoadFromAnotherThreadIsRefused)
{
    ASSERT_TRUE (menu.saveAs ("Threaded", false).ok());
    const auto entry = entryNamed ("Threaded");
    setEverythingAwayFromDefault();
    const auto before = snapshot();

    PresetResult result;
    // applyPreset runs on a thread other than the test's own, and is refused with code 13 and no
    // change to any parameter.
    std::thread worker ([&] { result = menu.applyPreset (entry); });
    worker.join();

    EXPECT_EQ (result.code, 13);
    EXPECT_EQ (result.message, "Presets must be loaded from the plugin window.");
    EXPECT_EQ (snapshot(), before);
}

//==============================================================================
TEST_F (SaveLoad, RevealOpensTheFirstExistingFolderAndCreatesOneWhenNoneExists)
{
    // Two folders are listed; only the second one exists at first.
    const auto missing = folder.path / "missing";
    const auto second = folder.path / "second";
    presets_test::fs::create_directories (second);

    auto adapter = adapterOnFolder();
    adapter.directories = {missing.native(), second.native()};
    UserPresetMenu twoFolders (adapter);
    // The first listed folder that exists is the one revealed.
    EXPECT_EQ (twoFolders.folderToReveal().getFullPathName().toStdString(), second.native());

    presets_test::fs::remove (second);
    // Once neither folder exists, the first listed one is created and returned.
    EXPECT_EQ (twoFolders.folderToReveal().getFullPathName().toStdString(), missing.native());
    EXPECT_TRUE (presets_test::fs::is_directory (missing));

    adapter.directories = {};
    adapter.productName = "bad/name";
    // With no folders listed and a product name containing a slash, no folder is offered: the
    // result is an empty juce::File.
    EXPECT_EQ (UserPresetMenu (adapter).folderToReveal(), juce::File());
}

//==============================================================================
namespace
{
/** A parameter whose value reports back the stored value only from chosen neighbours of it. */
struct NeighbourTable
{
    float stored;
    // Example: {-1, 2} means the float just below stored, and the one two steps above it, both
    // read back as stored.
    std::vector<int> reportingSteps; ///< float steps from stored (negative: down) that report back stored
};

// Moves value by |steps| adjacent floats; 2.0 and -1.0 only set the direction, up or down. For
// example, stepsFrom(0.3f, -2) is the second float below 0.3f.
float stepsFrom (float value, int steps)
{
    for (int i = 0; i < std::abs (steps); ++i)
        value = std::nextafter (value, steps > 0 ? 2.0f : -1.0f);

    return value;
}

std::unique_ptr<juce::AudioParameterFloat> parameterFor (const NeighbourTable& table)
{
    // Its second function maps a stored value back to 0 to 1. Because getValue goes through it,
    // setting v and reading back gives stored only for the listed neighbours.
    juce::NormalisableRange<float> range (
        0.0f, 1.0f, [] (float, float, float v) { return v; },
        [table] (float, float, float v)
        {
            for (auto steps : table.reportingSteps)
                if (v == stepsFrom (table.stored, steps))
                    return table.stored;

            // Reading back 0.75 for the stored value itself forces the snap to look at neighbours.
            return v == table.stored ? 0.75f : v; // the stored value itself never reports back
        });
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("p", 1), "p", range, 0.0f);
}
} // namespace

TEST (ParameterSnap, TriesNeighboursUpThenDownOutToFourSteps)
{
    const struct
    {
        std::vector<int> reporting;
        int chosen;
    } cases[] = {
        {{}, 0},       {{1}, 1}, {{-1}, -1}, {{-1, 1}, 1}, {{-2, 2}, 2},
        {{-2, 3}, -2}, {{4}, 4}, {{-4}, -4}, {{5}, 0},     {{-5, -6}, 0},
    };

    for (const auto& c : cases)
    {
        const auto parameter = parameterFor ({0.3f, c.reporting});
        EXPECT_EQ (valueForLoading (parameter.get(), 0.3f), stepsFrom (0.3f, c.chosen))
            << "reporting " << ::testing::PrintToString (c.reporting);
    }
}

TEST (ParameterSnap, KeepsValuesThatReportBackAndClampsToTheUnitRange)
{
    juce::AudioParameterFloat plain (juce::ParameterID ("p", 1), "p", {0.0f, 200.0f, 1.0f}, 100.0f);

    // 0.25 of a 0 to 200 range with step 1 is 50, which reads back exactly and is kept. Values
    // outside 0 to 1 are clamped.
    EXPECT_EQ (valueForLoading (&plain, 0.25f), 0.25f);
    EXPECT_EQ (valueForLoading (&plain, 1.5f), 1.0f);
    EXPECT_EQ (valueForLoading (&plain, -0.5f), 0.0f);
    // Without a parameter, the value is only clamped to 0 to 1.
    EXPECT_EQ (valueForLoading (nullptr, 1.5f), 1.0f);
    EXPECT_EQ (valueForLoading (nullptr, 0.123f), 0.123f);
}

TEST (ParameterSnap, ASkewedRangeDriftsLessAndNeverMore)
{
    // A frequency knob: a skewed range loses bits on the way there and back, so some values it
    // reports would come back a float step off. Snapping mends those that a near neighbour
    // reaches, and never breaks one that was already exact.
    juce::AudioParameterFloat frequency (juce::ParameterID ("f", 1), "f",
                                         juce::NormalisableRange<float> (20.0f, 20000.0f, 0.0f, 0.23f),
                                         1000.0f);
    // setValue and getValue are used through the base class, so they work on normalised values.
    auto& asParameter = static_cast<juce::AudioProcessorParameter&> (frequency);
    int driftedPlain = 0, driftedSnapped = 0;

    for (int i = 0; i <= 20000; ++i)
    {
        // Steps of 0.999 Hz walk the whole range off any round grid, giving about 20000 different
        // reportable values.
        const auto reportable = frequency.convertTo0to1 (20.0f + (float) i * 0.999f);
        asParameter.setValue (reportable);
        const auto plainExact = asParameter.getValue() == reportable;
        asParameter.setValue (valueForLoading (&frequency, reportable));
        const auto snappedExact = asParameter.getValue() == reportable;

        driftedPlain += plainExact ? 0 : 1;
        driftedSnapped += snappedExact ? 0 : 1;
        // Snapping may mend a value but must never turn one that read back exactly into one that
        // does not.
        EXPECT_TRUE (snappedExact || !plainExact) << i;
    }

    // On top of never breaking an exact value, snapping has to mend at least one.
    EXPECT_LT (driftedSnapped, driftedPlain);
}

TEST (ParameterSnap, EveryStepOfEveryBusParameterLoadsExactly)
{
    tarn::group::GroupRegistry registry;
    TarnZividerAudioProcessor processor (registry);

    // Only the parameters the adapter loads are checked, each at every point of its range's grid.
    for (auto* parameter : coveredParameters (processor.makeUserPresetAdapter()))
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        const auto& range = ranged.getNormalisableRange();
        // The number of grid steps, rounded. A range of 0 to 100 with interval 0.1, for example,
        // gives 1000 steps and 1001 values.
        const auto steps = juce::roundToInt ((range.end - range.start) / range.interval);

        for (int k = 0; k <= steps; ++k)
        {
            const auto stored = ranged.convertTo0to1 (range.start + (float) k * range.interval);
            parameter->setValue (valueForLoading (&ranged, stored));
            // ASSERT stops at the first value that does not come back exactly, naming the
            // parameter and the step.
            ASSERT_EQ (parameter->getValue(), stored) << parameter->getParameterID() << " step " << k;
        }
    }
}
