#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarn::hosttest
{

/** Whose code called the allocator. A hosted instance's processBlock runs
    the host's side (JUCE's plug-in hosting, compiled into this program) and
    then the plug-in's; the plug-in's side is ours to answer for. */
enum class Caller
{
    loadedCode,    ///< the plug-in binaries and the shared libraries they call
    thisProgram,   ///< this program's own code, JUCE's plug-in hosting included
    dynamicLoader, ///< ld.so, e.g. setting up a loaded binary's thread-local storage for a thread
};

/** Allocator calls counted so far, per caller: every form of operator new
    and delete, and malloc, calloc, realloc and free. The test program exports
    its own versions of them, so a plug-in binary it loads calls them too. */
struct AllocatorCallCount
{
    struct Calls
    {
        long allocations = 0;
        long deallocations = 0; ///< of non-null pointers; freeing nullptr does no allocator work

        bool none() const { return allocations == 0 && deallocations == 0; }
    };

    Calls byLoadedCode, byThisProgram, byDynamicLoader;
};

/** One allocator call seen while counting. */
struct AllocatorCall
{
    bool isAllocation = true;
    size_t bytes = 0;              ///< requested size of an allocation (0 for a deallocation)
    const void* address = nullptr; ///< where in the calling code the call was made
    Caller caller = Caller::loadedCode;
};

/** While one of these lives, the allocator calls of the thread that made it
    are counted and the first few are recorded. Making and ending one never
    allocates. */
class CountAllocatorCalls final
{
public:
    CountAllocatorCalls() noexcept;
    ~CountAllocatorCalls();

    CountAllocatorCalls (const CountAllocatorCalls&) = delete;
    CountAllocatorCalls& operator= (const CountAllocatorCalls&) = delete;

private:
    bool wasCounting;
};

/** False in sanitizer builds, whose runtimes own the allocator. */
bool allocatorCallsCanBeCounted();

/** Starts the count, and the record of calls, from zero. */
void resetAllocatorCalls();

AllocatorCallCount allocatorCallsSoFar();

/** The first calls counted since the last reset (a bounded number of them). */
std::vector<AllocatorCall> recordedAllocatorCalls();

/** The file name of the binary that holds the given code address, with the
    offset into it, for reading a recorded call. */
std::string describeCodeAddress (const void* address);

} // namespace tarn::hosttest
