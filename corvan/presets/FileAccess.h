#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvan::presets::detail
{
/** How reading a file went. */
enum class FileRead
{
    ok,
    missing,    ///< nothing there, or not a regular file
    unreadable, ///< there, but it could not be opened or read
    tooLarge    ///< more than the allowed bytes
};

/** Reads a regular file (following symbolic links) into out. With prefixOnly, just its first
    maxBytes bytes; otherwise the whole file, or tooLarge when it holds more than maxBytes.
    Never blocks on a FIFO or device that stands where a file was expected. */
FileRead readRegularFile (const std::string& path, std::size_t maxBytes, bool prefixOnly, std::string& out);

/** True when path names an existing regular file (following symbolic links). */
bool isRegularFile (const std::string& path);

/** True when both paths name the same existing file. */
bool isSameFile (const std::string& a, const std::string& b);

/** The names of the first maxEntries entries of a folder ("." and ".." aside) in byte order;
    empty when the folder cannot be read. */
std::vector<std::string> folderEntryNames (const std::string& folder, std::size_t maxEntries);
} // namespace corvan::presets::detail
