// The process-wide console table: slots, groups, variance slots, identity
// updates and the detach protocol, on private registries.

#include <gtest/gtest.h>

#include "group/FakeHooks.h"

#include <limits>
#include <memory>
#include <thread>

using namespace tarn::group;
using tarn::group::test::FakeHooks;
using tarn::group::test::nameOf;

namespace
{
// Each test gets its own registry on the heap, so a test can swap in a fresh one. `owners` keeps
// every FakeHooks alive for as long as a slot may still call into it.
class RegistryTest : public ::testing::Test
{
protected:
    /** Acquires a slot for a new fake instance. */
    int join (int group = 0, Role role = Role::Channel)
    {
        // The fixture owns the hooks object and the registry is handed only its address, so the
        // object must outlive the slot.
        owners.push_back (std::make_unique<FakeHooks>());
        const auto slot = registry->acquire (owners.back().get());
        registry->setGroup (slot, group);
        registry->setRole (slot, role);
        return slot;
    }

    // `hooksOf` returns the base interface. The cast holds only for slots whose hooks are
    // FakeHooks, as every slot made by `join` is.
    FakeHooks* ownerOf (int slot) const { return static_cast<FakeHooks*> (registry->hooksOf (slot)); }

    Target targetOf (int slot) const { return registry->targetOf (slot); }

    std::unique_ptr<GroupRegistry> registry = std::make_unique<GroupRegistry>();
    std::vector<std::unique_ptr<FakeHooks>> owners;
};
} // namespace

TEST_F (RegistryTest, FirstInstancesTakeSlotZeroOrderOneAndDistinctVarianceSlots)
{
    const auto a = join();
    const auto b = join();

    EXPECT_EQ (a, 0);
    // The order counter starts so that the first instance gets order 1.
    EXPECT_EQ (registry->slot (a).order.load(), 1);
    EXPECT_EQ (registry->slot (a).group.load(), 0);
    EXPECT_EQ (registry->slot (a).getRole(), Role::Channel);
    EXPECT_EQ (registry->slot (a).varSlot.load(), 0);
    EXPECT_EQ (registry->slot (b).varSlot.load(), 1);
    // Both instances count as members, and with no Bus publishing, the group's saturation is 1.0.
    EXPECT_EQ (registry->groupRecord (0).members.load(), 2);
    EXPECT_FLOAT_EQ (registry->groupRecord (0).saturation.load(), 1.0f);
}

TEST_F (RegistryTest, AChannelMovedInTakesTheLowestUnusedVarianceSlot)
{
    // Group 3 holds Channels on variance slots 0, 1, 2 and 0.
    for (int v : {0, 1, 2, 0})
        registry->restoreVarSlot (join (3), v);

    // The newcomer joins group 0 and then moves. In group 3, slots 0, 1 and 2 are taken and 3 is
    // not, so it lands on 3.
    const auto newcomer = join();
    registry->setGroup (newcomer, 3);
    EXPECT_EQ (registry->slot (newcomer).varSlot.load(), 3);

    // One already on slot 3 keeps it when its count ties with the least used.
    const auto keeper = join (5);
    registry->restoreVarSlot (keeper, 3);
    {
        // Leaving out the keeper itself, group 5 has no variance slot in use. Every count is 0, so
        // the keeper's current slot 3 ties with the least used and is kept.
        EXPECT_EQ (RegistryInspector::leastUsedVarianceSlot (*registry, 5, keeper, 3), 3);
        // Group 3 now uses slots 0 (twice), 1, 2 and 3 (the newcomer). With nobody left out, the
        // least used is the first empty one, slot 4.
        EXPECT_EQ (RegistryInspector::leastUsedVarianceSlot (*registry, 3, -1, 0), 4);
    }
}

TEST_F (RegistryTest, GroupsAreClampedAndAnUnchangedGroupChangesNothing)
{
    const auto s = join();

    // Group 11 is past the top and is held at 7. Group -2 is held at 0.
    registry->setGroup (s, 11);
    EXPECT_EQ (registry->slot (s).group.load(), 7);

    registry->setGroup (s, -2);
    EXPECT_EQ (registry->slot (s).group.load(), 0);

    // These values are taken before the no-op calls below, so any change shows that setting the
    // same group or role still did work.
    const auto epoch = registry->controlOf (s).epoch;
    const auto generation = registry->groupRecord (0).generation.load();
    registry->setGroup (s, 0);
    registry->setRole (s, Role::Channel);
    EXPECT_EQ (registry->controlOf (s).epoch, epoch);
    EXPECT_EQ (registry->groupRecord (0).generation.load(), generation);

    // Indices outside the table are ignored.
    registry->setGroup (-1, 3);
    registry->setGroup (128, 3);
    registry->setRole (500, Role::Bus);
}

TEST_F (RegistryTest, TheLastBusLeavingResetsTheGroupSaturation)
{
    enum class Leave
    {
        toChannel,
        toOtherGroup,
        release
    };

    for (auto how : {Leave::toChannel, Leave::toOtherGroup, Leave::release})
    {
        // The registry is replaced before `owners` is cleared. That way the old registry is
        // destroyed while the hooks it points at still exist.
        registry = std::make_unique<GroupRegistry>();
        owners.clear();

        const auto bus = join (2, Role::Bus);
        EXPECT_EQ (registry->groupRecord (2).busCount.load(), 1);
        // A saturation is written straight into the record, as a Bus would have published it, so
        // the reset below can be seen.
        RegistryInspector::group (*registry, 2).saturation = 1.7f;

        switch (how)
        {
            case Leave::toChannel:
                registry->setRole (bus, Role::Channel);
                break;
            case Leave::toOtherGroup:
                registry->setGroup (bus, 4);
                break;
            case Leave::release:
                // The bus is the only join in this round, so `owners.back()` is its hooks.
                registry->release (bus, owners.back().get());
                break;
        }

        // The case index is streamed so that a failure names the way of leaving that broke.
        EXPECT_FLOAT_EQ (registry->groupRecord (2).saturation.load(), 1.0f) << static_cast<int> (how);
        EXPECT_EQ (registry->groupRecord (2).busCount.load(), 0);
    }
}

TEST_F (RegistryTest, SoloTravelsWithTheInstanceAndLeavesWithIt)
{
    const auto a = join (1);
    const auto b = join (1);

    registry->toggleSolo (a);
    // Solo set from a target counts the same as a toggle on the slot itself.
    registry->setTargetSolo (targetOf (b), true);
    EXPECT_EQ (registry->groupRecord (1).soloCount.load(), 2);

    // The soloed `a` carries its solo when it moves. Group 1 goes from 2 to 1, and group 2 from 0
    // to 1.
    registry->setGroup (a, 2);
    EXPECT_EQ (registry->groupRecord (1).soloCount.load(), 1);
    EXPECT_EQ (registry->groupRecord (2).soloCount.load(), 1);

    registry->release (b, ownerOf (b));
    EXPECT_EQ (registry->groupRecord (1).soloCount.load(), 0);

    registry->toggleSolo (a);
    EXPECT_EQ (registry->groupRecord (2).soloCount.load(), 0);
    EXPECT_EQ (registry->slot (a).solo.load(), 0);

    // A count damaged below zero is never lowered further and counts as 0 when raised.
    RegistryInspector::group (*registry, 2).soloCount = -3;
    // -3 is treated as 0 and then raised by one, so the result is 1.
    registry->toggleSolo (a);
    EXPECT_EQ (registry->groupRecord (2).soloCount.load(), 1);
}

TEST_F (RegistryTest, AFullRegistryLeavesTheNextInstanceAloneAndReusesFreedSlots)
{
    for (int i = 0; i < kNumSlots; ++i)
        ASSERT_EQ (join(), i);

    FakeHooks extra;
    // A full table gives -1, and the instance runs without a slot.
    EXPECT_EQ (registry->acquire (&extra), -1);

    const auto generation = registry->slot (40).generation.load();
    registry->release (40, ownerOf (40));

    EXPECT_EQ (registry->acquire (&extra), 40);
    // The reused index gets a new generation, so handles to the old occupant can be told apart.
    EXPECT_EQ (registry->slot (40).generation.load(), generation + 1);
    EXPECT_EQ (registry->hooksOf (40), &extra);
    // kNumSlots joins took orders 1 to kNumSlots. The failed acquire used no order, so the reuse
    // gets kNumSlots + 1.
    EXPECT_EQ (registry->slot (40).order.load(), kNumSlots + 1);
}

TEST_F (RegistryTest, ReleaseIgnoresAForeignOwner)
{
    const auto s = join();
    FakeHooks stranger;
    // Only the hooks that acquired the slot can release it.
    registry->release (s, &stranger);
    EXPECT_EQ (registry->slot (s).inUse.load(), 1);
}

TEST_F (RegistryTest, RestoredLaneOrderPushesLaterOrdersAfterIt)
{
    const auto s = join();
    registry->restoreOrder (s, 500);
    EXPECT_EQ (registry->slot (s).order.load(), 500);
    // The counter continues from the restored value: 500 gives the next instance 501.
    EXPECT_EQ (registry->slot (join()).order.load(), 501);

    // A lower restored order does not move the counter back.
    registry->restoreOrder (s, 3);
    EXPECT_EQ (registry->slot (join()).order.load(), 502);

    // A damaged project may restore the largest order there is: later
    // instances sort with it instead of wrapping around to the front.
    registry->restoreOrder (s, std::numeric_limits<int64_t>::max());
    // The counter stops at the maximum instead of overflowing to a negative order.
    EXPECT_EQ (registry->slot (join()).order.load(), std::numeric_limits<int64_t>::max());
}

TEST_F (RegistryTest, RestoredVarianceSlotIsClampedAndStaysPut)
{
    const auto s = join();
    registry->restoreVarSlot (s, 99);
    // 99 is held at 31. A restored slot also turns off automatic variance picking.
    EXPECT_EQ (registry->slot (s).varSlot.load(), 31);
    EXPECT_FALSE (registry->controlOf (s).autoVariance);

    // No longer picked automatically: moving groups keeps it.
    registry->setGroup (s, 6);
    EXPECT_EQ (registry->slot (s).varSlot.load(), 31);
}

TEST_F (RegistryTest, IdentityChangesMakeTargetsStale)
{
    const auto s = join();
    const auto t0 = targetOf (s);
    EXPECT_TRUE (registry->targetIsCurrent (t0));
    // A default Target is never current.
    EXPECT_FALSE (registry->targetIsCurrent (Target{}));

    registry->setRole (s, Role::Bus);
    EXPECT_FALSE (registry->targetIsCurrent (t0));

    const auto t1 = targetOf (s);
    registry->setGroup (s, 3);
    EXPECT_FALSE (registry->targetIsCurrent (t1));

    const auto t2 = targetOf (s);
    registry->release (s, ownerOf (s));
    EXPECT_FALSE (registry->targetIsCurrent (t2));
    EXPECT_TRUE (targetOf (s).isEmpty());

    // A later occupant of the same index is a different target.
    FakeHooks next;
    // The check below means something only if the same index comes back. The lowest free index is
    // `s` again, and its generation has moved on.
    ASSERT_EQ (registry->acquire (&next), s);
    EXPECT_FALSE (registry->targetIsCurrent (t2));
}

TEST_F (RegistryTest, IdentityUpdatesBumpTheGroupGeneration)
{
    const auto s = join (4);
    auto generation = registry->groupRecord (4).generation.load();

    registry->publishName (s, "Kick In");
    EXPECT_EQ (nameOf (registry->slot (s)), "Kick In");
    EXPECT_GT (registry->groupRecord (4).generation.load(), generation);

    generation = registry->groupRecord (4).generation.load();
    registry->publishColour (s, 0xFFFF6A3Au);
    EXPECT_EQ (registry->slot (s).colour.load(), 0xFFFF6A3Au);
    EXPECT_GT (registry->groupRecord (4).generation.load(), generation);

    // A free slot is left alone.
    registry->release (s, ownerOf (s));
    registry->publishName (s, "ghost");
    // The name still reads "Kick In": the release did not clear it, and publishing to a free slot
    // did nothing.
    EXPECT_EQ (nameOf (registry->slot (s)), "Kick In");
}

TEST (AtomicName, KeepsAtMost63BytesCutBetweenCharacters)
{
    AtomicName name;

    const std::string ascii (70, 'a');
    name.store (ascii.c_str());
    char out[AtomicName::kCapacity];
    name.load (out);
    // Plain ASCII is cut at 63 bytes, the capacity less its terminator.
    EXPECT_EQ (std::string (out), ascii.substr (0, 63));

    // 31 two-byte characters are 62 bytes; a 32nd would end at byte 64.
    std::string umlauts;
    for (int i = 0; i < 40; ++i)
        umlauts += "\xC3\xA4";
    name.store (umlauts.c_str());
    name.load (out);
    EXPECT_EQ (std::string (out), umlauts.substr (0, 62));

    // A null name is stored as empty.
    name.store (nullptr);
    name.load (out);
    EXPECT_STREQ (out, "");
}

TEST (AtomicName, AReaderNeverSeesAHalfWrittenName)
{
    AtomicName name;
    const std::string first (63, 'x'), second (63, 'y');
    name.store (first.c_str());

    std::atomic<bool> stop{false};
    // The writer swaps two full-length names as fast as it can while the main thread reads.
    std::thread writer (
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
                name.store ((i & 1) ? first.c_str() : second.c_str());
        });

    int torn = 0;
    for (int i = 0; i < 200000; ++i)
    {
        char out[AtomicName::kCapacity];
        name.load (out);
        const std::string s (out);
        // An empty read is allowed. Only something other than one of the two names counts as torn.
        if (!(s.empty() || s == first || s == second))
            ++torn;
    }

    stop = true;
    writer.join();
    EXPECT_EQ (torn, 0);
}

TEST_F (RegistryTest, ReleaseWaitsForAHooksCallRunningOnAnotherThread)
{
    const auto channel = join();
    auto* owner = ownerOf (channel);

    std::atomic<bool> inside{false}, mayLeave{false};
    // The rider is parked inside `remoteTrimSet` until `mayLeave` is set, so a hooks call is known
    // to be in progress.
    owner->onSet = [&]
    {
        inside = true;
        while (!mayLeave.load())
            std::this_thread::yield();
    };

    const auto handle = registry->beginRemoteTrim (targetOf (channel));
    ASSERT_TRUE (handle.isOpen());

    std::thread rider ([&] { registry->setRemoteTrim (handle, 3.0f); });
    // Once `inside` is set, the rider is in the middle of the set call.
    while (!inside.load())
        std::this_thread::yield();

    std::atomic<bool> released{false};
    std::thread destroyer (
        [&]
        {
            registry->release (channel, owner);
            released = true;
        });

    // The wait gives the destroyer time to finish if `release` did not block. It cannot prove the
    // wait, only make a missing one show.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (released.load()); // still inside the set call

    mayLeave = true;
    rider.join();
    destroyer.join();

    EXPECT_TRUE (released.load());
    // After `release`, the slot no longer points at the hooks.
    EXPECT_EQ (registry->hooksOf (channel), nullptr);
    // The gesture the release cut short still got its end, exactly once.
    EXPECT_EQ (owner->calls, (std::vector<std::string>{"begin", "set 3.000000", "end"}));
}
