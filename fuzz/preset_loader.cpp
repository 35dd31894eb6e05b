// Arbitrary bytes through the preset reader: the header reader the list uses, the full parse a
// load makes, and the unescaping of extras. Whatever loads must save again, and the saved text
// must load to the same preset; it equals the input exactly when the input was written the way
// the writer writes (the reader also accepts leading zeros in numbers and any valid escape).

#include "FuzzCheck.h"

#include "corvan/presets/Checksum.h"
#include "corvan/presets/PresetText.h"
#include "corvan/presets/TextEscaping.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace corvan::presets;

namespace
{
constexpr std::string_view kEndTag = "end ";
constexpr std::size_t kEndLineBytes = 21; // "end ", 16 digits, line feed

/** The input with a correct checksum in its last line, so that mutations reach the checks
    behind the checksum; the input itself when it has no checksum line. */
std::string withFixedChecksum (std::string_view text)
{
    if (text.size() < kEndLineBytes || text.back() != '\n')
        return {};

    const auto lineStart = text.size() - kEndLineBytes;

    if ((lineStart > 0 && text[lineStart - 1] != '\n') || text.substr (lineStart, kEndTag.size()) != kEndTag)
        return {};

    char digits[17];
    std::snprintf (digits, sizeof (digits), "%016llx",
                   static_cast<unsigned long long> (detail::checksum (text.substr (0, lineStart))));
    std::string fixed (text);
    fixed.replace (lineStart + kEndTag.size(), 16, digits);
    return fixed;
}

bool hasLeadingZero (std::string_view digits)
{
    return digits.size() > 1 && digits[0] == '0';
}

/** True when a text that loaded is exactly what the writer makes of its preset: numbers
    without leading zeros, and every extra escaped as the writer escapes it. */
bool isWritersForm (std::string_view text, const Preset& preset)
{
    std::size_t cursor = 0;
    std::string_view line;
    detail::nextLine (text, text.size(), cursor, line);

    if (hasLeadingZero (line.substr (line.find (' ') + 1)))
        return false;

    detail::nextLine (text, text.size(), cursor, line);
    detail::nextLine (text, text.size(), cursor, line);
    detail::nextLine (text, text.size(), cursor, line);

    if (hasLeadingZero (line.substr (line.find (' ') + 1)))
        return false;

    for (std::size_t i = 0; i < preset.params.size(); ++i)
        detail::nextLine (text, text.size(), cursor, line);

    detail::nextLine (text, text.size(), cursor, line);

    if (hasLeadingZero (line.substr (line.find (' ') + 1)))
        return false;

    for (const auto& [key, value] : preset.extras)
    {
        detail::nextLine (text, text.size(), cursor, line);

        if (line.substr (2 + key.size() + 1) != detail::escapeText (value))
            return false;
    }

    return true;
}

void checkUnescape (std::string_view bytes)
{
    std::string out;

    if (detail::unescapeText (bytes, out))
    {
        std::string again;
        fuzz::check (out.size() <= kMaxExtraTextBytes, "unescaped text within the limit");
        fuzz::check (detail::unescapeText (detail::escapeText (out), again) && again == out,
                     "escaping then unescaping gives the text back");
    }
    else
    {
        fuzz::check (out.empty(), "a failed unescape leaves nothing");
    }
}

void checkLoad (std::string_view text)
{
    std::string product = "Trn1", name;
    std::size_t cursor = 0;
    const auto header = detail::parseHeaderLines (text, kHeaderPrefixBytes, cursor, product, name);

    Preset loaded;
    const auto result = detail::parsePresetText (text, product, loaded);

    if (!result.ok())
    {
        fuzz::check (fuzz::isEmpty (loaded), "a failed load leaves the preset empty");
        fuzz::check (!result.message.empty(), "a failure has a message");
        fuzz::check (result.code == 7 || result.code == 8 || result.code == 10,
                     "a load fails as too large, damaged or newer");
        return;
    }

    // What loads is also listed, under the same product and name.
    fuzz::check (header.ok() && loaded.product == product && loaded.name == name,
                 "the list sees what the load sees");

    std::string saved;
    const auto saveResult = serialize (loaded, saved);

    if (!saveResult.ok())
    {
        // Escaping can make a text that was just within the read limit too large to write.
        fuzz::check (saveResult.code == 7 && saveResult.message == messages::presetTooLarge,
                     "a loaded preset only fails to save for its size");
        return;
    }

    Preset reloaded;
    std::string savedAgain;
    fuzz::check (detail::parsePresetText (saved, product, reloaded).ok(), "a saved preset loads");
    fuzz::check (reloaded == loaded, "a saved preset loads unchanged");
    fuzz::check (serialize (reloaded, savedAgain).ok() && savedAgain == saved, "saving is repeatable");
    fuzz::check ((saved == text) == isWritersForm (text, loaded),
                 "the writer's form round-trips byte for byte");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string_view text (reinterpret_cast<const char*> (data), size);

    checkUnescape (text);
    checkLoad (text);

    if (const auto fixed = withFixedChecksum (text); !fixed.empty())
        checkLoad (fixed);

    return 0;
}
