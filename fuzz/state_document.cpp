// Arbitrary bytes handed to an instance as its saved state, as a damaged or
// foreign project would: the instance never crashes, its console stays
// consistent (members, Buses and solo counts add up, never below zero), and
// whatever it then saves loads into a fresh instance and saves again as the
// very same bytes.

#include "FuzzCheck.h"

#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace
{
using Processor = TarnZividerAudioProcessor;
using namespace tarn::group;

/** The console every input lands in: a Bus, a soloed Channel, and the instance under test. */
struct Console
{
    Console()
    {
        bus.setMode (Role::Bus);
        soloed.toggleSolo();
    }

    GroupRegistry registry;
    Processor bus{registry};
    Processor soloed{registry};
};

void checkConsole (const GroupRegistry& registry)
{
    int members = 0, inUse = 0;

    for (int g = 0; g < kNumGroups; ++g)
    {
        const auto& group = registry.groupRecord (g);
        int soloed = 0, buses = 0, groupMembers = 0;

        for (int s = 0; s < kNumSlots; ++s)
        {
            const auto& slot = registry.slot (s);
            if (slot.inUse.load() == 0 || slot.clampedGroup() != g)
                continue;
            ++groupMembers;
            soloed += slot.solo.load() != 0 ? 1 : 0;
            buses += slot.getRole() == Role::Bus ? 1 : 0;
        }

        fuzz::check (group.soloCount.load() == soloed, "a group's solo count equals its soloed members");
        fuzz::check (group.busCount.load() == buses, "a group's Bus count equals its Buses");
        fuzz::check (group.members.load() == groupMembers, "a group's member count equals its members");
        members += groupMembers;
    }

    for (int s = 0; s < kNumSlots; ++s)
        inUse += registry.slot (s).inUse.load() != 0 ? 1 : 0;

    fuzz::check (members == inUse, "every instance is a member of exactly one group");
}
/** The instances live across inputs (building one costs far more than loading a state).
    Each input meets the target in the same saved baseline, so that a crash reproduces from the
    input alone; a target that an input left unchanged needs no reload. */
struct Fixture
{
    Console console;
    Processor target{console.registry};
    Processor fresh{console.registry};
    juce::MemoryBlock baseline;
    juce::MemoryBlock targetState; // what the target saved after the last input
    juce::MemoryBlock freshState;  // what the fresh instance saved after its last load

    Fixture()
    {
        target.getStateInformation (baseline);
        targetState = baseline;
    }

    void resetTarget()
    {
        if (targetState != baseline)
            target.setStateInformation (baseline.getData(), static_cast<int> (baseline.getSize()));
    }
};

juce::ScopedJuceInitialiser_GUI* initialiser = nullptr;
Fixture* fixture = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Made once and never torn down: JUCE's shutdown at exit would race the
    // fuzzer's own exit handlers.
    initialiser = new juce::ScopedJuceInitialiser_GUI();
    fixture = new Fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = *fixture;
    f.resetTarget();

    f.target.setStateInformation (data, static_cast<int> (size));
    checkConsole (f.console.registry);

    f.targetState.reset();
    f.target.getStateInformation (f.targetState);

    // The fresh instance already holds these very bytes when the last input saved the same
    // state (most damaged inputs are refused and leave the baseline): it was checked then.
    if (f.targetState != f.freshState)
    {
        f.fresh.setStateInformation (f.targetState.getData(), static_cast<int> (f.targetState.getSize()));
        f.freshState.reset();
        f.fresh.getStateInformation (f.freshState);

        fuzz::check (f.targetState == f.freshState, "a saved state loads back to itself");
        checkConsole (f.console.registry);
    }
    return 0;
}
