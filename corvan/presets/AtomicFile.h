#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace corvan::presets
{
/** Replaces the file at path with text in one step: the text goes to a new temporary file in
    the same folder, which is flushed to disk and renamed over the target. Creates the parent
    folders. On any failure the temporary file is removed, the target keeps its old content
    and the result is false. */
bool writeTextFileAtomic (const std::string& path, const std::string& text);

namespace detail
{
    /** The system calls an atomic write makes. The defaults are the real ones; tests replace
        them to make a write fail part-way. A replacement close must release the descriptor. */
    struct FileWriteCalls
    {
        std::function<int (const char* path, int flags, mode_t mode)> open;
        std::function<ssize_t (int fd, const void* data, size_t size)> write;
        std::function<int (int fd)> sync;
        std::function<int (int fd)> close;
        std::function<int (const char* from, const char* to)> rename;

        /** The real system calls. */
        static FileWriteCalls system();
    };

    /** writeTextFileAtomic through the given calls. */
    bool writeTextFileAtomic (const std::string& path, const std::string& text, const FileWriteCalls& calls);
} // namespace detail
} // namespace corvan::presets
