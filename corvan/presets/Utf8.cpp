/*
 * Validates and decodes UTF-8 one sequence at a time. decodeUtf8 turns the lead byte into a
 * sequence length and its payload bits. It then checks each continuation byte against an allowed
 * range and shifts in six bits per byte. isWellFormedUtf8 steps through the whole text by those
 * lengths and fails at the first sequence that decodeUtf8 rejects.
 */
#include "corvan/presets/Utf8.h"

namespace corvan::presets::detail
{
std::size_t decodeUtf8 (std::string_view text, std::size_t pos, char32_t& codePoint) noexcept
{
    // text[pos] is read without a bounds check, so pos < text.size() is the caller's duty;
    // isWellFormedUtf8 keeps it through its loop condition.
    const auto lead = static_cast<unsigned char> (text[pos]);

    if (lead < 0x80u)
    {
        codePoint = lead;
        return 1;
    }

    // The second byte's range is narrowed for the leads that could otherwise form overlong
    // sequences (E0, F0), surrogates (ED) or values past U+10FFFF (F4).
    std::size_t length = 0;
    char32_t value = 0;
    unsigned lowest = 0x80u;
    unsigned highest = 0xBFu;

    // Leads C0 and C1 are left out because they could only start overlong two-byte sequences;
    // they, stray continuation bytes (80 to BF) and F5 to FF all fall to the final else.
    if (lead >= 0xC2u && lead <= 0xDFu)
    {
        length = 2;
        value = lead & 0x1Fu;
    }
    else if (lead >= 0xE0u && lead <= 0xEFu)
    {
        length = 3;
        value = lead & 0x0Fu;
        lowest = lead == 0xE0u ? 0xA0u : lowest;
        highest = lead == 0xEDu ? 0x9Fu : highest;
    }
    else if (lead >= 0xF0u && lead <= 0xF4u)
    {
        length = 4;
        value = lead & 0x07u;
        lowest = lead == 0xF0u ? 0x90u : lowest;
        highest = lead == 0xF4u ? 0x8Fu : highest;
    }
    else
    {
        return 0;
    }

    // Comparing the bytes that remain avoids computing pos + length, and a sequence cut off at the
    // end of the text returns 0.
    if (text.size() - pos < length)
        return 0;

    for (std::size_t i = 1; i < length; ++i)
    {
        const auto byte = static_cast<unsigned char> (text[pos + i]);

        if (byte < lowest || byte > highest)
            return 0;

        // Example: E2 82 AC starts with value 2, becomes (2 << 6) | 2 = 0x82, then (0x82 << 6) |
        // 0x2C = 0x20AC.
        value = (value << 6) | (byte & 0x3Fu);
        // Only the first continuation byte gets the narrowed range; every later one must lie in 80
        // to BF.
        lowest = 0x80u;
        highest = 0xBFu;
    }

    codePoint = value;
    return length;
}

bool isWellFormedUtf8 (std::string_view text) noexcept
{
    char32_t codePoint = 0;

    for (std::size_t pos = 0; pos < text.size();)
    {
        const auto length = decodeUtf8 (text, pos, codePoint);

        if (length == 0)
            return false;

        pos += length;
    }

    // An empty text never enters the loop and so counts as well-formed.
    return true;
}
} // namespace corvan::presets::detail
