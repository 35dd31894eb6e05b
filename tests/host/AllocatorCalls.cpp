// The test program's own operator new and delete (all their replaceable
// forms) and malloc, calloc, realloc and free. Each forwards to the C
// library's allocator, so memory still comes from one place, and counts the
// call when the calling thread has asked for counting. The program exports
// these symbols (AllocatorExports.list), so a plug-in binary it loads binds its
// own imports of them here and its allocations are seen too.
//
// Sanitizer runtimes replace the allocator themselves; in those builds
// TARN_COUNTS_ALLOCATOR_CALLS is 0 (the build does not set it, and a
// sanitizer seen here clears it) and none of the replacements are compiled.

#include "AllocatorCalls.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#ifndef TARN_COUNTS_ALLOCATOR_CALLS
// Counting is off unless the build turns it on.
#define TARN_COUNTS_ALLOCATOR_CALLS 0
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#undef TARN_COUNTS_ALLOCATOR_CALLS
// GCC marks sanitizer builds with these macros.
#define TARN_COUNTS_ALLOCATOR_CALLS 0
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#undef TARN_COUNTS_ALLOCATOR_CALLS
// Clang reports sanitizers through `__has_feature` instead.
#define TARN_COUNTS_ALLOCATOR_CALLS 0
#endif
#endif

// Exported by the dynamic loader: a known address inside it.
extern "C" void* __tls_get_addr (void*);

namespace tarn::hosttest
{
namespace
{
    // Only the first 4096 calls are kept in detail. The per-caller counts go on past that.
    constexpr size_t kRecordedCalls = 4096;

    // Each thread counts only while a CountAllocatorCalls scope is alive on it. Calls from any
    // other thread pass through uncounted.
    thread_local bool countingOnThisThread = false;

    // The counters are atomic because any counting thread may bump them at the same time.
    struct AtomicCalls
    {
        std::atomic<long> allocations{0};
        std::atomic<long> deallocations{0};

        AllocatorCallCount::Calls load() const { return {allocations.load(), deallocations.load()}; }
    };

    std::array<AtomicCalls, 3> callsBy; // indexed by Caller
    std::atomic<size_t> callsSeen{0};
    // Each entry is written by the one call whose `fetch_add` on `callsSeen` claimed its index, so
    // no two writers share an entry.
    std::array<AllocatorCall, kRecordedCalls> firstCalls{};

    /** The addresses one loaded binary occupies. */
    struct AddressRange
    {
        const char* begin = nullptr;
        const char* end = nullptr;

        bool contains (const void* address) const noexcept
        {
            const auto* a = static_cast<const char*> (address);
            return a >= begin && a < end;
        }
    };

    /** The range of the loaded binary that holds the given address. */
    AddressRange rangeOfBinaryHolding (const void* address)
    {
        struct Search
        {
            const void* address;
            AddressRange found;
        } search{address, {}};

        dl_iterate_phdr (
            [] (dl_phdr_info* info, size_t, void* data)
            {
                auto& s = *static_cast<Search*> (data);
                AddressRange range;
                for (int i = 0; i < info->dlpi_phnum; ++i)
                {
                    const auto& segment = info->dlpi_phdr[i];
                    if (segment.p_type != PT_LOAD)
                        continue;
                    // `dlpi_addr` is the load offset, and adding it to `p_vaddr` gives the
                    // segment's address in memory.
                    const auto* begin = reinterpret_cast<const char*> (info->dlpi_addr + segment.p_vaddr);
                    range.begin = range.begin == nullptr ? begin : std::min (range.begin, begin);
                    range.end = std::max (range.end, begin + segment.p_memsz);
                }
                if (!range.contains (s.address))
                    return 0;
                s.found = range;
                return 1;
            },
            &search);
        return search.found;
    }

    // Both ranges are found once, from the address of a function known to live in each binary.
    const AddressRange thisProgram =
        rangeOfBinaryHolding (reinterpret_cast<const void*> (&rangeOfBinaryHolding));
    const AddressRange dynamicLoader = rangeOfBinaryHolding (reinterpret_cast<const void*> (&__tls_get_addr));

    Caller callerAt (const void* address) noexcept
    {
        // Anything outside this program and the loader is taken to be loaded code, such as a
        // plug-in.
        if (thisProgram.contains (address))
            return Caller::thisProgram;
        if (dynamicLoader.contains (address))
            return Caller::dynamicLoader;
        return Caller::loadedCode;
    }

    void note (bool isAllocation, size_t bytes, const void* address) noexcept
    {
        const auto caller = callerAt (address);
        auto& calls = callsBy[static_cast<size_t> (caller)];
        (isAllocation ? calls.allocations : calls.deallocations).fetch_add (1, std::memory_order_relaxed);

        // `callsSeen` counts every noted call, even after the array is full, so readers must limit
        // it to kRecordedCalls.
        if (const auto index = callsSeen.fetch_add (1, std::memory_order_relaxed); index < kRecordedCalls)
            firstCalls[index] = {isAllocation, bytes, address, caller};
    }

    void noteAllocation (size_t bytes, const void* address) noexcept
    {
        if (countingOnThisThread)
            note (true, bytes, address);
    }

    void noteDeallocation (const void* pointer, const void* address) noexcept
    {
        // A free of null is not counted.
        if (countingOnThisThread && pointer != nullptr)
            note (false, 0, address);
    }
} // namespace

// The old flag is saved so that nested scopes work: when an inner scope ends, an outer one keeps
// counting.
CountAllocatorCalls::CountAllocatorCalls() noexcept
    : wasCounting (countingOnThisThread)
{
    countingOnThisThread = true;
}

CountAllocatorCalls::~CountAllocatorCalls()
{
    countingOnThisThread = wasCounting;
}

bool allocatorCallsCanBeCounted()
{
    return TARN_COUNTS_ALLOCATOR_CALLS != 0;
}

void resetAllocatorCalls()
{
    for (auto& calls : callsBy)
    {
        calls.allocations = 0;
        calls.deallocations = 0;
    }
    // Recorded entries are not wiped. Setting `callsSeen` to 0 hides them, and later calls write
    // over them.
    callsSeen = 0;
}

AllocatorCallCount allocatorCallsSoFar()
{
    return {callsBy[static_cast<size_t> (Caller::loadedCode)].load(),
            callsBy[static_cast<size_t> (Caller::thisProgram)].load(),
            callsBy[static_cast<size_t> (Caller::dynamicLoader)].load()};
}

std::vector<AllocatorCall> recordedAllocatorCalls()
{
    // For example, 5000 calls seen gives the first 4096.
    const auto count = std::min (callsSeen.load(), kRecordedCalls);
    return {firstCalls.begin(), firstCalls.begin() + static_cast<std::ptrdiff_t> (count)};
}

std::string describeCodeAddress (const void* address)
{
    Dl_info info{};
    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return "an unknown binary";

    std::string name (info.dli_fname);
    // With no '/', `find_last_of` gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    name = name.substr (name.find_last_of ('/') + 1);

    char offset[32];
    // The result is the file name plus the hex offset from its load base, for example
    // "libx.so+0x1a30".
    std::snprintf (
        offset, sizeof (offset), "+0x%zx",
        static_cast<size_t> (static_cast<const char*> (address) - static_cast<const char*> (info.dli_fbase)));
    return name + offset;
}

} // namespace tarn::hosttest

#if TARN_COUNTS_ALLOCATOR_CALLS

// These are glibc's own entry points. Calling them directly avoids landing back in the
// replacements below.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
using tarn::hosttest::noteAllocation;
using tarn::hosttest::noteDeallocation;

void* allocateOrNull (size_t bytes, const void* caller) noexcept
{
    noteAllocation (bytes, caller);
    // New must return a distinct non-null pointer even for zero bytes, so at least 1 byte is asked
    // for.
    return __libc_malloc (bytes == 0 ? 1 : bytes);
}

void* allocateAlignedOrNull (size_t bytes, std::align_val_t alignment, const void* caller) noexcept
{
    noteAllocation (bytes, caller);
    return __libc_memalign (static_cast<size_t> (alignment), bytes == 0 ? 1 : bytes);
}

// The throwing forms turn null into `std::bad_alloc`. The nothrow forms hand null back as it is.
void* allocateOrThrow (void* memory)
{
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void release (void* pointer, const void* caller) noexcept
{
    noteDeallocation (pointer, caller);
    __libc_free (pointer);
}
} // namespace

// Inside each replaced function, this is the address of the code that called it, which decides
// which caller is credited.
#define TARN_CALLER __builtin_return_address (0)

extern "C"
{
    void* malloc (size_t bytes) noexcept
    {
        tarn::hosttest::noteAllocation (bytes, TARN_CALLER);
        // Unlike new, `malloc` passes zero bytes on to the C library as it is.
        return __libc_malloc (bytes);
    }

    void* calloc (size_t count, size_t bytes) noexcept
    {
        // The noted size is the product of the two arguments.
        tarn::hosttest::noteAllocation (count * bytes, TARN_CALLER);
        return __libc_calloc (count, bytes);
    }

    void* realloc (void* pointer, size_t bytes) noexcept
    {
        // `realloc` counts as one allocation, whatever it does to the old block.
        tarn::hosttest::noteAllocation (bytes, TARN_CALLER);
        return __libc_realloc (pointer, bytes);
    }

    void free (void* pointer) noexcept
    {
        release (pointer, TARN_CALLER);
    }
}

// clang-format off
void* operator new (size_t n)                                    { return allocateOrThrow (allocateOrNull (n, TARN_CALLER)); }
void* operator new[] (size_t n)                                  { return allocateOrThrow (allocateOrNull (n, TARN_CALLER)); }
// The nothrow forms return null on failure and never throw.
void* operator new (size_t n, const std::nothrow_t&) noexcept    { return allocateOrNull (n, TARN_CALLER); }
void* operator new[] (size_t n, const std::nothrow_t&) noexcept  { return allocateOrNull (n, TARN_CALLER); }
// The aligned forms take their alignment from `std::align_val_t` and pass it on to
// `__libc_memalign`.
void* operator new (size_t n, std::align_val_t a)                { return allocateOrThrow (allocateAlignedOrNull (n, a, TARN_CALLER)); }
void* operator new[] (size_t n, std::align_val_t a)              { return allocateOrThrow (allocateAlignedOrNull (n, a, TARN_CALLER)); }
void* operator new (size_t n, std::align_val_t a, const std::nothrow_t&) noexcept   { return allocateAlignedOrNull (n, a, TARN_CALLER); }
void* operator new[] (size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAlignedOrNull (n, a, TARN_CALLER); }

// Every form ignores the size and alignment arguments. Each block came from one of the `__libc_`
// functions and goes back through `__libc_free`.
void operator delete (void* p) noexcept                                          { release (p, TARN_CALLER); }
void operator delete[] (void* p) noexcept                                        { release (p, TARN_CALLER); }
void operator delete (void* p, const std::nothrow_t&) noexcept                   { release (p, TARN_CALLER); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept                 { release (p, TARN_CALLER); }
void operator delete (void* p, size_t) noexcept                                  { release (p, TARN_CALLER); }
void operator delete[] (void* p, size_t) noexcept                                { release (p, TARN_CALLER); }
void operator delete (void* p, std::align_val_t) noexcept                        { release (p, TARN_CALLER); }
void operator delete[] (void* p, std::align_val_t) noexcept                      { release (p, TARN_CALLER); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, TARN_CALLER); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p, TARN_CALLER); }
void operator delete (void* p, size_t, std::align_val_t) noexcept                { release (p, TARN_CALLER); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept              { release (p, TARN_CALLER); }
// clang-format on

#endif
