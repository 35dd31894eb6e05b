/*
 * Reads an answer body into memory in fixed blocks until it is cancelled, the stream ends, or the
 * size passes the cap.
 */
#include "corvan/updates/BodyReader.h"

#include "corvan/updates/Service.h"

namespace corvan::updates
{
BodyRead readCappedBody (juce::InputStream& stream, const std::atomic<bool>& cancelled,
                         juce::MemoryBlock& body)
{
    char block[kReadBlockBytes];

    for (;;)
    {
        // The flag is checked before every block, so a cancel takes effect between reads.
        if (cancelled.load())
            return BodyRead::cancelled;

        if (stream.isExhausted())
            return BodyRead::complete;

        const auto got = stream.read (block, kReadBlockBytes);

        // A read that ended while cancelled is reported as cancelled, not taken for a complete
        // body.
        if (got <= 0)
            return cancelled.load() ? BodyRead::cancelled : BodyRead::complete;

        body.append (block, static_cast<size_t> (got));

        // The size is checked after appending, so overCap means more than kMaxBodyBytes are held.
        if (body.getSize() > kMaxBodyBytes)
            return BodyRead::overCap;
    }
}
} // namespace corvan::updates
