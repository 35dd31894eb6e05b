#pragma once

// The plain (non-SSE) forms of the four-lane operations, compiled in their own
// translation unit, so that a test can hold them against the SSE2 forms that
// the engines use on x86-64. Each function takes four floats and writes four.

namespace tarn::dsp::test::portable
{
/** simdArithmetic (SimdArithmetic.h) in the plain form. */
void arithmetic (const float* a, const float* b, float* out);

void expFast (const float* x, float* out);
void expNearZero (const float* x, float* out);
void log (const float* x, float* out);
void logFast (const float* x, float* out);
void rationalTanh (const float* x, float* out);
void fastTanh (const float* x, float* out);
} // namespace tarn::dsp::test::portable
