/*
 * Keeps a product's user presets as files directly inside an ordered list of folders, and finds a
 * file by name with ASCII letter case ignored. list reads only a bounded header prefix of each
 * file to get its product and name. It keeps the first file seen for each lower-cased name and
 * sorts by that key. load, rename and remove first check that the path lies inside the store's
 * folders. save and rename build the whole preset text before touching the disk and write it with
 * writeTextFileAtomic. rename writes the new file before unlinking the old one, so a failed write
 * leaves the original in place.
 */
#include "corvan/presets/Store.h"

#include "corvan/presets/AsciiText.h"
#include "corvan/presets/AtomicFile.h"
#include "corvan/presets/FileAccess.h"
#include "corvan/presets/FileStem.h"
#include "corvan/presets/PresetName.h"
#include "corvan/presets/PresetPaths.h"
#include "corvan/presets/PresetText.h"

#include <algorithm>
#include <unordered_set>

#include <unistd.h>

namespace corvan::presets
{
namespace
{
    // Callers pass a name that validateName has already normalized, so equal presets always map to
    // the same file name.
    std::string presetFileNameFor (const std::string& normalizedName)
    {
        return fileStemFor (normalizedName) + std::string (kPresetExtension);
    }

    /** Reads the product and name from the start of a file. */
    bool readHeader (const std::string& path, std::string& product, std::string& name)
    {
        // Only the first kHeaderPrefixBytes bytes are read, so a file whose version, product and
        // name lines do not fit in that prefix counts as having no readable header.
        std::string prefix;
        std::size_t cursor = 0;
        return Store::readPrefix (path, kHeaderPrefixBytes, prefix) &&
               detail::parseHeaderLines (prefix, prefix.size(), cursor, product, name).ok();
    }

    /** The preset file called fileName in folder. Letter case is ignored, as on the file
        systems of macOS, so that on a case-sensitive system "warm" still finds Warm.cnpreset
        instead of creating a second file that the list would hide. */
    bool findPresetFile (const std::string& folder, const std::string& fileName, std::filesystem::path& out)
    {
        std::filesystem::path exact;

        // A file name that childPath refuses to join to the folder can name no file here, so the
        // folder scan is skipped too.
        if (!detail::childPath (folder, fileName, exact))
            return false;

        // The exact name is tried first, so the common case needs no folder scan.
        if (detail::isRegularFile (exact.native()))
        {
            out = exact;
            return true;
        }

        // The scan stops after kMaxEntriesPerFolder names, so a case variant further on is not
        // found. The first name that matches in listing order wins.
        for (const auto& candidate : detail::folderEntryNames (folder, kMaxEntriesPerFolder))
        {
            std::filesystem::path path;

            if (detail::equalsIgnoringAsciiCase (candidate, fileName) &&
                detail::childPath (folder, candidate, path) && detail::isRegularFile (path.native()))
            {
                out = path;
                return true;
            }
        }

        return false;
    }

    // The entry keeps fallbackName when the header cannot be read. The product is not checked
    // here.
    Entry entryFor (const std::filesystem::path& file, const std::string& fallbackName)
    {
        Entry entry{fallbackName, detail::fromFsPath (file)};
        std::string product, headerName;

        if (readHeader (entry.path, product, headerName))
            entry.name = headerName;

        return entry;
    }

    /** The entry of the preset file called fileName in the first of folders that has one. */
    bool findExisting (const std::vector<std::string>& folders, const std::string& fileName,
                       const std::string& fallbackName, Entry& out)
    {
        // Folders are tried in preference order, so a file in an earlier folder shadows the same
        // name in later ones.
        for (const auto& folder : folders)
        {
            std::filesystem::path file;

            if (findPresetFile (folder, fileName, file))
            {
                out = entryFor (file, fallbackName);
                return true;
            }
        }

        return false;
    }
} // namespace

//==============================================================================
std::vector<Entry> Store::list() const
{
    // Each entry with its name lower-cased once: the key both hides look-alikes and sorts.
    std::vector<std::pair<std::string, Entry>> keyed;
    // Holds the lower-cased names already taken. A later file, in the same folder or a later one,
    // whose name differs only in case is dropped.
    std::unordered_set<std::string> seenNames;

    for (const auto& folder : directories)
    {
        // The cap is checked before each folder and before each file, so the result never exceeds
        // kMaxListedPresets entries.
        if (keyed.size() >= kMaxListedPresets)
            break;

        // Missing or unusable folders are skipped without error, so one bad folder does not empty
        // the list.
        if (!detail::isUsableFolder (folder))
            continue;

        for (const auto& fileName : detail::folderEntryNames (folder, kMaxEntriesPerFolder))
        {
            if (keyed.size() >= kMaxListedPresets)
                break;

            std::filesystem::path path;
            std::string fileProduct, name;

            // A file is skipped unless its name looks like a preset file, its header parses, and
            // its product equals this store's product exactly.
            if (!detail::isPresetFileName (fileName) || !detail::childPath (folder, fileName, path) ||
                !readHeader (path.native(), fileProduct, name) || fileProduct != product)
                continue;

            auto key = detail::asciiLowerCase (name);

            if (seenNames.insert (key).second)
                keyed.emplace_back (std::move (key), Entry{std::move (name), detail::fromFsPath (path)});
        }
    }

    // Sorting on the lower-cased key puts "alpha" before "Zed". Plain byte order would put "Zed"
    // first, since 'Z' (0x5A) is below 'a' (0x61).
    std::sort (keyed.begin(), keyed.end(),
               [] (const auto& a, const auto& b)
               { return a.first != b.first ? a.first < b.first : a.second.name < b.second.name; });

    std::vector<Entry> entries;
    entries.reserve (keyed.size());

    // Entries are moved out, since keyed is not used again.
    for (auto& [key, entry] : keyed)
        entries.push_back (std::move (entry));

    return entries;
}

PresetResult Store::load (const std::string& path, Preset& out) const
{
    // Resetting first means every failure return leaves out as an empty Preset.
    out = Preset();

    // The path is checked against the store's folders before any byte is read.
    if (!detail::isPresetPathIn (directories, path))
        return PresetResult::failure (resultCode::notOwned, messages::notOwned);

    std::string text;

    // Passing false makes a file over kMaxFileBytes report tooLarge instead of returning a
    // truncated prefix.
    switch (detail::readRegularFile (path, kMaxFileBytes, false, text))
    {
        case detail::FileRead::ok:
            break;
        case detail::FileRead::missing:
            return PresetResult::failure (resultCode::fileMissing, messages::fileMissing);
        case detail::FileRead::unreadable:
            return PresetResult::failure (resultCode::readFailed, messages::readFailed);
        case detail::FileRead::tooLarge:
            return PresetResult::failure (resultCode::tooLarge, messages::fileTooLarge);
    }

    // parsePresetText also rejects a file whose product differs from this store's.
    return detail::parsePresetText (text, product, out);
}

bool Store::existingFor (const std::string& name, Entry& out) const
{
    std::string normalized;

    // An invalid name simply finds nothing here; the reason is not reported.
    if (!validateName (name, normalized).ok())
        return false;

    return findExisting (directories, presetFileNameFor (normalized), normalized, out);
}

bool Store::ownedFile (const std::string& path, std::filesystem::path& out) const
{
    // The path must lie inside a store folder and also be an existing regular file.
    if (!detail::isPresetPathIn (directories, path) || !detail::isRegularFile (path))
        return false;

    out = path;
    return true;
}

bool Store::readPrefix (const std::string& path, std::size_t maxBytes, std::string& out)
{
    // Passing true makes a longer file yield its first maxBytes bytes. Every outcome other than ok
    // returns false.
    return detail::readRegularFile (path, maxBytes, true, out) == detail::FileRead::ok;
}

//==============================================================================
PresetResult Store::save (const Preset& preset, bool overwrite) const
{
    // With no folders there is nowhere to write, so this is reported before any other check.
    if (directories.empty())
        return PresetResult::failure (resultCode::noPresetFolder, messages::noPresetFolder);

    // The copy lets the name be normalized without changing the caller's preset.
    Preset toSave (preset);

    // validateName writes the normalized name straight into the copy.
    if (auto result = validateName (preset.name, toSave.name); !result.ok())
        return result;

    std::string text;

    // Serializing before the existence check means an unwritable preset is rejected before any
    // disk access.
    if (auto result = serialize (toSave, text); !result.ok())
        return result;

    // The file name comes from the normalized name, so "Warm" and a padded "Warm " target the same
    // file.
    const auto fileName = presetFileNameFor (toSave.name);

    // Without overwrite, every folder is searched with case ignored. The name reported is the one
    // read from the clashing file's header.
    if (Entry existing; !overwrite && findExisting (directories, fileName, toSave.name, existing))
        return PresetResult::alreadyExists (existing.name);

    for (const auto& folder : directories)
    {
        // An existing file of the same name in another letter case is replaced, not joined.
        // Without overwrite the search above has just found no such file in any folder, so
        // the folder is not listed a second time.
        std::filesystem::path target;

        // With overwrite, an existing case variant in this folder becomes the target; otherwise
        // the exact file name is used. If the write fails, the next folder is tried.
        if (((overwrite && findPresetFile (folder, fileName, target)) ||
             detail::childPath (folder, fileName, target)) &&
            writeTextFileAtomic (target.native(), text))
            return PresetResult::success();
    }

    // Only reached when no folder accepted the write.
    return PresetResult::failure (resultCode::writeFailed, messages::writeFailed);
}

PresetResult Store::rename (const Entry& entry, const std::string& newName) const
{
    Preset preset;

    // Loading first confirms that the path is one of this store's files and holds a valid preset
    // of its product, and gives the content to rewrite.
    if (auto result = load (entry.path, preset); !result.ok())
        return result;

    std::string normalized;

    if (auto result = validateName (newName, normalized); !result.ok())
        return result;

    std::filesystem::path current;

    // ownedFile gives the path as a filesystem path, so its folder and file name can be split off.
    if (!ownedFile (entry.path, current))
        return PresetResult::failure (resultCode::notOwned, messages::notOwned);

    const auto folder = detail::fromFsPath (current.parent_path());
    const auto currentFileName = current.filename().native();
    const auto newFileName = presetFileNameFor (normalized);
    std::filesystem::path target;
    // A target that cannot be formed is reported only after the clash checks and serialization.
    const auto targetFormed = detail::childPath (folder, newFileName, target);

    // When the new file name differs by more than letter case, a file with that name in any folder
    // blocks the rename.
    if (!detail::equalsIgnoringAsciiCase (newFileName, currentFileName))
    {
        if (Entry existing; findExisting (directories, newFileName, normalized, existing))
            return PresetResult::alreadyExists (existing.name);
    }
    else if (targetFormed && newFileName != currentFileName && detail::isRegularFile (target.native()) &&
             !detail::isSameFile (target.native(), current.native()))
    {
        // Only the letter case changes, but on a case-sensitive system the new name can
        // already be a different preset's file: never write over it.
        return PresetResult::alreadyExists (entryFor (target, normalized).name);
    }

    // When the new and current file names are identical, the file is rewritten in place with the
    // new name in its text.
    preset.name = normalized;
    std::string text;

    if (auto result = serialize (preset, text); !result.ok())
        return result;

    // The new file is written before the old one is removed, so a failed write leaves the preset
    // under its old name.
    if (!targetFormed)
        return PresetResult::failure (resultCode::nameRejected, messages::nameNotAFileName);

    if (!writeTextFileAtomic (target.native(), text))
        return PresetResult::failure (resultCode::writeFailed, messages::renameFailed);

    // Where the file system ignores letter case the old and new names are one file.
    if (newFileName != currentFileName && !detail::isSameFile (current.native(), target.native()))
        ::unlink (current.c_str());

    // The old file's unlink result does not change the outcome.
    return PresetResult::success();
}

PresetResult Store::remove (const Entry& entry) const
{
    std::filesystem::path file;

    // Only an existing file inside a store folder can be deleted.
    if (!ownedFile (entry.path, file))
        return PresetResult::failure (resultCode::notOwned, messages::notOwned);

    // A failed unlink is reported with the writeFailed code and the delete message.
    if (::unlink (file.c_str()) != 0)
        return PresetResult::failure (resultCode::writeFailed, messages::deleteFailed);

    return PresetResult::success();
}
} // namespace corvan::presets
