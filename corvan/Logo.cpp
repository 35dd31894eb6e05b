#include "corvan/Logo.h"

#include "corvan/LogoImageData.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace corvan
{
namespace detail
{
    namespace
    {
        constexpr std::array<juce::uint8, 8> kPngSignature{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
        constexpr juce::uint32 kMaxSide = 4096;

        juce::uint32 readBigEndian (const juce::uint8* p) noexcept
        {
            return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) |
                   p[3];
        }

        /** The CRC-32 that PNG chunks carry (polynomial 0xedb88320). */
        juce::uint32 crc32 (const juce::uint8* data, size_t size) noexcept
        {
            juce::uint32 crc = 0xffffffffu;
            for (size_t i = 0; i < size; ++i)
            {
                crc ^= data[i];
                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
            }
            return crc ^ 0xffffffffu;
        }

        /** True for a PNG whose chunks are all present and intact: the signature,
            a sane IHDR first, at least one IDAT, IEND last, every checksum right.
            The PNG reader of the framework cannot recover from damaged data, so
            nothing reaches it that has not passed this check.
        */
        bool isIntactPng (const juce::uint8* data, size_t size) noexcept
        {
            if (size < kPngSignature.size() || !std::equal (kPngSignature.begin(), kPngSignature.end(), data))
                return false;

            size_t pos = kPngSignature.size();
            bool first = true, sawData = false;

            while (size - pos >= 12)
            {
                const auto length = (size_t) readBigEndian (data + pos);
                if (length > size - pos - 12)
                    return false;

                const auto* type = data + pos + 4;
                const auto* body = type + 4;
                if (crc32 (type, length + 4) != readBigEndian (body + length))
                    return false;

                const auto is = [type] (const char* name) { return std::memcmp (type, name, 4) == 0; };

                if (first)
                {
                    if (!is ("IHDR") || length != 13)
                        return false;
                    const auto width = readBigEndian (body), height = readBigEndian (body + 4);
                    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
                        return false;
                    first = false;
                }

                sawData = sawData || is ("IDAT");
                pos += length + 12;

                if (is ("IEND"))
                    return sawData && pos == size;
            }

            return false;
        }
    } // namespace

    juce::Image decodeLogo (const void* data, size_t numBytes)
    {
        if (data == nullptr || !isIntactPng (static_cast<const juce::uint8*> (data), numBytes))
            return {};

        return juce::PNGImageFormat::loadFrom (data, numBytes);
    }
} // namespace detail

juce::Image logo()
{
    static const juce::Image image = detail::decodeLogo (detail::kLogoPng, detail::kLogoPngSize);
    return image;
}
} // namespace corvan
