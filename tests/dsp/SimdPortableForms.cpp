// The plain forms of the four-lane operations: this file alone is compiled
// with TARN_SIMD_PORTABLE, and includes nothing that declares a class holding
// four-lane values, so the two forms never meet in one definition.

#define TARN_SIMD_PORTABLE 1

#include "SimdPortableForms.h"

#include "SimdArithmetic.h"
#include "dsp/FastMath.h"
#include "dsp/RationalTanh.h"

static_assert (TARN_SIMD_SSE2 == 0, "this file must see the plain forms");

namespace tarn::dsp::test::portable
{
namespace
{
    template <typename Function>
    void apply (const float* x, float* out, Function f)
    {
        simd::store (out, f (simd::load (x)));
    }
} // namespace

void arithmetic (const float* a, const float* b, float* out)
{
    simdArithmetic (a, b, out);
}

void expFast (const float* x, float* out)
{
    apply (x, out, [] (simd::Float4 v) { return simd::expFast (v); });
}

void expNearZero (const float* x, float* out)
{
    apply (x, out, [] (simd::Float4 v) { return simd::expNearZero (v); });
}

void log (const float* x, float* out)
{
    apply (x, out, [] (simd::Float4 v) { return simd::log (v); });
}

void logFast (const float* x, float* out)
{
    apply (x, out, [] (simd::Float4 v) { return simd::logFast (v); });
}

void rationalTanh (const float* x, float* out)
{
    apply (x, out, [] (simd::Float4 v) { return dsp::rationalTanh (v); });
}

void fastTanh (const float* x, float* out)
{
    apply (x, out, [] (simd::Float4 v) { return dsp::fastTanh (v); });
}
} // namespace tarn::dsp::test::portable
