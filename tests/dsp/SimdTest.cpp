// The four-lane operations under the engines: the plain form (for targets
// without SSE2) equals the SSE2 form bit for bit, and the exponentials and
// logarithms are as accurate as they promise.

#include "SimdArithmetic.h"
#include "SimdPortableForms.h"

#include "dsp/FastMath.h"
#include "dsp/RationalTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace tarn::dsp;

namespace
{
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** Floats of every kind: normal ones of any size and sign, zeros, subnormals,
    infinities and NaN. */
float anyFloat (std::mt19937& rng)
{
    const auto pick = rng() % 16;
    if (pick == 0)
    {
        constexpr float specials[] = {0.0f,
                                      -0.0f,
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::denorm_min(),
                                      -1.0e-39f,
                                      1.0f};
        return specials[rng() % std::size (specials)];
    }
    const float magnitude = std::exp2 (std::uniform_real_distribution<float> (-30.0f, 30.0f) (rng));
    return (rng() & 1) != 0 ? magnitude : -magnitude;
}

using Form = void (*) (const float*, float*);

/** The SSE2 (or native) form of a function of four lanes, as the engines see it. */
template <typename Function>
Form native (Function)
{
    return [] (const float* x, float* out) { simd::store (out, Function{}(simd::load (x))); };
}

/** Checks that two forms agree bit for bit on n vectors drawn from draw. */
void expectSameBits (Form a, Form b, const std::function<float (std::mt19937&)>& draw, const char* name)
{
    std::mt19937 rng (17);
    int differences = 0;
    for (int i = 0; i < 20000; ++i)
    {
        float x[4], ra[4], rb[4];
        for (auto& v : x)
            v = draw (rng);
        a (x, ra);
        b (x, rb);
        for (int k = 0; k < 4; ++k)
            differences += sameBits (ra[k], rb[k]) ? 0 : 1;
    }
    EXPECT_EQ (differences, 0) << name;
}

struct ExpFast
{
    simd::Float4 operator() (simd::Float4 x) const { return simd::expFast (x); }
};
struct ExpNearZero
{
    simd::Float4 operator() (simd::Float4 x) const { return simd::expNearZero (x); }
};
struct Log
{
    simd::Float4 operator() (simd::Float4 x) const { return simd::log (x); }
};
struct LogFast
{
    simd::Float4 operator() (simd::Float4 x) const { return simd::logFast (x); }
};
struct RationalTanh
{
    simd::Float4 operator() (simd::Float4 x) const { return rationalTanh (x); }
};
struct FastTanh
{
    simd::Float4 operator() (simd::Float4 x) const { return fastTanh (x); }
};

float uniform (std::mt19937& rng, float lo, float hi)
{
    return std::uniform_real_distribution<float> (lo, hi) (rng);
}

/** A positive normal float between 1e-20 and 1e12, spread over its exponents. */
float positive (std::mt19937& rng)
{
    return std::exp (uniform (rng, -46.0f, 27.6f));
}

/** Units in the last place between a float and the exact value. */
double ulps (float value, double exact)
{
    const float rounded = (float) exact;
    const double unit = (double) std::nextafter (std::abs (rounded), std::numeric_limits<float>::infinity()) -
                        (double) std::abs (rounded);
    return std::abs ((double) value - exact) / unit;
}

/** How a case measures its error: in units in the last place of the exact value,
    or as an absolute difference (for fastTanh, whose small results come from a
    difference of values near 1). */
enum class Measure
{
    ulps,
    absolute
};

/** One function over one range of arguments: drawn uniformly (or spread over the
    exponents, for `logSpread`) plus the edge values of the range, each held to
    the error bound the function promises. */
struct AccuracyCase
{
    const char* name;
    Form form;
    double (*exact) (double);
    float lo, hi;
    bool logSpread;
    std::vector<float> edges;
    Measure measure;
    double bound;
    /** Rounded forms: at most this share of results differ from the correctly rounded value. */
    double notCorrectlyRoundedShare = 1.0;
};

double exactExp (double x)
{
    return std::exp (x);
}
double exactLog (double x)
{
    return std::log (x);
}
double exactTanh (double x)
{
    return std::tanh (x);
}
} // namespace

//==============================================================================
TEST (Simd, PlainArithmeticEqualsTheSse2FormBitForBit)
{
    std::mt19937 rng (3);
    int differences = 0;
    for (int i = 0; i < 50000; ++i)
    {
        float a[4], b[4], native[tarn::dsp::test::kArithmeticResults],
            plain[tarn::dsp::test::kArithmeticResults];
        for (int k = 0; k < 4; ++k)
        {
            a[k] = anyFloat (rng);
            b[k] = anyFloat (rng);
        }
        tarn::dsp::test::simdArithmetic (a, b, native);
        tarn::dsp::test::portable::arithmetic (a, b, plain);
        for (int k = 0; k < tarn::dsp::test::kArithmeticResults; ++k)
            differences += sameBits (native[k], plain[k]) ? 0 : 1;
    }
    EXPECT_EQ (differences, 0);
}

// The exponentials, logarithms and soft caps run the same arithmetic in both
// forms, so a target without SSE2 hears exactly what x86-64 hears.
TEST (Simd, PlainExponentialsAndLogarithmsEqualTheSse2FormBitForBit)
{
    namespace plainForm = tarn::dsp::test::portable;
    const auto wide = [] (std::mt19937& r) { return uniform (r, -80.0f, 80.0f); };
    expectSameBits (native (ExpFast{}), plainForm::expFast, wide, "expFast");
    expectSameBits (
        native (ExpNearZero{}), plainForm::expNearZero,
        [] (std::mt19937& r) { return uniform (r, -0.25f, 0.25f); }, "expNearZero");
    expectSameBits (native (Log{}), plainForm::log, positive, "log");
    expectSameBits (native (LogFast{}), plainForm::logFast, positive, "logFast");
    expectSameBits (native (RationalTanh{}), plainForm::rationalTanh, wide, "rationalTanh");
    expectSameBits (native (FastTanh{}), plainForm::fastTanh, wide, "fastTanh");
}

// The single-precision forms stay within one unit in the last place over their
// whole range; the rounded forms are correctly rounded in all but the rarest
// cases (a few in 100 000) and never further off than half a unit and a hair.
TEST (Simd, ExponentialsAndLogarithmsKeepTheirAccuracyOverTheirRanges)
{
    constexpr float kMin = std::numeric_limits<float>::min();
    constexpr float kMax = std::numeric_limits<float>::max();
    const float justAboveOne = std::nextafter (1.0f, 2.0f), justBelowOne = std::nextafter (1.0f, 0.0f);
    const float rootHalf = 0.70710677f; // where the logarithms switch their exponent
    constexpr double kRounded = 0.5 + 1.0e-3;
    constexpr double kRareShare = 1.0 / 20000.0;

    const AccuracyCase cases[] = {
        {"expFast",
         native (ExpFast{}),
         exactExp,
         -87.0f,
         87.0f,
         false,
         {0.0f, -87.0f, 87.0f, 0.34657359f, -0.34657359f, 1.0e-30f, -1.0e-30f},
         Measure::ulps,
         1.0},
        {"expFast near 0", native (ExpFast{}), exactExp, -1.0e-3f, 1.0e-3f, false, {}, Measure::ulps, 1.0},
        {"logFast",
         native (LogFast{}),
         exactLog,
         kMin,
         kMax,
         true,
         {kMin, kMax, 0.5f, 2.0f, rootHalf, std::nextafter (rootHalf, 1.0f)},
         Measure::ulps,
         1.0},
        {"logFast near 1",
         native (LogFast{}),
         exactLog,
         0.99f,
         1.01f,
         false,
         {justAboveOne, justBelowOne},
         Measure::ulps,
         1.0},
        {"log",
         native (Log{}),
         exactLog,
         kMin,
         kMax,
         true,
         {kMin, kMax, 0.5f, 2.0f, rootHalf, std::nextafter (rootHalf, 1.0f)},
         Measure::ulps,
         kRounded,
         kRareShare},
        {"log near 1",
         native (Log{}),
         exactLog,
         0.99f,
         1.01f,
         false,
         {justAboveOne, justBelowOne},
         Measure::ulps,
         kRounded,
         kRareShare},
        {"expNearZero",
         native (ExpNearZero{}),
         exactExp,
         -0.25f,
         0.25f,
         false,
         {0.0f, -0.25f, 0.25f, 1.0e-30f, -1.0e-30f},
         Measure::ulps,
         kRounded,
         kRareShare},
        // tanh of 9 and beyond is 1 in single precision; the cap holds past it
        {"fastTanh",
         native (FastTanh{}),
         exactTanh,
         -12.0f,
         12.0f,
         false,
         {0.0f, 9.0f, -9.0f, 1.0e4f, -1.0e4f, std::numeric_limits<float>::infinity(), 1.0e-30f},
         Measure::absolute,
         2.0e-7},
    };

    for (const auto& c : cases)
    {
        std::vector<float> args (c.edges);
        std::mt19937 rng (5);
        for (int i = 0; i < 200000; ++i)
            args.push_back (c.logSpread ? std::exp (uniform (rng, std::log (c.lo), std::log (c.hi)))
                                        : uniform (rng, c.lo, c.hi));
        while (args.size() % 4 != 0)
            args.push_back (c.lo);

        double worst = 0.0;
        float worstAt = 0.0f;
        int notCorrectlyRounded = 0;
        for (size_t i = 0; i < args.size(); i += 4)
        {
            float r[4];
            c.form (args.data() + i, r);
            for (size_t k = 0; k < 4; ++k)
            {
                const double exact = c.exact ((double) args[i + k]);
                const double error =
                    c.measure == Measure::ulps ? ulps (r[k], exact) : std::abs (r[k] - exact);
                if (!(error <= worst)) // NaN counts as worst
                {
                    worst = error;
                    worstAt = args[i + k];
                }
                notCorrectlyRounded += r[k] == (float) exact ? 0 : 1;
            }
        }
        EXPECT_LE (worst, c.bound) << c.name << " at " << worstAt;
        EXPECT_LE (notCorrectlyRounded, c.notCorrectlyRoundedShare * (double) args.size()) << c.name;
    }
}

// The lane test behind the host-facing sanitising: exactly infinities and NaN
// fail it, whatever denormals-are-zero says about subnormals.
TEST (Simd, FiniteFailsOnlyInfinityAndNan)
{
    const float values[] = {0.0f,
                            -0.0f,
                            1.0e-45f,
                            -1.0e-39f,
                            3.0e38f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (const float v : values)
    {
        const auto mask = simd::finite (simd::broadcast (v));
        EXPECT_EQ (simd::first (simd::select (mask, simd::broadcast (1.0f), simd::zero4())) == 1.0f,
                   std::isfinite (v))
            << v;
    }
}
