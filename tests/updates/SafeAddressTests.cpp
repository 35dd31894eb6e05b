// Which address "Download" opens: the service's page only when it is a web address; anything
// else the answer might carry opens the maker's downloads page instead.

#include <gtest/gtest.h>

#include "corvan/updates/SafeAddress.h"
#include "corvan/updates/Service.h"

using corvan::updates::addressToOpen;
using corvan::updates::kDownloadsPage;

// Each row goes through addressToOpen. An accepted address must come back exactly as written, and
// a rejected one must be replaced whole by the downloads page, so no part of a rejected address
// reaches the result.
TEST (UpdateAddress, OpensOnlyWebAddressesWithAHost)
{
    // One row of the table: an address and whether it must pass unchanged.
    struct Case
    {
        // Raw UTF-8 bytes, converted with fromUTF8 both before the check and for the expected
        // value, so the two texts compare alike.
        const char* page;
        // True means the result equals the input byte for byte, not a tidied form. For example,
        // the upper-case HTTPS row must come back with its capitals kept.
        bool opensAsGiven;
    };

    // The accepted rows cover an upper-case scheme, a port, user info, an IPv4 host, a bracketed
    // IPv6 host with a port, and percent escapes, brackets and an apostrophe in the path. The
    // rejected rows are grouped by the reason noted beside them.
    for (const auto& c : {
             Case{"https://corvan.audio/tarn-zivider/1.4.0", true},
             Case{"http://corvan.audio", true},
             Case{"HTTPS://Corvan.Audio/Release?v=1.4.0&os=linux#notes", true},
             Case{"https://corvan.audio:8443/release", true},
             Case{"https://user@corvan.audio/", true},
             Case{"https://127.0.0.1/release", true},
             Case{"https://[2001:db8::1]:443/release", true},
             Case{"https://corvan.audio/a%20b/(1)/it's", true},
             Case{"", false},                                         // nothing named
             Case{"file:///etc/passwd", false},                       // local files
             Case{"file://localhost/home/user/.bashrc", false},       //
             Case{"/usr/bin/xterm", false},                           // a local path
             Case{"~/Downloads/installer.sh", false},                 //
             Case{"javascript:alert(1)", false},                      // script
             Case{"data:text/html,<script>alert(1)</script>", false}, //
             Case{"ftp://corvan.audio/release", false},               // other schemes
             Case{"smb://server/share", false},                       //
             Case{"mailto:support@corvan.audio", false},              //
             Case{"corvan.audio/release", false},                     // no scheme
             Case{"//corvan.audio/release", false},                   //
             Case{"https://", false},                                 // no host
             Case{"https:///etc/passwd", false},                      //
             Case{"https://:443/", false},                            //
             Case{"https://user@/", false},                           //
             Case{"https://-corvan.audio/", false},                   // not a host name
             Case{"https://corvan..audio/", false},                   //
             Case{"https://corvan.audio:99999/", false},              // not a port
             Case{"https://corvan.audio:/", false},                   //
             Case{"https://corvan.audio/\"; rm -rf ~; \"", false},    // a command
             Case{"https://corvan.audio/`reboot`", false},            //
             Case{"https://corvan.audio/a b", false},                 // white space
             Case{"https://corvan.audio/\n--new-window", false},      //
             Case{"https://corvan.audio\\@evil.example/", false},     // a backslash
             Case{"https://corvan.audio/<x>", false},                 //
             Case{"xdg-open https://corvan.audio", false},            //
             Case{"-https://corvan.audio", false},                    //
         })
    {
        const auto opened = addressToOpen (juce::String::fromUTF8 (c.page));
        // Streaming c.page into the failure message makes a failing row name its own input.
        EXPECT_EQ (opened, c.opensAsGiven ? juce::String::fromUTF8 (c.page) : juce::String (kDownloadsPage))
            << c.page;
    }
}

// The fallback must itself pass the same check, or a rejected address would be swapped for another
// address that fails it.
TEST (UpdateAddress, TheDownloadsPageIsTheMakersOwnWebAddress)
{
    const juce::String page (kDownloadsPage);
    EXPECT_TRUE (corvan::updates::isWebAddress (page));
    // JucePlugin_ManufacturerWebsite is the JUCE project setting, so the page stays under that
    // site when the setting changes.
    EXPECT_TRUE (page.startsWith (JucePlugin_ManufacturerWebsite));
    EXPECT_TRUE (page.endsWith ("/downloads"));
}
