#pragma once

// One sequence of every four-lane operation the engines use, written once and
// compiled both in the SSE2 form and in the plain form (see SimdPortableForms).

#include "dsp/Simd.h"

namespace tarn::dsp::test
{
namespace // each of the two files gets its own copy, of its own form
{
    /** Results simdArithmetic writes. */
    constexpr int kArithmeticResults = 68;

    /** Applies each lane operation to a and b on its own; writes kArithmeticResults
        results to out. */
    inline void simdArithmetic (const float* a, const float* b, float* out)
    {
        using namespace simd;
        const Float4 x = load (a), y = load (b);
        const Float4 results[] = {x + y,
                                  x - y,
                                  x * y,
                                  x / y,
                                  min (x, y),
                                  max (x, y),
                                  select (lessThan (x, y), x, y),
                                  select (greaterThan (x, y), x, y),
                                  abs (x),
                                  clamp (x, -1.5f, 1.5f),
                                  select (finite (x), x, y),
                                  evenLanes (interleaveLow (x, y), interleaveHigh (x, y)),
                                  oddLanes (joinLowHalves (x, y), upperHalf (y)),
                                  upperThenLower (x, y),
                                  shiftInLast (x, y),
                                  reverseLanes (x)};
        for (const auto& r : results)
        {
            store (out, r);
            out += 4;
        }
        out[0] = sumLanes (x);
        out[1] = lane (y, 3);
        out[2] = first (loadPartial (a + 1, 3));
        out[3] = second (loadPair (b + 2));
    }
} // namespace
} // namespace tarn::dsp::test
