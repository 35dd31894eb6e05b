// Reading the update service's answer: which members count, what makes an answer unusable,
// and that no body, however malformed, gets further than a refusal.

#include <gtest/gtest.h>

#include "corvan/updates/Answer.h"
#include "corvan/updates/Service.h"

#include <string>

using corvan::updates::Answer;
using corvan::updates::parseAnswer;

namespace
{
std::optional<Answer> parse (const std::string& body)
{
    return parseAnswer (body.data(), body.size());
}

/** An answer padded with spaces inside the object to exactly the given size. */
std::string paddedAnswer (std::size_t size)
{
    const std::string start = "{\"latest\":\"1.4.0\"", end = "}";
    return start + std::string (size - start.size() - end.size(), ' ') + end;
}
} // namespace

TEST (UpdateAnswer, ReadsTheVersionThePageAndThisPlatformsDownload)
{
    struct Case
    {
        const char* body;
        Answer expected;
    };

    for (
        const auto& c : {
            Case{R"({"latest":"1.4.0","page":"https://corvan.audio/tarn-zivider/1.4.0",
                      "download":{"mac":"https://corvan.audio/dl/mac","win":"https://corvan.audio/dl/win",
                                  "linux":"https://corvan.audio/dl/linux"}})",
                 {"1.4.0", "https://corvan.audio/tarn-zivider/1.4.0", "https://corvan.audio/dl/linux"}},
            // Only macOS and Windows downloads: none for this platform.
            Case{R"({"latest":"1.4.0","download":{"mac":"m","win":"w"}})", {"1.4.0", "", ""}},
            // This platform's version member stands in for "latest"...
            Case{R"({"linuxVersion":"1.4.2","macVersion":"1.4.1"})", {"1.4.2", "", ""}},
            Case{R"({"latest":"","linuxVersion":"1.4.2","version":"1.4.3"})", {"1.4.2", "", ""}},
            // ...and "version" for both; other platforms' members do not count.
            Case{R"({"version":"1.4.3","macVersion":"1.4.1","winVersion":"1.4.4"})", {"1.4.3", "", ""}},
            // "latest" wins over the fall-backs.
            Case{R"({"latest":"1.5","linuxVersion":"1.4.2","version":"1.4.3"})", {"1.5", "", ""}},
            // Texts are trimmed; a version of white space falls back like an empty one.
            Case{R"({"latest":" 1.4.0\n","page":"  https://corvan.audio  ","download":{"linux":" x "}})",
                 {"1.4.0", "https://corvan.audio", "x"}},
            Case{R"({"latest":"   ","version":"1.4.3"})", {"1.4.3", "", ""}},
            // Numbers are versions too; other kinds of value count as missing.
            Case{R"({"latest":2})", {"2", "", ""}},
            Case{R"({"latest":1.5})", {"1.5", "", ""}},
            Case{R"({"latest":{"v":"1.4"},"version":"1.4.3"})", {"1.4.3", "", ""}},
            Case{R"({"latest":["1.4"],"version":"1.4.3","page":true})", {"1.4.3", "", ""}},
            Case{R"({"latest":null,"version":"1.4.3","download":"https://corvan.audio/dl"})",
                 {"1.4.3", "", ""}},
            // Escapes and UTF-8 are read as text; members the checker does not know are ignored.
            Case{
                R"({"latest":"1.4\u002e0","page":"https:\/\/corvan.audio\/caf\u00e9","notes":[1,2,{"a":null}]})",
                {"1.4.0", juce::String (juce::CharPointer_UTF8 ("https://corvan.audio/caf\xc3\xa9")), ""}},
            // A member given twice: the last one counts.
            Case{R"({"latest":"1.4.0","latest":"1.4.1"})", {"1.4.1", "", ""}},
        })
    {
        const auto answer = parse (c.body);
        ASSERT_TRUE (answer.has_value()) << c.body;
        EXPECT_EQ (answer->latest, c.expected.latest) << c.body;
        EXPECT_EQ (answer->page, c.expected.page) << c.body;
        EXPECT_EQ (answer->download, c.expected.download) << c.body;
    }
}

TEST (UpdateAnswer, RefusesEveryBodyThatIsNotAnObjectWithAVersion)
{
    for (const std::string body : std::initializer_list<std::string>{
             R"({"latest":"","page":"https://corvan.audio"})", // no version at all
             R"({"latest":"   "})",                            //
             R"({"macVersion":"1.4.1","winVersion":"1.4.4"})", // only other platforms' versions
             R"({})",                                          //
             R"(["1.4.0"])",                                   // not an object
             R"("1.4.0")",                                     //
             R"(1.4)",                                         //
             R"(null)",                                        //
             "",                                               // empty
             "   \n",                                          //
             "<html><body>Service unavailable</body></html>",  // not JSON
             R"({"latest":"1.4.0")",                           // cut off
             R"({"latest":"1.4.0"} trailing)",                 // more than one value
             R"({"latest":"1.4.0"}{"latest":"1.5"})",          //
             R"({'latest':'1.4.0'})",                          // not JSON's quotes
             R"({latest:"1.4.0"})",                            //
             R"({"latest":"1.4.0",})",                         // trailing comma
             R"({"latest":"1.4\a"})",                          // an escape JSON does not have
             "{\"latest\":\"1.4\n\"}",                         // a raw control character in a string
             R"({"":"x","latest":"1.4.0"})",                   // an empty member name
             R"({"latest":"1.4\u0000"})",                      // an escaped NUL
             R"({"latest":"1.4\ud800"})",                      // half a surrogate pair
             R"({"latest":"1.4","n":-})",                      // broken numbers
             R"({"latest":"1.4","n":01})",                     //
             R"({"latest":"1.4","n":1.})",                     //
             R"({"latest":"1.4","n":1e})",                     //
             R"({"latest":"1.4","n":1234567890123456789})",    // 19 digits: past the reader's 64 bits
             R"({"latest":"1.4","n":1e12345})",                // 5 exponent digits
             R"({"latest":"1.4","n":tru})",                    //
             "{\"latest\":\"1.4\xff\"}",                       // not UTF-8
             "{\"latest\":\"1.4\xc0\xae\"}",                   // an overlong sequence
             std::string ("{\"latest\":\"1.4.0\"}\0", 19),     // a NUL after the object
         })
    {
        EXPECT_FALSE (parse (body).has_value()) << '"' << body << '"';
    }
}

TEST (UpdateAnswer, LimitsNestingAndSize)
{
    const auto nested = [] (int depth)
    {
        return "{\"latest\":\"1.4.0\",\"x\":" + std::string (static_cast<std::size_t> (depth - 1), '[') +
               std::string (static_cast<std::size_t> (depth - 1), ']') + "}";
    };

    EXPECT_TRUE (parse (nested (16)).has_value()) << "16 levels";
    EXPECT_FALSE (parse (nested (17)).has_value()) << "17 levels";
    EXPECT_FALSE (parse (std::string (16000, '[')).has_value()) << "deep enough to exhaust a stack";

    EXPECT_TRUE (parse (paddedAnswer (corvan::updates::kMaxBodyBytes)).has_value());
    EXPECT_FALSE (parse (paddedAnswer (corvan::updates::kMaxBodyBytes + 1)).has_value());
    EXPECT_FALSE (parseAnswer (nullptr, 10).has_value());
}
