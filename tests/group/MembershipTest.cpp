// An instance's place in the console: the same operations with a registry
// slot and without one, and a Bus's ALL SATURATION that never outlives its
// leaving the group.

#include <gtest/gtest.h>

#include "group/FakeHooks.h"
#include "group/Membership.h"

#include <memory>
#include <vector>

using namespace tarn::group;
using tarn::group::test::FakeHooks;

namespace
{
class MembershipTest : public ::testing::Test
{
protected:
    std::unique_ptr<Membership> join()
    {
        owners.push_back (std::make_unique<FakeHooks>());
        return std::make_unique<Membership> (registry, owners.back().get());
    }

    GroupRegistry registry;
    std::vector<std::unique_ptr<FakeHooks>> owners;
};
} // namespace

// A Bus reads its group at the start of a block and publishes its ALL
// SATURATION there. Should it leave the group (or stop being a Bus) in the
// middle of that block, the registry resets the group to 1.0 for its Channels:
// the write arriving after that reset must not leave them on a stale drive.
TEST_F (MembershipTest, ALateSaturationWriteFromABusThatLeftIsUndone)
{
    enum class How
    {
        movedAway,
        becameChannel
    };

    for (const auto how : {How::movedAway, How::becameChannel})
    {
        auto bus = join();
        bus->setGroup (2);
        bus->setRole (Role::Bus);

        bus->publishBusSaturation (1.7f, 2);
        EXPECT_FLOAT_EQ (registry.groupRecord (2).saturation.load(), 1.7f);

        if (how == How::movedAway)
            bus->setGroup (5);
        else
            bus->setRole (Role::Channel);

        EXPECT_FLOAT_EQ (registry.groupRecord (2).saturation.load(), 1.0f);

        // The block that began before the change ends with its write...
        bus->publishBusSaturation (1.7f, 2);
        // ...and the group's Channels still run at 1.0.
        EXPECT_FLOAT_EQ (registry.groupRecord (2).saturation.load(), 1.0f) << static_cast<int> (how);
        bus.reset();
    }
}

TEST_F (MembershipTest, WithoutASlotEveryOperationActsOnThePrivateRecords)
{
    std::vector<std::unique_ptr<Membership>> console;
    while (static_cast<int> (console.size()) < kNumSlots)
        console.push_back (join());

    auto alone = join();
    ASSERT_FALSE (alone->hasSlot());
    EXPECT_TRUE (alone->target().isEmpty());
    EXPECT_TRUE (alone->canStartLocalGesture());

    alone->setGroup (11);
    alone->setRole (Role::Bus);
    alone->publishName ("Alone");
    alone->publishColour (0xff112233u);
    alone->restoreVarSlot (40);
    alone->restoreOrder (0);
    alone->toggleSolo();
    alone->publishBusSaturation (1.5f, alone->slot().clampedGroup());

    char name[AtomicName::kCapacity];
    alone->slot().name.load (name);
    EXPECT_EQ (alone->slot().clampedGroup(), 7);
    EXPECT_EQ (alone->slot().getRole(), Role::Bus);
    EXPECT_STREQ (name, "Alone");
    EXPECT_EQ (alone->slot().colour.load(), 0xff112233u);
    EXPECT_EQ (alone->slot().varSlot.load(), 31);
    EXPECT_EQ (alone->slot().order.load(), 0);
    EXPECT_EQ (alone->slot().solo.load(), 1);
    EXPECT_FLOAT_EQ (alone->group().saturation.load(), 1.5f);

    // None of it reached the console.
    EXPECT_EQ (registry.groupRecord (7).members.load(), 0);
    EXPECT_FLOAT_EQ (registry.groupRecord (7).saturation.load(), 1.0f);
}

// The gate of a Channel's own trim controls: closed while a call from another
// window runs into the instance, open otherwise.
TEST_F (MembershipTest, TheOwnGestureGateClosesWhileAnotherWindowCallsIn)
{
    auto channel = join();
    auto* hooks = owners.back().get();
    bool gateDuringCall = true;
    hooks->onSet = [&] { gateDuringCall = channel->canStartLocalGesture(); };

    EXPECT_TRUE (channel->canStartLocalGesture());
    const auto handle = registry.beginRemoteTrim (channel->target());
    ASSERT_TRUE (handle.isOpen());
    EXPECT_TRUE (registry.setRemoteTrim (handle, 3.0f));
    EXPECT_FALSE (gateDuringCall);
    EXPECT_TRUE (channel->canStartLocalGesture());

    // A touch of its own control ends the ride.
    channel->cancelRemoteTrim();
    EXPECT_FALSE (registry.handleIsValid (handle));
    EXPECT_EQ (hooks->ends.load(), 1);
}
