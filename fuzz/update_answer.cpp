// Arbitrary bytes as the update service's answer: nothing crashes or hangs; whatever the shape
// check lets through, JUCE's JSON reader reads as an object; an answer has a trimmed version;
// the address "Download" would open is the page only when it is a web address, else the
// maker's downloads page; and an answer written back as JSON reads back the same.

#include "FuzzCheck.h"

#include "corvan/updates/Answer.h"
#include "corvan/updates/JsonSyntax.h"
#include "corvan/updates/Platform.h"
#include "corvan/updates/SafeAddress.h"
#include "corvan/updates/Service.h"
#include "corvan/updates/Version.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace corvan::updates;

namespace
{
/** A JSON string of the text: quotes, backslashes and control characters escaped, the rest as
    UTF-8. */
std::string quoted (const juce::String& text)
{
    std::string out = "\"";

    for (const auto byte : std::string (text.toRawUTF8()))
    {
        const auto c = static_cast<unsigned char> (byte);

        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += static_cast<char> (c);
        }
        else if (c < 0x20)
        {
            char escape[8];
            std::snprintf (escape, sizeof (escape), "\\u%04x", c);
            out += escape;
        }
        else
        {
            out += static_cast<char> (c);
        }
    }

    return out + "\"";
}

bool isTrimmed (const juce::String& text)
{
    return text == text.trim();
}

void checkAnswer (const Answer& answer)
{
    fuzz::check (answer.latest.isNotEmpty(), "an answer has a version");
    fuzz::check (isTrimmed (answer.latest) && isTrimmed (answer.page) && isTrimmed (answer.download),
                 "the answer's texts are trimmed");

    const auto opened = addressToOpen (answer.page);
    fuzz::check (opened == answer.page || opened == kDownloadsPage,
                 "Download opens the page or the downloads page");
    fuzz::check (isWebAddress (opened), "Download opens only web addresses");

    for (auto p = opened.getCharPointer(); !p.isEmpty(); ++p)
        fuzz::check (*p > ' ' && *p < 0x7f && *p != '"' && *p != '\\' && *p != '`',
                     "an address handed to the browser has no space, quote or control character");

    fuzz::check (compareVersions (answer.latest, answer.latest) == 0, "a version equals itself");
    fuzz::check (compareVersions (answer.latest, "1.3.12") == -compareVersions ("1.3.12", answer.latest),
                 "comparing versions is antisymmetric");

    const auto written = "{\"latest\":" + quoted (answer.latest) + ",\"page\":" + quoted (answer.page) +
                         ",\"download\":{\"" + platform::kDownloadKey + "\":" + quoted (answer.download) +
                         "}}";

    if (written.size() <= kMaxBodyBytes)
    {
        const auto again = parseAnswer (written.data(), written.size());
        fuzz::check (again.has_value() && *again == answer, "an answer written as JSON reads back the same");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes (reinterpret_cast<const char*> (data), size);
    const auto shaped = size > 0 && size <= kMaxBodyBytes && detail::isAnswerShapedJson (bytes);

    if (shaped)
    {
        juce::var parsed;
        fuzz::check (
            juce::JSON::parse (juce::String::fromUTF8 (bytes.data(), static_cast<int> (size)), parsed)
                    .wasOk() &&
                parsed.isObject(),
            "JUCE reads every answer-shaped body as an object");
    }

    const auto answer = parseAnswer (data, size);
    fuzz::check (!answer.has_value() || shaped, "only answer-shaped bodies give answers");

    if (answer.has_value())
        checkAnswer (*answer);

    return 0;
}
