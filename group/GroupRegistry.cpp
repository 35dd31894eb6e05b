/*
 * Keeps the process-wide table of instance slots and group records, and carries every call one
 * instance's window makes into another. Identity changes take the mutex, update the slot, adjust
 * the group's member, Bus and solo counts, and bump the group's generation so lane displays
 * re-read. Changes that move or free a slot also raise its epoch, which makes every earlier Target
 * stale. Trim gesture calls into InstanceHooks run with the lock dropped and callsInFlight raised.
 * Afterwards finishCall and drainSlot deliver any owed gesture end and complete a pending detach,
 * which release() waits for on the condition variable.
 */
#include "group/GroupRegistry.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace tarn::group
{

using Lock = std::unique_lock<std::mutex>;

namespace
{
    /** Reading a slot that does not exist is a programming error. */
    void assertValidIndex ([[maybe_unused]] int index) noexcept
    {
        // Debug builds stop here; otherwise the caller falls through and slot() clamps the index
        // instead.
        assert (index >= 0 && index < kNumSlots);
    }
} // namespace

GroupRegistry& GroupRegistry::global()
{
    // A function-local static, so it is built on first use and its construction is thread-safe.
    static GroupRegistry registry;
    return registry;
}

//==============================================================================
int GroupRegistry::acquire (InstanceHooks* owner)
{
    Lock lock (mutex);

    // A slot whose previous owner is not yet detached is skipped, so overwriting hooks[j] cannot
    // end that owner's release() wait while a call may still reach it.
    int j = 0;
    while (j < kNumSlots && (slots[j].inUse.load() != 0 || control[j].detachPending))
        ++j;

    // Every slot is taken: the caller runs on private records (see Membership).
    if (j == kNumSlots)
        return -1;

    auto& slot = slots[j];
    slot.role = static_cast<int32_t> (Role::Channel);
    slot.group = 0;
    // A restored order may already stand at the very top; later ones tie with it then.
    if (lastOrder < std::numeric_limits<int64_t>::max())
        ++lastOrder;
    slot.order = lastOrder;
    // Group 0 is the one the slot joins below; passing j keeps its own stale varSlot out of the
    // count, and -1 means there is no current choice to keep.
    slot.varSlot = leastUsedVarianceSlotLocked (0, j, -1);
    slot.prepared = 0;
    slot.bypassed = 0;
    slot.muted = 0;
    slot.solo = 0;
    slot.peakLeft = 0.0f;
    slot.peakRight = 0.0f;
    slot.reduction = 0.0f;
    slot.trimDb = 0.0f;
    slot.tone = 0.0f;
    slot.colour = 0u;
    slot.name.store ("");

    // Written under the lock; drainSlot is the only place that clears it again.
    hooks[j] = owner;
    control[j].trimToken = 0;
    // A new occupant starts with automatic variance picking; restoreVarSlot turns it off.
    control[j].autoVariance = true;

    // Marked in use only after every published field is reset, so a lock-free reader that sees
    // inUse = 1 does not see the previous occupant's meters or name.
    slot.inUse = 1;
    groups[0].members.fetch_add (1);
    groups[0].generation.fetch_add (1);
    return j;
}

void GroupRegistry::release (int slotIndex, InstanceHooks* owner)
{
    // Returns at once for -1, the index an instance holds when the console was full.
    if (!isValidIndex (slotIndex))
        return;

    {
        Lock lock (mutex);

        // Only the registered owner may free the slot; a mismatch returns without waiting.
        if (hooks[slotIndex] != owner)
            return;

        auto& slot = slots[slotIndex];

        if (slot.inUse.load() != 0)
        {
            const auto g = slot.clampedGroup();

            // exchange clears solo and reports whether it was set, so the group's solo count drops
            // by exactly one.
            if (slot.solo.exchange (0) != 0)
                changeSoloCountLocked (g, -1);

            // Raises the epoch and owes a trim end if a remote gesture was open; drainSlot
            // delivers it before the detach.
            closeIdentityLocked (slotIndex);
            // hooks stays set for now: a call already running into the owner must finish, and
            // acquire skips the slot until then.
            control[slotIndex].detachPending = true;
            slot.inUse = 0;
            slot.generation.fetch_add (1);
            // inUse is already 0 here, which a Bus's audio thread checks in publishBusSaturation
            // after its fence.
            leaveGroupLocked (g, slot.getRole());
        }
    }

    // Delivers the owed end and detaches now or, if a call is in flight, leaves both to that
    // call's finishCall.
    drainSlot (slotIndex);

    Lock lock (mutex);
    // Blocks until drainSlot clears hooks for this slot; after that no hooks call can reach the
    // owner.
    detached.wait (lock, [&] { return hooks[slotIndex] != owner; });
}

void GroupRegistry::setRole (int slotIndex, Role role)
{
    if (!isValidIndex (slotIndex))
        return;

    {
        Lock lock (mutex);
        auto& slot = slots[slotIndex];

        // A free slot or an unchanged role does nothing and keeps existing Targets valid.
        if (slot.inUse.load() == 0 || slot.getRole() == role)
            return;

        const auto g = slot.clampedGroup();
        const auto oldRole = slot.getRole();
        // The epoch rises before anything moves, so a Target naming the old role is stale from
        // here on.
        closeIdentityLocked (slotIndex);
        slot.role = static_cast<int32_t> (role);
        // The new role is already stored, as leaveGroupLocked needs; a Bus that leaves may reset
        // the group's saturation.
        leaveGroupLocked (g, oldRole);
        joinGroupLocked (g, role);

        // Only Channels are re-picked; passing the current varSlot keeps it while it is still
        // among the least used.
        if (role == Role::Channel && control[slotIndex].autoVariance)
            slot.varSlot = leastUsedVarianceSlotLocked (g, slotIndex, slot.varSlot.load());
    }

    // Sends the trim gesture end that closeIdentityLocked may have owed, now that the lock is
    // released.
    drainSlot (slotIndex);
}

void GroupRegistry::setGroup (int slotIndex, int newGroup)
{
    if (!isValidIndex (slotIndex))
        return;

    // Clamped before the comparison, so a group that clamps to the current one changes nothing.
    newGroup = clampGroup (newGroup);

    {
        Lock lock (mutex);
        auto& slot = slots[slotIndex];

        if (slot.inUse.load() == 0 || slot.clampedGroup() == newGroup)
            return;

        const auto oldGroup = slot.clampedGroup();
        const auto role = slot.getRole();
        // The solo count follows the slot: taken from the old group and given to the new one.
        const auto soloed = slot.solo.load() != 0;

        closeIdentityLocked (slotIndex);

        if (soloed)
            changeSoloCountLocked (oldGroup, -1);

        // Stored before leaveGroupLocked so a Bus's audio thread still writing the old group can
        // tell it has left.
        slot.group = newGroup;
        leaveGroupLocked (oldGroup, role);
        joinGroupLocked (newGroup, role);

        if (soloed)
            changeSoloCountLocked (newGroup, +1);

        if (role == Role::Channel && control[slotIndex].autoVariance)
            slot.varSlot = leastUsedVarianceSlotLocked (newGroup, slotIndex, slot.varSlot.load());
    }

    drainSlot (slotIndex);
}

// Counts how many in-use slots of the group hold each variance slot, leaving out exceptSlot, and
// returns the lowest-numbered least used one unless current ties it. Example: if variance slots 1
// and 2 share the lowest count and current is 2, least is 1 but 2 is returned, so the slot does
// not move needlessly.
int GroupRegistry::leastUsedVarianceSlotLocked (int group, int exceptSlot, int current) const
{
    int counts[kNumVarianceSlots] = {};

    for (int i = 0; i < kNumSlots; ++i)
        if (i != exceptSlot && slots[i].inUse.load() != 0 && slots[i].clampedGroup() == group)
            ++counts[slots[i].clampedVarSlot()];

    int least = 0;
    for (int v = 1; v < kNumVarianceSlots; ++v)
        if (counts[v] < counts[least])
            least = v;

    // A current value outside the range is ignored and least wins.
    if (current >= 0 && current < kNumVarianceSlots && counts[current] == counts[least])
        return current;

    return least;
}

void GroupRegistry::drainSlot (int slotIndex)
{
    if (!isValidIndex (slotIndex))
        return;

    // Loops because delivering an end drops the lock, and a detach may be pending when it is
    // retaken.
    for (;;)
    {
        Lock lock (mutex);
        auto& c = control[slotIndex];

        if (c.callsInFlight != 0)
            return; // the thread that owns the running call drains when it finishes

        if (c.endPending && c.gestureOpen)
        {
            // Both flags are cleared before the call, so each begun gesture gets one end even if
            // drainSlot runs again meanwhile.
            c.endPending = false;
            c.gestureOpen = false;
            auto* target = hooks[slotIndex];

            // No instance to call: the owed end is dropped and the loop goes on to the detach
            // check.
            if (target == nullptr)
                continue;

            // Counting the call makes concurrent drains return early, which keeps the detach away
            // until this call is done.
            c.callsInFlight = 1;
            lock.unlock();
            target->remoteTrimGestureEnd();
            lock.lock();
            c.callsInFlight -= 1;
            continue;
        }

        // Reached only with no call in flight, so once hooks is cleared nothing can call into the
        // departed owner.
        if (c.detachPending)
        {
            hooks[slotIndex] = nullptr;
            c.detachPending = false;
            detached.notify_all();
        }

        return;
    }
}

//==============================================================================
template <typename Change>
void GroupRegistry::updateIdentity (int slotIndex, Change&& change)
{
    if (!isValidIndex (slotIndex))
        return;

    Lock lock (mutex);
    if (slots[slotIndex].inUse.load() == 0)
        return;

    change (slots[slotIndex]);
    bumpGroupLocked (slotIndex);
}

void GroupRegistry::publishName (int slotIndex, const char* utf8Name)
{
    // A null name is stored as the empty name.
    updateIdentity (slotIndex, [&] (Slot& slot) { slot.name.store (utf8Name != nullptr ? utf8Name : ""); });
}

void GroupRegistry::publishColour (int slotIndex, uint32_t argb)
{
    updateIdentity (slotIndex, [&] (Slot& slot) { slot.colour = argb; });
}

void GroupRegistry::restoreVarSlot (int slotIndex, int varSlot)
{
    updateIdentity (slotIndex,
                    [&] (Slot& slot)
                    {
                        slot.varSlot = clampVarianceSlot (varSlot);
                        // Later role or group changes keep this restored choice instead of
                        // re-picking.
                        control[slotIndex].autoVariance = false;
                    });
}

void GroupRegistry::restoreOrder (int slotIndex, int64_t order)
{
    updateIdentity (slotIndex,
                    [&] (Slot& slot)
                    {
                        slot.order = order;
                        // Example: restoring 40 when lastOrder is 12 makes the next acquire issue
                        // 41.
                        lastOrder = std::max (lastOrder, order);
                    });
}

//==============================================================================
bool GroupRegistry::targetIsCurrent (const Target& target) const
{
    Lock lock (mutex);
    return targetIsCurrentLocked (target);
}

bool GroupRegistry::targetIsIdle (const Target& target) const
{
    Lock lock (mutex);
    // callsInFlight is read under the same lock as the target check, so both describe one moment.
    return targetIsCurrentLocked (target) && control[target.slot].callsInFlight == 0;
}

Target GroupRegistry::targetOf (int slotIndex) const
{
    Lock lock (mutex);
    return targetOfLocked (slotIndex);
}

bool GroupRegistry::handleIsValid (const TrimHandle& handle) const
{
    Lock lock (mutex);
    return handleIsValidLocked (handle);
}

const Slot& GroupRegistry::slot (int index) const noexcept
{
    assertValidIndex (index);
    // In non-debug builds an out-of-range index is clamped, e.g. -3 reads slot 0.
    return slots[std::clamp (index, 0, kNumSlots - 1)];
}

const GroupRecord& GroupRegistry::groupRecord (int group) const noexcept
{
    return groups[clampGroup (group)];
}

int GroupRegistry::membersOf (int group, MemberIdentity* out, int capacity) const
{
    group = clampGroup (group);
    Lock lock (mutex);
    int count = 0;

    // Stops at capacity, so later members in slot order are left out.
    for (int i = 0; i < kNumSlots && count < capacity; ++i)
    {
        const auto& s = slots[i];
        if (s.inUse.load() == 0 || s.clampedGroup() != group)
            continue;

        out[count].target = targetOfLocked (i);
        out[count].order = s.order.load();
        out[count].role = s.getRole();
        ++count;
    }

    return count;
}

SlotControl GroupRegistry::controlOf (int slotIndex) const
{
    if (!isValidIndex (slotIndex))
        return {};

    Lock lock (mutex);
    return control[slotIndex];
}

InstanceHooks* GroupRegistry::hooksOf (int slotIndex) const
{
    if (!isValidIndex (slotIndex))
        return nullptr;

    Lock lock (mutex);
    return hooks[slotIndex];
}

bool GroupRegistry::targetIsCurrentLocked (const Target& target) const noexcept
{
    // Comparing as unsigned rejects any index past the table.
    if (target.slot >= static_cast<uint32_t> (kNumSlots))
        return false;

    const auto& slot = slots[target.slot];
    // generation changes on release and epoch on every role, group or use change, so a Target
    // names one occupant in one group and role.
    return slot.inUse.load() != 0 && slot.generation.load() == target.generation &&
           control[target.slot].epoch == target.epoch && slot.group.load() == target.group &&
           slot.role.load() == target.role;
}

Target GroupRegistry::targetOfLocked (int slotIndex) const noexcept
{
    // A free or invalid slot gives the default-constructed Target.
    if (!isValidIndex (slotIndex) || slots[slotIndex].inUse.load() == 0)
        return {};

    const auto& slot = slots[slotIndex];
    Target t;
    t.slot = static_cast<uint32_t> (slotIndex);
    t.generation = slot.generation.load();
    t.epoch = control[slotIndex].epoch;
    t.group = slot.group.load();
    t.role = slot.role.load();
    return t;
}

//==============================================================================
TrimHandle GroupRegistry::beginRemoteTrim (const Target& target)
{
    // Closes any gesture already open on the target, whoever began it; if its end is still owed
    // below because a call is running, this begin is refused.
    cancelRemoteTrim (target);

    const auto index = static_cast<int> (target.slot);
    uint64_t token = 0;
    InstanceHooks* channel = nullptr;

    {
        Lock lock (mutex);

        // Both the target and the slot must be Channels; a Bus never receives a trim gesture.
        if (!targetIsCurrentLocked (target) || target.role != static_cast<int32_t> (Role::Channel) ||
            slots[index].getRole() != Role::Channel)
            return {};

        auto& c = control[index];
        // Refused while another call runs or a previous gesture's end is still owed, so begins and
        // ends never overlap on one instance.
        if (c.callsInFlight != 0 || c.gestureOpen || c.endPending || hooks[index] == nullptr)
            return {};

        token = issueTokenLocked();
        c.trimToken = token;
        c.gestureOpen = true;
        // The counted call holds off the detach until finishCall, so channel stays callable
        // outside the lock.
        c.callsInFlight = 1;
        channel = hooks[index];
    }

    // The start value is read before the gesture opens; both calls run without the registry lock.
    const auto startValue = channel->remoteTrimValue();
    channel->remoteTrimGestureBegin();
    // finishCall may itself deliver an end owed if the identity changed during these calls.
    finishCall (index);

    Lock lock (mutex);
    // If the slot changed meanwhile, closeIdentityLocked already owed the end, so returning the
    // empty handle leaves no gesture without one.
    if (targetIsCurrentLocked (target) && control[index].trimToken == token && hooks[index] != nullptr)
        return {target, token, startValue};

    return {};
}

bool GroupRegistry::setRemoteTrim (const TrimHandle& handle, float dB)
{
    // NaN and infinities are refused before anything is locked.
    if (!std::isfinite (dB))
        return false;

    const auto index = static_cast<int> (handle.target.slot);
    InstanceHooks* channel = nullptr;

    {
        Lock lock (mutex);
        // A second call into the same instance is refused rather than waited for.
        if (!handleIsValidLocked (handle) || control[index].callsInFlight != 0)
            return false;

        control[index].callsInFlight = 1;
        channel = hooks[index];
    }

    channel->remoteTrimSet (dB);
    finishCall (index);

    Lock lock (mutex);
    // False if the identity changed or the gesture was cancelled while the value was being set.
    return handleIsValidLocked (handle);
}

void GroupRegistry::endRemoteTrim (const TrimHandle& handle)
{
    {
        Lock lock (mutex);
        if (!handleIsValidLocked (handle))
            return;

        // Withdraws the token so the handle stops working; drainSlot then sends the end.
        closeRemoteGestureLocked (static_cast<int> (handle.target.slot));
    }

    drainSlot (static_cast<int> (handle.target.slot));
}

void GroupRegistry::cancelRemoteTrim (const Target& target)
{
    {
        Lock lock (mutex);
        if (!targetIsCurrentLocked (target))
            return;

        closeRemoteGestureLocked (static_cast<int> (target.slot));
    }

    drainSlot (static_cast<int> (target.slot));
}

void GroupRegistry::setTargetSolo (const Target& target, bool on)
{
    Lock lock (mutex);
    if (!targetIsCurrentLocked (target))
        return;

    auto& slot = slots[target.slot];
    // Already in the wanted state: no count change and no generation bump.
    if ((slot.solo.load() != 0) == on)
        return;

    slot.solo = static_cast<uint8_t> (on ? 1 : 0);
    changeSoloCountLocked (slot.clampedGroup(), on ? +1 : -1);
    groups[slot.clampedGroup()].generation.fetch_add (1);
}

void GroupRegistry::toggleSolo (int slotIndex)
{
    if (!isValidIndex (slotIndex))
        return;

    auto& slot = slots[slotIndex];
    const auto wanted = static_cast<uint8_t> (slot.solo.load() != 0 ? 0 : 1);

    Lock lock (mutex);
    // Re-checked under the lock: a freed slot or a solo already at the wanted value changes
    // nothing.
    if (slot.inUse.load() == 0 || slot.solo.load() == wanted)
        return;

    slot.solo = wanted;
    changeSoloCountLocked (slot.clampedGroup(), wanted != 0 ? +1 : -1);
    groups[slot.clampedGroup()].generation.fetch_add (1);
}

void GroupRegistry::renameTarget (const Target& target, const char* utf8Label)
{
    Lock lock (mutex);
    if (!targetIsCurrentLocked (target) || hooks[target.slot] == nullptr)
        return;

    char name[AtomicName::kCapacity] = {};
    // The hook runs while the registry mutex is held, which the lock order (registry before the
    // instance's identity mutex) allows.
    hooks[target.slot]->remoteSetLabel (utf8Label, name);
    // Forces a terminator in case the hook filled all 64 bytes.
    name[AtomicName::kMaxBytes] = 0;
    slots[target.slot].name.store (name);
    bumpGroupLocked (static_cast<int> (target.slot));
}

std::optional<float> GroupRegistry::remoteTrimValueOf (const Target& target)
{
    Lock lock (mutex);
    if (!targetIsCurrentLocked (target) || hooks[target.slot] == nullptr)
        return std::nullopt;

    // Read with the lock held, so the instance cannot be detached meanwhile.
    return hooks[target.slot]->remoteTrimValue();
}

//==============================================================================
void GroupRegistry::closeRemoteGestureLocked (int slotIndex) noexcept
{
    auto& c = control[slotIndex];
    c.trimToken = 0;
    // An end is owed only if a gesture was open; an end already owed stays owed.
    c.endPending = c.endPending || c.gestureOpen;
}

void GroupRegistry::closeIdentityLocked (int slotIndex) noexcept
{
    closeRemoteGestureLocked (slotIndex);
    // Every Target issued before now fails targetIsCurrentLocked.
    control[slotIndex].epoch += 1;
}

void GroupRegistry::leaveGroupLocked (int group, Role role) noexcept
{
    auto& g = groups[group];
    g.members.fetch_sub (1);

    // fetch_sub returns the old count: 1 becomes 0 and triggers the reset, and any result below
    // zero is stored as 0.
    if (role == Role::Bus && g.busCount.fetch_sub (1) - 1 <= 0)
    {
        g.busCount.store (0);

        // The last Bus left: Channels go back to their own TONE. Its audio thread
        // may be writing this record right now; the fence pairs with the one in
        // Membership::publishBusSaturation, so either its write comes first and
        // this reset wins, or it sees that its slot has left and undoes its write.
        std::atomic_thread_fence (std::memory_order_seq_cst);
        g.saturation = 1.0f;
    }

    g.generation.fetch_add (1);
}

void GroupRegistry::joinGroupLocked (int group, Role role) noexcept
{
    auto& g = groups[group];
    g.members.fetch_add (1);

    if (role == Role::Bus)
        g.busCount.fetch_add (1);

    g.generation.fetch_add (1);
}

void GroupRegistry::bumpGroupLocked (int slotIndex) noexcept
{
    groups[slots[slotIndex].clampedGroup()].generation.fetch_add (1);
}

void GroupRegistry::changeSoloCountLocked (int group, int delta) noexcept
{
    auto& count = groups[group].soloCount;
    // Never below zero: a count of 0 with delta -1 stays 0.
    count = std::max (0, std::max (0, count.load()) + delta);
}

bool GroupRegistry::handleIsValidLocked (const TrimHandle& handle) const noexcept
{
    // Token 0 belongs to no gesture, so a handle without a token is never valid.
    return handle.token != 0 && targetIsCurrentLocked (handle.target) &&
           control[handle.target.slot].trimToken == handle.token && hooks[handle.target.slot] != nullptr;
}

uint64_t GroupRegistry::issueTokenLocked() noexcept
{
    lastTrimToken += 1;
    // After wrapping, 0 is skipped because it means no token.
    if (lastTrimToken == 0)
        lastTrimToken += 1;
    return lastTrimToken;
}

void GroupRegistry::finishCall (int slotIndex)
{
    {
        Lock lock (mutex);
        // Decremented under the lock before drainSlot, which returns early while any call is
        // counted.
        control[slotIndex].callsInFlight -= 1;
    }

    drainSlot (slotIndex);
}

} // namespace tarn::group
