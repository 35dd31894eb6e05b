#pragma once

// Helpers shared by the preset library's tests: temporary folders, file bytes, child processes
// and small presets. Nothing here touches the user's home.

#include "corvan/presets/Checksum.h"
#include "corvan/presets/Preset.h"
#include "corvan/presets/Store.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace presets_test
{
namespace fs = std::filesystem;

/** A fresh folder under the system's temporary folder, removed with everything in it. */
class TempFolder final
{
public:
    TempFolder()
    {
        auto pattern = (fs::temp_directory_path() / "tarn-presets-XXXXXX").native();

        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort();

        path = pattern;
    }

    ~TempFolder()
    {
        std::error_code error;
        fs::remove_all (path, error);
    }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    /** A path inside the folder, as text. */
    std::string operator/ (const std::string& name) const { return (path / name).native(); }

    fs::path path;
};

inline void writeFile (const fs::path& file, const std::string& bytes)
{
    std::ofstream stream (file, std::ios::binary | std::ios::trunc);
    stream.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
}

inline std::string readFile (const fs::path& file)
{
    std::ifstream stream (file, std::ios::binary);
    return {std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>()};
}

/** Names of everything directly inside a folder, sorted. */
inline std::vector<std::string> namesIn (const fs::path& folder)
{
    std::vector<std::string> names;

    for (const auto& entry : fs::directory_iterator (folder))
        names.push_back (entry.path().filename().native());

    std::sort (names.begin(), names.end());
    return names;
}

/** Every path below a folder, at any depth, sorted. */
inline std::vector<std::string> treeOf (const fs::path& folder)
{
    std::vector<std::string> paths;

    for (const auto& entry : fs::recursive_directory_iterator (folder))
        paths.push_back (entry.path().native());

    std::sort (paths.begin(), paths.end());
    return paths;
}

/** The names of listed entries, in their order. */
inline std::vector<std::string> namesOf (const std::vector<corvan::presets::Entry>& entries)
{
    std::vector<std::string> names;

    for (const auto& entry : entries)
        names.push_back (entry.name);

    return names;
}

/** A text with its checksum line appended, as the writer would end it. */
inline std::string withChecksum (const std::string& body)
{
    char line[32];
    std::snprintf (line, sizeof (line), "end %016llx\n",
                   static_cast<unsigned long long> (corvan::presets::detail::checksum (body)));
    return body + line;
}

inline corvan::presets::Preset makePreset (const std::string& name, float allsat = 0.5f,
                                           const std::string& product = "Trn1")
{
    corvan::presets::Preset preset;
    preset.product = product;
    preset.name = name;
    preset.params = {{"allsat", allsat}, {"mix", 1.0f}};
    return preset;
}

//==============================================================================
/** Exit status of a child that could not drop its privileges: the test is skipped. */
inline constexpr int kChildSkipped = 77;

/** Runs body in a forked child and returns its exit status (128 + signal when killed). The
    child leaves with _exit, so no test framework or JUCE teardown runs twice. */
inline int runInChild (const std::function<int()>& body)
{
    const auto pid = ::fork();

    if (pid == 0)
        ::_exit (body());

    int status = 0;

    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {
    }

    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}

/** Like runInChild, but the child first becomes the unprivileged user "nobody" when it runs
    as root, so that file permissions apply to it as they do to a user. */
inline int runUnprivileged (const std::function<int()>& body)
{
    return runInChild (
        [&body]
        {
            constexpr uid_t kNobody = 65534;

            if (::geteuid() == 0 &&
                (::setgroups (0, nullptr) != 0 || ::setgid (kNobody) != 0 || ::setuid (kNobody) != 0))
                return kChildSkipped;

            return body();
        });
}
} // namespace presets_test
