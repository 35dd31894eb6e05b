/*
 * Byte-level ASCII helpers for preset text: case folding and comparison that touch only A-Z, and
 * fixed-width lower-case hex and bounded decimal conversion to and from 64-bit values. Non-ASCII
 * bytes, including UTF-8 sequences, pass through unchanged.
 */
#include "corvan/presets/AsciiText.h"

namespace corvan::presets::detail
{
namespace
{
    constexpr char kHexDigits[] = "0123456789abcdef";
    constexpr std::size_t kMaxHexDigits = 16;

    constexpr char lowerAscii (char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c;
    }
} // namespace

std::string asciiLowerCase (std::string_view text)
{
    std::string lower (text);

    for (auto& c : lower)
        c = lowerAscii (c);

    return lower;
}

bool equalsIgnoringAsciiCase (std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;

    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii (a[i]) != lowerAscii (b[i]))
            return false;

    return true;
}

bool endsWithIgnoringAsciiCase (std::string_view text, std::string_view suffix) noexcept
{
    // The size check comes first, so substr never starts before the text; an empty suffix always
    // matches.
    return text.size() >= suffix.size() &&
           equalsIgnoringAsciiCase (text.substr (text.size() - suffix.size()), suffix);
}

void appendLowerHex (std::string& out, std::uint64_t value, int digits)
{
    // Emits one nibble per digit from the highest shift down: value 0x2a with digits 4 gives
    // shifts 12, 8, 4, 0 and appends "002a"; bits above digits*4 are dropped.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHexDigits[(value >> shift) & 0xFu];
}

bool parseLowerHex (std::string_view digits, std::uint64_t& value) noexcept
{
    // Sixteen digits is the most a 64-bit value holds, so the shift below never loses bits;
    // upper-case digits are refused.
    if (digits.empty() || digits.size() > kMaxHexDigits)
        return false;

    std::uint64_t result = 0;

    for (const auto c : digits)
    {
        unsigned nibble = 0;

        if (isDecimalDigit (c))
            nibble = static_cast<unsigned> (c - '0');
        else if (c >= 'a' && c <= 'f')
            nibble = static_cast<unsigned> (c - 'a' + 10);
        else
            return false;

        result = (result << 4) | nibble;
    }

    value = result;
    return true;
}

bool parseDecimal (std::string_view digits, std::size_t maxDigits, std::uint64_t& value) noexcept
{
    if (digits.empty() || digits.size() > maxDigits)
        return false;

    std::uint64_t result = 0;

    for (const auto c : digits)
    {
        if (!isDecimalDigit (c))
            return false;

        // Leading zeros are accepted: "007" with maxDigits 3 yields 7.
        result = result * 10 + static_cast<unsigned> (c - '0');
    }

    value = result;
    return true;
}
} // namespace corvan::presets::detail
