#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvan::presets::detail
{
/** True for 0-9. */
constexpr bool isDecimalDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

/** True for 0-9 and A-Z and a-z. */
constexpr bool isAsciiAlphanumeric (char c) noexcept
{
    return isDecimalDigit (c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/** The text with A-Z lower-cased and every other byte unchanged. */
std::string asciiLowerCase (std::string_view text);

/** True when the texts are equal apart from the case of A-Z. */
bool equalsIgnoringAsciiCase (std::string_view a, std::string_view b) noexcept;

/** True when text ends with suffix, ignoring the case of A-Z. */
bool endsWithIgnoringAsciiCase (std::string_view text, std::string_view suffix) noexcept;

/** Appends value as exactly digits lower-case hex digits, most significant first. */
void appendLowerHex (std::string& out, std::uint64_t value, int digits);

/** Reads 1 to 16 lower-case hex digits; false on any other character or length. */
bool parseLowerHex (std::string_view digits, std::uint64_t& value) noexcept;

/** Reads 1 to maxDigits decimal digits (leading zeros allowed); false on anything else. */
bool parseDecimal (std::string_view digits, std::size_t maxDigits, std::uint64_t& value) noexcept;
} // namespace corvan::presets::detail
