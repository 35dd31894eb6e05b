#pragma once

#include <string_view>

namespace corvan::updates::detail
{
/** Deepest nesting of objects and arrays an answer may have. */
inline constexpr int kMaxJsonDepth = 16;

/** True when the bytes are exactly one JSON object (RFC 8259) with optional white space around
    it, in well-formed UTF-8, and within the limits that keep the JSON reader behind it safe:
    nesting at most kMaxJsonDepth deep, at most 18 digits before a number's fraction, at most 4
    exponent digits, no empty member names and no escaped NUL or surrogate characters. The
    reader (juce::JSON) recurses per level and accumulates whole numbers in 64 bits, so
    anything past these limits is refused before it gets there. */
bool isAnswerShapedJson (std::string_view bytes) noexcept;
} // namespace corvan::updates::detail
