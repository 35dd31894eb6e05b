#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace corvan::presets
{
/** One user preset in memory: the settings of one plug-in under a user-given name. */
struct Preset
{
    /** Product code of the plug-in that owns the preset. */
    std::string product;

    /** Display name, UTF-8. */
    std::string name;

    /** Parameter values by id, in the owner's order; the format only asks that each is finite. */
    std::vector<std::pair<std::string, float>> params;

    /** Other settings kept as text, by key. */
    std::vector<std::pair<std::string, std::string>> extras;
};

/** True when two presets would be written as the same text: values are compared by their
    bits, so 0 and -0 differ, as they do in a file. */
bool operator== (const Preset& a, const Preset& b);

/** The opposite of operator==. */
inline bool operator!= (const Preset& a, const Preset& b)
{
    return !(a == b);
}

//==============================================================================
/** The format version this library writes; files of a higher version are refused. */
inline constexpr unsigned long kFormatVersion = 1;

/** Longest product code, in characters of [0-9A-Za-z_-]. */
inline constexpr std::size_t kMaxProductLength = 16;

/** Longest preset name, in code points. */
inline constexpr std::size_t kMaxNameLength = 64;

/** Most parameters one preset holds. */
inline constexpr std::size_t kMaxParams = 4096;

/** Longest parameter id, in bytes. */
inline constexpr std::size_t kMaxParamIdLength = 128;

/** Most extras one preset holds. */
inline constexpr std::size_t kMaxExtras = 16;

/** Longest extra key, in characters of [0-9A-Za-z._-]. */
inline constexpr std::size_t kMaxExtraKeyLength = 64;

/** Longest extra text, in bytes, before escaping (writing) and after unescaping (reading). */
inline constexpr std::size_t kMaxExtraTextBytes = 0x80000;

/** Largest file a reader accepts. */
inline constexpr std::size_t kMaxFileBytes = 1024 * 1024;

/** Largest text before the checksum line that a writer produces: room is left for that line. */
inline constexpr std::size_t kMaxBodyBytes = kMaxFileBytes - 32;

/** How much of a file the preset list reads to find its product and name. */
inline constexpr std::size_t kHeaderPrefixBytes = 4096;
} // namespace corvan::presets
