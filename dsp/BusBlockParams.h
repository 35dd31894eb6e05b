#pragma once

#include <array>

namespace tarn::dsp
{
/** Number of Bus EQ bands: 45 Hz shelf, 550 Hz and 3 kHz bells, air shelf. */
inline constexpr int kNumEqBands = 4;

/** The Bus parameters, filled by the processor once per block. */
struct BusBlockParams
{
    float allSaturation = 1.0f;            ///< "allsat" / 100, 0..2
    std::array<float, kNumEqBands> eqDb{}; ///< "eq_low", "eq_lowmid", "eq_highmid", "eq_air" in dB
    float push = 0.0f;                     ///< "push" / 100
    bool flood = false;                    ///< "flood" On
    float width = 0.0f;                    ///< "width" / 100
    float space = 0.0f;                    ///< "space" / 100
    float mix = 1.0f;                      ///< "mix" / 100
    float outputDb = 0.0f;                 ///< "busout" in dB
    bool eqOn = true;                      ///< "eq_on"
    bool pushOn = true;                    ///< "push_on"
    bool spaceOn = true;                   ///< "space_on"
    bool widthOn = true;                   ///< "width_on"
};
} // namespace tarn::dsp
