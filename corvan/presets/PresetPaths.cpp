/*
 * Lexical path helpers for the preset store. They build child paths, put folders in a comparable
 * form and decide whether a path names a preset file in one of the store's folders, all without
 * querying the file system.
 */
#include "corvan/presets/PresetPaths.h"

#include "corvan/presets/AsciiText.h"

namespace corvan::presets::detail
{
namespace
{
    bool hasNulByte (std::string_view text) noexcept
    {
        return text.find ('\0') != std::string_view::npos;
    }
} // namespace

// Refusing '/', '.' and '..' keeps the result directly inside folder; for example, 'a/b' would
// nest and '..' would escape.
bool childPath (const std::string& folder, const std::string& fileName, std::filesystem::path& out)
{
    if (!isUsableFolder (folder) || fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find ('/') != std::string::npos || hasNulByte (fileName))
        return false;

    out = std::filesystem::path (folder) / fileName;
    return true;
}

std::string fromFsPath (const std::filesystem::path& path)
{
    // POSIX paths are byte strings; the product keeps them in UTF-8.
    return path.native();
}

std::string normalisedFolder (const std::filesystem::path& folder)
{
    // lexically_normal keeps a trailing separator ('/a/b/' stays '/a/b/'), so it is stripped; the
    // size > 1 test keeps the root '/'.
    auto text = folder.lexically_normal().native();

    while (text.size() > 1 && text.back() == '/')
        text.pop_back();

    return text;
}

bool isUsableFolder (const std::string& folder)
{
    return !folder.empty() && !hasNulByte (folder) && std::filesystem::path (folder).is_absolute();
}

bool isPresetFileName (std::string_view fileName) noexcept
{
    // The name must be strictly longer than the extension, so a bare '.cnpreset' is refused, while
    // 'Pad.CNPRESET' passes.
    return fileName.size() > kPresetExtension.size() &&
           endsWithIgnoringAsciiCase (fileName, kPresetExtension);
}

bool isPresetPathIn (const std::vector<std::string>& folders, const std::string& path)
{
    if (path.empty() || hasNulByte (path))
        return false;

    const std::filesystem::path file (path);

    // Any '..' component is refused outright, so '/p/x/../y.cnpreset' fails even though it would
    // resolve into folder /p.
    for (const auto& component : file)
        if (component == "..")
            return false;

    const auto fileName = file.filename().native();

    if (fileName == "." || !isPresetFileName (fileName))
        return false;

    // Both sides are normalised, so a file under '/p//a/' matches a folder given as '/p/a'.
    const auto parent = normalisedFolder (file.parent_path());

    for (const auto& folder : folders)
        if (isUsableFolder (folder) && normalisedFolder (folder) == parent)
            return true;

    return false;
}
} // namespace corvan::presets::detail
