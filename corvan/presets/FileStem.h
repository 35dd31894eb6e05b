#pragma once

#include <cstddef>
#include <string>

namespace corvan::presets
{
/** Longest file stem fileStemFor returns, in bytes. */
inline constexpr std::size_t kMaxFileStemBytes = 96;

/** The file name, without extension, that keeps the preset called name. Safe as one path
    component on every desktop file system: no separators, controls or reserved characters,
    no leading full stop, no trailing space or full stop, no device name, at most
    kMaxFileStemBytes bytes (a long name keeps its start and gains a hash of the whole name). */
std::string fileStemFor (const std::string& name);
} // namespace corvan::presets
