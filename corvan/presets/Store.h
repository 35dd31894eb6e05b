#pragma once

#include "corvan/presets/Preset.h"
#include "corvan/presets/PresetResult.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace corvan::presets
{
/** A preset found in a store's folders. */
struct Entry
{
    /** The preset's name as read from its file. */
    std::string name;

    /** The file's full path. */
    std::string path;
};

//==============================================================================
/** Most entries examined in one folder while listing. */
inline constexpr std::size_t kMaxEntriesPerFolder = 2000;

/** Most presets one listing returns. */
inline constexpr std::size_t kMaxListedPresets = 1000;

//==============================================================================
/** A product's user presets on disk: one ".cnpreset" file per preset, directly inside one of
    the product's folders. Holds no state beyond its product and folders, so every call sees
    the folders as they are now. Message thread only; several processes may share folders. */
struct Store final
{
    /** Product code written into and required from every file. */
    std::string product;

    /** Absolute folder paths, in order of preference. */
    std::vector<std::string> directories;

    //==============================================================================
    /** The presets of this product in all folders, sorted by name ignoring ASCII case; a name
        found in an earlier folder hides the same name in later ones. */
    std::vector<Entry> list() const;

    /** Reads and verifies the preset at path, which must be one of this store's files. out is
        cleared first and filled only on success. */
    PresetResult load (const std::string& path, Preset& out) const;

    /** Finds the file a (valid) name is kept in, in the first folder that has it. */
    bool existingFor (const std::string& name, Entry& out) const;

    /** True when path is an existing preset file directly inside one of this store's folders,
        reached without any ".." component; out then receives it. */
    bool ownedFile (const std::string& path, std::filesystem::path& out) const;

    /** The first at most maxBytes bytes of a regular file. */
    static bool readPrefix (const std::string& path, std::size_t maxBytes, std::string& out);

    //==============================================================================
    /** Saves the preset under its trimmed name in the first folder that can be written. Unless
        overwrite is set, an existing preset of the same file name is reported (code 11). */
    PresetResult save (const Preset& preset, bool overwrite) const;

    /** Gives the preset in entry a new name, moving it to the new name's file in its folder. */
    PresetResult rename (const Entry& entry, const std::string& newName) const;

    /** Deletes the preset file of entry. */
    PresetResult remove (const Entry& entry) const;
};
} // namespace corvan::presets
