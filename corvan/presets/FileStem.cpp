/*
 * Maps a preset's display name to a portable file stem. The name is walked as UTF-8 with bad
 * bytes, controls and reserved characters replaced by an underscore; a leading full stop, trailing
 * spaces and dots, an empty result and device names are then fixed, and a long stem is cut and
 * given eight hex digits of the whole name's checksum.
 */
#include "corvan/presets/FileStem.h"

#include "corvan/presets/AsciiText.h"
#include "corvan/presets/Checksum.h"
#include "corvan/presets/PresetPaths.h"
#include "corvan/presets/Utf8.h"

#include <array>
#include <string_view>

namespace corvan::presets
{
namespace
{
    constexpr char kReplacement = '_';
    constexpr std::string_view kEmptyStem = "preset";

    /** How much of a long stem is kept before the hash suffix. */
    constexpr std::size_t kTruncatedStemBytes = 87;
    constexpr int kHashSuffixDigits = 8;

    constexpr std::array<std::string_view, 4> kDeviceNames{"con", "prn", "aux", "nul"};
    constexpr std::array<std::string_view, 2> kNumberedDevices{"com", "lpt"};

    /** What may follow com or lpt in a device name: one digit, or superscript one to three. */
    constexpr std::array<std::string_view, 3> kSuperscriptDigits{"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

    bool needsReplacing (char32_t c) noexcept
    {
        // C0 controls, DEL and C1 controls are replaced, and so are ASCII characters listed in
        // kReservedNameCharacters; other non-ASCII code points stay.
        return c <= 0x1F || (c >= 0x7F && c <= 0x9F) ||
               (c < 0x80 &&
                detail::kReservedNameCharacters.find (static_cast<char> (c)) != std::string_view::npos);
    }

    void removeTrailingSpacesAndDots (std::string& stem)
    {
        while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.'))
            stem.pop_back();
    }

    bool isDeviceUnit (std::string_view rest) noexcept
    {
        if (rest.size() == 1 && detail::isDecimalDigit (rest[0]))
            return true;

        for (const auto superscript : kSuperscriptDigits)
            if (rest == superscript)
                return true;

        return false;
    }

    /** True when the stem would name a device on some systems (CON, LPT1.txt, ...). */
    bool isDeviceName (const std::string& stem)
    {
        // Only the part before the first full stop counts, lower-cased: "Lpt1.txt" gives "lpt1",
        // which matches lpt followed by one digit.
        const auto base = detail::asciiLowerCase (std::string_view (stem).substr (0, stem.find ('.')));

        for (const auto device : kDeviceNames)
            if (base == device)
                return true;

        for (const auto device : kNumberedDevices)
            if (base.compare (0, device.size(), device) == 0 &&
                isDeviceUnit (std::string_view (base).substr (device.size())))
                return true;

        return false;
    }
} // namespace

std::string fileStemFor (const std::string& name)
{
    const std::string_view text (name);
    std::string stem;
    stem.reserve (text.size());

    for (std::size_t pos = 0; pos < text.size();)
    {
        char32_t codePoint = 0;
        const auto length = detail::decodeUtf8 (text, pos, codePoint);

        // A byte that does not start a valid UTF-8 sequence becomes one underscore, and the scan
        // resumes at the next byte.
        if (length == 0)
        {
            stem += kReplacement;
            ++pos;
            continue;
        }

        if (needsReplacing (codePoint))
            stem += kReplacement;
        else
            stem.append (text.substr (pos, length));

        pos += length;
    }

    if (!stem.empty() && stem.front() == '.')
        stem.front() = kReplacement;

    removeTrailingSpacesAndDots (stem);

    if (stem.empty())
        stem = kEmptyStem;

    // "CON" becomes "_CON", whose base no longer matches a device.
    if (isDeviceName (stem))
        stem.insert (stem.begin(), kReplacement);

    if (stem.size() > kMaxFileStemBytes)
    {
        auto cut = kTruncatedStemBytes;

        // Backs up over UTF-8 continuation bytes so the cut never splits a code point; the stem
        // has more than 96 bytes here, so index 87 exists.
        while (cut > 0 && detail::isContinuationByte (stem[cut]))
            --cut;

        stem.resize (cut);
        removeTrailingSpacesAndDots (stem);
        stem += '-';
        // The kept part is at most 87 bytes; adding '-' and 8 hex digits of the low 32 checksum
        // bits gives at most 96 bytes, within kMaxFileStemBytes.
        detail::appendLowerHex (stem, detail::checksum (text) & 0xFFFFFFFFu, kHashSuffixDigits);
    }

    return stem;
}
} // namespace corvan::presets
