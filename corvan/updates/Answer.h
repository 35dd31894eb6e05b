#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace corvan::updates
{
/** What an answer of the update service tells: the newest version and where to get it. */
struct Answer
{
    /** The newest version; never empty in a parsed answer. */
    juce::String latest;
    /** The release page address, as sent (trimmed); it is checked before it is opened. */
    juce::String page;
    /** The download address for this platform, as sent (trimmed). */
    juce::String download;

    bool operator== (const Answer& other) const
    {
        return latest == other.latest && page == other.page && download == other.download;
    }
};

/** Reads the body of an answer. It must be one JSON object of at most kMaxBodyBytes bytes (see
    isAnswerShapedJson for the shape it must have). The version is "latest", else this
    platform's version member ("linuxVersion" here), else "version"; the page is "page"; the
    download is this platform's member of the "download" object. Strings and numbers count,
    trimmed; any other kind of value counts as missing. No version means no answer. Never
    throws; any bytes are safe to pass. */
std::optional<Answer> parseAnswer (const void* data, std::size_t size);
} // namespace corvan::updates
