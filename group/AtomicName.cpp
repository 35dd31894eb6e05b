/*
 * Keeps a short text that one thread rewrites while others read it without a lock, as a sequence
 * lock: a store makes the counter odd, writes the bytes and then makes it even again; a load
 * copies only between two equal even readings, retries otherwise, and gives an empty text when
 * every attempt fails. utf8PrefixLength cuts stored text at kMaxBytes without splitting a UTF-8
 * character.
 */
#include "group/AtomicName.h"

namespace tarn::group
{

int utf8PrefixLength (const char* text, int maxBytes) noexcept
{
    if (text == nullptr || maxBytes <= 0)
        return 0;

    int length = 0;
    while (length < maxBytes && text[length] != 0)
        ++length;

    // If the text goes on past the limit, a cut inside a multi-byte character
    // would leave a broken sequence: step back to the start of that character.
    if (length == maxBytes && text[length] != 0)
    {
        auto isContinuation = [] (char c) { return (static_cast<unsigned char> (c) & 0xC0) == 0x80; };

        // For example, with maxBytes 4 and "abcé" (é as 0xC3 0xA9 at 3 and 4), text[4] is a
        // continuation byte, so start steps back to 3 and the length becomes 3.
        if (isContinuation (text[length]))
        {
            int start = length;
            while (start > 0 && isContinuation (text[start]))
                --start;
            length = start;
        }
    }

    return length;
}

void AtomicName::store (const char* src) noexcept
{
    const auto length = utf8PrefixLength (src, kMaxBytes);

    // The counter is read and then written as two separate steps, so two stores must never
    // overlap.
    const auto s = sequence.load (std::memory_order_relaxed);
    sequence.store (s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    for (int i = 0; i < length; ++i)
        text[i].store (src[i], std::memory_order_relaxed);

    text[length].store (0, std::memory_order_relaxed);
    sequence.store (s + 2, std::memory_order_release);
}

void AtomicName::load (char* dst) const noexcept
{
    for (int attempt = 0; attempt < kReadAttempts; ++attempt)
    {
        const auto before = sequence.load (std::memory_order_acquire);

        // An odd count means a store is under way: the copy would be torn.
        if ((before & 1u) != 0)
            continue;

        int i = 0;
        for (; i < kMaxBytes; ++i)
        {
            const auto c = text[i].load (std::memory_order_relaxed);
            if (c == 0)
                break;
            dst[i] = c;
        }
        dst[i] = 0;

        std::atomic_thread_fence (std::memory_order_acquire);

        // A changed count means a store ran during the copy, so that copy is discarded and the
        // read is tried again.
        if (sequence.load (std::memory_order_relaxed) == before)
            return;
    }

    dst[0] = 0;
}

} // namespace tarn::group
