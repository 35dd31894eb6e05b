#pragma once

#include <juce_core/juce_core.h>

namespace corvan::updates
{
/** What the plug-in knows about updates: the product and version running, and the last answer
    of the update service with the time it arrived. */
struct Info
{
    /** The product code sent to the service ("Trn1"). */
    juce::String product;
    /** The version of the running plug-in. */
    juce::String installed;
    /** The newest version the service offered; empty when none is known. */
    juce::String latest;
    /** The release page the service named. */
    juce::String page;
    /** The download address for this platform the service named. */
    juce::String download;
    /** Wall-clock milliseconds since 1970 of the last successful check; 0 when never. */
    juce::int64 checkedAt = 0;

    bool operator== (const Info& other) const
    {
        return product == other.product && installed == other.installed && latest == other.latest &&
               page == other.page && download == other.download && checkedAt == other.checkedAt;
    }
    bool operator!= (const Info& other) const { return !(*this == other); }
};
} // namespace corvan::updates
