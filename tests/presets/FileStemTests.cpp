// File names formed from preset names: the stem rule, and hostile names never leaving the folder.

#include "PresetTestSupport.h"

#include "corvan/presets/Presets.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace corvan::presets;

namespace
{
// Builds "-" followed by the low 32 bits of the name's checksum as eight zero-padded lowercase hex
// digits. That is 9 characters plus NUL, which fits the 16-byte buffer. Shortened stems end with
// this suffix.
std::string hashSuffixOf (const std::string& name)
{
    char suffix[16];
    std::snprintf (suffix, sizeof (suffix), "-%08llx",
                   static_cast<unsigned long long> (detail::checksum (name) & 0xFFFFFFFFu));
    return suffix;
}
} // namespace

TEST (PresetFileStem, FollowsTheStemRule)
{
    // Forbidden characters and control characters become '_'. A leading full stop becomes '_'.
    // Trailing full stops and spaces are dropped. A blank result becomes "preset". Reserved device
    // names get a leading '_', even with an extension after them, while longer words such as
    // "com10" or "console" stay as they are. Each byte of invalid text becomes one '_', so
    // "bad\xff\xfe" gives "bad__".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Warm", "Warm"},
        {"Bass: Warm?", "Bass_ Warm_"},
        {"a*b/c<d>e\\f|g\"h", "a_b_c_d_e_f_g_h"},
        {".hidden", "_hidden"},
        {"..x", "_.x"},
        {"Warm. . .", "Warm"},
        {"...", "_"},
        {"  ", "preset"},
        {"", "preset"},
        {"CON", "_CON"},
        {"con.txt", "_con.txt"},
        {"Aux", "_Aux"},
        {"nul", "_nul"},
        {"prn.", "_prn"},
        {"lpt1.old", "_lpt1.old"},
        {"COM9", "_COM9"},
        {"com\xc2\xb9", "_com\xc2\xb9"},
        {"LPT\xc2\xb3.x", "_LPT\xc2\xb3.x"},
        {"com10", "com10"},
        {"com", "com"},
        {"console", "console"},
        {"Tab\there", "Tab_here"},
        {"Del\x7f", "Del_"},
        {"C1 \xc2\x85", "C1 _"},
        {"Cr\xc3\xa8me \xf0\x9f\x8e\x9b", "Cr\xc3\xa8me \xf0\x9f\x8e\x9b"},
        {"bad\xff\xfe", "bad__"},
        {"\xe2\x82", "__"},
        {"over\xc0\xaflong", "over__long"},
        {std::string ("nul\0byte", 8), "nul_byte"},
    };

    for (const auto& [name, stem] : cases)
        EXPECT_EQ (fileStemFor (name), stem) << name;
}

TEST (PresetFileStem, ShortensLongNamesOnACharacterBoundaryWithAHash)
{
    const std::string letters (100, 'x');
    // 100 bytes exceed the limit, so the stem is cut to 87 bytes and the 9-byte hash suffix brings
    // it to 96.
    EXPECT_EQ (fileStemFor (letters), std::string (87, 'x') + hashSuffixOf (letters));

    // Three-byte characters: 29 of them fill 87 bytes exactly.
    std::string euros;

    for (int i = 0; i < 40; ++i)
        euros += "\xe2\x82\xac";

    // 29 characters of 3 bytes each give exactly 87 bytes.
    EXPECT_EQ (fileStemFor (euros), euros.substr (0, 87) + hashSuffixOf (euros));

    // Four-byte characters: 21 fit into 87 bytes; the cut never splits one.
    std::string emoji;

    for (int i = 0; i < 30; ++i)
        emoji += "\xf0\x9f\x8e\x9b";

    // A 22nd 4-byte character would end at byte 88, so the cut falls back to 84 bytes.
    EXPECT_EQ (fileStemFor (emoji), emoji.substr (0, 84) + hashSuffixOf (emoji));

    // Spaces and full stops where the cut falls are removed before the hash.
    const auto dotted = std::string (80, 'a') + std::string (10, '.') + std::string (10, 'b');
    // The cut at 87 bytes keeps 80 letters and 7 full stops; the full stops are stripped, leaving
    // 80 letters before the suffix.
    EXPECT_EQ (fileStemFor (dotted), std::string (80, 'a') + hashSuffixOf (dotted));

    // Exactly 96 bytes stay as they are.
    EXPECT_EQ (fileStemFor (std::string (96, 'y')), std::string (96, 'y'));
}

TEST (PresetFileStem, HostileNamesStayInsideTheFolder)
{
    std::string longMultibyte;

    for (int i = 0; i < 150; ++i)
        longMultibyte += "\xc3\xa9";

    const std::vector<std::string> names{
        "a/b",
        "../../escape",
        "/",
        "//",
        "..\\..\\x",
        ".",
        "..",
        " .. ",
        "a\nb",
        std::string ("a\0/../b", 7),
        "\x01\x02\x1f\x7f",
        "CON",
        "com\xc2\xb2.cnpreset",
        std::string (300, 'x'),
        std::string (300, '/'),
        std::string (300, '.'),
        longMultibyte,
        "\xff\xfe/\xc0\xaf..",
        "\xc0\xae\xc0\xae\xc0\xaf"
        "etc",
        "evil\xe2\x80\xae"
        "gpj.exe",
    };

    presets_test::TempFolder root;
    const auto folder = (root.path / "Presets").native();
    const Store store{"Trn1", {folder}};

    for (const auto& name : names)
    {
        const auto stem = fileStemFor (name);
        std::filesystem::path file;

        // childPath must accept each stem and resolve the file directly inside the folder.
        ASSERT_TRUE (detail::childPath (folder, stem + ".cnpreset", file)) << name;
        EXPECT_EQ (file.parent_path().native(), folder) << name;
        EXPECT_LE (stem.size(), kMaxFileStemBytes) << name;
        EXPECT_FALSE (stem.empty()) << name;
        EXPECT_EQ (stem.find_first_of (std::string ("/\\\0", 3)), std::string::npos) << name;
        // A leading full stop would make the file hidden, and could combine with others to form
        // "." or "..".
        EXPECT_NE (stem.front(), '.') << name;
        EXPECT_NE (stem.back(), '.') << name;
        EXPECT_NE (stem.back(), ' ') << name;

        std::string normalized;

        // Only names that pass validation are saved; the stem checks above cover every name.
        if (validateName (name, normalized).ok())
        {
            const auto result = store.save (presets_test::makePreset (name), true);
            EXPECT_TRUE (result.ok()) << name << ": " << result.message;
        }
    }

    // Everything saved is a file directly inside the folder, and nothing else was created.
    for (const auto& path : presets_test::treeOf (root.path))
    {
        // The walk yields the folder itself, which is skipped.
        if (path == folder)
            continue;

        // Nothing may be nested, not even a folder created through a separator in a name.
        EXPECT_EQ (std::filesystem::path (path).parent_path().native(), folder) << path;
        EXPECT_TRUE (std::filesystem::is_regular_file (path)) << path;
    }

    // Each saved name lists under its own name.
    auto listed = presets_test::namesOf (store.list());
    std::vector<std::string> expected;

    for (const auto& name : names)
        if (std::string normalized; validateName (name, normalized).ok())
            expected.push_back (normalized);

    std::sort (listed.begin(), listed.end());
    std::sort (expected.begin(), expected.end());
    // The listing holds each normalized name once, so repeats are dropped from the expectation
    // before comparing.
    expected.erase (std::unique (expected.begin(), expected.end()), expected.end());
    EXPECT_EQ (listed, expected);
}
