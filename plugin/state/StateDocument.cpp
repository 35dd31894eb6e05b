#include "plugin/state/StateDocument.h"

#include "corvan/presets/Utf8.h"

#include <string_view>

#include <limits>

namespace tarn::state
{

namespace
{
    /** True when the text holds only the markup a saved state is written with: after the XML
        declaration at its start, no processing instruction ("<?") and no declaration ("<!") other
        than a comment or a CDATA section. JUCE's reader loops forever on a processing instruction
        followed by text inside an element, or on one that an entity of a document type brings in,
        and a damaged project must never freeze its host. */
    bool hasOnlyPlainMarkup (std::string_view text)
    {
        if (text.substr (0, 5) == "<?xml")
        {
            const auto end = text.find ("?>");
            if (end == std::string_view::npos)
                return false;
            text.remove_prefix (end + 2);
        }

        if (text.find ("<?") != std::string_view::npos)
            return false;

        for (auto at = text.find ("<!"); at != std::string_view::npos; at = text.find ("<!", at + 2))
        {
            const auto rest = text.substr (at + 2);
            if (rest.substr (0, 2) != "--" && rest.substr (0, 7) != "[CDATA[")
                return false;
        }

        return true;
    }
} // namespace

std::unique_ptr<juce::XmlElement> readWrappedDocument (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 kMagic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != kMagic)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    const auto count = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (count < 1 || count > std::numeric_limits<int>::max())
        return nullptr;

    // The text ends at the count, at the end of the data, or at a NUL, whichever comes first.
    std::string_view text (bytes + 8, static_cast<size_t> (juce::jmin<juce::int64> (count, sizeInBytes - 8)));
    text = text.substr (0, text.find ('\0'));

    if (text.empty() || !corvan::presets::detail::isWellFormedUtf8 (text) || !hasOnlyPlainMarkup (text))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
}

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
