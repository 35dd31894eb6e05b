#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace corvan::updates
{
/** How reading an answer's body ended. */
enum class BodyRead
{
    /** The stream ended, or a read returned nothing: the body is all there is. */
    complete,
    /** More than kMaxBodyBytes arrived; reading stopped there. */
    overCap,
    /** The request was cancelled while reading. */
    cancelled
};

/** Reads a body in blocks of kReadBlockBytes until the stream ends, a read returns nothing,
    the flag reports a cancel, or more than kMaxBodyBytes have arrived. The bytes read so far
    are appended to body in every case. */
BodyRead readCappedBody (juce::InputStream& stream, const std::atomic<bool>& cancelled,
                         juce::MemoryBlock& body);
} // namespace corvan::updates
