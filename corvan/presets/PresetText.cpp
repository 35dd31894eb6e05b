/*
 * Writes and reads the line-based preset text. serialize validates the preset and emits, in order,
 * the version, product and name lines. A counted params section follows, with each float as eight
 * lowercase hex digits of its bit pattern, then a counted extras section of escaped text. An end
 * line closes the text with a 16-digit checksum of everything before it. parsePresetText reverses
 * this with size and byte checks, then parseHeaderLines, readParams, readExtras and readEndLine,
 * which advance one cursor through nextLine. Both directions share the token validators and the
 * duplicate-key checks.
 */
#include "corvan/presets/PresetText.h"

#include "corvan/presets/AsciiText.h"
#include "corvan/presets/Checksum.h"
#include "corvan/presets/PresetName.h"
#include "corvan/presets/TextEscaping.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace corvan::presets
{
namespace
{
    // The keywords that start each line, trailing space included.
    constexpr std::string_view kVersionTag = "CORVAN-PRESET ";
    constexpr std::string_view kProductTag = "product ";
    constexpr std::string_view kNameTag = "name ";
    constexpr std::string_view kParamsTag = "params ";
    constexpr std::string_view kParamTag = "p ";
    constexpr std::string_view kExtrasTag = "extras ";
    constexpr std::string_view kExtraTag = "x ";
    constexpr std::string_view kEndTag = "end ";

    /** Digits of the version and of the two counts. */
    constexpr std::size_t kMaxCountDigits = 6;
    // Writing the float's 32 bits as hex lets values round-trip exactly; the checksum takes 16 hex
    // digits.
    constexpr int kValueHexDigits = 8;
    constexpr int kChecksumHexDigits = 16;

    /** True when text has 1 to maxLength bytes and allowed accepts each of them. */
    template <typename Allowed>
    bool isTokenOf (std::string_view text, std::size_t maxLength, Allowed allowed) noexcept
    {
        if (text.empty() || text.size() > maxLength)
            return false;

        for (const auto c : text)
            if (!allowed (c))
                return false;

        return true;
    }

    PresetResult damaged()
    {
        return PresetResult::failure (resultCode::damaged, messages::damaged);
    }

    bool startsWith (std::string_view text, std::string_view prefix) noexcept
    {
        // substr clamps to the text's length, so a line shorter than the prefix simply compares
        // unequal.
        return text.substr (0, prefix.size()) == prefix;
    }

    std::uint32_t bitsOf (float value) noexcept
    {
        std::uint32_t bits = 0;
        // memcpy copies the bit pattern; on IEEE-754 floats, 1.0f gives 0x3f800000, written as
        // '3f800000'.
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    float floatFromBits (std::uint32_t bits) noexcept
    {
        float value = 0;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    void appendLine (std::string& out, std::string_view tag, std::string_view rest)
    {
        out += tag;
        out += rest;
        out += '\n';
    }

    /** A "params n" or "extras n" line: the tag, then 1 to 6 digits, a count of at most maxCount. */
    bool readCountLine (std::string_view text, std::size_t& cursor, std::string_view tag,
                        std::size_t maxCount, std::size_t& count)
    {
        std::string_view line;
        std::uint64_t value = 0;

        // A missing line, a wrong tag, more than six digits or a count above maxCount all fail.
        if (!detail::nextLine (text, text.size(), cursor, line) || !startsWith (line, tag) ||
            !detail::parseDecimal (line.substr (tag.size()), kMaxCountDigits, value) || value > maxCount)
            return false;

        count = static_cast<std::size_t> (value);
        return true;
    }

    /** A "p id value" or "x key text" line, split at the first space after the tag. */
    bool readKeyedLine (std::string_view text, std::size_t& cursor, std::string_view tag,
                        std::string_view& key, std::string_view& rest)
    {
        std::string_view line;

        if (!detail::nextLine (text, text.size(), cursor, line) || !startsWith (line, tag))
            return false;

        line.remove_prefix (tag.size());
        // Only the first space splits the line, so the rest may contain spaces: 'x note a b' gives
        // key 'note' and rest 'a b'.
        const auto space = line.find (' ');

        if (space == std::string_view::npos)
            return false;

        key = line.substr (0, space);
        rest = line.substr (space + 1);
        return true;
    }

    /** A count line, then that many keyed lines whose keys are valid and do not repeat;
        readRest takes each key and the rest of its line. */
    template <typename KeyCheck, typename ReadRest>
    bool readSection (std::string_view text, std::size_t& cursor, std::string_view countTag,
                      std::size_t maxCount, std::string_view lineTag, KeyCheck isValidKey, ReadRest readRest)
    {
        std::size_t count = 0;

        if (!readCountLine (text, cursor, countTag, maxCount, count))
            return false;

        // Keys are views into text, which outlives the set, so nothing is copied.
        std::unordered_set<std::string_view> seen;

        for (std::size_t i = 0; i < count; ++i)
        {
            std::string_view key, rest;

            // The key is checked for validity and uniqueness before readRest appends anything to
            // the preset.
            if (!readKeyedLine (text, cursor, lineTag, key, rest) || !isValidKey (key) ||
                !seen.insert (key).second || !readRest (key, rest))
                return false;
        }

        return true;
    }

    bool readParams (std::string_view text, std::size_t& cursor, Preset& preset)
    {
        return readSection (text, cursor, kParamsTag, kMaxParams, kParamTag, detail::isValidParamId,
                            [&preset] (std::string_view id, std::string_view digits)
                            {
                                std::uint64_t bits = 0;

                                // The value must be exactly eight digits, matching what serialize
                                // writes.
                                if (digits.size() != static_cast<std::size_t> (kValueHexDigits) ||
                                    !detail::parseLowerHex (digits, bits))
                                    return false;

                                const auto value = floatFromBits (static_cast<std::uint32_t> (bits));

                                // NaN and infinity bit patterns are refused; serialize refuses
                                // them as well.
                                if (!std::isfinite (value))
                                    return false;

                                preset.params.emplace_back (std::string (id), value);
                                return true;
                            });
    }

    bool readExtras (std::string_view text, std::size_t& cursor, Preset& preset)
    {
        return readSection (text, cursor, kExtrasTag, kMaxExtras, kExtraTag, detail::isValidExtraKey,
                            [&preset] (std::string_view key, std::string_view escaped)
                            {
                                std::string value;

                                if (!detail::unescapeText (escaped, value))
                                    return false;

                                preset.extras.emplace_back (std::string (key), std::move (value));
                                return true;
                            });
    }

    /** The checksum line must be the last line and match everything before it. */
    bool readEndLine (std::string_view text, std::size_t& cursor)
    {
        // The end line starts here, and the checksum covers text[0, bodyEnd), the same bytes
        // serialize summed.
        const auto bodyEnd = cursor;
        std::string_view line;
        std::uint64_t stored = 0;

        // cursor == text.size() forbids anything after the end line, and the length check pins the
        // line to the tag plus 16 digits.
        return detail::nextLine (text, text.size(), cursor, line) && cursor == text.size() &&
               line.size() == kEndTag.size() + static_cast<std::size_t> (kChecksumHexDigits) &&
               startsWith (line, kEndTag) && detail::parseLowerHex (line.substr (kEndTag.size()), stored) &&
               stored == detail::checksum (text.substr (0, bodyEnd));
    }
} // namespace

//==============================================================================
PresetResult serialize (const Preset& preset, std::string& out)
{
    // out is cleared first, so every failure leaves it empty.
    out.clear();

    if (!detail::isValidProduct (preset.product))
        return PresetResult::failure (resultCode::damaged, messages::badProduct);

    std::string normalized;

    if (auto result = validateName (preset.name, normalized); !result.ok())
        return result;

    // validateName turns ' Pad ' into 'Pad'. Such a name is refused here rather than silently
    // changed, so the stored name is exactly preset.name.
    if (normalized != preset.name)
        return PresetResult::failure (resultCode::nameRejected, messages::nameNotTrimmed);

    // Counts are checked before their lines are written, so each count line stays within what the
    // reader allows.
    if (preset.params.size() > kMaxParams || preset.extras.size() > kMaxExtras)
        return PresetResult::failure (resultCode::tooLarge, messages::tooManySettings);

    std::string text;
    appendLine (text, kVersionTag, std::to_string (kFormatVersion));
    appendLine (text, kProductTag, preset.product);
    appendLine (text, kNameTag, preset.name);
    appendLine (text, kParamsTag, std::to_string (preset.params.size()));

    // A repeated id or key is refused here: the reader treats it as damage, so writing it
    // would report success for a preset that can never be loaded.
    std::unordered_set<std::string_view> seen;

    for (const auto& [id, value] : preset.params)
    {
        if (!detail::isValidParamId (id) || !std::isfinite (value) || !seen.insert (id).second)
            return PresetResult::failure (resultCode::damaged, messages::paramNotSaved + id);

        text += kParamTag;
        text += id;
        text += ' ';
        detail::appendLowerHex (text, bitsOf (value), kValueHexDigits);
        text += '\n';
    }

    appendLine (text, kExtrasTag, std::to_string (preset.extras.size()));
    seen.clear();

    for (const auto& [key, value] : preset.extras)
    {
        // The key and length checks run for every extra, even after the body has passed
        // kMaxBodyBytes.
        if (!detail::isValidExtraKey (key) || value.size() > kMaxExtraTextBytes || !seen.insert (key).second)
            return PresetResult::failure (resultCode::tooLarge, messages::extraNotSaved + key);

        // Once the text is too large it will be refused anyway; the remaining extras are
        // still checked so that a bad key is reported first, but no longer copied.
        if (text.size() > kMaxBodyBytes)
            continue;

        text += kExtraTag;
        text += key;
        text += ' ';
        detail::appendEscapedText (text, value);
        text += '\n';
    }

    if (text.size() > kMaxBodyBytes)
        return PresetResult::failure (resultCode::tooLarge, messages::presetTooLarge);

    // The checksum covers every byte before the end line, including the last newline, matching
    // readEndLine's bodyEnd.
    const auto sum = detail::checksum (text);
    text += kEndTag;
    detail::appendLowerHex (text, sum, kChecksumHexDigits);
    text += '\n';

    out = std::move (text);
    return PresetResult::success();
}

//==============================================================================
namespace detail
{
    bool nextLine (std::string_view text, std::size_t end, std::size_t& cursor, std::string_view& line)
    {
        // end is clamped to the text, so a larger end means the whole text.
        end = end < text.size() ? end : text.size();

        if (cursor >= end)
            return false;

        // Only text[0, end) is searched, so a last line without '\n' is not returned; serialize
        // ends every line with one.
        const auto feed = text.substr (0, end).find ('\n', cursor);

        if (feed == std::string_view::npos)
            return false;

        line = text.substr (cursor, feed - cursor);
        cursor = feed + 1;
        return true;
    }

    PresetResult parseHeaderLines (std::string_view text, std::size_t end, std::size_t& cursor,
                                   std::string& product, std::string& name)
    {
        std::string_view line;
        std::uint64_t version = 0;

        // A missing tag, more than six digits or version 0 reports notAPreset rather than the
        // damaged message.
        if (!nextLine (text, end, cursor, line) || !startsWith (line, kVersionTag) ||
            !parseDecimal (line.substr (kVersionTag.size()), kMaxCountDigits, version) || version == 0)
            return PresetResult::failure (resultCode::damaged, messages::notAPreset);

        // A newer version gets its own code, newerFormat, separate from damage.
        if (version > kFormatVersion)
            return PresetResult::failure (resultCode::newerFormat, messages::newerFormat);

        std::string_view productLine, nameLine;

        if (!nextLine (text, end, cursor, productLine) || !startsWith (productLine, kProductTag) ||
            !isValidProduct (productLine.substr (kProductTag.size())))
            return damaged();

        if (!nextLine (text, end, cursor, nameLine) || !startsWith (nameLine, kNameTag))
            return damaged();

        const std::string storedName (nameLine.substr (kNameTag.size()));
        std::string normalized;

        // The stored name must come back from validateName unchanged, that is, already trimmed and
        // valid.
        if (!validateName (storedName, normalized).ok() || normalized != storedName)
            return damaged();

        // product and name are assigned only on success.
        product = std::string (productLine.substr (kProductTag.size()));
        name = storedName;
        return PresetResult::success();
    }

    PresetResult parsePresetText (std::string_view text, const std::string& expectedProduct, Preset& out)
    {
        // out is reset so it is empty on every failure. The result is built in a local and moved
        // in only at the end.
        out = Preset();

        if (text.size() > kMaxFileBytes)
            return PresetResult::failure (resultCode::tooLarge, messages::fileTooLarge);

        // NUL and CR bytes are refused, so a file with CRLF line ends counts as damaged.
        if (text.find ('\0') != std::string_view::npos || text.find ('\r') != std::string_view::npos)
            return damaged();

        Preset preset;
        std::size_t cursor = 0;

        if (auto result = parseHeaderLines (text, text.size(), cursor, preset.product, preset.name);
            !result.ok())
            return result;

        // The product is checked before the body, so another product's preset reports otherProduct
        // even when its body is damaged.
        if (preset.product != expectedProduct)
            return PresetResult::failure (resultCode::otherProduct, messages::otherProduct);

        // The sections are read in file order: params, extras, then the end line.
        if (!readParams (text, cursor, preset) || !readExtras (text, cursor, preset) ||
            !readEndLine (text, cursor))
            return damaged();

        out = std::move (preset);
        return PresetResult::success();
    }

    bool isValidProduct (std::string_view code) noexcept
    {
        return isTokenOf (code, kMaxProductLength,
                          [] (char c) { return isAsciiAlphanumeric (c) || c == '_' || c == '-'; });
    }

    bool isValidParamId (std::string_view id) noexcept
    {
        // The id may be any printable ASCII character except space, which separates the id from
        // its value.
        return isTokenOf (id, kMaxParamIdLength, [] (char c) { return c >= '!' && c <= '~'; });
    }

    bool isValidExtraKey (std::string_view key) noexcept
    {
        return isTokenOf (key, kMaxExtraKeyLength,
                          [] (char c)
                          { return isAsciiAlphanumeric (c) || c == '.' || c == '_' || c == '-'; });
    }
} // namespace detail
} // namespace corvan::presets
