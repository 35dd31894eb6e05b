/*
 * Computes 64-bit FNV-1a: XOR each byte into the hash, then multiply by the prime, wrapping modulo
 * 2^64.
 */
#include "corvan/presets/Checksum.h"

namespace corvan::presets::detail
{
std::uint64_t checksum (std::string_view bytes) noexcept
{
    auto hash = kChecksumOffsetBasis;

    for (const auto byte : bytes)
    {
        hash ^= static_cast<unsigned char> (byte);
        hash *= kChecksumPrime;
    }

    return hash;
}
} // namespace corvan::presets::detail
