// The preset text: checksum, writer, names, escaping and a full round trip.

#include "PresetTestSupport.h"

#include "corvan/presets/Presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvan::presets;
using presets_test::makePreset;

namespace
{
/** The 256 byte values, in order. */
std::string everyByteValue()
{
    // Holds bytes 0 to 255, each once, including NUL and every byte above 127.
    std::string bytes;

    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char> (b);

    return bytes;
}
} // namespace

//==============================================================================
TEST (PresetChecksum, IsSixtyFourBitFnv1aFromTheStandardBasis)
{
    // Published FNV-1a 64 test vectors: they pin the offset basis that every saved file carries.
    EXPECT_EQ (detail::checksum (""), 0xcbf29ce484222325ull);
    EXPECT_EQ (detail::checksum ("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ (detail::checksum ("foobar"), 0x85944171f73967e8ull);
}

TEST (PresetSerialize, WritesTheDocumentedLinesExactly)
{
    Preset preset;
    preset.product = "Trn1";
    preset.name = "Warm";
    preset.params = {{"allsat", 0.5f}};

    std::string text;
    // The result's message is empty on success.
    const auto result = serialize (preset, text);

    ASSERT_TRUE (result.ok()) << result.message;
    EXPECT_EQ (result.message, "");
    // The checksum was computed independently of this library, over the six lines above it.
    EXPECT_EQ (text, "CORVAN-PRESET 1\n"
                     "product Trn1\n"
                     "name Warm\n"
                     "params 1\n"
                     "p allsat 3f000000\n"
                     "extras 0\n"
                     "end bbbefc431e228613\n");
}

TEST (PresetSerialize, KeepsTheSignOfZeroAndRefusesNonFiniteValues)
{
    auto preset = makePreset ("Warm", -0.0f);
    std::string text;

    ASSERT_TRUE (serialize (preset, text).ok());
    // The value is written as eight hex digits of the float's bits. Negative zero sets only the
    // sign bit, so it is kept apart from positive zero's 00000000.
    EXPECT_NE (text.find ("p allsat 80000000\n"), std::string::npos);
    // Presets compare values by their bits, so -0 and +0 differ.
    EXPECT_TRUE (preset != makePreset ("Warm", 0.0f)) << "presets compare as they are written";

    for (const auto bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()})
    {
        // The valid "mix" comes first, so the message names the parameter that failed, not the
        // first one.
        preset.params = {{"mix", 1.0f}, {"allsat", bad}};
        const auto result = serialize (preset, text);
        EXPECT_EQ (result.code, 8);
        EXPECT_EQ (result.message, "A parameter could not be saved: allsat");
        // On failure the output is emptied, not left half written.
        EXPECT_TRUE (text.empty());
    }
}

TEST (PresetSerialize, EscapesControlBytesInExtras)
{
    auto preset = makePreset ("Warm");
    // Each extra value goes on one line, so line breaks must be escaped. Tab and DEL are written
    // as \x09 and \x7f, a backslash is doubled, and line feed and carriage return become \n and
    // \r.
    preset.extras = {{"note", "\t\\"}, {"lines", "a\nb\rc\x7f"}};
    std::string text;

    ASSERT_TRUE (serialize (preset, text).ok());
    EXPECT_NE (text.find ("extras 2\nx note \\x09\\\\\nx lines a\\nb\\rc\\x7f\nend "), std::string::npos);
}

//==============================================================================
struct SerializeFailure
{
    // label names the case, change breaks one part of a valid preset, and code and message are the
    // expected result.
    const char* label;
    std::function<void (Preset&)> change;
    int code;
    std::string message;
};

TEST (PresetSerialize, RefusesWhatCannotBeWritten)
{
    // Codes used here: 8 for a bad product or parameter, 1 for a bad name, 7 for extras and size
    // limits.
    const std::vector<SerializeFailure> cases{
        {"empty product", [] (Preset& p) { p.product = ""; }, 8, "Bad product code."},
        {"17-character product", [] (Preset& p) { p.product = std::string (17, 'a'); }, 8,
         "Bad product code."},
        {"product with a space", [] (Preset& p) { p.product = "Trn 1"; }, 8, "Bad product code."},
        {"untrimmed name", [] (Preset& p) { p.name = " Warm"; }, 1,
         "The name must be trimmed before saving."},
        {"invalid name", [] (Preset& p) { p.name = "..."; }, 1, "Please use letters or numbers in the name."},
        {"4097 parameters",
         [] (Preset& p) {
             p.params.assign (4097, {"x", 0.0f});
         },
         7, "Too many settings to save."},
        {"17 extras",
         [] (Preset& p) {
             p.extras.assign (17, {"k", ""});
         },
         7, "Too many settings to save."},
        {"id with a space",
         [] (Preset& p) {
             p.params.push_back ({"a b", 0.0f});
         },
         8, "A parameter could not be saved: a b"},
        {"empty id",
         [] (Preset& p) {
             p.params.push_back ({"", 0.0f});
         },
         8, "A parameter could not be saved: "},
        {"129-byte id",
         [] (Preset& p) {
             p.params.push_back ({std::string (129, 'i'), 0.0f});
         },
         8, "A parameter could not be saved: " + std::string (129, 'i')},
        {"id with a non-ASCII byte",
         [] (Preset& p) {
             p.params.push_back ({"gr\xc3\xbc", 0.0f});
         },
         8, "A parameter could not be saved: gr\xc3\xbc"},
        {"repeated id",
         [] (Preset& p) {
             p.params.push_back ({"mix", 0.0f});
         },
         8, "A parameter could not be saved: mix"},
        {"repeated key",
         [] (Preset& p) {
             p.extras = {{"note", "a"}, {"note", "b"}};
         },
         7, "An extra could not be saved: note"},
        {"key with a slash",
         [] (Preset& p) {
             p.extras.push_back ({"a/b", ""});
         },
         7, "An extra could not be saved: a/b"},
        {"65-character key",
         [] (Preset& p) {
             p.extras.push_back ({std::string (65, 'k'), ""});
         },
         7, "An extra could not be saved: " + std::string (65, 'k')},
        {"extra text over 512 KiB",
         [] (Preset& p) {
             // One byte over 512 KiB, the limit for a single extra value.
             p.extras.push_back ({"big", std::string (0x80001, 'a')});
         },
         7, "An extra could not be saved: big"},
        {"escaped extras over 1 MiB",
         [] (Preset& p) {
             // Exactly 512 KiB is within the per-value limit, but each byte 0x01 escapes to four
             // bytes. The escaped text is then 2 MiB, over the size limit for the whole preset.
             p.extras = {{"a", std::string (0x80000, '\x01')}};
         },
         7, "The preset is too large to save."},
    };

    for (const auto& c : cases)
    {
        auto preset = makePreset ("Warm");
        c.change (preset);
        // Starts non-empty to show that a refused serialize clears the text.
        std::string text = "stale";
        const auto result = serialize (preset, text);

        EXPECT_EQ (result.code, c.code) << c.label;
        EXPECT_EQ (result.message, c.message) << c.label;
        EXPECT_TRUE (text.empty()) << c.label;
    }
}

TEST (PresetSerialize, WritesUpToTheSizeLimitAndThatFileLoads)
{
    // Three extras, the last one sized so that the text before the checksum line is exactly at
    // the limit; one byte more is refused.
    auto preset = makePreset ("Big");
    // The first pass only measures the text while the last extra is empty.
    preset.extras = {{"a", std::string (500000, 'a')}, {"b", std::string (500000, 'b')}, {"c", ""}};
    std::string text;
    ASSERT_TRUE (serialize (preset, text).ok());
    // The checksum line is "end ", 16 hex digits and a line feed: 21 bytes.
    const auto endLineBytes = std::string ("end 0123456789abcdef\n").size();
    // Fills the last extra with exactly the bytes missing between the current body and
    // kMaxBodyBytes.
    preset.extras[2].second.assign (kMaxBodyBytes - (text.size() - endLineBytes), 'c');

    ASSERT_TRUE (serialize (preset, text).ok());
    EXPECT_EQ (text.size(), kMaxBodyBytes + endLineBytes);

    Preset loaded;
    // A body exactly at the limit must also load.
    EXPECT_TRUE (detail::parsePresetText (text, "Trn1", loaded).ok());
    EXPECT_TRUE (loaded == preset);

    // One more byte puts the body over the limit.
    preset.extras[2].second += 'c';
    const auto result = serialize (preset, text);
    EXPECT_EQ (result.code, 7);
    EXPECT_EQ (result.message, "The preset is too large to save.");
}

TEST (PresetSerialize, RoundTripsEveryLimitBitForBit)
{
    Preset preset;
    // 16 characters, the longest product code accepted.
    preset.product = "Corvan_Tool-16ch";
    preset.name = "Cr\xc3\xa8me \xf0\x9f\x8e\x9b br\xc3\xbbl\xc3\xa9"
                  "e";

    // Ids of every allowed character and length; values of every kind of finite float.
    const float values[]{0.0f,
                         -0.0f,
                         1.0f,
                         1e-45f,
                         -1e-38f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::lowest(),
                         0.1f};

    for (std::size_t i = 0; i < kMaxParams; ++i)
    {
        // The number keeps ids unique; the padding after it never starts with a digit.
        auto id = std::to_string (i);

        // Pads each id to a length of 1 + i % kMaxParamIdLength, so id lengths cycle through every
        // allowed length. The padding steps through printable ASCII.
        while (id.size() < 1 + i % kMaxParamIdLength)
            id += static_cast<char> ('!' + id.size() % 94);

        // Values cycle through the list, so each kind appears many times.
        preset.params.emplace_back (id, values[i % std::size (values)]);
    }

    const auto everyByte = everyByteValue();

    // Each key grows by three underscores. The first extra is empty and every other one holds all
    // 256 byte values.
    for (std::size_t i = 0; i < kMaxExtras; ++i)
        preset.extras.emplace_back ("key." + std::to_string (i) + std::string (i * 3, '_'),
                                    i == 0 ? "" : everyByte);

    std::string text, again;
    ASSERT_TRUE (serialize (preset, text).ok());

    Preset loaded;
    const auto result = detail::parsePresetText (text, preset.product, loaded);
    ASSERT_TRUE (result.ok()) << result.message;
    EXPECT_TRUE (loaded == preset);

    // Serializing the loaded preset must give back the very same text.
    ASSERT_TRUE (serialize (loaded, again).ok());
    EXPECT_EQ (again, text);
}

//==============================================================================
struct NameCase
{
    const char* label;
    std::string name;
    int code;
    std::string message;
    std::string normalized;
};

TEST (PresetName, FollowsTheNameRule)
{
    const std::string emoji = "\xf0\x9f\x8e\x9b"; // U+1F39B, four bytes
    std::string emoji64, emoji65;

    for (int i = 0; i < 64; ++i)
        emoji64 += emoji;

    emoji65 = emoji64 + emoji;

    // Length is counted in characters, not bytes: 64 four-byte characters are 256 bytes and still
    // accepted. Only spaces are trimmed; a leading tab is refused. A control character is reported
    // before an excessive length.
    const std::vector<NameCase> cases{
        {"plain", "Warm", 0, "", "Warm"},
        {"spaces trimmed", "  Warm  ", 0, "", "Warm"},
        {"inner spaces kept", "Warm  Bus", 0, "", "Warm  Bus"},
        {"64 emoji", emoji64, 0, "", emoji64},
        {"64 letters inside spaces", "  " + std::string (64, 'a') + "  ", 0, "", std::string (64, 'a')},
        {"dots and a letter", "...a", 0, "", "...a"},
        {"65 emoji", emoji65, 1, "Preset names can be up to 64 characters.", ""},
        {"65 letters", std::string (65, 'a'), 1, "Preset names can be up to 64 characters.", ""},
        {"empty", "", 1, "A preset needs a name.", ""},
        {"only spaces", "   ", 1, "A preset needs a name.", ""},
        {"three full stops", "...", 1, "Please use letters or numbers in the name.", ""},
        {"one full stop in spaces", " . ", 1, "Please use letters or numbers in the name.", ""},
        {"stray continuation byte", "Warm\x80", 1, "That name is not valid text.", ""},
        {"truncated sequence", "Warm\xe2\x82", 1, "That name is not valid text.", ""},
        {"overlong slash", "a\xc0\xaf", 1, "That name is not valid text.", ""},
        {"overlong three-byte form", "a\xe0\x80\xaf", 1, "That name is not valid text.", ""},
        {"surrogate", "a\xed\xa0\x80", 1, "That name is not valid text.", ""},
        {"above U+10FFFF", "a\xf4\x90\x80\x80", 1, "That name is not valid text.", ""},
        {"invalid byte FF", "\xff", 1, "That name is not valid text.", ""},
        {"tab", "Warm\tBus", 1, "Preset names cannot contain control characters.", ""},
        {"leading tab is not trimmed", "\tWarm", 1, "Preset names cannot contain control characters.", ""},
        {"line feed", "Warm\n", 1, "Preset names cannot contain control characters.", ""},
        {"NUL", std::string ("a\0b", 3), 1, "Preset names cannot contain control characters.", ""},
        {"DEL", "a\x7f", 1, "Preset names cannot contain control characters.", ""},
        {"U+0085", "a\xc2\x85", 1, "Preset names cannot contain control characters.", ""},
        {"U+061C", "a\xd8\x9c", 1, "Preset names cannot contain control characters.", ""},
        {"U+200F", "a\xe2\x80\x8f", 1, "Preset names cannot contain control characters.", ""},
        {"U+2028", "a\xe2\x80\xa8", 1, "Preset names cannot contain control characters.", ""},
        {"U+202E", "evil\xe2\x80\xae", 1, "Preset names cannot contain control characters.", ""},
        {"U+2066", "a\xe2\x81\xa6", 1, "Preset names cannot contain control characters.", ""},
        {"U+FEFF",
         "\xef\xbb\xbf"
         "a",
         1, "Preset names cannot contain control characters.", ""},
        {"control beats length", std::string (70, 'a') + "\x01", 1,
         "Preset names cannot contain control characters.", ""},
    };

    for (const auto& c : cases)
    {
        // Starts with a marker, so the checks can tell that a refused name leaves the output
        // untouched.
        std::string normalized = "unchanged";
        const auto result = validateName (c.name, normalized);

        EXPECT_EQ (result.code, c.code) << c.label;
        EXPECT_EQ (result.message, c.message) << c.label;
        EXPECT_EQ (normalized, c.code == 0 ? c.normalized : "unchanged") << c.label;
    }
}

//==============================================================================
TEST (PresetEscaping, EveryByteRoundTrips)
{
    const auto everyByte = everyByteValue();
    const auto escaped = detail::escapeText (everyByte);
    std::string back;

    // Escaped text never contains a line break or NUL, so it always fits on one line.
    EXPECT_EQ (escaped.find_first_of (std::string ("\n\r\0", 3)), std::string::npos);
    ASSERT_TRUE (detail::unescapeText (escaped, back));
    EXPECT_EQ (back, everyByte);
}

TEST (PresetEscaping, AcceptsOnlyTheFourEscapes)
{
    // Accepted escapes: \n, \r, a doubled backslash and \x with two hex digits, as in \x41 and
    // \x7f.
    const std::vector<std::pair<std::string, const char*>> accepted{
        {"a\\nb", "a\nb"}, {"\\r", "\r"}, {"\\\\", "\\"}, {"\\x41\\x7f", "A\x7f"}, {"", ""},
    };

    for (const auto& [escaped, expected] : accepted)
    {
        std::string out;
        EXPECT_TRUE (detail::unescapeText (escaped, out)) << escaped;
        EXPECT_EQ (out, expected) << escaped;
    }

    // Refused: other letters after the backslash, a backslash at the end, \x with missing or
    // non-hex digits, \xAB, capital X, and \0.
    for (const std::string escaped :
         {"\\t", "\\", "a\\", "\\x", "\\x4", "\\x4G", "\\xAB", "\\X41", "\\0", "\\ "})
    {
        std::string out = "stale";
        EXPECT_FALSE (detail::unescapeText (escaped, out)) << escaped;
        // A refused input empties the output.
        EXPECT_TRUE (out.empty()) << escaped;
    }
}

TEST (PresetEscaping, LimitsTheUnescapedSize)
{
    std::string out;
    EXPECT_TRUE (detail::unescapeText (std::string (kMaxExtraTextBytes, 'a'), out));
    EXPECT_EQ (out.size(), kMaxExtraTextBytes);
    // The limit is inclusive: kMaxExtraTextBytes bytes pass and one more fails.
    EXPECT_FALSE (detail::unescapeText (std::string (kMaxExtraTextBytes + 1, 'a'), out));

    std::string escapedLines;

    // kMaxExtraTextBytes + 1 escapes decode to that many line feeds. This is refused, so the limit
    // applies to the decoded size.
    for (std::size_t i = 0; i <= kMaxExtraTextBytes; ++i)
        escapedLines += "\\n";

    EXPECT_FALSE (detail::unescapeText (escapedLines, out));
}

//==============================================================================
TEST (PresetLines, NextLineStopsAtTheEndGiven)
{
    const std::string_view text = "one\ntwo\nthree";
    std::size_t cursor = 0;
    std::string_view line;

    ASSERT_TRUE (detail::nextLine (text, text.size(), cursor, line));
    EXPECT_EQ (line, "one");
    // End is 6, and the line feed after "two" is at index 7, so the call fails and the cursor
    // stays at 4.
    EXPECT_FALSE (detail::nextLine (text, 6, cursor, line)) << "the second line feed lies past end";
    ASSERT_TRUE (detail::nextLine (text, text.size(), cursor, line));
    EXPECT_EQ (line, "two");
    // "three" has no line feed, so the call fails and leaves the cursor at 8, where "three"
    // begins.
    EXPECT_FALSE (detail::nextLine (text, text.size(), cursor, line)) << "the last line has no line feed";
    EXPECT_EQ (cursor, 8u);
}

TEST (PresetLines, HeaderReaderReturnsProductAndNameAndStopsAfterThem)
{
    const std::string text = "CORVAN-PRESET 1\nproduct Trn1\nname Warm Bus\nparams 0\n";
    std::size_t cursor = 0;
    std::string product, name;

    // Reads the format line, product and name, then stops with the cursor at the first line after
    // them.
    ASSERT_TRUE (detail::parseHeaderLines (text, text.size(), cursor, product, name).ok());
    EXPECT_EQ (product, "Trn1");
    EXPECT_EQ (name, "Warm Bus");
    EXPECT_EQ (text.substr (cursor), "params 0\n");
}

TEST (PresetProduct, CodesAreShortAndPlain)
{
    // Codes of 1 to 16 characters made of ASCII letters, digits, '-' and '_' are accepted; 17
    // characters, a space, a full stop or a non-ASCII byte are refused.
    for (const char* good : {"Trn1", "a", "A-b_9", "abcdefghijklmnop"})
        EXPECT_TRUE (detail::isValidProduct (good)) << good;

    for (const char* bad : {"", "abcdefghijklmnopq", "Trn 1", "Trn.1", "Tr\xc3\xa9"})
        EXPECT_FALSE (detail::isValidProduct (bad)) << bad;
}
