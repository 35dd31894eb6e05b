// The Debian package as an administrator gets it: unpacked with dpkg-deb into
// a temporary folder (never onto this machine), its files and control fields
// checked, and its VST3 loaded from there through JUCE's plug-in hosting.

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/stat.h>

#include <cmath>
#include <map>

namespace
{
#if defined(__x86_64__)
// The folder name the VST3 bundle layout gives this machine's binary inside Contents; the expected
// file list is built from it, so a build for another processor expects that processor's folder.
constexpr const char* kVst3Architecture = "x86_64-linux";
#elif defined(__aarch64__)
constexpr const char* kVst3Architecture = "aarch64-linux";
#else
constexpr const char* kVst3Architecture = "unknown-linux";
#endif

// Each entry is both a hicolor icon folder and the width by height its image must have, in the
// form the icon check rebuilds from the loaded image.
const juce::StringArray kIconSizes{"48x48", "64x64", "128x128", "256x256"};

/** Runs a command to its end; its standard output. Fails the calling test when it fails. */
juce::String run (const juce::StringArray& command)
{
    // The output is read before waiting so the whole standard output is collected; a failed start
    // adds a failure and yields an empty string, which then fails the caller's own comparisons.
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "could not start: " << command.joinIntoString (" ");
        return {};
    }
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    // A non-zero exit fails the test but the output is still returned, so later checks also report
    // what went wrong.
    EXPECT_EQ (process.getExitCode(), 0u) << command.joinIntoString (" ") << "\n" << output;
    return output;
}

/** "Field: value" lines of a control file or desktop entry (continuation lines joined). */
std::map<juce::String, juce::String> fieldsOf (const juce::String& text, juce::juce_wchar separator)
{
    // Later fields with the same name overwrite earlier ones, and lines that neither continue a
    // field nor hold the separator are skipped.
    std::map<juce::String, juce::String> fields;
    juce::String last;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // A line starting with a space continues the last field: "Description: short" then " more"
        // gives "short\nmore"; before any field has been seen such a line is treated like any
        // other.
        if (line.startsWithChar (' ') && last.isNotEmpty())
            fields[last] << "\n" << line.substring (1);
        else if (line.containsChar (separator))
        {
            // Name and value are split at the first separator only, so "Exec=a=b" keeps "a=b" as
            // the value.
            last = line.upToFirstOccurrenceOf (juce::String::charToString (separator), false, false).trim();
            fields[last] =
                line.fromFirstOccurrenceOf (juce::String::charToString (separator), false, false).trim();
        }
    }
    return fields;
}

int modeOf (const juce::File& file)
{
    struct stat info
    {
    };
    // Masking with 07777 drops the file type bits and keeps the permission, setuid, setgid and
    // sticky bits; a failed stat gives -1, which matches neither expected mode, so a missing file
    // fails.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
}

class DebianPackage : public ::testing::Test
{
protected:
    DebianPackage()
    {
        // The temporary path is only a name until this creates it; the package is then unpacked
        // there, and the destructor removes it with everything in it.
        root.createDirectory();
        run ({"dpkg-deb", "-x", package.getFullPathName(), root.getFullPathName()});
    }

    ~DebianPackage() override { root.deleteRecursively(); }

    juce::File vst3Bundle() const { return root.getChildFile ("usr/lib/vst3/Tarn Zivider.vst3"); }

    // Declared before root, so both are set up before the constructor body unpacks the one into
    // the other.
    const juce::File package{TARN_PACKAGE_FILE};
    const juce::File root{juce::File::createTempFile ("tarn-unpacked-package")};
};
} // namespace

TEST_F (DebianPackage, InstallsThePlugInsTheAppItsMenuEntryIconsAndCopyright)
{
    const auto appId = juce::String (TARN_APP_ID);
    juce::StringArray expected{
        "usr/bin/tarn-render",
        "usr/bin/tarn-zivider",
        "usr/lib/lv2/Tarn Zivider.lv2/dsp.ttl",
        "usr/lib/lv2/Tarn Zivider.lv2/libTarn Zivider.so",
        "usr/lib/lv2/Tarn Zivider.lv2/manifest.ttl",
        "usr/lib/lv2/Tarn Zivider.lv2/ui.ttl",
        juce::String ("usr/lib/vst3/Tarn Zivider.vst3/Contents/") + kVst3Architecture + "/Tarn Zivider.so",
        "usr/share/applications/" + appId + ".desktop",
        juce::String ("usr/share/doc/") + TARN_PACKAGE_NAME + "/copyright",
    };
    for (const auto& size : kIconSizes)
        expected.add ("usr/share/icons/hicolor/" + size + "/apps/" + appId + ".png");
    // Both lists are sorted the same way, so the comparison does not depend on the order the
    // directory iterator yields files.
    expected.sort (false);

    juce::StringArray files;
    // Only files are listed, so empty folders in the package are not checked.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles))
        files.add (entry.getFile().getRelativePathFrom (root));
    files.sort (false);
    EXPECT_EQ (files, expected);

    // Only the programs may be run; everything else, the plug-ins included, is plain data to dpkg.
    for (const auto& path : files)
        EXPECT_EQ (modeOf (root.getChildFile (path)), path.startsWith ("usr/bin/") ? 0755 : 0644) << path;

    // Each icon has the size of the folder it lies in.
    for (const auto& size : kIconSizes)
    {
        const auto icon = juce::ImageFileFormat::loadFrom (
            root.getChildFile ("usr/share/icons/hicolor/" + size + "/apps/" + appId + ".png"));
        // Comparing "WxH" text with the folder name reports both sizes when they differ; an image
        // that fails to load reads as 0x0.
        EXPECT_EQ (juce::String (icon.getWidth()) + "x" + juce::String (icon.getHeight()), size);
    }

    const auto copyright =
        root.getChildFile (juce::String ("usr/share/doc/") + TARN_PACKAGE_NAME + "/copyright");
    EXPECT_TRUE (copyright.loadFileAsString().contains ("Upstream-Name: Tarn Zivider"));
}

TEST_F (DebianPackage, TheMenuEntryStartsTheAppAsAnAudioProgramWithTheMakersIcon)
{
    const auto entry =
        root.getChildFile ("usr/share/applications/" + juce::String (TARN_APP_ID) + ".desktop");
    run ({"desktop-file-validate", entry.getFullPathName()});

    auto fields = fieldsOf (entry.loadFileAsString(), '=');
    EXPECT_EQ (fields["Type"], "Application");
    EXPECT_EQ (fields["Name"], "Tarn Zivider");
    EXPECT_EQ (fields["Exec"], "tarn-zivider");
    EXPECT_EQ (fields["Icon"], TARN_APP_ID);
    EXPECT_EQ (fields["Categories"], "AudioVideo;Audio;");
    // The window's class, so that the desktop ties the running window to the entry.
    EXPECT_EQ (fields["StartupWMClass"], "Tarn Zivider");
}

TEST_F (DebianPackage, ControlFieldsNameTheProductItsVersionAndItsDerivedDependencies)
{
    // dpkg-deb prints the control file, whose continued Description lines fieldsOf joins.
    auto fields = fieldsOf (run ({"dpkg-deb", "--field", package.getFullPathName()}), ':');
    EXPECT_EQ (fields["Package"], TARN_PACKAGE_NAME);
    EXPECT_EQ (fields["Version"], TARN_PACKAGE_VERSION);
    EXPECT_EQ (fields["Version"], "1.3.12");
    // Trimmed because the command's output ends in a line break.
    EXPECT_EQ (fields["Architecture"], run ({"dpkg", "--print-architecture"}).trim());
    EXPECT_EQ (fields["Section"], "sound");
    EXPECT_TRUE (fields["Maintainer"].matchesWildcard ("* <*@*>", false)) << fields["Maintainer"];
    EXPECT_TRUE (fields["Description"].isNotEmpty());

    // dpkg-shlibdeps found the libraries the binaries link and their minimum versions ...
    const auto depends = fields["Depends"];
    // Only the name and the opening of a version bound are matched, since the minimum versions
    // depend on the build machine.
    for (const auto* derived : {"libc6 (>= ", "libstdc++6 (>= ", "libcurl3-gnutls (>= ", "libfreetype6 (>= "})
        EXPECT_TRUE (depends.contains (derived)) << derived << " in " << depends;
    // ... and the X11 libraries that JUCE opens at run time are named besides.
    EXPECT_TRUE (depends.contains ("libx11-6")) << depends;

    // Installed-Size is the unpacked size in KiB (dpkg counts every file and folder).
    juce::int64 bytes = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFiles))
        bytes += entry.getFileSize();
    // The sum covers files only; the 100 KiB of slack allows for dpkg also counting folders, e.g.
    // 5,000,000 bytes gives 4882 to 4982 KiB.
    const auto kibibytes = fields["Installed-Size"].getLargeIntValue();
    EXPECT_GE (kibibytes, bytes / 1024);
    EXPECT_LE (kibibytes, bytes / 1024 + 100);

    // Every file belongs to root, whoever built the package.
    for (const auto& line :
         juce::StringArray::fromLines (run ({"dpkg-deb", "--contents", package.getFullPathName()})))
        if (line.isNotEmpty())
            EXPECT_TRUE (line.contains (" root/root ")) << line;
}

TEST_F (DebianPackage, ItsVst3LoadsThroughJucesHostingAndProcessesAudio)
{
    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> found;
    vst3.findAllTypesForFile (found, vst3Bundle().getFullPathName());
    ASSERT_EQ (found.size(), 1);
    const auto& description = *found.getFirst();
    EXPECT_EQ (description.name, "Tarn Zivider");
    EXPECT_EQ (description.manufacturerName, "Corvan Audio");
    EXPECT_EQ (description.version, TARN_PACKAGE_VERSION);
    // Proves the plug-in came from the unpacked copy and not from one installed on this machine.
    EXPECT_TRUE (juce::File (description.fileOrIdentifier).isAChildOf (root)) << description.fileOrIdentifier;

    juce::String error;
    auto instance = vst3.createInstanceFromDescription (description, 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    // The stereo layout and block size are set before preparing so the instance processes the two
    // channels of the buffer below.
    instance->setPlayConfigDetails (2, 2, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    // At 0.03 radians per sample 512 samples span about two and a half cycles of a 0.25 sine, so
    // unprocessed the two channels hold an energy of about 32.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample (channel, i, 0.25f * std::sin (0.03f * (float) i));
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    instance->releaseResources();

    float energy = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Stops at the first non-finite sample, since one such sample would make the energy
            // sum meaningless.
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
            energy += buffer.getSample (channel, i) * buffer.getSample (channel, i);
        }
    // A threshold far below the input's energy only rules out silence or near-silence, not any
    // particular processing.
    EXPECT_GT (energy, 1.0f);
}
