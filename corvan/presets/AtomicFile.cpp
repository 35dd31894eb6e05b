#include "corvan/presets/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace corvan::presets
{
namespace
{
    /** How many temporary names are tried before giving up. */
    constexpr int kMaxTemporaryNames = 64;

    /** Largest piece handed to one write call. */
    constexpr std::size_t kMaxWritePiece = std::size_t{1} << 20;

    constexpr mode_t kNewFileMode = 0666;

    /** Numbers the temporary files of this process; with the process id it keeps two writers,
        in one process or in two, from ever sharing a temporary file. */
    std::atomic<std::uint64_t> temporaryCounter{0};

    bool writeAll (int fd, const std::string& text, const detail::FileWriteCalls& calls)
    {
        std::size_t written = 0;

        while (written < text.size())
        {
            const auto remaining = text.size() - written;
            const auto count = calls.write (fd, text.data() + written,
                                            remaining < kMaxWritePiece ? remaining : kMaxWritePiece);

            if (count < 0 && errno == EINTR)
                continue;

            // A regular file takes at least one byte per call unless something is wrong.
            if (count <= 0)
                return false;

            written += static_cast<std::size_t> (count);
        }

        return true;
    }

    /** Makes the rename itself durable; a failure here loses nothing, so it is not reported. */
    void syncFolder (const std::filesystem::path& folder)
    {
        const auto fd = ::open (folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd >= 0)
        {
            ::fsync (fd);
            ::close (fd);
        }
    }
} // namespace

bool writeTextFileAtomic (const std::string& path, const std::string& text)
{
    return detail::writeTextFileAtomic (path, text, detail::FileWriteCalls::system());
}

namespace detail
{
    FileWriteCalls FileWriteCalls::system()
    {
        FileWriteCalls calls;
        calls.open = [] (const char* path, int flags, mode_t mode) { return ::open (path, flags, mode); };
        calls.write = [] (int fd, const void* data, size_t size) { return ::write (fd, data, size); };
        calls.sync = [] (int fd) { return ::fsync (fd); };
        calls.close = [] (int fd) { return ::close (fd); };
        calls.rename = [] (const char* from, const char* to) { return ::rename (from, to); };
        return calls;
    }

    bool writeTextFileAtomic (const std::string& path, const std::string& text, const FileWriteCalls& calls)
    {
        if (path.empty() || path.find ('\0') != std::string::npos)
            return false;

        const std::filesystem::path target (path);
        const auto fileName = target.filename().native();
        const auto folder = target.parent_path();

        if (fileName.empty() || fileName == "." || fileName == "..")
            return false;

        if (!folder.empty())
        {
            std::error_code error;
            std::filesystem::create_directories (folder, error);

            if (!std::filesystem::is_directory (folder, error))
                return false;
        }

        std::string temporary;
        int fd = -1;

        for (int attempt = 0; attempt < kMaxTemporaryNames && fd < 0; ++attempt)
        {
            const auto name = fileName + ".tmp-" + std::to_string (::getpid()) + "-" +
                              std::to_string (temporaryCounter.fetch_add (1));
            temporary = (folder / name).native();
            fd = calls.open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                             kNewFileMode);

            if (fd < 0 && errno != EEXIST)
                return false;
        }

        if (fd < 0)
            return false;

        // The data reaches the disk before the rename, so that a crash can never leave the
        // new name pointing at an empty or partial file.
        auto written = writeAll (fd, text, calls) && calls.sync (fd) == 0;
        written = calls.close (fd) == 0 && written;

        if (written && calls.rename (temporary.c_str(), path.c_str()) == 0)
        {
            syncFolder (folder);
            return true;
        }

        ::unlink (temporary.c_str());
        return false;
    }
} // namespace detail
} // namespace corvan::presets
