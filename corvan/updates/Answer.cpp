#include "corvan/updates/Answer.h"

#include "corvan/updates/JsonSyntax.h"
#include "corvan/updates/Platform.h"
#include "corvan/updates/Service.h"

#include <string_view>

namespace corvan::updates
{
namespace
{
    /** A member as text: strings as they are and numbers as written by JUCE, both trimmed.
        Objects, arrays, booleans and null count as missing rather than as their JUCE text
        ("[object]", "1"), which no one could read as a version or an address. */
    juce::String textOf (const juce::var& value)
    {
        if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
            return value.toString().trim();

        return {};
    }
} // namespace

std::optional<Answer> parseAnswer (const void* data, std::size_t size)
{
    if (data == nullptr || size == 0 || size > kMaxBodyBytes)
        return std::nullopt;

    const auto* bytes = static_cast<const char*> (data);

    if (!detail::isAnswerShapedJson (std::string_view (bytes, size)))
        return std::nullopt;

    juce::var root;

    if (juce::JSON::parse (juce::String::fromUTF8 (bytes, static_cast<int> (size)), root).failed() ||
        !root.isObject())
        return std::nullopt;

    Answer answer;

    for (const auto* key : {"latest", platform::kVersionKey, "version"})
    {
        answer.latest = textOf (root.getProperty (key, {}));

        if (answer.latest.isNotEmpty())
            break;
    }

    if (answer.latest.isEmpty())
        return std::nullopt;

    answer.page = textOf (root.getProperty ("page", {}));

    if (const auto downloads = root.getProperty ("download", {}); downloads.isObject())
        answer.download = textOf (downloads.getProperty (platform::kDownloadKey, {}));

    return answer;
}
} // namespace corvan::updates
