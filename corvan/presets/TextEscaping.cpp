/*
 * Converts an extra's raw bytes to and from a one-line escaped form, and back. appendEscapedText
 * writes LF, CR, the backslash and other control bytes as backslash sequences. unescapeText
 * accepts only the sequences that escaping produces and builds its result in a local string, so
 * out stays empty on any failure.
 */
#include "corvan/presets/TextEscaping.h"

#include "corvan/presets/AsciiText.h"
#include "corvan/presets/Preset.h"

#include <cstdint>
#include <utility>

namespace corvan::presets::detail
{
namespace
{
    constexpr char kEscape = '\\';
    constexpr unsigned char kDelete = 0x7F;
    // Two hex digits cover any byte value from 0x00 to 0xFF.
    constexpr std::size_t kHexEscapeDigits = 2;
} // namespace

std::string escapeText (std::string_view bytes)
{
    std::string out;
    appendEscapedText (out, bytes);
    return out;
}

void appendEscapedText (std::string& out, std::string_view bytes)
{
    // This reserves only the unescaped size; each escape can add up to three more bytes.
    out.reserve (out.size() + bytes.size());

    for (const auto c : bytes)
    {
        const auto byte = static_cast<unsigned char> (c);

        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == kEscape)
            out += "\\\\";
        else if (byte < 0x20u || byte == kDelete)
        {
            out += "\\x";
            appendLowerHex (out, byte, static_cast<int> (kHexEscapeDigits));
        }
        else
            out += c;
    }
}

bool unescapeText (std::string_view bytes, std::string& out)
{
    out.clear();
    std::string text;
    // The reserve is capped at the largest allowed text, so a huge input does not reserve a huge
    // buffer.
    text.reserve (bytes.size() < kMaxExtraTextBytes ? bytes.size() : kMaxExtraTextBytes);

    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        // This is checked before each input byte, so text may reach exactly kMaxExtraTextBytes. It
        // fails only when more input follows.
        if (text.size() >= kMaxExtraTextBytes)
            return false;

        if (bytes[i] != kEscape)
        {
            text += bytes[i];
            continue;
        }

        // A lone backslash at the very end has no sequence letter, so the input is rejected.
        if (++i == bytes.size())
            return false;

        switch (bytes[i])
        {
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case kEscape:
                text += kEscape;
                break;
            case 'x':
            {
                std::uint64_t value = 0;

                // Exactly two digits must remain, and parseLowerHex must accept them. For example,
                // "\x0a" gives byte 10.
                if (bytes.size() - (i + 1) < kHexEscapeDigits ||
                    !parseLowerHex (bytes.substr (i + 1, kHexEscapeDigits), value))
                    return false;

                text += static_cast<char> (value);
                // This skips the two digits; the loop's own increment then moves past the second
                // one.
                i += kHexEscapeDigits;
                break;
            }
            default:
                return false;
        }
    }

    out = std::move (text);
    return true;
}
} // namespace corvan::presets::detail
