// Version comparison: which of two version texts is newer, and when the notice has an update.

#include <gtest/gtest.h>

#include "corvan/updates/Version.h"

using corvan::updates::compareVersions;

TEST (VersionComparison, OrdersVersionsByTheirComponents)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected; // -1: a is older, 0: equal, 1: a is newer
    };

    for (const auto& c : {
             Case{"1.3.12", "1.3.9", 1},  // whole numbers, not text: 12 > 9
             Case{"1.4", "1.4.0", 0},     // a missing component counts as "0"
             Case{"1.4.0.0", "1.4", 0},   //
             Case{"1.4b", "1.4a", 1},     // not only digits: compared as text
             Case{"1.4", "1.4a", -1},     // "4" before "4a" as text
             Case{"2.0", "1.99.99", 1},   // the first difference decides
             Case{"1.3.12", "1.3.12", 0}, //
             Case{"1.10", "1.9", 1},      //
             Case{"1.03", "1.3", 0},      // leading zeros do not count in numbers
             Case{" 1.4.0 ", "1.4", 0},   // the texts are trimmed
             Case{"1. 4", "1.4", 0},      // and so is every component
             Case{"1.4.1", "1.4.0-beta", 1},
             Case{"1.5", "1.4.9", 1},
             Case{"99999999999999999999.1", "99999999999999999998.9", 1}, // numbers of any length
             Case{"4294967297", "1", 1},                                  // no 32-bit wrap-around
             Case{"1..4", "1.0.4", -1},    // an empty component is text, before "0"
             Case{"1.4", "", 1},           //
             Case{"1.4.", "1.4", -1},      // a trailing dot ends in an empty component
             Case{"1.\xc3\xa9", "1.e", 1}, // components are UTF-8 text
         })
    {
        EXPECT_EQ (compareVersions (c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ (compareVersions (c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

// As long as an answer may be: thousands of components, the last one deciding.
TEST (VersionComparison, AVersionOfThousandsOfComponentsComparesByItsLast)
{
    juce::String ones;
    for (int i = 0; i < 8000; ++i)
        ones << "1.";

    EXPECT_EQ (compareVersions (ones + "2", ones + "1"), 1);
    EXPECT_EQ (compareVersions (ones + "1", ones + "1"), 0);
    EXPECT_EQ (compareVersions (ones + "1", "1.1"), 1);
}

TEST (VersionComparison, AnUpdateNeedsBothVersionsAndANewerOne)
{
    corvan::updates::Info info;
    info.installed = "1.3.12";
    EXPECT_FALSE (isUpdateAvailable (info)) << "nothing offered yet";

    info.latest = "1.4.0";
    EXPECT_TRUE (isUpdateAvailable (info));

    info.latest = "1.3.12";
    EXPECT_FALSE (isUpdateAvailable (info)) << "the same version";

    info.latest = "1.3.9";
    EXPECT_FALSE (isUpdateAvailable (info)) << "an older version";

    info.latest = "1.4.0";
    info.installed = {};
    EXPECT_FALSE (isUpdateAvailable (info)) << "no installed version";
}
