#pragma once

#include "group/InstanceHooks.h"
#include "group/MemberIdentity.h"
#include "group/MemberIdentity.h"
#include "group/Slot.h"
#include "group/Target.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace tarn::group
{

/** The process-wide table through which every instance of the plug-in finds
    the others and forms up to eight consoles.

    Each instance owns one slot. Identity changes (role, group, order,
    variance slot, solo, colour, name) and all bookkeeping of calls from one
    instance into another happen under `mutex`; audio threads only ever do
    plain loads and stores on their own slot and group. Calls into another
    instance's InstanceHooks run outside the lock and are counted, so that a
    released instance is never called again once release() has returned, and
    every remote trim gesture that was begun on an instance is ended exactly once.

    Lock order: the registry mutex before an instance's identity mutex.
*/
class alignas (64) GroupRegistry final
{
public:
    GroupRegistry() = default;
    GroupRegistry (const GroupRegistry&) = delete;
    GroupRegistry& operator= (const GroupRegistry&) = delete;

    /** The one registry of the process; lives until the process ends. */
    static GroupRegistry& global();

    //==============================================================================
    // Lifecycle of an instance's slot

    /** Takes the first free slot for an instance: Channel, group 1, a variance
        slot picked by the registry. Returns the slot index, or -1 when none is free. */
    int acquire (InstanceHooks* owner);

    /** Frees the slot and returns only once no hooks call can reach the owner any more. */
    void release (int slot, InstanceHooks* owner);

    /** Switches an instance between Channel and Bus. */
    void setRole (int slot, Role role);

    /** Moves an instance to another group (0-based, clamped to 0..7). */
    void setGroup (int slot, int group);

    /** Delivers an owed remote trim end and completes a pending detach.
        Called without the lock held. */
    void drainSlot (int slot);

    //==============================================================================
    // Identity updates (nothing happens for a slot that is not in use)

    /** Writes the slot's display name (UTF-8, cut to 63 bytes of whole characters). */
    void publishName (int slot, const char* utf8Name);
    /** Writes the slot's host track colour (ARGB, 0 for none). */
    void publishColour (int slot, uint32_t argb);
    /** A saved variance slot: stored (at most 31) and no longer picked automatically. */
    void restoreVarSlot (int slot, int varSlot);
    /** A saved lane order: stored, and later orders are issued after it. */
    void restoreOrder (int slot, int64_t order);

    //==============================================================================
    // Targets

    /** True while the target names the slot's current occupant, group and role. */
    bool targetIsCurrent (const Target& target) const;
    /** True while the target is current and no call into its instance is running:
        the moment an instance's own window may start a gesture of its own. */
    bool targetIsIdle (const Target& target) const;
    /** The current target of a slot, or the empty target for a free or invalid slot. */
    Target targetOf (int slot) const;
    /** True while the handle still owns the open remote gesture on its Channel: its
        target is current, the slot's token is the handle's and the instance can
        still be called. */
    bool handleIsValid (const TrimHandle& handle) const;

    //==============================================================================
    // Reading the console (any thread; the caller holds no lock)

    /** A slot's record, for lock-free reads of its published values. */
    const Slot& slot (int index) const noexcept;
    /** A group's record, for lock-free reads (the index is clamped to 0..7). */
    const GroupRecord& groupRecord (int group) const noexcept;
    /** The identities of a group's members, taken under the lock, in slot-index
        order; at most `capacity` are written. Returns how many were. */
    int membersOf (int group, MemberIdentity* out, int capacity) const;
    /** A copy of a slot's call bookkeeping, taken under the lock. */
    SlotControl controlOf (int slot) const;
    /** The instance a slot calls into, or null (taken under the lock). */
    InstanceHooks* hooksOf (int slot) const;

    //==============================================================================
    // Calls from one instance's window into another instance

    /** Opens a remote trim gesture on a Channel; the empty handle on failure. */
    TrimHandle beginRemoteTrim (const Target& target);
    /** Moves the Channel's trim; false when the handle is stale or the value was refused. */
    bool setRemoteTrim (const TrimHandle& handle, float dB);
    /** Closes the gesture the handle owns; a stale handle closes nothing. */
    void endRemoteTrim (const TrimHandle& handle);
    /** Closes whatever remote gesture is open on the target, whoever owns it. */
    void cancelRemoteTrim (const Target& target);
    /** Solos or unsolos a member of a group. */
    void setTargetSolo (const Target& target, bool on);
    /** An instance flips its own SOLO. */
    void toggleSolo (int slot);
    /** Gives a member a new label (null or empty clears it) and publishes the resulting name. */
    void renameTarget (const Target& target, const char* utf8Label);
    /** The live trim of a Channel, or nothing when the target is stale. */
    std::optional<float> remoteTrimValueOf (const Target& target);

private:
    //==============================================================================
    friend class Membership;         // an owner writes its meters into its own slot
    friend struct RegistryInspector; // tests reach the private records through it

    static bool isValidIndex (int slot) noexcept { return slot >= 0 && slot < kNumSlots; }

    int leastUsedVarianceSlotLocked (int group, int exceptSlot, int current) const;
    bool targetIsCurrentLocked (const Target& target) const noexcept;
    Target targetOfLocked (int slot) const noexcept;

    /** Applies an identity change to an in-use slot under the lock, then tells lane displays. */
    template <typename Change>
    void updateIdentity (int slot, Change&& change);
    /** Withdraws the remote gesture's token and marks its end as owed when one is open. */
    void closeRemoteGestureLocked (int slot) noexcept;
    /** Marks an open remote gesture as owed an end and invalidates every Target. */
    void closeIdentityLocked (int slot) noexcept;
    /** A member left a group. The caller has already stored the slot's new group,
        role or use, so a Bus's audio thread that still writes the old group's
        saturation can tell that it left (see Membership::publishBusSaturation). */
    void leaveGroupLocked (int group, Role role) noexcept;
    void joinGroupLocked (int group, Role role) noexcept;
    void bumpGroupLocked (int slot) noexcept;
    void changeSoloCountLocked (int group, int delta) noexcept;
    bool handleIsValidLocked (const TrimHandle& handle) const noexcept;
    uint64_t issueTokenLocked() noexcept;
    /** Marks one hooks call as finished and drains what it may have left owed. */
    void finishCall (int slot);

    //==============================================================================
    Slot slots[kNumSlots];
    GroupRecord groups[kNumGroups];
    InstanceHooks* hooks[kNumSlots]{};
    SlotControl control[kNumSlots]{};
    uint64_t lastTrimToken = 0;
    std::condition_variable detached;
    mutable std::mutex mutex;
    int64_t lastOrder = 0;
};

} // namespace tarn::group
