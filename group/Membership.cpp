/*
 * Ties one plug-in instance to the registry for its lifetime: the constructor acquires a slot and
 * the destructor releases it, blocking until no hooks call can reach the owner. When no slot was
 * free, slotIndex stays negative and the methods fall back to a private slot and group record or
 * do nothing, so callers use one interface either way. Identity changes go through the registry's
 * locked methods. publishBusSaturation runs on the audio thread and pairs a fence with the
 * registry's so that a departed Bus leaves no saturation behind.
 */
#include "group/Membership.h"

#include <atomic>

namespace tarn::group
{

Membership::Membership (GroupRegistry& registryToUse, InstanceHooks* ownerToCall)
    : registry (registryToUse)
    , owner (ownerToCall)
{
    slotIndex = registry.acquire (owner);

    if (slotIndex < 0)
    {
        // The console is full: run alone on private records.
        localSlot.inUse = 1;
        localSlot.role = static_cast<int32_t> (Role::Channel);
        localSlot.group = 0;
    }
}

Membership::~Membership()
{
    // With slotIndex -1, release returns immediately.
    registry.release (slotIndex, owner);
}

//==============================================================================
Slot& Membership::slot() noexcept
{
    return hasSlot() ? registry.slots[slotIndex] : localSlot;
}

const Slot& Membership::slot() const noexcept
{
    return hasSlot() ? registry.slots[slotIndex] : localSlot;
}

GroupRecord& Membership::group() noexcept
{
    return groupAt (slot().clampedGroup());
}

const GroupRecord& Membership::group() const noexcept
{
    return hasSlot() ? registry.groups[slot().clampedGroup()] : localGroup;
}

GroupRecord& Membership::groupAt (int group) noexcept
{
    // Clamped so any group number maps to a record; without a slot every group is the one local
    // record.
    return hasSlot() ? registry.groups[clampGroup (group)] : localGroup;
}

//==============================================================================
void Membership::setRole (Role role)
{
    if (hasSlot())
        registry.setRole (slotIndex, role);
    else
        localSlot.role = static_cast<int32_t> (role);
}

void Membership::setGroup (int group)
{
    if (hasSlot())
        registry.setGroup (slotIndex, group);
    else
        localSlot.group = clampGroup (group);
}

void Membership::publishName (const char* utf8Name)
{
    if (hasSlot())
        registry.publishName (slotIndex, utf8Name);
    else
        localSlot.name.store (utf8Name != nullptr ? utf8Name : "");
}

void Membership::publishColour (uint32_t argb)
{
    if (hasSlot())
        registry.publishColour (slotIndex, argb);
    else
        localSlot.colour = argb;
}

void Membership::restoreVarSlot (int varSlot)
{
    if (hasSlot())
        registry.restoreVarSlot (slotIndex, varSlot);
    else
        localSlot.varSlot = clampVarianceSlot (varSlot);
}

void Membership::restoreOrder (int64_t order)
{
    // An order of 0 is not passed on, so the order that acquire issued stays.
    if (!hasSlot())
        localSlot.order = order;
    else if (order != 0)
        registry.restoreOrder (slotIndex, order);
}

void Membership::toggleSolo()
{
    if (hasSlot())
        registry.toggleSolo (slotIndex);
    else
        localSlot.solo = static_cast<uint8_t> (localSlot.solo.load() != 0 ? 0 : 1);
}

Target Membership::target() const
{
    return hasSlot() ? registry.targetOf (slotIndex) : Target{};
}

bool Membership::canStartLocalGesture() const
{
    if (!hasSlot())
        return true;

    // Two separate looks under the lock: the slot must still be the same
    // occupancy, and no call from another window may be running into it.
    const auto own = registry.targetOf (slotIndex);
    return !own.isEmpty() && registry.targetIsIdle (own);
}

void Membership::cancelRemoteTrim() const
{
    if (hasSlot())
        registry.cancelRemoteTrim (registry.targetOf (slotIndex));
}

//==============================================================================
void Membership::publishBusSaturation (float factor, int groupAtBlockStart) noexcept
{
    // The group the block started in, which is no longer the slot's group if setGroup ran
    // meanwhile.
    auto& record = groupAt (groupAtBlockStart);
    record.saturation = factor;

    if (!hasSlot())
        return;

    // Pairs with the fence before the registry's reset: see leaveGroupLocked.
    std::atomic_thread_fence (std::memory_order_seq_cst);

    const auto& own = registry.slots[slotIndex];
    // The Bus has left if its slot was freed, moved group or became a Channel; the registry stores
    // each of these before its fence.
    const auto stillThere = own.inUse.load() != 0 && own.clampedGroup() == clampGroup (groupAtBlockStart) &&
                            own.getRole() == Role::Bus;

    // Undone only when no Bus remains, through compareExchange against this block's own factor, so
    // a value written since is kept.
    if (!stillThere && record.busCount.load() == 0)
        record.saturation.compareExchange (factor, 1.0f);
}

} // namespace tarn::group
