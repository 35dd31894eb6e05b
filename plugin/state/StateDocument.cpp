#include "plugin/state/StateDocument.h"

#include <limits>

namespace tarn::state
{

int64_t readInteger (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    constexpr auto limit = static_cast<uint64_t> (std::numeric_limits<int64_t>::max());
    uint64_t magnitude = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = static_cast<uint64_t> (*p - '0');
        magnitude = magnitude > (limit + 1 - digit) / 10 ? limit + 1 : magnitude * 10 + digit;
    }

    if (negative)
        return magnitude > limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t> (magnitude);

    return magnitude > limit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t> (magnitude);
}

uint64_t readHexSeed (const juce::String& text) noexcept
{
    uint64_t value = 0;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);
        if (digit >= 0)
            value = (value << 4) | static_cast<uint64_t> (digit);
    }

    return value;
}

juce::String formatHexSeed (uint64_t seed)
{
    char digits[17];
    int start = 16;
    digits[16] = 0;

    do
    {
        digits[--start] = "0123456789abcdef"[seed & 15u];
        seed >>= 4;
    } while (seed != 0);

    return juce::String (digits + start);
}

} // namespace tarn::state
