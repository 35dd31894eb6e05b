// tarn-render as a user runs it: reproducible mixes, clear one-line errors that
// never leave a partial file, the report's loudness, sessions and saved states.

#include <gtest/gtest.h>

#include "JobParser.h"
#include "RenderTestSupport.h"

#include <juce_core/juce_core.h>

using namespace tarn::render;
using namespace tarn::render::test;

namespace
{
/** Three stems: a stereo program, a mono bass line, a shorter stereo pad. */
struct Stems : TempFolder
{
    // All stems run at 48 kHz in three sample formats; the drums and bass have 24000 frames each
    // (half a second), and the stereo pad is shorter.
    Stems()
    {
        writeStem (file ("drums.wav"), 48000, 2, 24000, [] (int ch, int i) { return programSample (ch, i); });
        writeStem (
            file ("bass.wav"), 48000, 1, 24000,
            [] (int, int i) { return programSample (0, i * 2, 48000, 0.4f); }, SampleFormat::pcm24);
        writeStem (
            file ("pad.aiff"), 48000, 2, 15000,
            [] (int ch, int i) { return programSample (1 - ch, i, 48000, 0.1f); }, SampleFormat::pcm16);
    }

    // Options apply to the stem they follow, and extra is appended after "--quiet", so each test
    // adds its own "-o" and flags.
    std::vector<std::string> args (std::initializer_list<std::string> extra) const
    {
        std::vector<std::string> a{file ("drums.wav"), "--tone", "40",      "--comp",    "30",
                                   file ("bass.wav"),  "--name", "Bass",    "--trim",    "-2",
                                   file ("pad.aiff"),  "--bus",  "push=40", "--program", "Drum Bus Weight",
                                   "--quiet"};
        a.insert (a.end(), extra);
        return a;
    }

    /** Files in the folder apart from the stems. */
    std::vector<std::string> leftovers() const
    {
        // Any file left here other than the three stems is an output or an input written by the
        // test; the error test filters out its own inputs.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (path))
        {
            const auto name = entry.path().filename().string();
            if (name != "drums.wav" && name != "bass.wav" && name != "pad.aiff")
                names.push_back (name);
        }
        return names;
    }
};

juce::var parseJson (const std::string& text)
{
    return juce::JSON::parse (juce::String (text));
}
} // namespace

TEST (RenderCommand, TheSameStemsRenderToTheSameBytes)
{
    Stems stems;

    // Each format is rendered twice into separate files, and the two runs are compared byte for
    // byte.
    for (const auto* name : {"mix.wav", "mix.flac"})
    {
        SCOPED_TRACE (name);
        const auto first = runRender (stems.args ({"-o", stems.file (std::string ("a-") + name)}));
        const auto second = runRender (stems.args ({"-o", stems.file (std::string ("b-") + name)}));
        ASSERT_EQ (first.exitCode, 0) << first.err;
        ASSERT_EQ (second.exitCode, 0) << second.err;
        EXPECT_TRUE (first.err.empty()) << "no progress bar when standard error is not a terminal";

        const auto a = bytesOf (stems.file (std::string ("a-") + name));
        // The size check only confirms that audio was written at all, before the byte comparison.
        EXPECT_GT (a.getSize(), 20000u);
        EXPECT_EQ (a, bytesOf (stems.file (std::string ("b-") + name)));
    }

    // The mix is as long as the longest stem, and stereo because one stem is.
    const auto mix = readAll (stems.file ("a-mix.wav"));
    ASSERT_EQ (mix.size(), 2u);
    // 24000 frames is the length of drums.wav and bass.wav; the pad's 15000 are padded out.
    EXPECT_EQ (mix[0].size(), 24000u);
}

TEST (RenderCommand, BadInputIsOneLineAndANonZeroExitAndLeavesNoFile)
{
    Stems stems;
    // These inputs trigger the rate, channel-count and unreadable-file errors; they stay in the
    // folder and are excluded from the leftover check below.
    writeStem (stems.file ("other-rate.wav"), 44100, 2, 1000, [] (int, int) { return 0.1f; });
    writeStem (stems.file ("three.wav"), 48000, 3, 1000, [] (int, int) { return 0.1f; });
    juce::File (stems.file ("garbage.wav")).replaceWithText ("this is not audio");
    std::filesystem::create_directory (stems.path / "folder");

    struct Case
    {
        std::vector<std::string> args;
        const char* message;
    };

    const auto mix = stems.file ("mix.wav");
    // Each message only needs to appear somewhere in standard error; the checks below enforce the
    // prefix and the single line.
    const std::vector<Case> cases = {
        {{stems.file ("missing.wav"), "-o", mix}, "cannot read stem"},
        {{stems.file ("garbage.wav"), "-o", mix}, "cannot read stem"},
        {{stems.file ("drums.wav"), "--frobnicate", "-o", mix}, "unknown option --frobnicate"},
        {{stems.file ("drums.wav"), "--bus", "frob=1", "-o", mix}, "unknown parameter 'frob'"},
        {{stems.file ("drums.wav"), "--bus", "tone=10", "-o", mix}, "'tone' is not a Bus parameter"},
        {{stems.file ("drums.wav"), "--tone", "150", "-o", mix}, "tone 150 is out of range: 0 to 100 %"},
        {{stems.file ("drums.wav"), "--bus", "eq_low=9", "-o", mix}, "eq_low 9 is out of range: -6 to 6 dB"},
        {{stems.file ("drums.wav"), "--trim", "abc", "-o", mix}, "'trim' takes a number"},
        {{stems.file ("drums.wav"), "--bus", "flood=maybe", "-o", mix}, "'flood' takes on or off"},
        {{"--tone", "40", stems.file ("drums.wav"), "-o", mix}, "must follow a stem"},
        {{stems.file ("drums.wav"), "--program", "Loud", "-o", mix}, "unknown program \"Loud\""},
        {{stems.file ("drums.wav"), stems.file ("other-rate.wav"), "-o", mix},
         "all stems must share one rate"},
        {{stems.file ("three.wav"), "-o", mix}, "stems are mono or stereo"},
        {{stems.file ("drums.wav")}, "no output file"},
        {{stems.file ("drums.wav"), "-o", stems.file ("mix.mp3")}, "use .wav, .aiff, .aif or .flac"},
        {{stems.file ("drums.wav"), "--format", "float", "-o", stems.file ("mix.flac")},
         "FLAC holds 16 or 24 bits"},
        {{stems.file ("drums.wav"), "-o", stems.file ("no/such/folder/mix.wav")}, "cannot write"},
        {{stems.file ("drums.wav"), "-o", stems.file ("folder")}, "cannot"},
        {{stems.file ("drums.wav"), "--block", "0", "-o", mix}, "--block takes a whole number"},
        {{stems.file ("drums.wav"), "--state", stems.file ("drums.wav"), "-o", mix},
         "is not a Tarn Zivider state"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        const auto run = runRender (c.args);
        EXPECT_EQ (run.exitCode, 1);
        EXPECT_NE (run.err.find (c.message), std::string::npos) << run.err;
        // rfind starting at position 0 matches only at the start, so this checks that the line
        // begins with the prefix.
        EXPECT_EQ (run.err.rfind ("tarn-render: ", 0), 0u) << run.err;
        EXPECT_EQ (std::count (run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE (run.out.empty());

        // The check runs after every case, so an output file left by any failing run shows up
        // here.
        std::vector<std::string> left;
        for (const auto& name : stems.leftovers())
            if (name != "other-rate.wav" && name != "three.wav" && name != "garbage.wav" && name != "folder")
                left.push_back (name);
        // gtest evaluates the streamed message only on failure, so front() is read only when left
        // is not empty.
        EXPECT_TRUE (left.empty()) << left.front();
    }
}

TEST (RenderCommand, AOneKilohertzSineAtMinus20dBFSReadsMinus23LUFS)
{
    TempFolder folder;
    // Ten seconds of a 1 kHz sine at amplitude 0.1, which is -20 dBFS.
    writeStem (folder.file ("sine.wav"), 48000, 1, 48000 * 10,
               [] (int, int i)
               { return 0.1f * static_cast<float> (std::sin (6.283185307179586 * 1000.0 * i / 48000.0)); });

    const auto run =
        runRender ({folder.file ("sine.wav"), "--tone", "0", "-o", folder.file ("mix.wav"), "--json"});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto report = parseJson (run.out);
    const auto& stem = report["stems"][0];
    // Under BS.1770, a mono 1 kHz sine reads 3 dB below its peak level, so -20 dBFS gives about
    // -23 LUFS.
    EXPECT_NEAR (static_cast<double> (stem["integratedLufs"]), -23.0, 0.1);
    EXPECT_NEAR (static_cast<double> (stem["samplePeakDbfs"]), -20.0, 0.01);
    EXPECT_NEAR (static_cast<double> (stem["truePeakDbtp"]), -20.0, 0.1);
    // 20·log10(0.1/√2) is -23.01 dB.
    EXPECT_NEAR (static_cast<double> (stem["rmsDbfs"]), -23.01, 0.02);
    // A steady tone has no loudness spread.
    EXPECT_NEAR (static_cast<double> (stem["loudnessRangeLu"]), 0.0, 0.1);
    EXPECT_EQ (static_cast<double> (stem["gainReductionMaxDb"]), 0.0);
    // The mix is measured as well as each stem.
    EXPECT_TRUE (report["mix"]["integratedLufs"].isDouble());
}

TEST (RenderCommand, ASessionFileRendersAsTheSameCommandLine)
{
    Stems stems;
    // Each session line mirrors one part of args(), and the output path is relative, written into
    // the stems' folder beside the session file.
    juce::File (stems.file ("session.txt"))
        .replaceWithText ("# the same mix as the command line\n"
                          "stem drums.wav tone=40 comp=30\n"
                          "stem bass.wav name=Bass trim=-2\n"
                          "stem \"pad.aiff\"\n"
                          "bus program=\"Drum Bus Weight\" push=40\n"
                          "output session-mix.wav\n");

    const auto direct = runRender (stems.args ({"-o", stems.file ("direct.wav")}));
    const auto session = runRender ({"--session", stems.file ("session.txt"), "--quiet"});
    ASSERT_EQ (direct.exitCode, 0) << direct.err;
    ASSERT_EQ (session.exitCode, 0) << session.err;
    EXPECT_EQ (bytesOf (stems.file ("direct.wav")), bytesOf (stems.file ("session-mix.wav")));
}

TEST (RenderCommand, SavedStatesRenderTheSameMixAgain)
{
    Stems stems;
    // State files are named by stem position and by the name given, or else by the file name, as
    // 02-Bass shows.
    const auto first = runRender (stems.args ({"--b", "space=60", "--use-b", "--save-state",
                                               stems.file ("states"), "-o", stems.file ("first.wav")}));
    ASSERT_EQ (first.exitCode, 0) << first.err;

    // The states carry every setting: the stems and the Bus come back from them alone.
    const auto again =
        runRender ({stems.file ("drums.wav"), "--state", stems.file ("states/01-drums.tzstate"),
                    stems.file ("bass.wav"), "--state", stems.file ("states/02-Bass.tzstate"),
                    stems.file ("pad.aiff"), "--state", stems.file ("states/03-pad.tzstate"), "--bus-state",
                    stems.file ("states/bus.tzstate"), "--quiet", "-o", stems.file ("again.wav")});
    ASSERT_EQ (again.exitCode, 0) << again.err;
    EXPECT_EQ (bytesOf (stems.file ("first.wav")), bytesOf (stems.file ("again.wav")));
}

TEST (RenderCommand, ASoloedStemSilencesTheOthersAndTheReportSaysSo)
{
    Stems stems;
    // "--solo" follows bass.wav and so applies to the bass; the drums are silenced.
    const auto run = runRender ({stems.file ("drums.wav"), stems.file ("bass.wav"), "--solo", "--json", "-o",
                                 stems.file ("mix.wav")});
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto report = parseJson (run.out);
    // A silent stem's peak is left out of the JSON rather than written as a number.
    EXPECT_TRUE (report["stems"][0]["samplePeakDbfs"].isVoid()) << "the unsoloed stem is silent";
    EXPECT_TRUE (report["stems"][1]["samplePeakDbfs"].isDouble());
}

//==============================================================================
TEST (RenderArguments, SettingsFollowTheirStemAndTheBusTakesIDsInTheirOwnUnits)
{
    // Each flag attaches to the stem before it; "--bus" and "--b" fill the Bus's settings and its
    // B settings.
    const auto parsed =
        parseArguments ({"a.wav",   "--tone", "10",    "--mute",   "b.wav",    "--comp",  "5",
                         "--solo",  "--name", "Bee",   "--bus",    "flood=on", "--b",     "busout=-3",
                         "--use-b", "-o",     "m.wav", "--format", "float",    "--block", "64"});
    ASSERT_TRUE (parsed.error.empty()) << parsed.error;
    const auto& job = parsed.command.job;

    ASSERT_EQ (job.stems.size(), 2u);
    // A switch such as "--mute" is stored as a setting of 1.
    EXPECT_EQ (job.stems[0].settings, (std::vector<Setting>{{"tone", 10.0f}, {"mute", 1.0f}}));
    EXPECT_EQ (job.stems[1].settings, (std::vector<Setting>{{"comp", 5.0f}}));
    EXPECT_TRUE (job.stems[1].solo);
    EXPECT_EQ (job.stems[1].name, "Bee");
    // "on" is stored as 1.
    EXPECT_EQ (job.bus.settings, (std::vector<Setting>{{"flood", 1.0f}}));
    EXPECT_EQ (job.bus.settingsB, (std::vector<Setting>{{"busout", -3.0f}}));
    EXPECT_TRUE (job.bus.useB);
    EXPECT_EQ (job.format, SampleFormat::float32);
    EXPECT_EQ (job.blockSize, 64);
}

TEST (RenderArguments, SessionErrorsNameTheirLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"stem a.wav\nstem b.wav tone=101\n", "line 2: tone 101 is out of range"},
        {"bus\nbus\n", "line 2: a session has one bus line"},
        {"mixer x\n", "line 1: unknown line 'mixer'"},
        {"stem \"a.wav\n", "line 1: a quotation mark is not closed"},
        {"output m.wav format=mp3\n", "line 1: format takes"},
        {"bus use=c\n", "line 1: use takes a or b"},
    };

    // Each message is only required to appear within the parse error.
    for (const auto& [text, message] : cases)
    {
        const auto parsed = parseSession (text, "/base");
        EXPECT_NE (parsed.error.find (message), std::string::npos) << parsed.error;
    }

    const auto parsed = parseSession ("stem sub/a.wav state=a.tzstate\n", "/base");
    ASSERT_EQ (parsed.command.job.stems.size(), 1u);
    // Both the stem path and its state path are resolved against the base folder given to
    // parseSession, not against each other.
    EXPECT_EQ (parsed.command.job.stems[0].path, "/base/sub/a.wav");
    EXPECT_EQ (parsed.command.job.stems[0].statePath, "/base/a.tzstate");
}
