#pragma once

#include "group/Slot.h"

#include <cstdint>

namespace tarn::group
{

/** One member's published values as a display reads them once per frame:
    plain loads from its slot, no lock. Two fields may come from different
    audio blocks; each is whole. */
struct MemberReading
{
    float peakLeft = 0.0f;
    float peakRight = 0.0f;
    float reduction = 0.0f;
    float trimDb = 0.0f;
    float tone = 0.0f;
    bool muted = false;
    bool soloed = false;
    bool bypassed = false;
    bool prepared = false;
    uint32_t colour = 0;
    int group = 0;
    Role role = Role::Channel;
    char name[AtomicName::kCapacity] = {};

    /** Reads every field of a slot. */
    static MemberReading of (const Slot& slot) noexcept
    {
        MemberReading r;
        r.peakLeft = slot.peakLeft.load();
        r.peakRight = slot.peakRight.load();
        r.reduction = slot.reduction.load();
        r.trimDb = slot.trimDb.load();
        r.tone = slot.tone.load();
        r.muted = slot.muted.load() != 0;
        r.soloed = slot.solo.load() != 0;
        r.bypassed = slot.bypassed.load() != 0;
        r.prepared = slot.prepared.load() != 0;
        r.colour = slot.colour.load();
        r.group = slot.clampedGroup();
        r.role = slot.getRole();
        slot.name.load (r.name);
        return r;
    }
};

} // namespace tarn::group
