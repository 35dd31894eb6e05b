// Reading preset files: one table of well-formed and malformed files through Store::load.

#include "PresetTestSupport.h"

#include "corvan/presets/Presets.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>

using namespace corvan::presets;
using presets_test::withChecksum;

namespace
{
// A well-formed preset body without its checksum line, which withChecksum appends. The two
// parameter values are the bit patterns of 0.5f and 1.0f, as the file-order test reads them back.
// The extra holds a backslash followed by "n" in the file, and the loader turns that into a real
// line feed.
const std::string kBody = "CORVAN-PRESET 1\n"
                          "product Trn1\n"
                          "name Warm\n"
                          "params 2\n"
                          "p allsat 3f000000\n"
                          "p mix 3f800000\n"
                          "extras 1\n"
                          "x note hello\\nworld\n";

/** The body with one piece replaced. */
std::string edited (const std::string& from, const std::string& to, const std::string& body = kBody)
{
    // Works on a copy, so kBody and any body passed in stay intact. find stops at the first match,
    // so edited ("p mix", "p allsat") changes only the first line that holds that text.
    auto text = body;
    const auto at = text.find (from);

    // A case whose search text is absent throws here, so it cannot quietly test an unedited, valid
    // body under a misleading label.
    if (at == std::string::npos)
        throw std::logic_error ("test text not found: " + from);

    return text.replace (at, from.size(), to);
}

/** The body edited, with a checksum that matches, so only the edit can make it fail. */
std::string editedFile (const std::string& from, const std::string& to)
{
    // The checksum is computed over the edited body. A case built this way can fail only because
    // of its edit, never because the checksum no longer matches.
    return withChecksum (edited (from, to));
}

std::string toCrLf (const std::string& text)
{
    std::string out;

    // Every line feed gets a carriage return in front of it, the last one included. For example,
    // "a\nb\n" becomes "a\r\nb\r\n".
    for (const auto c : text)
        out += c == '\n' ? std::string ("\r\n") : std::string (1, c);

    return out;
}

// One row of the table: a label that names the row in failure output, the exact bytes written to
// disk, and the expected result code, where -1 stands for "not a preset".
struct FileCase
{
    const char* label;
    std::string bytes;
    int code;
};

const char* const kDamaged = "The preset file is damaged.";
const char* const kNotPreset = "This is not a Corvan preset.";

// Maps an expected code to the message the store must give. Code 0 means success with an empty
// message. Codes not listed here, such as 8, expect the damaged-file message. The caller handles
// -1 before reaching this function.
std::string messageFor (int code)
{
    switch (code)
    {
        case 0:
            return "";
        case 7:
            return "That file is too large to be a preset.";
        case 9:
            return "This preset belongs to a different plugin.";
        case 10:
            return "This preset was saved by a newer version of the plugin.";
        default:
            return kDamaged;
    }
}
} // namespace

TEST (PresetLoad, ReadsWellFormedFilesAndRefusesEverythingElse)
{
    const auto valid = withChecksum (kBody);
    // Each value is one unit past its limit, so the cases built from them sit just beyond each
    // boundary.
    const std::string bigExtra (kMaxExtraTextBytes + 1, 'e');
    const auto bigId = std::string (kMaxParamIdLength + 1, 'i');
    // Both files are the valid preset padded with 'z' after its checksum line. The one of exactly
    // kMaxFileBytes bytes must fail as damaged (8), because bytes follow the last line feed. The
    // one a byte larger must fail as too large (7). Together they pin where the size check starts.
    std::string oversize = valid;
    oversize.resize (kMaxFileBytes + 1, 'z');
    std::string atLimit = valid;
    atLimit.resize (kMaxFileBytes, 'z');
    auto upperChecksum = valid;

    // The file ends in "end ", sixteen hex digits and a line feed. For a size N, the indices N-17
    // through N-2 are exactly those sixteen digits, and the line feed at N-1 is left alone.
    for (auto i = valid.size() - 17; i < valid.size() - 1; ++i)
        upperChecksum[i] = static_cast<char> (std::toupper (static_cast<unsigned char> (valid[i])));

    // If every checksum digit were 0–9, upper-casing would change nothing. The "checksum in upper
    // case" row would then hold a valid file yet expect failure, so the test stops here instead.
    ASSERT_NE (upperChecksum, valid) << "the checksum should hold a letter";

    // -1 marks a file that is no preset at all: code 8 with its own message.
    const std::vector<FileCase> cases{
        {"valid", valid, 0},
        {"leading zeros in version and counts",
         withChecksum (edited ("extras 1", "extras 000001",
                               edited ("params 2", "params 02", edited ("PRESET 1", "PRESET 000001")))),
         0},
        {"no params and no extras",
         withChecksum ("CORVAN-PRESET 1\nproduct Trn1\nname Warm\nparams 0\nextras 0\n"), 0},
        {"empty extra text", editedFile ("hello\\nworld", ""), 0},

        {"empty file", "", -1},
        {"no line feed", "CORVAN-PRESET 1", -1},
        {"version 0", editedFile ("PRESET 1", "PRESET 0"), -1},
        {"version followed by a letter", editedFile ("PRESET 1", "PRESET 1a"), -1},
        {"version of seven digits", editedFile ("PRESET 1", "PRESET 0000001"), -1},
        {"negative version", editedFile ("PRESET 1", "PRESET -1"), -1},
        {"two spaces before the version", editedFile ("PRESET 1", "PRESET  1"), -1},
        {"lower-case magic", editedFile ("CORVAN-PRESET", "corvan-preset"), -1},
        {"no version", editedFile ("CORVAN-PRESET 1", "CORVAN-PRESET"), -1},
        {"some other text", "hello\n", -1},

        {"version 2", editedFile ("PRESET 1", "PRESET 2"), 10},
        {"version 999999", editedFile ("PRESET 1", "PRESET 999999"), 10},
        {"version 2 even with a bad checksum", edited ("PRESET 1", "PRESET 2", valid), 10},

        {"another product", editedFile ("product Trn1", "product Xyz1"), 9},

        {"product line missing", editedFile ("product Trn1\n", ""), 8},
        {"product too long", editedFile ("product Trn1", "product abcdefghijklmnopq"), 8},
        {"space after product", editedFile ("product Trn1", "product Trn1 "), 8},
        {"name not trimmed", editedFile ("name Warm", "name  Warm"), 8},
        {"name empty", editedFile ("name Warm", "name "), 8},
        {"name with a control byte", editedFile ("name Warm", "name Wa\x01rm"), 8},
        {"name of full stops", editedFile ("name Warm", "name ..."), 8},
        {"name not UTF-8", editedFile ("name Warm", "name Wa\xffrm"), 8},
        {"file ends after the product", "CORVAN-PRESET 1\nproduct Trn1\n", 8},

        {"4097 parameters declared", editedFile ("params 2", "params 4097"), 8},
        {"signed count", editedFile ("params 2", "params +2"), 8},
        {"space after count", editedFile ("params 2", "params 2 "), 8},
        {"seven-digit count", editedFile ("params 2", "params 0000002"), 8},
        {"count missing", editedFile ("params 2", "params"), 8},
        {"fewer parameter lines than declared", editedFile ("params 2", "params 3"), 8},
        {"more parameter lines than declared", editedFile ("params 2", "params 1"), 8},
        {"upper-case hex value", editedFile ("3f000000", "3F000000"), 8},
        {"seven hex digits", editedFile ("3f000000", "3f00000"), 8},
        {"nine hex digits", editedFile ("3f000000", "3f0000000"), 8},
        {"NaN value", editedFile ("3f000000", "7fc00000"), 8},
        {"infinite value", editedFile ("3f000000", "7f800000"), 8},
        {"negative infinite value", editedFile ("3f000000", "ff800000"), 8},
        {"repeated id", editedFile ("p mix", "p allsat"), 8},
        {"id with a non-ASCII byte", editedFile ("p mix", "p m\xc3\xafx"), 8},
        {"id of 129 bytes", editedFile ("p mix", "p " + bigId), 8},
        {"no space after the id", editedFile ("p mix 3f800000", "p mix3f800000"), 8},
        {"two spaces after the id", editedFile ("p mix 3f800000", "p mix  3f800000"), 8},
        {"upper-case line tag", editedFile ("p mix", "P mix"), 8},

        {"17 extras declared", editedFile ("extras 1", "extras 17"), 8},
        {"unknown escape", editedFile ("hello\\nworld", "hello\\tworld"), 8},
        {"upper-case hex escape", editedFile ("hello\\nworld", "hello\\x0Aworld"), 8},
        {"backslash at the end", editedFile ("hello\\nworld", "hello\\"), 8},
        {"repeated key", editedFile ("extras 1\nx note hello\\nworld\n", "extras 2\nx note a\nx note b\n"),
         8},
        {"key with a slash", editedFile ("x note", "x no/te"), 8},
        {"key of 65 characters", editedFile ("x note", "x " + std::string (65, 'k')), 8},
        {"no space after the key", editedFile ("x note hello\\nworld", "x note"), 8},
        {"extra longer than 512 KiB", editedFile ("hello\\nworld", bigExtra), 8},
        {"NUL in an extra", editedFile ("hello\\nworld", std::string ("hello\0world", 11)), 8},
        {"CR in an extra", editedFile ("hello\\nworld", "hello\rworld"), 8},

        {"checksum line missing", kBody, 8},
        {"checksum one byte off", edited ("3f000000", "3f000001", valid), 8},
        {"checksum in upper case", upperChecksum, 8},
        {"checksum of fifteen digits", valid.substr (0, valid.size() - 2) + "\n", 8},
        {"byte after the last line feed", valid + "x", 8},
        {"empty line after the checksum", valid + "\n", 8},
        {"line after the checksum", valid + "p x 00000000\n", 8},
        {"CRLF line ends", toCrLf (valid), 8},
        {"CRLF line ends with a matching checksum", withChecksum (toCrLf (kBody)), 8},
        {"one mebibyte of junk", atLimit, 8},

        {"one byte over a mebibyte", oversize, 7},
    };

    // Every row reuses one file path inside one folder of a store for product "Trn1", so each case
    // is checked as a file the store owns.
    presets_test::TempFolder folder;
    const Store store{"Trn1", {folder.path.native()}};
    const auto path = folder / "Case.cnpreset";

    for (const auto& c : cases)
    {
        // writeFile truncates, so bytes left over from a longer earlier row cannot change this
        // row.
        presets_test::writeFile (path, c.bytes);
        // The output starts as a different, filled-in preset. A failed load must clear it, and a
        // successful one must replace it.
        auto out = presets_test::makePreset ("Stale");
        const auto result = store.load (path, out);

        // A "not a preset" row still reports code 8. Only its message, kNotPreset, sets it apart
        // from a damaged file.
        EXPECT_EQ (result.code, c.code < 0 ? 8 : c.code) << c.label;
        EXPECT_EQ (result.message, c.code < 0 ? kNotPreset : messageFor (c.code)) << c.label;

        // On failure all four fields must be empty. Every successful row has product, name and
        // parameters filled, so empty must then be false.
        const auto empty =
            out.product.empty() && out.name.empty() && out.params.empty() && out.extras.empty();
        EXPECT_EQ (out.name, result.ok() ? "Warm" : "") << c.label;
        EXPECT_EQ (empty, !result.ok()) << c.label;
    }
}

// The parameters and extras come back in the order the file lists them, with hex bits turned into
// floats and escapes decoded.
TEST (PresetLoad, FillsThePresetInFileOrder)
{
    presets_test::TempFolder folder;
    const Store store{"Trn1", {folder.path.native()}};
    presets_test::writeFile (folder / "Warm.cnpreset", withChecksum (kBody));

    Preset out;
    // ASSERT rather than EXPECT, because the field checks below mean nothing if the load failed.
    ASSERT_TRUE (store.load (folder / "Warm.cnpreset", out).ok());
    EXPECT_EQ (out.product, "Trn1");
    EXPECT_EQ (out.name, "Warm");
    ASSERT_EQ (out.params.size(), 2u);
    EXPECT_EQ (out.params[0], std::make_pair (std::string ("allsat"), 0.5f));
    EXPECT_EQ (out.params[1], std::make_pair (std::string ("mix"), 1.0f));
    ASSERT_EQ (out.extras.size(), 1u);
    EXPECT_EQ (out.extras[0], std::make_pair (std::string ("note"), std::string ("hello\nworld")));
}

TEST (PresetLoad, ReportsMissingAndUnreadableFiles)
{
    presets_test::TempFolder folder;
    const Store store{"Trn1", {folder.path.native()}};
    Preset out;

    // A path that does not exist and a folder that has a preset's name both report the same
    // "missing" code 5.
    auto result = store.load (folder / "Gone.cnpreset", out);
    EXPECT_EQ (result.code, 5);
    EXPECT_EQ (result.message, "The preset file is missing.");

    std::filesystem::create_directory (folder / "Folder.cnpreset");
    result = store.load (folder / "Folder.cnpreset", out);
    EXPECT_EQ (result.code, 5);
    EXPECT_EQ (result.message, "The preset file is missing.");

    // A file its reader may not open. Root reads anything, so the load runs as an ordinary user.
    std::filesystem::permissions (folder.path, std::filesystem::perms (0755));
    presets_test::writeFile (folder / "Locked.cnpreset", withChecksum (kBody));
    // With no permission bits left, opening fails for any non-root user, which should give code 4
    // rather than "missing".
    std::filesystem::permissions (folder / "Locked.cnpreset", std::filesystem::perms::none);

    // The fork copies the parent's memory, so the captured store and folder stay usable in the
    // child. Its return value becomes the exit status.
    const auto status = presets_test::runUnprivileged (
        [&]
        {
            // If the child cannot enter the folder, for example because a folder above it is
            // closed to that user, the check cannot be made. The child reports "skipped" instead
            // of a failure.
            if (::access (folder.path.c_str(), X_OK) != 0)
                return presets_test::kChildSkipped;

            Preset preset;
            const auto r = store.load (folder / "Locked.cnpreset", preset);
            // Exits with 0 only when both the code and the exact message match.
            return r.code == 4 && r.message == "Could not read the preset." ? 0 : 1;
        });

    if (status == presets_test::kChildSkipped)
        GTEST_SKIP() << "cannot act as an unprivileged user here";

    EXPECT_EQ (status, 0);
}
