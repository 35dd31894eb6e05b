// The whole console under a session's load, for a set time: 136 instances in
// eight groups (the registry's 128 slots, and instances that find it full),
// two audio threads playing blocks of random sizes with NaN, infinity and
// subnormal input now and then, and the message thread doing at random what
// users, hosts and other windows do. It checks throughout that every gesture
// a host sees begins and ends exactly once, that solo counts add up, that no
// output sample is NaN or infinite, that every saved state loads back to
// itself, and that no thread stalls for 5 s. It prints what it did.
//
//   tarn_soak [seconds] [seed]

#include "plugin/PluginProcessor.h"
#include "tests/support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Processor = TarnZividerAudioProcessor;
using tarn::group::GroupRegistry;
using tarn::group::Role;
using tarn::group::Target;
using tarn::group::TrimHandle;

// The start creates this many instances before the audio threads run; afterwards step() keeps the
// count between 9 and kInstances + 8, which is 144.
constexpr int kInstances = 136;
constexpr int kAudioThreads = 2;
// Each block's length is drawn from 1 to kMaxBlock, and one two-channel buffer of this size is
// allocated once per audio thread and reused.
constexpr int kMaxBlock = 2048;
// The watchdog checks every 200 ms and ends the process with exit code 3 once a thread's heartbeat
// has not moved for longer than this.
constexpr double kStallSeconds = 5.0;

/** The message thread's operations, by the number step() draws. */
constexpr const char* kOperationNames[] = {"mode change",
                                           "group change",
                                           "rename",
                                           "ride begin",
                                           "ride step",
                                           "ride end",
                                           "solo",
                                           "A/B or COPY",
                                           "program change",
                                           "state save and reload",
                                           "damaged state",
                                           "instance destroy",
                                           "instance create",
                                           "editor open or close",
                                           "track properties",
                                           "parameter change",
                                           "message loop"};

// All threads share this counter; the message loop in run() stops at the first violation, and
// run() returns 1 if any were recorded.
std::atomic<int> violations{0};

void violation (const std::string& what)
{
    // fetch_add returns the previous value, so only the first 20 violations (old values 0 to 19)
    // are printed; later ones are only counted.
    if (violations.fetch_add (1) < 20)
        std::fprintf (stderr, "VIOLATION: %s\n", what.c_str());
}

//==============================================================================
/** What a host sees of one instance's gestures: every end must follow a begin
    of the same parameter, and nothing may stay open once the instance is gone. */
struct GestureWatch final : juce::AudioProcessorListener
{
    // These two callbacks must be overridden but carry nothing the soak checks, so they do
    // nothing.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Every access to open and to the counters goes through the same mutex, so begins, ends and
    // stillOpen() cannot interleave mid-update.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++open[index];
        ++begins;
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // The check comes before the decrement, so an end without a begin is reported and the
        // entry then goes below zero.
        if (open[index] <= 0)
            violation ("a gesture ended without a begin on parameter " + std::to_string (index));
        --open[index];
        ++ends;
    }

    // Sums the open count over all parameters; destroy() calls it after the processor is gone and
    // expects zero.
    int stillOpen()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        int n = 0;
        for (const auto& [index, count] : open)
            n += count;
        return n;
    }

    std::mutex mutex;
    std::map<int, int> open;
    long begins = 0, ends = 0;
};

/** One instance and what watches it. */
struct Instance
{
    // Declared before processor, so even the default destruction order destroys the processor
    // first while its listener still exists.
    std::unique_ptr<GestureWatch> watch = std::make_unique<GestureWatch>();
    std::unique_ptr<Processor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    // Set by create(): one channel for about one instance in five, otherwise two; the same count
    // is used for input and output.
    int channels = 2;
    // Index into Soak::playlists of the audio thread that plays this instance.
    int audioThread = 0;
};

/** The instances one audio thread plays; the message thread adds and removes
    them between blocks, as a host does. */
struct Playlist
{
    // Held by the audio thread for the whole of each block and by create() and destroy() while
    // they edit the vectors.
    std::mutex mutex;
    // processors and channels are parallel: the same index describes one instance, and both are
    // changed together under the mutex.
    std::vector<Processor*> processors;
    std::vector<int> channels;
};

//==============================================================================
class Soak
{
public:
    // The seed drives only the message thread's choices; the audio threads use fixed seeds of
    // their own.
    Soak (double seconds, unsigned seed)
        : duration (seconds)
        , random (seed)
    {
        // The registry is created before any instance, since every processor is constructed on it.
        registry = std::make_unique<GroupRegistry>();
    }

    int run()
    {
        // All starting instances exist before the audio threads start, so the first blocks already
        // see the full console.
        for (int i = 0; i < kInstances; ++i)
            create();

        for (int t = 0; t < kAudioThreads; ++t)
            audio[t] = std::thread ([this, t] { play (t); });

        std::thread watchdog ([this] { watch(); });

        const auto start = std::chrono::steady_clock::now();
        // Runs until the duration has passed or the first violation, whichever comes first.
        while (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() < duration &&
               violations.load() == 0)
        {
            step();
            // Heartbeat slot kAudioThreads (index 2) belongs to the message thread.
            heartbeats[kAudioThreads].fetch_add (1);
        }

        // Ending every ride still held here closes those gestures before any instance is
        // destroyed.
        for (auto& ride : rides)
            registry->endRemoteTrim (ride);
        rides.clear();

        // Each audio thread sees stopping only after finishing its current pass over its playlist,
        // so join waits for that pass.
        stopping = true;
        for (auto& thread : audio)
            thread.join();

        // destroy(0) removes the front instance each time, and each removal checks that no gesture
        // stays open on it.
        while (!instances.empty())
            destroy (0);

        // The watchdog is stopped only now; during shutdown it stays quiet because stopping is
        // already true.
        stopWatchdog = true;
        watchdog.join();
        // A last check with every instance gone, so each group's solo count must equal its
        // remaining soloed slots.
        checkSolo();
        report();
        return violations.load() == 0 ? 0 : 1;
    }

private:
    //==============================================================================
    // The audio threads

    void play (int thread)
    {
        // Fixed per thread (seeds 1000 and 1001), so the audio input is the same whatever seed the
        // command line gives.
        std::mt19937 rng (1000u + static_cast<unsigned> (thread));
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        juce::AudioBuffer<float> buffer (2, kMaxBlock);
        juce::MidiBuffer midi;
        auto& list = playlists[thread];

        while (!stopping.load())
        {
            // The lock is taken per block and released between blocks, so the message thread can
            // add or remove instances in between; the index is checked again against the current
            // size each time.
            for (size_t i = 0;; ++i)
            {
                const std::lock_guard<std::mutex> lock (list.mutex);
                if (i >= list.processors.size())
                    break;

                const int n = std::uniform_int_distribution<int> (1, kMaxBlock) (rng);
                const int channels = list.channels[i];
                // Values 0, 1 and 2 each have a 1 in 41 chance of putting a special value into the
                // block.
                const int hard = std::uniform_int_distribution<int> (0, 40) (rng);

                for (int ch = 0; ch < channels; ++ch)
                    for (int s = 0; s < n; ++s)
                        buffer.setSample (ch, s, noise (rng));

                // A NaN in the middle of the first channel, negative infinity at the last sample
                // of the last channel, or a ramp of subnormal values from 0 to 6e-41.
                if (hard == 0)
                    buffer.setSample (0, n / 2, std::numeric_limits<float>::quiet_NaN());
                else if (hard == 1)
                    buffer.setSample (channels - 1, n - 1, -std::numeric_limits<float>::infinity());
                else if (hard == 2)
                    for (int s = 0; s < n; ++s)
                        buffer.setSample (0, s, 1.0e-41f * static_cast<float> (s % 7));

                // A view of the first channels and n samples of the shared buffer, so processBlock
                // sees exactly the instance's channel count and the drawn length.
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, n);
                list.processors[i]->processBlock (block, midi);

                // The break leaves only the sample loop, so a block reports at most one violation
                // per channel.
                for (int ch = 0; ch < channels; ++ch)
                    for (int s = 0; s < n; ++s)
                        if (!std::isfinite (block.getSample (ch, s)))
                        {
                            violation ("an output sample is not finite");
                            break;
                        }

                // blocks feeds the report; heartbeats feeds the watchdog.
                blocks[thread].fetch_add (1);
                heartbeats[thread].fetch_add (1);
            }

            std::this_thread::yield();
        }
    }

    void watch()
    {
        // One entry per audio thread plus a last one for the message thread, matching heartbeats.
        std::array<long, kAudioThreads + 1> seen{};
        std::array<std::chrono::steady_clock::time_point, kAudioThreads + 1> since;
        since.fill (std::chrono::steady_clock::now());

        while (!stopWatchdog.load())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (200));
            const auto now = std::chrono::steady_clock::now();

            for (size_t t = 0; t < seen.size(); ++t)
            {
                const auto beat = heartbeats[t].load();
                if (beat != seen[t])
                {
                    seen[t] = beat;
                    since[t] = now;
                }
                else if (std::chrono::duration<double> (now - since[t]).count() > kStallSeconds &&
                         !stopping.load())
                {
                    std::fprintf (
                        stderr,
                        "STALL: the %s thread made no progress for %.0f s (the message thread was at: %s)\n",
                        t < kAudioThreads ? "audio" : "message", kStallSeconds, doing.load());
                    std::fflush (stderr);
                    // _Exit ends the process at once, without destructors or joins, since a
                    // stalled thread could never be joined.
                    std::_Exit (3);
                }
            }
        }
    }

    //==============================================================================
    // The message thread

    void count (const char* what) { ++counts[what]; }

    // Uniform over 0 to n - 1; n must be at least 1.
    int pick (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); }

    // Never called on an empty list, since step() keeps more than eight instances.
    Instance& any() { return *instances[static_cast<size_t> (pick (static_cast<int> (instances.size())))]; }

    void create()
    {
        auto instance = std::make_unique<Instance>();
        // Every processor is built on the one shared registry, which is what makes them one
        // console.
        instance->processor = std::make_unique<Processor> (*registry);
        instance->processor->addListener (instance->watch.get());
        // About one instance in five is mono.
        instance->channels = pick (5) == 0 ? 1 : 2;
        instance->audioThread = pick (kAudioThreads);

        auto& p = *instance->processor;
        const double rates[] = {44100.0, 48000.0, 96000.0};
        // One of 44.1, 48 or 96 kHz, drawn per instance.
        const auto rate = rates[pick (3)];
        p.setPlayConfigDetails (instance->channels, instance->channels, rate, 512);
        p.prepareToPlay (rate, 512);
        // A group from 0 to 7, the eight groups.
        p.setGroup (pick (8));
        // About one instance in six starts as a Bus.
        if (pick (6) == 0)
            p.setMode (Role::Bus);

        // The instance is added to its playlist under the lock, so its audio thread plays it from
        // that thread's next block on.
        auto& list = playlists[instance->audioThread];
        {
            const std::lock_guard<std::mutex> lock (list.mutex);
            list.processors.push_back (&p);
            list.channels.push_back (instance->channels);
        }

        instances.push_back (std::move (instance));
        count ("instance created");
    }

    void destroy (size_t index)
    {
        // Moved out first so the vector no longer holds it while the rest of the teardown runs.
        auto instance = std::move (instances[index]);
        instances.erase (instances.begin() + static_cast<long> (index));
        auto* p = instance->processor.get();

        // Since the audio thread holds this lock across processBlock, no block of p is running
        // once the lock is taken, and none starts after the erase.
        auto& list = playlists[instance->audioThread];
        {
            const std::lock_guard<std::mutex> lock (list.mutex);
            for (size_t i = 0; i < list.processors.size(); ++i)
                if (list.processors[i] == p)
                {
                    list.processors.erase (list.processors.begin() + static_cast<long> (i));
                    list.channels.erase (list.channels.begin() + static_cast<long> (i));
                    break;
                }
        }

        // The editor goes first so it is never left pointing at a destroyed processor.
        instance->editor.reset();
        p->releaseResources();
        instance->processor.reset(); // leaves the console; an open ride gets its end now

        // The watch is still alive here, so gestures ended during the processor's destruction are
        // already counted.
        if (const auto open = instance->watch->stillOpen(); open != 0)
            violation (std::to_string (open) + " gesture(s) left open on a destroyed instance");
        count ("instance destroyed");
    }

    Target targetOf (Instance& instance) { return instance.processor->getMembership().target(); }

    void step()
    {
        auto& instance = any();
        auto& p = *instance.processor;
        // Draws 0 to 16, one for each entry in kOperationNames, and the name is published before
        // the operation runs.
        const auto operation = pick (17);
        doing.store (kOperationNames[operation]);

        switch (operation)
        {
            case 0:
                p.setMode (pick (2) == 0 ? Role::Bus : Role::Channel);
                count ("mode change");
                break;

            case 1:
                p.setGroup (pick (8));
                count ("group change");
                break;

            case 2:
            {
                // Covers an empty name, non-ASCII UTF-8 text, and a name longer than sixty-three
                // bytes.
                const char* names[] = {"", "Kick", "Überschrift ★",
                                       "A very long lane name that is longer than sixty-three bytes"};
                registry->renameTarget (targetOf (instance), names[pick (4)]);
                count ("rename");
                break;
            }

            case 3:
            {
                // A Bus window begins riding a Channel's trim.
                const auto handle = registry->beginRemoteTrim (targetOf (instance));
                // A handle that did not open is dropped at once; only open ones are kept in rides.
                if (handle.isOpen())
                {
                    rides.push_back (handle);
                    count ("ride begun");
                }
                break;
            }

            case 4:
                if (!rides.empty())
                {
                    auto& ride = rides[static_cast<size_t> (pick (static_cast<int> (rides.size())))];
                    // Trim steps are whole numbers from -12 to +12.
                    if (!registry->setRemoteTrim (ride, static_cast<float> (pick (25) - 12)))
                        registry->endRemoteTrim (ride); // the protocol: a failed set drops the handle
                    count ("ride step");
                }
                break;

            case 5:
                if (!rides.empty())
                {
                    const auto index = static_cast<size_t> (pick (static_cast<int> (rides.size())));
                    // Half the rides end through their handle and half are cancelled by target;
                    // either way the handle leaves rides.
                    if (pick (2) == 0)
                        registry->endRemoteTrim (rides[index]);
                    else
                        registry->cancelRemoteTrim (rides[index].target);
                    rides.erase (rides.begin() + static_cast<long> (index));
                    count ("ride ended");
                }
                break;

            case 6:
                // Solo is either toggled by the instance or set directly in the registry by
                // target, so both paths must keep the counts right.
                if (pick (2) == 0)
                    p.toggleSolo();
                else
                    registry->setTargetSolo (targetOf (instance), pick (2) == 0);
                count ("solo");
                break;

            case 7:
                if (pick (2) == 0)
                    p.toggleAB();
                else
                    p.copyToOther();
                count ("A/B or COPY");
                break;

            case 8:
                // Programs -1 to 8 are requested, including -1, below the first index.
                p.setCurrentProgram (pick (10) - 1);
                count ("program change");
                break;

            case 9:
                saveAndReload (p);
                break;

            case 10:
                loadDamaged (p);
                break;

            case 11:
                // Never destroys below nine instances, so any() always has one to choose.
                if (instances.size() > 8)
                    destroy (static_cast<size_t> (pick (static_cast<int> (instances.size()))));
                break;

            case 12:
                // Creation stops at kInstances + 8 instances, 144.
                if (instances.size() < kInstances + 8)
                    create();
                break;

            case 13:
                toggleEditor (instance);
                break;

            case 14:
            {
                juce::AudioProcessor::TrackProperties props;
                props.name = pick (3) == 0 ? juce::String() : "Track " + juce::String (pick (100));
                // The top byte is forced to 0xff so every colour is opaque; the low three bytes
                // come from the generator.
                props.colour = juce::Colour (static_cast<juce::uint32> (0xff000000u | random()));
                p.updateTrackProperties (props);
                count ("track properties");
                break;
            }

            case 15:
            {
                // Any one of the processor's parameters, chosen uniformly.
                auto* parameter = p.getParameters()[pick (p.getParameters().size())];
                parameter->setValueNotifyingHost (
                    std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
                count ("parameter change");
                break;
            }

            default:
                // Operation 16 lets queued messages run on this thread.
                tarn::test::dispatchPendingMessages();
                count ("message loop");
                break;
        }

        // Solo counts are checked after every step, so a mismatch is tied to the operation just
        // done.
        checkSolo();
    }

    void saveAndReload (Processor& p)
    {
        juce::MemoryBlock first, second;
        p.getStateInformation (first);
        // Loading the saved state and saving again must give the very same bytes.
        p.setStateInformation (first.getData(), static_cast<int> (first.getSize()));
        p.getStateInformation (second);

        if (first != second)
            violation ("a saved state did not load back to itself");
        count ("state saved and reloaded");
    }

    void loadDamaged (Processor& p)
    {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        auto* bytes = static_cast<unsigned char*> (state.getData());

        switch (pick (3))
        {
            case 0: // cut short
                // The new size is anything from zero up to the full original size.
                state.setSize (static_cast<size_t> (pick (static_cast<int> (state.getSize()) + 1)));
                break;
            case 1: // bytes flipped
                for (int i = 0; i < 1 + pick (8); ++i)
                    bytes[pick (static_cast<int> (state.getSize()))] ^=
                        static_cast<unsigned char> (1 + pick (255));
                break;
            default: // noise
                // Keeps the first eight bytes and replaces every later byte with random noise.
                for (size_t i = 8; i < state.getSize(); ++i)
                    bytes[i] = static_cast<unsigned char> (pick (256));
                break;
        }

        // Nothing is asserted about the result here; the load must only return, and later steps
        // and checks go on from whatever state it leaves.
        p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        count ("damaged state loaded");
    }

    void toggleEditor (Instance& instance)
    {
        if (instance.editor != nullptr)
        {
            instance.editor.reset();
            count ("editor closed");
        }
        else
        {
            // createEditor returns a raw pointer, which the instance's unique_ptr now owns.
            instance.editor.reset (instance.processor->createEditor());
            count ("editor opened");
        }
    }

    /** Every group's solo count equals its soloed members and is never negative. */
    void checkSolo()
    {
        for (int g = 0; g < tarn::group::kNumGroups; ++g)
        {
            int soloed = 0;
            for (int s = 0; s < tarn::group::kNumSlots; ++s)
            {
                const auto& slot = registry->slot (s);
                // A slot counts only if it is in use, belongs to group g and is soloed.
                if (slot.inUse.load() != 0 && slot.clampedGroup() == g && slot.solo.load() != 0)
                    ++soloed;
            }

            const auto count = registry->groupRecord (g).soloCount.load();
            if (count < 0 || count != soloed)
                violation ("group " + std::to_string (g + 1) + " counts " + std::to_string (count) +
                           " solos for " + std::to_string (soloed) + " soloed members");
        }
    }

    void report()
    {
        std::printf ("console soak: %.0f s, %d instances at the start, %d audio threads\n", duration,
                     kInstances, kAudioThreads);
        for (int t = 0; t < kAudioThreads; ++t)
            std::printf ("  audio thread %d: %ld blocks\n", t + 1, blocks[t].load());
        // counts is a std::map, so operations print in alphabetical order of their names.
        for (const auto& [what, n] : counts)
            std::printf ("  %-26s %ld\n", what.c_str(), n);
        std::printf ("%s\n", violations.load() == 0 ? "no violation" : "VIOLATIONS FOUND");
    }

    //==============================================================================
    const double duration;
    // Used only by the message thread.
    std::mt19937 random;
    std::unique_ptr<GroupRegistry> registry;
    std::vector<std::unique_ptr<Instance>> instances;
    // Ride handles still held; run() ends them all before shutting down.
    std::vector<TrimHandle> rides;
    std::array<Playlist, kAudioThreads> playlists;
    std::array<std::thread, kAudioThreads> audio;
    std::array<std::atomic<long>, kAudioThreads> blocks{};
    std::array<std::atomic<long>, kAudioThreads + 1> heartbeats{};
    /** What the message thread's current step does, for the watchdog's report. */
    std::atomic<const char*> doing{"creating the console"};
    // stopping ends the audio threads; stopWatchdog ends the watchdog later, after the instances
    // are destroyed.
    std::atomic<bool> stopping{false}, stopWatchdog{false};
    std::map<std::string, long> counts;
};
} // namespace

int main (int argc, char** argv)
{
    // Sets up JUCE's message manager for the whole run, which editors and dispatchPendingMessages
    // depend on.
    juce::ScopedJuceInitialiser_GUI juce;

    // A duration that atof cannot parse comes back as 0, and any value of zero or less falls back
    // to 60 s.
    const auto seconds = argc > 1 ? std::atof (argv[1]) : 60.0;
    // Without a second argument the run uses a fixed seed, so it repeats the same sequence of
    // message-thread operations.
    const auto seed = argc > 2 ? static_cast<unsigned> (std::strtoul (argv[2], nullptr, 10)) : 20261213u;

    Soak soak (seconds > 0.0 ? seconds : 60.0, seed);
    return soak.run();
}
