#pragma once

#include <string>
#include <string_view>

namespace corvan::presets::detail
{
/** An extra's text as it appears on its line: LF as \n, CR as \r, the backslash doubled,
    other bytes below 0x20 and 0x7F as \x and two lower-case hex digits, all else unchanged. */
std::string escapeText (std::string_view bytes);

/** Appends the escaped form of bytes to out (what escapeText returns). */
void appendEscapedText (std::string& out, std::string_view bytes);

/** Reverses escapeText. Fails on any other backslash sequence, upper-case hex digits, a
    backslash at the end, or a result longer than an extra may be; out is then empty. */
bool unescapeText (std::string_view bytes, std::string& out);
} // namespace corvan::presets::detail
