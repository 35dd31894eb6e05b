#pragma once

#include <cstdint>

namespace tarn::dsp
{
/** The per-instance character of SPACE: the level and shape of its even and odd
    generators, derived from the instance's saved seed. */
struct SpaceVoicing
{
    float evenLevel = 1.0f; ///< 0.75..1.25, level of the low-band even harmonics
    float oddLevel = 1.0f;  ///< 0.75..1.25, level of the presence-band odd harmonics
    float evenShape = 0.5f; ///< 0..1, quadratic (0) to partly quartic (1)
    float oddShape = 0.5f;  ///< 0..1, soft (0) to partly harder (1) saturation residual

    /** The voicing of a seed: xorshift64* run four times from the seed; a seed of 0
        gives the neutral voicing. */
    static SpaceVoicing fromSeed (std::uint64_t seed) noexcept;
};
} // namespace tarn::dsp
