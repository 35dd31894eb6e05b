#include "corvan/presets/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvan::presets::detail
{
namespace
{
    /** Closes a descriptor when it goes out of scope. */
    struct ScopedDescriptor final
    {
        explicit ScopedDescriptor (int descriptor) noexcept
            : fd (descriptor)
        {
        }
        ~ScopedDescriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }

        ScopedDescriptor (const ScopedDescriptor&) = delete;
        ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

        int fd;
    };
} // namespace

FileRead readRegularFile (const std::string& path, std::size_t maxBytes, bool prefixOnly, std::string& out)
{
    out.clear();
    struct stat info
    {
    };

    if (path.find ('\0') != std::string::npos)
        return FileRead::missing;

    // The first check keeps open() away from devices and FIFOs; the second one, on the open
    // descriptor, catches a file swapped in between.
    if (::stat (path.c_str(), &info) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? FileRead::missing : FileRead::unreadable;

    if (!S_ISREG (info.st_mode))
        return FileRead::missing;

    const ScopedDescriptor file (::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));

    if (file.fd < 0 || ::fstat (file.fd, &info) != 0 || !S_ISREG (info.st_mode))
        return FileRead::unreadable;

    if (!prefixOnly && static_cast<unsigned long long> (info.st_size) > maxBytes)
        return FileRead::tooLarge;

    // One byte more than allowed is asked for, so that a file that grew since fstat is caught.
    const auto wanted = prefixOnly ? maxBytes : maxBytes + 1;
    std::string bytes (wanted, '\0');
    std::size_t got = 0;

    while (got < wanted)
    {
        const auto count = ::read (file.fd, bytes.data() + got, wanted - got);

        if (count < 0)
        {
            if (errno == EINTR)
                continue;

            return FileRead::unreadable;
        }

        if (count == 0)
            break;

        got += static_cast<std::size_t> (count);
    }

    if (got > maxBytes)
        return FileRead::tooLarge;

    bytes.resize (got);
    out = std::move (bytes);
    return FileRead::ok;
}

bool isRegularFile (const std::string& path)
{
    struct stat info
    {
    };
    return path.find ('\0') == std::string::npos && ::stat (path.c_str(), &info) == 0 &&
           S_ISREG (info.st_mode);
}

bool isSameFile (const std::string& a, const std::string& b)
{
    struct stat infoA
    {
    }, infoB{};
    return ::stat (a.c_str(), &infoA) == 0 && ::stat (b.c_str(), &infoB) == 0 &&
           infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

std::vector<std::string> folderEntryNames (const std::string& folder, std::size_t maxEntries)
{
    std::vector<std::string> names;
    DIR* const dir = ::opendir (folder.c_str());

    if (dir == nullptr)
        return names;

    while (names.size() < maxEntries)
    {
        const dirent* const entry = ::readdir (dir);

        if (entry == nullptr)
            break;

        if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
            names.emplace_back (entry->d_name);
    }

    ::closedir (dir);

    // Directory order is arbitrary; sorting makes the choice between look-alike files stable.
    std::sort (names.begin(), names.end());
    return names;
}
} // namespace corvan::presets::detail
