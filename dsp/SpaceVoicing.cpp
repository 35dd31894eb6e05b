/*
 * Maps an instance's seed to its SPACE voicing by drawing four numbers in turn from one
 * xorshift64* stream and scaling each one into the range of one field.
 */
#include "dsp/SpaceVoicing.h"

namespace tarn::dsp
{
namespace
{
    /** One step of xorshift64*, returning a double in [0, 1). */
    double nextUniform (std::uint64_t& x) noexcept
    {
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        const std::uint64_t scrambled = x * 0x2545F4914F6CDD1DULL;
        // The top 53 bits of the scrambled state fit a double's mantissa exactly, so multiplying
        // them by 2^-53 gives a value in [0, 1) that never reaches 1.
        return (double) (scrambled >> 11) * 0x1.0p-53;
    }
} // namespace

SpaceVoicing SpaceVoicing::fromSeed (std::uint64_t seed) noexcept
{
    if (seed == 0)
        return {};

    std::uint64_t x = seed;
    const double u1 = nextUniform (x);
    const double u2 = nextUniform (x);
    const double u3 = nextUniform (x);
    const double u4 = nextUniform (x);

    SpaceVoicing v;
    // Levels map [0, 1) onto [0.75, 1.25); for example, u1 = 0.5 gives 1.0, the neutral level.
    v.evenLevel = (float) (0.75 + 0.5 * u1);
    v.oddLevel = (float) (0.75 + 0.5 * u2);
    v.evenShape = (float) u3;
    v.oddShape = (float) u4;
    return v;
}
} // namespace tarn::dsp
