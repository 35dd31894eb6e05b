// Saving never loses a preset: writes that fail part-way, full disks, read-only folders and
// two processes saving the same preset at once.

#include "PresetTestSupport.h"

#include "corvan/presets/Presets.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <regex>

#include <fcntl.h>
#include <sys/resource.h>

using namespace corvan::presets;
using presets_test::readFile;
using presets_test::writeFile;

namespace
{
// Every target starts with this text, and a failed save must leave it byte for byte.
const std::string kOldContent = "the preset as it was\n";

/** What a fake system call saw and how it misbehaves. */
struct Faults
{
    // Counts open calls from 1, so calls 1 through eexistCount report EEXIST, as if a temporary of
    // that name already existed.
    int eexistCount = 0;     ///< open answers EEXIST this many times
    int openError = 0;       ///< open fails with this errno
    int writeCallToFail = 0; ///< this write call (1-based) fails
    int writeError = EIO;    ///< errno of that failure
    // Only with writeCallToFail: that call returns 0 with no errno, a write that makes no
    // progress.
    bool writeReturnsZero = false;
    // A short write hands the real write at most this many bytes and returns that count, so the
    // writer must loop over the rest.
    std::size_t writePiece = 0; ///< write takes at most this many bytes per call (0: all)
    // Odd-numbered write calls fail with EINTR before any byte is written; even ones go through.
    bool interruptEveryOther = false;
    // A nonzero value makes sync fail with this errno instead of calling the real sync.
    int syncError = 0;
    // The real close still runs first, so the descriptor is released even when failure is
    // reported.
    int closeError = 0;
    int renameError = 0;

    // Filled in as the calls happen, and read by the tests afterwards.
    int openCalls = 0;
    int writeCalls = 0;
    std::size_t largestWrite = 0;
    std::vector<std::string> openedPaths;
    std::vector<int> openFlags;
    std::vector<mode_t> openModes;
};

// Wraps each system call: records what it was given in faults, fails as faults asks, and otherwise
// forwards to the real call. Faults is captured by reference and read on every call, so it must
// outlive the returned calls; each test keeps both in one scope.
detail::FileWriteCalls faultyCalls (Faults& faults)
{
    auto real = detail::FileWriteCalls::system();
    detail::FileWriteCalls calls;

    calls.open = [&faults, real] (const char* path, int flags, mode_t mode)
    {
        ++faults.openCalls;
        faults.openedPaths.push_back (path);
        faults.openFlags.push_back (flags);
        faults.openModes.push_back (mode);

        // openError wins over eexistCount and fails every open. Otherwise, with eexistCount = 2,
        // calls 1 and 2 fail with EEXIST and call 3 opens the real file.
        if (faults.openError != 0 || faults.openCalls <= faults.eexistCount)
        {
            errno = faults.openError != 0 ? faults.openError : EEXIST;
            return -1;
        }

        return real.open (path, flags, mode);
    };

    calls.write = [&faults, real] (int fd, const void* data, size_t size) -> ssize_t
    {
        // Interrupted and failing calls are counted too, so writeCallToFail counts every call, not
        // just successful ones.
        ++faults.writeCalls;
        faults.largestWrite = std::max (faults.largestWrite, size);

        // Checked before the failure test, so an interrupted call never consumes writeCallToFail.
        if (faults.interruptEveryOther && faults.writeCalls % 2 == 1)
        {
            errno = EINTR;
            return -1;
        }

        // The counter is at least 1 here, so the default writeCallToFail of 0 never fails a call.
        if (faults.writeCalls == faults.writeCallToFail)
        {
            if (faults.writeReturnsZero)
                return 0;

            errno = faults.writeError;
            return -1;
        }

        return real.write (fd, data, faults.writePiece != 0 ? std::min (size, faults.writePiece) : size);
    };

    calls.sync = [&faults, real] (int fd)
    {
        if (faults.syncError != 0)
        {
            errno = faults.syncError;
            return -1;
        }

        return real.sync (fd);
    };

    calls.close = [&faults, real] (int fd)
    {
        // Closes for real before any injected failure, so a failing case leaks no descriptor into
        // the next one.
        const auto result = real.close (fd);

        if (faults.closeError != 0)
        {
            errno = faults.closeError;
            return -1;
        }

        return result;
    };

    calls.rename = [&faults, real] (const char* from, const char* to)
    {
        if (faults.renameError != 0)
        {
            errno = faults.renameError;
            return -1;
        }

        return real.rename (from, to);
    };

    return calls;
}

// Fills the text with 'n' and puts a letter at every 64th byte, cycling a to z, so a text cut
// short or shifted by a piece never equals the whole. Index 0 is 'a', index 64 is 'b', index 1600
// is 'z' and index 1664 is 'a' again.
std::string textOfSize (std::size_t size)
{
    std::string text (size, 'n');

    for (std::size_t i = 0; i < size; i += 64)
        text[i] = static_cast<char> ('a' + (i / 64) % 26);

    return text;
}

// label names the case in failure output; arrange sets up the faults; succeeds is the expected
// return value of the write.
struct FaultCase
{
    const char* label;
    std::function<void (Faults&)> arrange;
    bool succeeds;
};
} // namespace

//==============================================================================
TEST (PresetAtomicWrite, EveryFailureKeepsTheOldFileAndLeavesNoTemporary)
{
    // Each case also expects the folder to end up holding only the target. Sixty-three taken names
    // still succeed because the 64th attempt opens, and 64 attempts is the limit tested below.
    const std::vector<FaultCase> cases{
        {"nothing goes wrong", [] (Faults&) {}, true},
        {"open refused", [] (Faults& f) { f.openError = EACCES; }, false},
        {"every temporary name taken", [] (Faults& f) { f.eexistCount = 1000; }, false},
        {"63 temporary names taken", [] (Faults& f) { f.eexistCount = 63; }, true},
        {"first write fails",
         [] (Faults& f)
         {
             f.writeCallToFail = 1;
             f.writeError = ENOSPC;
         },
         false},
        {"write fails part-way",
         [] (Faults& f)
         {
             // With 1000-byte pieces, calls 1 and 2 write 2000 of the 10000 bytes before call 3
             // fails, so a partly written temporary exists and must not survive.
             f.writePiece = 1000;
             f.writeCallToFail = 3;
         },
         false},
        {"write makes no progress",
         [] (Faults& f)
         {
             // The first write returns 0. The case expects failure, not endless retrying.
             f.writeCallToFail = 1;
             f.writeReturnsZero = true;
         },
         false},
        {"interrupted short writes",
         [] (Faults& f)
         {
             // The 10000 bytes take 13 writing calls of at most 777 bytes each, and every one is
             // preceded by an interrupted call. The save must still succeed.
             f.writePiece = 777;
             f.interruptEveryOther = true;
         },
         true},
        {"flush to disk fails", [] (Faults& f) { f.syncError = EIO; }, false},
        {"close fails", [] (Faults& f) { f.closeError = EIO; }, false},
        {"rename fails", [] (Faults& f) { f.renameError = EXDEV; }, false},
    };

    // Longer than the 777- and 1000-byte pieces, so those cases make several writes.
    const auto text = textOfSize (10000);

    for (const auto& c : cases)
    {
        // A new folder for each case, so a temporary left by one case cannot hide or cause a
        // failure in another.
        presets_test::TempFolder folder;
        const auto target = folder / "Warm.cnpreset";
        writeFile (target, kOldContent);

        Faults faults;
        c.arrange (faults);

        EXPECT_EQ (detail::writeTextFileAtomic (target, text, faultyCalls (faults)), c.succeeds) << c.label;
        // The target holds either the whole new text or the untouched old text, never a mix.
        EXPECT_EQ (readFile (target), c.succeeds ? text : kOldContent) << c.label;
        // Only the target remains, so no temporary was left behind.
        EXPECT_EQ (presets_test::namesIn (folder.path), std::vector<std::string>{"Warm.cnpreset"}) << c.label;
    }
}

TEST (PresetAtomicWrite, AWriteCutShortAtAnyPointLosesNothing)
{
    const auto text = textOfSize (40000);
    constexpr std::size_t piece = 4096;
    // Rounds up: 40000 bytes in 4096-byte pieces is 10 calls, the last one carrying 3136 bytes.
    const auto calls = static_cast<int> ((text.size() + piece - 1) / piece);

    // Fails each write call in turn, including the last one, which would have completed the text.
    for (int failing = 1; failing <= calls; ++failing)
    {
        presets_test::TempFolder folder;
        const auto target = folder / "Warm.cnpreset";
        writeFile (target, kOldContent);

        Faults faults;
        faults.writePiece = piece;
        faults.writeCallToFail = failing;

        EXPECT_FALSE (detail::writeTextFileAtomic (target, text, faultyCalls (faults))) << failing;
        // The writer stops at the first failed call and makes no further writes.
        EXPECT_EQ (faults.writeCalls, failing);
        EXPECT_EQ (readFile (target), kOldContent) << failing;
        EXPECT_EQ (presets_test::namesIn (folder.path), std::vector<std::string>{"Warm.cnpreset"}) << failing;
    }
}

TEST (PresetAtomicWrite, UsesAnExclusiveTemporaryBesideTheTarget)
{
    presets_test::TempFolder folder;
    const auto target = folder / "Warm.cnpreset";
    Faults faults;
    // The first two names are reported taken, so exactly three opens are expected.
    faults.eexistCount = 2;

    ASSERT_TRUE (detail::writeTextFileAtomic (target, "new\n", faultyCalls (faults)));
    ASSERT_EQ (faults.openedPaths.size(), 3u);

    // Escapes regex metacharacters in the target path, then expects the target followed by
    // ".tmp-", this process id, "-" and a decimal counter. This shows the temporary lies in the
    // same folder as the target.
    const std::regex pattern (std::regex_replace (target, std::regex (R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                              R"(\.tmp-)" + std::to_string (::getpid()) + R"(-(\d+))");
    std::vector<unsigned long> counters;

    for (std::size_t i = 0; i < faults.openedPaths.size(); ++i)
    {
        std::smatch match;
        ASSERT_TRUE (std::regex_match (faults.openedPaths[i], match, pattern)) << faults.openedPaths[i];
        counters.push_back (std::stoul (match[1]));

        const auto flags = faults.openFlags[i];
        EXPECT_EQ (flags & O_ACCMODE, O_WRONLY);
        // O_EXCL makes open fail on an existing file, so a temporary name already in use is never
        // written over.
        EXPECT_EQ (flags & (O_CREAT | O_EXCL | O_CLOEXEC), O_CREAT | O_EXCL | O_CLOEXEC);
        EXPECT_EQ (faults.openModes[i], static_cast<mode_t> (0666));
    }

    // The counter rises on every attempt, so a taken name is not tried again.
    EXPECT_LT (counters[0], counters[1]);
    EXPECT_LT (counters[1], counters[2]);
}

TEST (PresetAtomicWrite, GivesUpAfterSixtyFourTemporaryNames)
{
    presets_test::TempFolder folder;
    Faults faults;
    faults.eexistCount = 1000;

    EXPECT_FALSE (detail::writeTextFileAtomic (folder / "Warm.cnpreset", "new\n", faultyCalls (faults)));
    // Exactly 64 attempts, then the writer gives up.
    EXPECT_EQ (faults.openCalls, 64);
    // Every open was refused before reaching the real open, so nothing may exist.
    EXPECT_TRUE (presets_test::namesIn (folder.path).empty());
}

TEST (PresetAtomicWrite, WritesLargeTextsInPiecesOfAtMostOneMebibyte)
{
    presets_test::TempFolder folder;
    // Neither nested folder exists yet.
    const auto target = (folder.path / "nested" / "deeper" / "Big.cnpreset").native();
    // 2 MiB + 123 bytes goes out as 1 MiB, 1 MiB and 123 bytes: three calls, the largest being one
    // mebibyte.
    const auto text = textOfSize (2 * 1024 * 1024 + 123);
    Faults faults;

    ASSERT_TRUE (detail::writeTextFileAtomic (target, text, faultyCalls (faults)));
    EXPECT_EQ (readFile (target), text) << "the parent folders are created";
    EXPECT_EQ (faults.writeCalls, 3);
    EXPECT_EQ (faults.largestWrite, std::size_t{1024 * 1024});
}

TEST (PresetAtomicWrite, RefusesPathsWithoutAFileName)
{
    presets_test::TempFolder folder;

    // Tries an empty path, a path ending in a separator, ".", "..", and a name with an embedded
    // NUL byte. This is the overload without injected calls.
    for (const auto& path :
         {std::string(), folder / "", folder / ".", folder / "..", folder / "a" + std::string ("\0b", 2)})
        EXPECT_FALSE (writeTextFileAtomic (path, "x")) << path;

    // Refused paths create nothing in the folder.
    EXPECT_TRUE (presets_test::namesIn (folder.path).empty());
}

//==============================================================================
TEST (PresetSaveInterrupted, AFullDiskKeepsTheOldPreset)
{
    // The file size limit makes the kernel refuse writes past it, as a full disk would.
    presets_test::TempFolder folder;
    const Store store{"Trn1", {folder.path.native()}};
    ASSERT_TRUE (store.save (presets_test::makePreset ("Warm"), false).ok());
    const auto old = readFile (folder / "Warm.cnpreset");

    auto bigger = presets_test::makePreset ("Warm", 0.75f);
    bigger.extras = {{"notes", textOfSize (60000)}};

    // Every limit is below the new preset's size, since its notes alone are 60000 bytes. Each save
    // is therefore cut off at a different point, from the first byte onward.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{100}, rlim_t{4096}, rlim_t{59999}})
    {
        const auto status = presets_test::runInChild (
            [&]
            {
                // With SIGXFSZ ignored, writing past the limit fails with an error instead of
                // killing the child.
                std::signal (SIGXFSZ, SIG_IGN);
                const rlimit fileSize{limit, limit};

                // Status 2 separates a setup failure from a wrong save result, which is status 1.
                if (::setrlimit (RLIMIT_FSIZE, &fileSize) != 0)
                    return 2;

                // Runs in a child, so the file size limit never applies to the test process.
                const auto result = store.save (bigger, true);
                return result.code == 3 &&
                               result.message ==
                                   "Could not write the preset. Check the presets folder and free space."
                           ? 0
                           : 1;
            });

        EXPECT_EQ (status, 0) << limit;
        // The parent checks that the old preset is intact after each interrupted save.
        EXPECT_EQ (readFile (folder / "Warm.cnpreset"), old) << limit;
        EXPECT_EQ (presets_test::namesIn (folder.path), std::vector<std::string>{"Warm.cnpreset"}) << limit;
    }
}

TEST (PresetSaveInterrupted, AReadOnlyFolderKeepsEveryPreset)
{
    // Root writes anywhere, so the operations run as an ordinary user on a folder it may only read.
    presets_test::TempFolder root;
    const auto folder = root.path / "Presets";
    const Store store{"Trn1", {folder.native()}};
    ASSERT_TRUE (store.save (presets_test::makePreset ("Warm"), false).ok());
    const auto old = readFile (folder / "Warm.cnpreset");
    // The unprivileged user can walk into root and read the preset folder, but cannot write to it.
    std::filesystem::permissions (root.path, std::filesystem::perms (0755));
    std::filesystem::permissions (folder, std::filesystem::perms (0555));

    const auto status = presets_test::runUnprivileged (
        [&]
        {
            // If the child cannot even read the folder, the run says nothing about saving, so it
            // reports a skip.
            if (::access (folder.c_str(), R_OK | X_OK) != 0)
                return presets_test::kChildSkipped;

            const Entry warm{"Warm", (folder / "Warm.cnpreset").native()};
            const auto saved = store.save (presets_test::makePreset ("Warm", 0.1f), true);
            // Renaming and deleting are also refused by the read-only folder, each with its own
            // message and code 3.
            const auto renamed = store.rename (warm, "Hot");
            const auto removed = store.remove (warm);

            return (saved.code == 3 &&
                    saved.message == "Could not write the preset. Check the presets folder and free space." &&
                    renamed.code == 3 && renamed.message == "Could not rename the preset." &&
                    removed.code == 3 && removed.message == "Could not delete the preset.")
                       ? 0
                       : 1;
        });

    // Write permission is restored before the skip or any check can leave the test.
    std::filesystem::permissions (folder, std::filesystem::perms (0755));

    if (status == presets_test::kChildSkipped)
        GTEST_SKIP() << "cannot act as an unprivileged user here";

    EXPECT_EQ (status, 0);
    EXPECT_EQ (readFile (folder / "Warm.cnpreset"), old);
    EXPECT_EQ (presets_test::namesIn (folder), std::vector<std::string>{"Warm.cnpreset"});
}

//==============================================================================
TEST (PresetConcurrentSaves, TwoProcessesSavingOneNameLeaveOneWholeFile)
{
    presets_test::TempFolder folder;
    const Store store{"Trn1", {folder.path.native()}};
    const auto path = folder / "Warm.cnpreset";

    // Two versions of different sizes, so that a mix of the two could never pass the checksum.
    auto first = presets_test::makePreset ("Warm", 0.25f);
    // 30000 against 3000 bytes, so the two files differ in size as well as content.
    first.extras = {{"from", std::string (30000, 'a')}};
    auto second = presets_test::makePreset ("Warm", 0.75f);
    second.extras = {{"from", std::string (3000, 'b')}};
    // The file exists before either child starts, so every read below has a preset to find.
    ASSERT_TRUE (store.save (first, false).ok());

    constexpr int kSaves = 200;
    // Returns a task that saves the preset 200 times and reports 1 at the first failed save, 0
    // otherwise.
    const auto saver = [&store] (const Preset& preset)
    {
        return [&store, preset]
        {
            for (int i = 0; i < kSaves; ++i)
                if (!store.save (preset, true).ok())
                    return 1;

            return 0;
        };
    };

    std::vector<pid_t> children;

    for (const auto* preset : {&first, &second})
    {
        const auto pid = ::fork();

        // The child exits with the task's result through _exit, skipping the parent's destructors
        // and test teardown it inherited.
        if (pid == 0)
            ::_exit (saver (*preset)());

        ASSERT_GT (pid, 0);
        children.push_back (pid);
    }

    // While both save, every read finds one whole preset.
    int reads = 0, failedReads = 0, running = 2;

    while (running > 0)
    {
        Preset loaded;
        ++reads;
        // Reads race the two children's renames; each read must find one whole preset.
        failedReads += store.load (path, loaded).ok() ? 0 : 1;

        for (auto& child : children)
        {
            int status = 0;

            // WNOHANG polls without blocking. A reaped child is set to 0 so it is neither waited
            // for again nor counted twice.
            if (child > 0 && ::waitpid (child, &status, WNOHANG) == child)
            {
                EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
                child = 0;
                --running;
            }
        }
    }

    EXPECT_EQ (failedReads, 0) << "of " << reads << " reads";

    Preset last;
    ASSERT_TRUE (store.load (path, last).ok());
    // The final file is exactly one of the two presets.
    EXPECT_TRUE (last == first || last == second);
    EXPECT_EQ (presets_test::namesIn (folder.path), std::vector<std::string>{"Warm.cnpreset"});
}
