#pragma once

#include "group/GroupRegistry.h"

namespace tarn::group
{

/** An instance's place in the console, held for the instance's whole life.

    Construction takes a registry slot (Channel, group 1, a variance slot the
    registry picks); destruction releases it and returns only once no other
    instance's window can be calling into the owner. When the registry is full
    the instance runs alone: private records stand in for the slot and the
    group, and every operation here acts on them instead, so callers never ask
    which case they are in.

    Identity operations run on the message thread; slot(), group() and
    publishBusSaturation() are the audio thread's lock-free side.
*/
class Membership final
{
public:
    Membership (GroupRegistry& registry, InstanceHooks* owner);
    ~Membership();

    Membership (const Membership&) = delete;
    Membership& operator= (const Membership&) = delete;

    //==============================================================================
    /** The registry this instance belongs to. */
    GroupRegistry& getRegistry() const noexcept { return registry; }
    /** The registry slot's index, or -1 when the registry was full. */
    int getSlotIndex() const noexcept { return slotIndex; }
    /** True when the instance holds a registry slot. */
    bool hasSlot() const noexcept { return slotIndex >= 0; }

    /** The own slot record (the private one without a registry slot). */
    Slot& slot() noexcept;
    const Slot& slot() const noexcept;
    /** The record of the group the slot is in (the private one without a slot). */
    GroupRecord& group() noexcept;
    const GroupRecord& group() const noexcept;
    /** The record of one group, 0-based (the private one without a slot). */
    GroupRecord& groupAt (int group) noexcept;

    //==============================================================================
    // Identity (message thread)

    /** Switches between Channel and Bus. */
    void setRole (Role role);
    /** Moves to another group, 0-based, clamped to 0..7. */
    void setGroup (int group);
    /** Publishes the display name. */
    void publishName (const char* utf8Name);
    /** Publishes the host track colour (ARGB, 0 for none). */
    void publishColour (uint32_t argb);
    /** A saved variance slot (0 or more): kept, and no longer picked automatically. */
    void restoreVarSlot (int varSlot);
    /** A saved lane order. With a registry slot only a non-zero order is taken
        (and later orders are issued after it); the private slot takes any value. */
    void restoreOrder (int64_t order);
    /** Flips the own SOLO within the group. */
    void toggleSolo();

    /** The registry's current Target for this instance; empty without a slot. */
    Target target() const;
    /** Whether this instance's own window may start a trim gesture now: always
        without a slot; otherwise only while the slot is in use and no call from
        another instance's window is running into this one. */
    bool canStartLocalGesture() const;
    /** Ends whatever remote trim ride another window holds on this instance,
        so that a touch of its own trim control always wins. */
    void cancelRemoteTrim() const;

    //==============================================================================
    // Audio thread

    /** A Bus publishes its ALL SATURATION (a factor 0..2) into the group it read
        at the start of its block. Should the instance have left that group, or
        stopped being a Bus, meanwhile, and no Bus is left there, the registry's
        reset to 1.0 must win over this late write: it is undone here. */
    void publishBusSaturation (float factor, int groupAtBlockStart) noexcept;

private:
    GroupRegistry& registry;
    InstanceHooks* const owner;
    Slot localSlot;
    GroupRecord localGroup;
    int slotIndex = -1;
};

} // namespace tarn::group
