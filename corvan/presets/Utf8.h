#pragma once

#include <cstddef>
#include <string_view>

namespace corvan::presets::detail
{
/** Length (1 to 4) of the well-formed UTF-8 sequence that starts at pos, or 0 when the byte
    there starts none (stray continuation, truncated or overlong sequence, surrogate, or a
    value above U+10FFFF). codePoint receives the decoded value. pos must be inside text. */
std::size_t decodeUtf8 (std::string_view text, std::size_t pos, char32_t& codePoint) noexcept;

/** True when the whole text is well-formed UTF-8 (decodeUtf8 accepts every sequence in it). */
bool isWellFormedUtf8 (std::string_view text) noexcept;

/** True when the byte is a UTF-8 continuation byte (10xxxxxx). */
constexpr bool isContinuationByte (char byte) noexcept
{
    return (static_cast<unsigned char> (byte) & 0xC0u) == 0x80u;
}
} // namespace corvan::presets::detail
