// Handing an address to the browser: the opener gets it as one argument, and no character of it
// reaches a shell.

#include "uikit/UiTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include "corvan/updates/BrowserLauncher.h"
#include "corvan/updates/SafeAddress.h"

namespace
{
/** A stand-in "xdg-open" first on PATH that writes the arguments it got into a file. */
struct FakeOpener
{
    FakeOpener()
    {
        script.replaceWithText ("#!/bin/sh\n"
                                "printf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/arguments.tmp\"\n"
                                "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);
    }

    ~FakeOpener() { folder.deleteRecursively(); }

    /** The lines the opener wrote (the argument count, then each argument), once it ran. */
    juce::StringArray arguments (int timeoutMs = 5000) const
    {
        const auto file = folder.getChildFile ("arguments");

        for (int waited = 0; !file.existsAsFile() && waited < timeoutMs; waited += 10)
            juce::Thread::sleep (10);

        return juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
    }

    const juce::File folder{tarn::test::makeFreshTemporaryFolder ("tarn-opener")};
    const juce::File script{folder.getChildFile ("xdg-open")};
    uikit_test::ScopedEnv path{"PATH", (folder.getFullPathName() + ":" +
                                        juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"))
                                           .toStdString()};
};
} // namespace

TEST (BrowserLauncher, PassesTheAddressAsOneArgumentWithoutAShell)
{
    FakeOpener opener;
    const auto marker = opener.folder.getChildFile ("ran");
    // Only characters a URL may hold, yet a shell would run the command in it.
    const juce::String address =
        "https://corvan.audio/release?a=1&b=$(touch$IFS" + marker.getFullPathName() + ")&c='x';(y)*";

    ASSERT_TRUE (corvan::updates::isWebAddress (address));
    ASSERT_TRUE (corvan::updates::openInBrowser (address));

    juce::StringArray expected;
    expected.add ("1");
    expected.add (address);
    EXPECT_EQ (opener.arguments(), expected);
    EXPECT_FALSE (marker.exists());
}

TEST (BrowserLauncher, FailsQuietlyWithoutAnOpener)
{
    uikit_test::ScopedEnv path ("PATH", std::string ("/nonexistent"));
    EXPECT_FALSE (corvan::updates::openInBrowser ("https://corvan.audio/downloads"));
}
