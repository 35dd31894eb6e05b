#pragma once

#include <cstdint>

namespace tarn::group
{

/** Names one occupancy of one slot in one group and role. Any identity change
    of the slot (role, group, release) makes every Target taken before it stale. */
struct Target
{
    uint32_t slot = static_cast<uint32_t> (-1);
    uint32_t generation = 0;
    uint64_t epoch = 0;
    int32_t group = -1;
    int32_t role = 0;

    bool operator== (const Target& other) const noexcept
    {
        return slot == other.slot && generation == other.generation && epoch == other.epoch &&
               group == other.group && role == other.role;
    }

    bool operator!= (const Target& other) const noexcept { return !(*this == other); }

    /** True for the empty target, which names no slot. */
    bool isEmpty() const noexcept { return slot == static_cast<uint32_t> (-1); }
};

/** A remote trim gesture held by a Bus on one Channel. */
struct TrimHandle
{
    Target target;
    uint64_t token = 0;      ///< 0 when no gesture is held
    float startValue = 0.0f; ///< the Channel's trim in dB when the gesture began

    /** True when the handle holds a gesture. */
    bool isOpen() const noexcept { return token != 0; }
};

} // namespace tarn::group
