// The audio thread of a host never sees the built plug-in allocate: every
// allocator call made on that thread while the hosted instance processes is
// counted, through the format wrapper that ships in each bundle, at the
// common sample rates and every block size up to the announced maximum.

#include <gtest/gtest.h>

#include "AllocatorCalls.h"
#include "PluginHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <thread>

using namespace tarn::hosttest;

namespace
{
constexpr double kSampleRates[] = {44100.0, 48000.0, 96000.0};
constexpr int kMaximumBlockSize = 1024; ///< announced to the instance in prepareToPlay
constexpr size_t kCallsShown = 4;

/** What one sample rate's run of blocks cost the audio thread. */
struct BlockRun
{
    AllocatorCallCount calls;
    int blocksWherePlugInAllocated = 0;
    int firstSuchBlockSize = 0;
    std::vector<AllocatorCall> firstCalls;
};

std::ostream& operator<< (std::ostream& out, const AllocatorCallCount::Calls& calls)
{
    return out << calls.allocations << " allocations and " << calls.deallocations << " deallocations";
}

std::string describe (const BlockRun& run, Format format, double sampleRate)
{
    std::ostringstream text;
    text << PluginHost::nameOf (format) << " at " << sampleRate << " Hz, blocks of 1 to " << kMaximumBlockSize
         << " samples: the plug-in made " << run.calls.byLoadedCode << " in "
         << run.blocksWherePlugInAllocated << " blocks";
    if (run.blocksWherePlugInAllocated > 0)
        text << " (the first of " << run.firstSuchBlockSize << " samples)";
    text << "; the dynamic loader " << run.calls.byDynamicLoader << "; the host " << run.calls.byThisProgram;

    size_t shown = 0;
    for (const auto& call : run.firstCalls)
    {
        if (call.caller == Caller::thisProgram)
            continue;
        if (shown++ == kCallsShown)
            break;
        text << "\n  "
             << (call.isAllocation ? "allocation of " + std::to_string (call.bytes) + " bytes"
                                   : std::string ("deallocation"))
             << " called from " << describeCodeAddress (call.address);
    }
    return text.str();
}

/** Runs one block of every size from 1 to the maximum through a prepared
    instance on a thread of its own, as a host's audio thread does: between
    blocks it writes the next stretch of a sine and moves one parameter (the
    VST3 wrapper's program-change parameter among them), and only the
    processBlock calls themselves are counted. */
BlockRun runEveryBlockSizeOnAnAudioThread (juce::AudioPluginInstance& instance)
{
    const auto channels =
        std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, kMaximumBlockSize);
    juce::MidiBuffer midi;
    const auto& parameters = instance.getParameters();
    BlockRun run;

    resetAllocatorCalls();
    std::thread audioThread (
        [&]
        {
            long position = 0;
            for (int size = 1; size <= kMaximumBlockSize; ++size)
            {
                buffer.setSize (channels, size, false, false, true);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < size; ++i)
                        buffer.setSample (ch, i,
                                          0.4f * std::sin (0.013f * static_cast<float> (position + i)));
                position += size;

                auto* moved = parameters[size % parameters.size()];
                moved->setValue (static_cast<float> (std::fmod (0.618034 * size, 1.0)));

                const auto before = allocatorCallsSoFar().byLoadedCode;
                {
                    CountAllocatorCalls counting;
                    instance.processBlock (buffer, midi);
                }
                const auto after = allocatorCallsSoFar().byLoadedCode;

                if (after.allocations != before.allocations || after.deallocations != before.deallocations)
                    if (run.blocksWherePlugInAllocated++ == 0)
                        run.firstSuchBlockSize = size;
            }
        });
    audioThread.join();

    run.calls = allocatorCallsSoFar();
    run.firstCalls = recordedAllocatorCalls();
    return run;
}

class AudioThreadAllocations : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        if (!allocatorCallsCanBeCounted())
            GTEST_SKIP() << "this build's sanitizer runtime owns the allocator";
    }

    PluginHost host;
};
} // namespace

// Without this, a count of zero could mean the counter is blind.
TEST (AllocatorCallCounter, CountsTheCallsOfTheCountingThreadOnlyAndTellsWhoMadeThem)
{
    if (!allocatorCallsCanBeCounted())
        GTEST_SKIP() << "this build's sanitizer runtime owns the allocator";

    // Called through volatile pointers so the compiler cannot drop the pairs.
    void* (*volatile newFunction) (size_t) = ::operator new;
    void (*volatile deleteFunction) (void*) = ::operator delete;
    void* (*volatile mallocFunction) (size_t) = std::malloc;
    void (*volatile freeFunction) (void*) = std::free;
    char* (*volatile strdupFunction) (const char*) = strdup;
    char* copy = nullptr;

    resetAllocatorCalls();
    std::thread counted (
        [&]
        {
            CountAllocatorCalls counting;
            deleteFunction (newFunction (8));
            freeFunction (mallocFunction (16));
            freeFunction (nullptr);
            copy = strdupFunction ("made by the C library");
        });
    counted.join();
    freeFunction (copy);                // this thread is not counting
    freeFunction (mallocFunction (32)); // nor here

    const auto calls = allocatorCallsSoFar();
    EXPECT_EQ (calls.byThisProgram.allocations, 2);
    EXPECT_EQ (calls.byThisProgram.deallocations, 2);
    EXPECT_EQ (calls.byLoadedCode.allocations, 1);
    EXPECT_EQ (calls.byLoadedCode.deallocations, 0);

    const auto recorded = recordedAllocatorCalls();
    ASSERT_EQ (recorded.size(), 5u);
    EXPECT_EQ (recorded[0].bytes, 8u);
    EXPECT_EQ (recorded[2].bytes, 16u);
    EXPECT_EQ (recorded[4].caller, Caller::loadedCode);
    EXPECT_NE (describeCodeAddress (recorded[4].address).find ("libc.so"), std::string::npos);
}

// The plug-in binaries are built with their symbols hidden; their operator
// new and malloc must still be imports that this program's exported versions
// satisfy, or their allocations would never be counted.
TEST_P (AudioThreadAllocations, CounterSeesAllocationsMadeInsideThePlugInBinary)
{
    auto instance = host.load (GetParam(), 48000.0, kMaximumBlockSize);
    ASSERT_NE (instance, nullptr);

    resetAllocatorCalls();
    {
        CountAllocatorCalls counting;
        instance->prepareToPlay (48000.0, kMaximumBlockSize); // sizes the plug-in's buffers
    }
    const auto calls = recordedAllocatorCalls();
    instance->releaseResources();

    const auto fromPlugIn = std::count_if (
        calls.begin(), calls.end(),
        [] (const AllocatorCall& call)
        {
            return call.isAllocation && call.caller == Caller::loadedCode &&
                   describeCodeAddress (call.address).find ("Tarn Zivider") != std::string::npos;
        });
    EXPECT_GT (fromPlugIn, 0) << "of " << calls.size() << " allocator calls seen while preparing";
}

TEST_P (AudioThreadAllocations, ProcessingEveryBlockSizeAtEachSampleRateAllocatesNothing)
{
    for (const auto sampleRate : kSampleRates)
    {
        auto instance = host.load (GetParam(), sampleRate, kMaximumBlockSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, kMaximumBlockSize);

        const auto run = runEveryBlockSizeOnAnAudioThread (*instance);
        instance->releaseResources();

        const auto report = describe (run, GetParam(), sampleRate);
        std::cout << "[ counted  ] " << report << std::endl;

        EXPECT_TRUE (run.calls.byLoadedCode.none()) << report;

        // glibc gives a loaded binary's thread-local variables their memory on
        // a thread's first use of them, once in the life of that thread and
        // never again per block. JUCE's VST3 wrapper has one (a flag it sets
        // while it applies a parameter change), so a fresh audio thread sees
        // this one call at the first parameter change.
        EXPECT_LE (run.calls.byDynamicLoader.allocations, 1) << report;
        EXPECT_EQ (run.calls.byDynamicLoader.deallocations, 0) << report;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, AudioThreadAllocations, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& info) { return PluginHost::nameOf (info.param).toStdString(); });
