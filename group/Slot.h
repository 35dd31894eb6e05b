#pragma once

#include "group/AtomicName.h"
#include "group/Relaxed.h"

#include <algorithm>
#include <cstdint>

namespace tarn::group
{

/** The registry's capacities. */
inline constexpr int kNumSlots = 128;
inline constexpr int kNumGroups = 8;
inline constexpr int kNumVarianceSlots = 32;

/** What an instance is in its console. */
enum class Role : int32_t
{
    Channel = 0,
    Bus = 1
};

/** Clamps a stored group to 0..7; every reader goes through this. */
inline int clampGroup (int group) noexcept
{
    return std::clamp (group, 0, kNumGroups - 1);
}

/** Clamps a stored variance slot to 0..31. */
inline int clampVarianceSlot (int varSlot) noexcept
{
    return std::clamp (varSlot, 0, kNumVarianceSlots - 1);
}

/** One instance's record in the registry. Identity fields are written under
    the registry lock; meters are written by the owner's audio thread with
    plain stores; everything may be read without the lock. */
struct alignas (8) Slot
{
    Relaxed<int32_t> inUse{0};           ///< 1 while an instance owns the slot
    std::atomic<uint32_t> generation{0}; ///< incremented at every release
    Relaxed<int32_t> role{0};            ///< a Role value
    Relaxed<int32_t> group{0};           ///< 0..7, shown and saved as 1..8
    Relaxed<int64_t> order{0};           ///< lane order number within the group
    Relaxed<int32_t> varSlot{0};         ///< analog variance slot 0..31
    Relaxed<uint8_t> prepared{0};        ///< between prepareToPlay and releaseResources
    Relaxed<uint8_t> bypassed{0};        ///< host bypass engaged
    Relaxed<uint8_t> muted{0};           ///< Channel MUTE engaged
    Relaxed<uint8_t> solo{0};            ///< SOLO engaged
    Relaxed<float> peakLeft{0.0f};       ///< linear output peak of the last block, first channel
    Relaxed<float> peakRight{0.0f};      ///< same, second channel (the first again for mono)
    Relaxed<float> reduction{0.0f};      ///< dynamics gain change in dB, positive = reduction
    Relaxed<float> trimDb{0.0f};         ///< output trim in dB
    Relaxed<float> tone{0.0f};           ///< 0..1: TONE of a Channel, ALL SATURATION / 2 of a Bus
    Relaxed<uint32_t> colour{0};         ///< host track colour as ARGB, 0 when none
    AtomicName name;                     ///< display name

    /** The role, read as the enum. */
    Role getRole() const noexcept { return role.load() == 1 ? Role::Bus : Role::Channel; }
    /** The group, clamped to 0..7. */
    int clampedGroup() const noexcept { return clampGroup (group.load()); }
    /** The variance slot, clamped to 0..31. */
    int clampedVarSlot() const noexcept { return clampVarianceSlot (varSlot.load()); }
};

/** One console's shared values, on a cache line of its own. */
struct alignas (64) GroupRecord
{
    Relaxed<int32_t> soloCount{0};       ///< members with SOLO set, never below 0
    Relaxed<float> saturation{1.0f};     ///< the group Bus's ALL SATURATION as a factor 0..2
    std::atomic<int32_t> members{0};     ///< in-use slots in this group
    std::atomic<int32_t> busCount{0};    ///< members in the Bus role
    std::atomic<uint64_t> generation{0}; ///< bumped on every change a lane display must see
};

static_assert (sizeof (GroupRecord) == 64, "a group record fills exactly one cache line");

/** Per-slot bookkeeping of calls into the owning instance; guarded by the registry lock. */
struct SlotControl
{
    uint64_t epoch = 0;         ///< bumped at every role change, group change and release
    uint64_t trimToken = 0;     ///< token of the open remote-trim gesture, 0 when none
    int32_t callsInFlight = 0;  ///< hooks calls currently running outside the lock
    bool gestureOpen = false;   ///< a remote trim begin was delivered and its end was not
    bool endPending = false;    ///< a remote trim end is owed to the instance
    bool detachPending = false; ///< released; the hooks entry is cleared once no call runs
    bool autoVariance = false;  ///< the registry picks the variance slot
};

} // namespace tarn::group
