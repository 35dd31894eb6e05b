#pragma once

#include "group/Slot.h"
#include "group/Target.h"

#include <cstdint>

namespace tarn::group
{

/** Who a group member is, as a lane display snapshots it under the registry
    lock: its Target (which also names the slot), its lane order and its role.
    Everything else about a member (meters, name, colour) is read without the
    lock from its slot. */
struct MemberIdentity
{
    Target target;
    int64_t order = 0;
    Role role = Role::Channel;
};

} // namespace tarn::group
