// Where presets live by default: the product-name rule and the per-user folders.

#include "PresetTestSupport.h"

#include "corvan/presets/Presets.h"

#include <gtest/gtest.h>

#include <optional>

#include <pwd.h>

using namespace corvan::presets;

namespace
{
/** Sets or clears environment variables for one test and puts them back afterwards. */
class ScopedEnvironment final
{
public:
    // For each variable, records its current value or its absence, then sets it, or unsets it for
    // nullopt.
    ScopedEnvironment (std::initializer_list<std::pair<const char*, std::optional<std::string>>> values)
    {
        for (const auto& [name, value] : values)
        {
            const char* old = std::getenv (name);
            // The old value is copied at once, since later setenv calls may invalidate the pointer
            // getenv returned.
            saved.emplace_back (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);
            set (name, value);
        }
    }

    // Puts each variable back to what it was before the object was built, removing those that did
    // not exist.
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved)
            set (name.c_str(), value);
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    static void set (const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// Reads the home folder from the password database, which does not depend on HOME. Returns an
// empty string when the user has no entry.
std::string accountHome()
{
    const auto* entry = ::getpwuid (::getuid());
    return entry != nullptr ? entry->pw_dir : "";
}

// The part every default folder ends with, after the data home.
const std::string kTail = "/Corvan Audio/Presets/Tarn Zivider";
} // namespace

TEST (PresetFolders, ProductNamesMustBeUsableAsFolderNames)
{
    // A valid absolute data home, so only the product name decides the result.
    ScopedEnvironment environment{{"XDG_DATA_HOME", "/data"}};

    for (const std::string& good :
         std::vector<std::string>{"Tarn Zivider", "a", "Tarn-Zivider_2 (beta)", std::string (120, 'p')})
        EXPECT_FALSE (defaultUserPresetDirectories (good).empty()) << good;

    // Refused names: empty, "." or "..", a trailing full stop or space, separators, reserved
    // punctuation, control bytes, and more than 120 bytes. Exactly 120 bytes is accepted above.
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "Tarn.", "Tarn ", "a/b", "a\\b", "a:b", "a*b", "a?b", "a<b",
                                  "a>b", "a|b", "a\"b", "a\tb", "a\x7f", std::string (121, 'p')})
        EXPECT_TRUE (defaultUserPresetDirectories (bad).empty()) << bad;
}

TEST (PresetFolders, FollowTheDataHomeOfTheUser)
{
    {
        // The trailing slash of "/data/home/" is not doubled in the result.
        ScopedEnvironment environment{{"XDG_DATA_HOME", "/data/home/"}, {"HOME", accountHome()}};
        EXPECT_EQ (defaultUserPresetDirectories ("Tarn Zivider"),
                   std::vector<std::string>{"/data/home" + kTail});
    }

    // A data home that is empty or relative is ignored, as the XDG rule says.
    for (const char* ignored : {"", "relative/share"})
    {
        ScopedEnvironment environment{{"XDG_DATA_HOME", std::string (ignored)}, {"HOME", accountHome()}};
        EXPECT_EQ (defaultUserPresetDirectories ("Tarn Zivider"),
                   std::vector<std::string>{accountHome() + "/.local/share" + kTail})
            << ignored;
    }
}

TEST (PresetFolders, ASandboxedHomeAddsASecondFolder)
{
    presets_test::TempFolder sandbox;
    const auto home = sandbox.path.native();
    ASSERT_NE (home, accountHome());

    {
        // HOME differs from the account's home, so both folders are listed, the account's one
        // first.
        ScopedEnvironment environment{{"XDG_DATA_HOME", std::nullopt}, {"HOME", home}};
        EXPECT_EQ (defaultUserPresetDirectories ("Tarn Zivider"),
                   (std::vector<std::string>{accountHome() + "/.local/share" + kTail,
                                             home + "/.local/share" + kTail}));
    }

    {
        // The same folder twice is listed once.
        ScopedEnvironment environment{{"XDG_DATA_HOME", home + "/.local/share"}, {"HOME", home}};
        EXPECT_EQ (defaultUserPresetDirectories ("Tarn Zivider"),
                   std::vector<std::string>{home + "/.local/share" + kTail});
    }

    // An empty or relative HOME is ignored, leaving only the account's folder.
    for (const char* noSandbox : {"", "relative"})
    {
        ScopedEnvironment environment{{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::string (noSandbox)}};
        EXPECT_EQ (defaultUserPresetDirectories ("Tarn Zivider"),
                   std::vector<std::string>{accountHome() + "/.local/share" + kTail})
            << noSandbox;
    }
}
