#pragma once

#include <cstdint>

namespace tarn::dsp
{
/** What the Channel strip reads once per block: its own parameters, its group's
    ALL SATURATION and solo count, and its slot's solo flag and variance slot. */
struct ChannelBlockParams
{
    float tone = 0.25f;         ///< "tone" / 100
    float comp = 0.0f;          ///< "comp" / 100
    float trimDb = 0.0f;        ///< "trim" in dB
    bool mute = false;          ///< "mute" On
    float saturation = 1.0f;    ///< the group's ALL SATURATION as a factor, 0..2
    std::int32_t soloCount = 0; ///< members of the group with SOLO engaged
    bool solo = false;          ///< this Channel's own SOLO
    std::int32_t varSlot = 0;   ///< the slot's analog variance slot
};
} // namespace tarn::dsp
