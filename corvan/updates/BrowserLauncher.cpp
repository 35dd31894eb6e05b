#include "corvan/updates/BrowserLauncher.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace corvan::updates
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    constexpr const char* kOpener = "xdg-open";

    /** The opener's executable, searched along PATH as a shell would. */
    juce::File findOpener()
    {
        const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");

        for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
        {
            if (folder.isEmpty())
                continue;

            const auto candidate = juce::File::createFileWithoutCheckingPath (folder).getChildFile (kOpener);

            if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate;
        }

        return {};
    }
} // namespace

bool openInBrowser (const juce::String& address)
{
    const auto opener = findOpener();

    if (address.isEmpty() || opener == juce::File())
        return false;

    // Everything the child needs is prepared before fork(): between fork() and exec only
    // async-signal-safe calls are made, as the host process may run many threads.
    const std::string program = opener.getFullPathName().toStdString();
    const std::string argument = address.toStdString();
    char* const argv[] = {const_cast<char*> (kOpener), const_cast<char*> (argument.c_str()), nullptr};

    const auto child = ::fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        // The child starts the opener in a grandchild and leaves at once, so the grandchild
        // belongs to init and the host never has a zombie to reap.
        const auto grandchild = ::fork();

        if (grandchild == 0)
        {
            ::setsid();

            if (const auto devNull = ::open ("/dev/null", O_RDWR); devNull >= 0)
            {
                ::dup2 (devNull, STDIN_FILENO);
                ::dup2 (devNull, STDOUT_FILENO);
                ::dup2 (devNull, STDERR_FILENO);
            }

            ::execv (program.c_str(), argv);
            ::_exit (127);
        }

        ::_exit (grandchild > 0 ? 0 : 1);
    }

    int status = 0;

    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
#else
bool openInBrowser (const juce::String& address)
{
    return address.isNotEmpty() && juce::URL (address).launchInDefaultBrowser();
}
#endif
} // namespace corvan::updates
