/*
 * Works out the per-user folders that hold a product's presets. The home folder comes from the
 * account's user-database entry, read with getpwuid_r, and only when that fails from HOME. Each
 * candidate is kept only as an absolute, normalised path. defaultUserPresetDirectories joins the
 * platform data folder, a fixed maker subfolder and the product name. It then adds the same folder
 * under HOME when HOME differs from the account home. isValidProductName screens the name first,
 * so it is used as a single path component.
 */
#include "corvan/presets/PresetFolders.h"

#include "corvan/presets/PresetPaths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <pwd.h>
#include <unistd.h>

namespace corvan::presets
{
namespace
{
    // This is the longest product name, in bytes, that isValidProductName accepts.
    constexpr std::size_t kMaxProductNameBytes = 120;
    constexpr std::size_t kFallbackPasswdBufferSize = 16384;
    // This caps the doubling buffer. From the 16384 fallback, the loop tries seven sizes, 16384 up
    // to 1048576, then gives up.
    constexpr std::size_t kMaxPasswdBufferSize = 1 << 20;

#if __APPLE__
    // Leading separators let these be appended straight to a home path.
    constexpr const char* kDataFolder = "/Library/Application Support";
#else
    constexpr const char* kDataFolder = "/.local/share";
#endif
    constexpr const char* kMakerFolder = "/Corvan Audio/Presets/";

    /** An absolute folder path in a comparable form (lexically normal, no trailing
        separator), or empty when the text is not an absolute path. */
    std::string absoluteFolder (const char* text)
    {
        // Null, empty and relative values give an empty string, so an unset or relative HOME is
        // ignored.
        if (text == nullptr || *text == '\0')
            return {};

        const std::filesystem::path path (text);

        if (!path.is_absolute())
            return {};

        return detail::normalisedFolder (path);
    }

    /** The home folder the user database gives this account. */
    std::string userDatabaseHome()
    {
        // sysconf returns -1 when it has no hint; the fallback size is then used.
        const auto suggested = ::sysconf (_SC_GETPW_R_SIZE_MAX);
        auto size = suggested > 0 ? static_cast<std::size_t> (suggested) : kFallbackPasswdBufferSize;

        for (; size <= kMaxPasswdBufferSize; size *= 2)
        {
            std::string buffer (size, '\0');
            passwd entry{};
            passwd* found = nullptr;
            // ERANGE means the buffer was too small, so the loop doubles the size and tries again.
            const auto error = ::getpwuid_r (::getuid(), &entry, buffer.data(), buffer.size(), &found);

            if (error == ERANGE)
                continue;

            // Any other error, or no entry for this uid, gives empty, and accountHome then falls
            // back to HOME.
            return (error == 0 && found != nullptr) ? absoluteFolder (found->pw_dir) : std::string();
        }

        return {};
    }

    std::string accountHome()
    {
        auto home = userDatabaseHome();
        return home.empty() ? absoluteFolder (std::getenv ("HOME")) : home;
    }
} // namespace

std::vector<std::string> defaultUserPresetDirectories (const std::string& productName)
{
    std::vector<std::string> folders;

    if (!detail::isValidProductName (productName))
        return folders;

    const auto account = accountHome();
    const auto home = absoluteFolder (std::getenv ("HOME"));
    // Example: an account home of /home/a with HOME=/tmp/box gives sandbox /tmp/box. When the two
    // match, sandbox is empty and no second folder is added.
    const auto sandbox = home != account ? home : std::string();
    // kMakerFolder starts and ends with '/', so tail can be appended directly to a data folder.
    const auto tail = kMakerFolder + productName;

#if __APPLE__
    const auto accountData = account.empty() ? std::string() : account + kDataFolder;
#else
    // The XDG base-directory rule: an explicit data home wins when it is an absolute path.
    auto accountData = absoluteFolder (std::getenv ("XDG_DATA_HOME"));

    if (accountData.empty() && !account.empty())
        accountData = account + kDataFolder;
#endif

    if (!accountData.empty())
        folders.push_back (accountData + tail);

    if (!sandbox.empty())
    {
        auto sandboxFolder = sandbox + kDataFolder + tail;

        // On Linux, XDG_DATA_HOME=<HOME>/.local/share makes the sandbox folder equal the first
        // one, so the duplicate is skipped.
        if (folders.empty() || folders.front() != sandboxFolder)
            folders.push_back (std::move (sandboxFolder));
    }

    return folders;
}

namespace detail
{
    // Bytes at 0x80 and above pass, so UTF-8 product names are allowed.
    bool isValidProductName (const std::string& productName)
    {
        if (productName.empty() || productName.size() > kMaxProductNameBytes || productName == "." ||
            productName == ".." || productName.back() == ' ' || productName.back() == '.')
            return false;

        for (const auto c : productName)
        {
            // The cast makes bytes above 0x7F compare as large values rather than negative ones.
            const auto byte = static_cast<unsigned char> (c);

            if (byte < 0x20u || byte == 0x7Fu || kReservedNameCharacters.find (c) != std::string_view::npos)
                return false;
        }

        return true;
    }
} // namespace detail
} // namespace corvan::presets
