#pragma once

#include <cstdint>
#include <string_view>

namespace corvan::presets::detail
{
/** Offset basis of the preset checksum (64-bit FNV-1a). Every preset file ever written
    carries a checksum from this basis: it must never change. */
inline constexpr std::uint64_t kChecksumOffsetBasis = 0xcbf29ce484222325ull;

/** The 64-bit FNV prime. */
inline constexpr std::uint64_t kChecksumPrime = 0x100000001b3ull;

/** The preset checksum of some bytes: 64-bit FNV-1a from kChecksumOffsetBasis. */
std::uint64_t checksum (std::string_view bytes) noexcept;
} // namespace corvan::presets::detail
