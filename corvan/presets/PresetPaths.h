#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvan::presets
{
/** The extension of every preset file. */
inline constexpr std::string_view kPresetExtension = ".cnpreset";

namespace detail
{
    /** The characters some desktop file system refuses in a file or folder name. */
    inline constexpr std::string_view kReservedNameCharacters = "\"*/:<>?\\|";

    /** folder / fileName, when that names an entry directly inside an absolute folder: false
        for an empty or relative folder, or a file name that is empty, "." or "..", or holds a
        separator or a NUL byte. */
    bool childPath (const std::string& folder, const std::string& fileName, std::filesystem::path& out);

    /** The path as UTF-8 text. */
    std::string fromFsPath (const std::filesystem::path& path);

    /** The folder in a comparable form: lexically normal, without trailing separators. */
    std::string normalisedFolder (const std::filesystem::path& folder);

    /** True for a folder the store may use: an absolute path without NUL bytes. */
    bool isUsableFolder (const std::string& folder);

    /** True for a name longer than the extension that ends with it, in any letter case. */
    bool isPresetFileName (std::string_view fileName) noexcept;

    /** The lexical half of a store's ownership test: the path has no ".." component, names a
        preset file, and its folder is one of folders once both are lexically normalised. */
    bool isPresetPathIn (const std::vector<std::string>& folders, const std::string& path);
} // namespace detail
} // namespace corvan::presets
