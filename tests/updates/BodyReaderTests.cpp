// Reading an answer's body: everything up to the cap, nothing past it, and a prompt stop when
// the request is cancelled.

#include <gtest/gtest.h>

#include "corvan/updates/BodyReader.h"
#include "corvan/updates/Service.h"

#include <atomic>

using corvan::updates::BodyRead;
using corvan::updates::kMaxBodyBytes;
using corvan::updates::kReadBlockBytes;
using corvan::updates::readCappedBody;

namespace
{
/** A stream that counts the bytes asked for in each read. */
class CountingStream final : public juce::MemoryInputStream
{
public:
    explicit CountingStream (const juce::MemoryBlock& data)
        : juce::MemoryInputStream (data, false)
    {
    }

    // Remembers the largest byte count any single read asked for, so the test can check that no
    // read asks for more than one block.
    int read (void* destination, int howMany) override
    {
        largestRequest = juce::jmax (largestRequest, howMany);
        return juce::MemoryInputStream::read (destination, howMany);
    }

    int largestRequest = 0;
};
} // namespace

TEST (UpdateBody, ReadsUpToTheCapInBlocksAndStopsPastIt)
{
    struct Case
    {
        std::size_t size;
        BodyRead expected;
        std::size_t kept;
    };

    // A body one byte past the cap is still kept whole but reported as overCap. A body of 1000000
    // bytes stops at 16384 kept bytes instead of being read to its end.
    for (const auto& c : {Case{0, BodyRead::complete, 0}, Case{1, BodyRead::complete, 1},
                          Case{kMaxBodyBytes, BodyRead::complete, kMaxBodyBytes},
                          Case{kMaxBodyBytes + 1, BodyRead::overCap, kMaxBodyBytes + 1},
                          Case{1000000, BodyRead::overCap, 16384}})
    {
        // The body is zero-filled; only its size matters to the reader.
        juce::MemoryBlock data (c.size, true);
        CountingStream stream (data);
        std::atomic<bool> cancelled{false};
        juce::MemoryBlock body;

        EXPECT_EQ (readCappedBody (stream, cancelled, body), c.expected) << c.size;
        EXPECT_EQ (body.getSize(), c.kept)
            << c.size << ": nothing is read past the first block beyond the cap";
        // No single read may ask for more than kReadBlockBytes, whatever the body's size.
        EXPECT_LE (stream.largestRequest, kReadBlockBytes);
    }
}

TEST (UpdateBody, ACancelledRequestReadsNothingMore)
{
    juce::MemoryBlock data (4000, true);
    juce::MemoryInputStream stream (data, false);
    // The flag is already set before the call, so the reader must return cancelled without taking
    // a single byte into the body.
    std::atomic<bool> cancelled{true};
    juce::MemoryBlock body;

    EXPECT_EQ (readCappedBody (stream, cancelled, body), BodyRead::cancelled);
    EXPECT_EQ (body.getSize(), 0u);
}
