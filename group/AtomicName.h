#pragma once

#include <atomic>
#include <cstdint>

namespace tarn::group
{

/** A display name that one writer (holding the registry lock) replaces while
    any number of readers copy it without a lock.

    The sequence number is odd while a write is in progress; a reader that
    saw an odd or changed sequence tries again, up to eight times, and then
    gives up with an empty name rather than ever showing half of one.
*/
struct AtomicName
{
    /** Bytes of text storage, including the terminating NUL. */
    static constexpr int kCapacity = 64;
    /** Longest text kept, in bytes. */
    static constexpr int kMaxBytes = kCapacity - 1;
    /** Read attempts before a reader settles for the empty name. */
    static constexpr int kReadAttempts = 8;

    std::atomic<uint32_t> sequence{0};
    std::atomic<char> text[kCapacity]{};

    /** Replaces the text with up to 63 bytes of src, cut between whole UTF-8
        characters. The caller holds the registry lock (one writer at a time). */
    void store (const char* src) noexcept;

    /** Copies the current text into dst, which holds kCapacity bytes. */
    void load (char* dst) const noexcept;
};

/** The length in bytes of the longest prefix of a UTF-8 text that ends on a
    character boundary and fits maxBytes. Stops at the first NUL. */
int utf8PrefixLength (const char* text, int maxBytes) noexcept;

} // namespace tarn::group
