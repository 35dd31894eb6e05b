/*
 * Lets a GUI test run on a private Xvfb X server. In the test process, runWithVirtualDisplay finds
 * Xvfb on PATH and starts it on a display it owns. It then creates the window-manager atoms over a
 * connection it keeps open, and starts this same executable again, filtered to the current test,
 * with DISPLAY pointing at that server. The child sees the marker variable and gets
 * DisplayRun::here, so it runs the test body. The parent waits for the child to exit with 0, and
 * the atoms connection and then the server are released as their objects go out of scope, in
 * reverse order of creation.
 */
#include "VirtualDisplay.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, read by childEnvironment and passed to the Xvfb spawn.
extern char** environ;

namespace presetmenu_test
{
namespace
{
    // Set only in the child's environment; its presence is what tells runWithVirtualDisplay it is
    // already on the virtual display.
    constexpr const char* kChildVariable = "TARN_PRESETMENU_DISPLAY_CHILD";
    // How long the server has to report each byte of its display number before the start counts as
    // failed.
    constexpr int kStartTimeoutMs = 10000;

    // Returns the first executable named name in a PATH folder, or empty if there is none. Empty
    // PATH fields are skipped, so "/a::/b" tries /a and then /b. The loop runs while start <=
    // size, so the last field is tried too.
    std::string findProgram (const char* name)
    {
        const auto* path = std::getenv ("PATH");
        std::string folders = path != nullptr ? path : "/usr/bin:/bin";

        for (std::size_t start = 0; start <= folders.size();)
        {
            const auto end = std::min (folders.find (':', start), folders.size());
            const auto candidate = folders.substr (start, end - start) + "/" + name;

            if (end > start && ::access (candidate.c_str(), X_OK) == 0)
                return candidate;

            start = end + 1;
        }

        return {};
    }

    // Returns the child's exit code, 128 plus the signal number if a signal ended it, or -1 if
    // waiting fails for any reason other than an interruption.
    int waitFor (pid_t pid)
    {
        int status = 0;

        while (::waitpid (pid, &status, 0) < 0)
            if (errno != EINTR)
                return -1;

        return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }

    /** An Xvfb server, stopped on destruction. It never takes the low display numbers: JUCE
        connects to ":0.0" when DISPLAY is unset, so a test without a display running beside
        this one would otherwise find this server, and lose its connection when it stops. */
    class XvfbServer final
    {
    public:
        explicit XvfbServer (const std::string& program)
        {
            // Numbers start at a spot set by the process ID and step by 7, so test processes
            // running side by side tend to try different displays. For example, pid 1000 tries
            // 320, 327, 334 and so on, wrapping within 120 to 919.
            for (int attempt = 0; attempt < kStartAttempts && display.empty(); ++attempt)
                start (program, kFirstDisplay + (int) ((::getpid() + attempt * 7) % kDisplayRange));
        }

        ~XvfbServer() { stop(); }

        XvfbServer (const XvfbServer&) = delete;
        XvfbServer& operator= (const XvfbServer&) = delete;

        /** ":N", or empty when no server started. */
        std::string display;

    private:
        static constexpr int kFirstDisplay = 120;
        static constexpr int kDisplayRange = 800;
        static constexpr int kStartAttempts = 40;

        /** Starts a server on display number, which reports the number on a pipe once it accepts
            connections; a number in use makes it exit instead. */
        void start (const std::string& program, int number)
        {
            int fds[2];

            if (::pipe (fds) != 0)
                return;

            ::fcntl (fds[0], F_SETFD, FD_CLOEXEC);
            // -displayfd makes Xvfb write its display number to the pipe's write end once it
            // accepts connections. The read end was marked close-on-exec above, so Xvfb does not
            // inherit it.
            std::vector<std::string> args{program,      ":" + std::to_string (number),
                                          "-displayfd", std::to_string (fds[1]),
                                          "-nolisten",  "tcp",
                                          "-screen",    "0",
                                          "1280x800x24"};
            std::vector<char*> argv;

            for (auto& arg : args)
                argv.push_back (arg.data());

            argv.push_back (nullptr);

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            // Xvfb's output goes to /dev/null so that it does not mix with the test's own output.
            posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
            const auto spawned =
                ::posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
            // The parent's copy of the write end is closed next, so the read sees end-of-file if
            // Xvfb exits without reporting.
            posix_spawn_file_actions_destroy (&actions);
            ::close (fds[1]);

            // The server counts as started only if it reports the very number it was asked for; a
            // wrong number, silence or end-of-file stops it.
            if (spawned != 0)
                pid = -1;
            else if (readDisplayNumber (fds[0]) == std::to_string (number))
                display = ":" + std::to_string (number);
            else
                stop();

            ::close (fds[0]);
        }

        // Sends SIGTERM and reaps the process, so no zombie is left behind; calling it again is
        // harmless because pid is reset to -1.
        void stop()
        {
            if (pid > 0)
            {
                ::kill (pid, SIGTERM);
                waitFor (pid);
            }

            pid = -1;
        }

        static std::string readDisplayNumber (int fd)
        {
            std::string number;
            pollfd poller{fd, POLLIN, 0};

            // Reads one byte per wait until a newline, end-of-file, a read error, or a wait with
            // no data within the timeout.
            while (::poll (&poller, 1, kStartTimeoutMs) > 0)
            {
                char c = 0;

                if (::read (fd, &c, 1) != 1 || c == '\n')
                    break;

                number += c;
            }

            return number;
        }

        pid_t pid = -1;
    };

    /** A bare X server has none of the window-manager atoms, and JUCE, which looks them up
        without creating them when it connects, then sets window properties with atom 0 and
        is refused. This connection creates them before the child connects, and stays open
        meanwhile, so that the server keeps them. */
    class WindowManagerAtoms final
    {
    public:
        explicit WindowManagerAtoms (const std::string& display)
        {
            // libX11 is loaded at run time. If it or any of the three functions is missing,
            // nothing is created and the object does nothing.
            library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

            if (library == nullptr)
                return;

            auto openDisplay = reinterpret_cast<void* (*) (const char*)> (::dlsym (library, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<unsigned long (*) (void*, const char*, int)> (
                ::dlsym (library, "XInternAtom"));
            closeDisplay = reinterpret_cast<int (*) (void*)> (::dlsym (library, "XCloseDisplay"));

            if (openDisplay == nullptr || internAtom == nullptr || closeDisplay == nullptr)
                return;

            connection = openDisplay (display.c_str());

            if (connection == nullptr)
                return;

            for (auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE",
                               "WM_STATE", "_NET_WM_PING", "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE",
                               "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                               "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_CLOSE", "_NET_FRAME_EXTENTS",
                               "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"})
                internAtom (connection, name, 0);
        }

        ~WindowManagerAtoms()
        {
            // closeDisplay is always set whenever connection is, since the connection is only
            // opened after all three functions were found.
            if (connection != nullptr)
                closeDisplay (connection);

            if (library != nullptr)
                ::dlclose (library);
        }

        WindowManagerAtoms (const WindowManagerAtoms&) = delete;
        WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

    private:
        void* library = nullptr;
        void* connection = nullptr;
        int (*closeDisplay) (void*) = nullptr;
    };

    /** This process's environment with DISPLAY replaced and the child marker added. */
    std::vector<std::string> childEnvironment (const std::string& display)
    {
        std::vector<std::string> variables;

        // Every DISPLAY entry is dropped before the new one is added, so the child has exactly
        // one.
        for (auto** entry = environ; *entry != nullptr; ++entry)
            if (std::strncmp (*entry, "DISPLAY=", 8) != 0)
                variables.emplace_back (*entry);

        variables.push_back ("DISPLAY=" + display);
        variables.push_back (std::string (kChildVariable) + "=1");
        return variables;
    }
} // namespace

DisplayRun runWithVirtualDisplay()
{
    // In the child, the caller should just run the test here.
    if (std::getenv (kChildVariable) != nullptr)
        return DisplayRun::here;

    const auto xvfb = findProgram ("Xvfb");

    if (xvfb.empty())
        return DisplayRun::unavailable;

    XvfbServer server (xvfb);

    if (server.display.empty())
    {
        ADD_FAILURE() << "Xvfb did not start";
        // Returning inChild after a recorded failure means the caller does not run the body
        // without a display.
        return DisplayRun::inChild;
    }

    // Kept alive until the child has exited, because the server only keeps the atoms while this
    // connection stays open.
    const WindowManagerAtoms atoms (server.display);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // /proc/self/exe starts this same binary again, and the filter limits the child to the one
    // test running now.
    std::vector<std::string> args{"/proc/self/exe", std::string ("--gtest_filter=") +
                                                        test->test_suite_name() + "." + test->name()};
    auto variables = childEnvironment (server.display);
    std::vector<char*> argv, envp;

    for (auto& arg : args)
        argv.push_back (arg.data());

    for (auto& variable : variables)
        envp.push_back (variable.data());

    argv.push_back (nullptr);
    envp.push_back (nullptr);

    pid_t child = -1;

    if (::posix_spawn (&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
    {
        ADD_FAILURE() << "could not start the test again on the virtual display";
        return DisplayRun::inChild;
    }

    // The child's output goes to the same terminal, so its failures appear above this message.
    EXPECT_EQ (waitFor (child), 0) << "the test failed on the virtual display " << server.display
                                   << "; its output is above";
    return DisplayRun::inChild;
}
} // namespace presetmenu_test
