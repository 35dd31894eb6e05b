#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Four floats processed as one: the two channels of a stereo pair (the other
// two lanes unused), or four successive samples of one signal, or the four
// side bands of the WIDTH stage. On x86-64 this is an SSE2 register (always
// present there); elsewhere four plain floats with the same semantics, lane
// for lane and bit for bit: every operation is a correctly rounded IEEE
// operation per lane, min and max follow the SSE rule (the second operand when
// either is NaN), and the exponential and logarithm below run the same
// arithmetic in both forms. TARN_SIMD_PORTABLE forces the plain form.

#if !defined(TARN_SIMD_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#define TARN_SIMD_SSE2 1
#include <emmintrin.h>
#else
#define TARN_SIMD_SSE2 0
#endif

namespace tarn::dsp::simd
{
#if TARN_SIMD_SSE2
inline namespace sse2
{
    /** Four single-precision lanes. */
    struct Float4
    {
        __m128 v;
    };

    /** Two double-precision lanes. */
    struct Double2
    {
        __m128d v;
    };

    //==============================================================================
    inline Float4 broadcast (float x) noexcept
    {
        return {_mm_set1_ps (x)};
    }
    inline Float4 zero4() noexcept
    {
        return {_mm_setzero_ps()};
    }
    /** Lanes a, b, c, d in order. */
    inline Float4 lanes (float a, float b, float c = 0.0f, float d = 0.0f) noexcept
    {
        return {_mm_setr_ps (a, b, c, d)};
    }
    inline Float4 load (const float* p) noexcept
    {
        return {_mm_loadu_ps (p)};
    }
    inline void store (float* p, Float4 a) noexcept
    {
        _mm_storeu_ps (p, a.v);
    }
    /** Lane 0. */
    inline float first (Float4 a) noexcept
    {
        return _mm_cvtss_f32 (a.v);
    }
    /** Lane 1. */
    inline float second (Float4 a) noexcept
    {
        return _mm_cvtss_f32 (_mm_shuffle_ps (a.v, a.v, 1));
    }
    /** Lane k (0..3), for values that leave the vector rarely. */
    inline float lane (Float4 a, int k) noexcept
    {
        alignas (16) float f[4];
        _mm_store_ps (f, a.v);
        return f[k & 3];
    }

    inline Float4 operator+ (Float4 a, Float4 b) noexcept
    {
        return {_mm_add_ps (a.v, b.v)};
    }
    inline Float4 operator- (Float4 a, Float4 b) noexcept
    {
        return {_mm_sub_ps (a.v, b.v)};
    }
    inline Float4 operator* (Float4 a, Float4 b) noexcept
    {
        return {_mm_mul_ps (a.v, b.v)};
    }
    inline Float4 operator/ (Float4 a, Float4 b) noexcept
    {
        return {_mm_div_ps (a.v, b.v)};
    }
    /** a < b ? a : b per lane. */
    inline Float4 min (Float4 a, Float4 b) noexcept
    {
        return {_mm_min_ps (a.v, b.v)};
    }
    /** a > b ? a : b per lane. */
    inline Float4 max (Float4 a, Float4 b) noexcept
    {
        return {_mm_max_ps (a.v, b.v)};
    }

    /** Lane masks: all bits set where the comparison holds. */
    inline Float4 lessThan (Float4 a, Float4 b) noexcept
    {
        return {_mm_cmplt_ps (a.v, b.v)};
    }
    inline Float4 greaterThan (Float4 a, Float4 b) noexcept
    {
        return {_mm_cmpgt_ps (a.v, b.v)};
    }
    /** mask ? a : b per lane, for masks made by the comparisons. */
    inline Float4 select (Float4 mask, Float4 a, Float4 b) noexcept
    {
        return {_mm_or_ps (_mm_and_ps (mask.v, a.v), _mm_andnot_ps (mask.v, b.v))};
    }
    /** The magnitude: the sign bit cleared. */
    inline Float4 abs (Float4 a) noexcept
    {
        return {_mm_andnot_ps (_mm_set1_ps (-0.0f), a.v)};
    }

    /** Lanes that are neither infinite nor NaN, read from the exponent bits (so
        denormals-are-zero does not matter). */
    inline Float4 finite (Float4 a) noexcept
    {
        const __m128i exponentMask = _mm_set1_epi32 (0x7f800000);
        const __m128i special =
            _mm_cmpeq_epi32 (_mm_and_si128 (_mm_castps_si128 (a.v), exponentMask), exponentMask);
        return {_mm_castsi128_ps (_mm_xor_si128 (special, _mm_set1_epi32 (-1)))};
    }

    /** (a0, b0, a1, b1) and (a2, b2, a3, b3): two samples of two channels as
        stereo frames. */
    inline Float4 interleaveLow (Float4 a, Float4 b) noexcept
    {
        return {_mm_unpacklo_ps (a.v, b.v)};
    }
    inline Float4 interleaveHigh (Float4 a, Float4 b) noexcept
    {
        return {_mm_unpackhi_ps (a.v, b.v)};
    }
    /** (a2, a3, a2, a3): the second frame of an interleaved pair in lanes 0 and 1. */
    inline Float4 upperHalf (Float4 a) noexcept
    {
        return {_mm_movehl_ps (a.v, a.v)};
    }
    /** (a0, a1, b0, b1): two frames side by side. */
    inline Float4 joinLowHalves (Float4 a, Float4 b) noexcept
    {
        return {_mm_movelh_ps (a.v, b.v)};
    }
    /** (a2, a3, b0, b1): the upper pair of a beside the lower pair of b. */
    inline Float4 upperThenLower (Float4 a, Float4 b) noexcept
    {
        return {_mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (1, 0, 3, 2))};
    }
    /** (a0, a2, b0, b2) and (a1, a3, b1, b3): frames split back into channels. */
    inline Float4 evenLanes (Float4 a, Float4 b) noexcept
    {
        return {_mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (2, 0, 2, 0))};
    }
    inline Float4 oddLanes (Float4 a, Float4 b) noexcept
    {
        return {_mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 1, 3, 1))};
    }
    /** (a3, b0, b1, b2): b moved up one lane, the last lane of a entering at
        lane 0 (a chain of filters, each lane one frame behind the lane before). */
    inline Float4 shiftInLast (Float4 a, Float4 b) noexcept
    {
        const __m128 t = _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (0, 0, 3, 3));
        return {_mm_shuffle_ps (t, b.v, _MM_SHUFFLE (2, 1, 2, 0))};
    }
    /** (a3, a2, a1, a0). */
    inline Float4 reverseLanes (Float4 a) noexcept
    {
        return {_mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (0, 1, 2, 3))};
    }
    /** The four lanes added one by one to 0, as a loop over them would. */
    inline float sumLanes (Float4 a) noexcept
    {
        alignas (16) float f[4];
        _mm_store_ps (f, a.v);
        return (((0.0f + f[0]) + f[1]) + f[2]) + f[3];
    }

    //==============================================================================
    /** Widens lanes 0 and 1, or 2 and 3, to double. */
    inline Double2 lowToDouble (Float4 a) noexcept
    {
        return {_mm_cvtps_pd (a.v)};
    }
    inline Double2 highToDouble (Float4 a) noexcept
    {
        return {_mm_cvtps_pd (_mm_movehl_ps (a.v, a.v))};
    }
    /** Rounds two pairs of doubles to four floats. */
    inline Float4 toFloat (Double2 low, Double2 high) noexcept
    {
        return {_mm_movelh_ps (_mm_cvtpd_ps (low.v), _mm_cvtpd_ps (high.v))};
    }

    inline Double2 broadcast2 (double x) noexcept
    {
        return {_mm_set1_pd (x)};
    }
    inline Double2 operator+ (Double2 a, Double2 b) noexcept
    {
        return {_mm_add_pd (a.v, b.v)};
    }
    inline Double2 operator- (Double2 a, Double2 b) noexcept
    {
        return {_mm_sub_pd (a.v, b.v)};
    }
    inline Double2 operator* (Double2 a, Double2 b) noexcept
    {
        return {_mm_mul_pd (a.v, b.v)};
    }
    inline Double2 operator/ (Double2 a, Double2 b) noexcept
    {
        return {_mm_div_pd (a.v, b.v)};
    }

    /** Adds k to the binary exponent of each lane, where k sits in the low bits
        of each lane of `integers` (two's complement, |k| < 128): multiplies by
        2^k exactly while the result stays normal. */
    inline Float4 scaleByPowerOfTwo (Float4 a, Float4 integers) noexcept
    {
        return {_mm_castsi128_ps (
            _mm_add_epi32 (_mm_castps_si128 (a.v), _mm_slli_epi32 (_mm_castps_si128 (integers.v), 23)))};
    }

    /** Splits positive normal floats into m in [sqrt(1/2), sqrt(2)) and the
        integer k with x = m 2^k; k is returned as floats (exact). */
    inline void splitMantissa (Float4 x, Float4& m, Float4& k) noexcept
    {
        const __m128i bits = _mm_castps_si128 (x.v);
        const __m128i offset = _mm_sub_epi32 (bits, _mm_set1_epi32 (0x3f3504f3));
        const __m128i exponent = _mm_srai_epi32 (offset, 23);
        m.v = _mm_castsi128_ps (_mm_sub_epi32 (bits, _mm_slli_epi32 (exponent, 23)));
        k.v = _mm_cvtepi32_ps (exponent);
    }
} // namespace sse2
#else
inline namespace portable
{
    struct Float4
    {
        float v[4];
    };

    struct Double2
    {
        double v[2];
    };

    namespace detail
    {
        template <typename Op>
        inline Float4 map (Float4 a, Float4 b, Op op) noexcept
        {
            return {{op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3])}};
        }

        template <typename Op>
        inline Double2 map (Double2 a, Double2 b, Op op) noexcept
        {
            return {{op (a.v[0], b.v[0]), op (a.v[1], b.v[1])}};
        }

        inline uint32_t bitsOf (float x) noexcept
        {
            uint32_t u;
            std::memcpy (&u, &x, sizeof (u));
            return u;
        }

        inline float fromBits (uint32_t u) noexcept
        {
            float x;
            std::memcpy (&x, &u, sizeof (x));
            return x;
        }

        inline float maskOf (bool b) noexcept
        {
            return fromBits (b ? 0xffffffffu : 0u);
        }
    } // namespace detail

    inline Float4 broadcast (float x) noexcept
    {
        return {{x, x, x, x}};
    }
    inline Float4 zero4() noexcept
    {
        return broadcast (0.0f);
    }
    inline Float4 lanes (float a, float b, float c = 0.0f, float d = 0.0f) noexcept
    {
        return {{a, b, c, d}};
    }
    inline Float4 load (const float* p) noexcept
    {
        return {{p[0], p[1], p[2], p[3]}};
    }
    inline void store (float* p, Float4 a) noexcept
    {
        for (int i = 0; i < 4; ++i)
            p[i] = a.v[i];
    }
    inline float first (Float4 a) noexcept
    {
        return a.v[0];
    }
    inline float second (Float4 a) noexcept
    {
        return a.v[1];
    }
    inline float lane (Float4 a, int k) noexcept
    {
        return a.v[k & 3];
    }

    inline Float4 operator+ (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return x + y; });
    }
    inline Float4 operator- (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return x - y; });
    }
    inline Float4 operator* (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return x * y; });
    }
    inline Float4 operator/ (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return x / y; });
    }
    inline Float4 min (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return x < y ? x : y; });
    }
    inline Float4 max (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return x > y ? x : y; });
    }
    inline Float4 lessThan (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return detail::maskOf (x < y); });
    }
    inline Float4 greaterThan (Float4 a, Float4 b) noexcept
    {
        return detail::map (a, b, [] (float x, float y) { return detail::maskOf (x > y); });
    }
    inline Float4 select (Float4 mask, Float4 a, Float4 b) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = detail::bitsOf (mask.v[i]) != 0 ? a.v[i] : b.v[i];
        return r;
    }
    inline Float4 abs (Float4 a) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = detail::fromBits (detail::bitsOf (a.v[i]) & 0x7fffffffu);
        return r;
    }
    inline Float4 finite (Float4 a) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = detail::maskOf ((detail::bitsOf (a.v[i]) & 0x7f800000u) != 0x7f800000u);
        return r;
    }

    inline Float4 interleaveLow (Float4 a, Float4 b) noexcept
    {
        return {{a.v[0], b.v[0], a.v[1], b.v[1]}};
    }
    inline Float4 interleaveHigh (Float4 a, Float4 b) noexcept
    {
        return {{a.v[2], b.v[2], a.v[3], b.v[3]}};
    }
    inline Float4 upperHalf (Float4 a) noexcept
    {
        return {{a.v[2], a.v[3], a.v[2], a.v[3]}};
    }
    inline Float4 joinLowHalves (Float4 a, Float4 b) noexcept
    {
        return {{a.v[0], a.v[1], b.v[0], b.v[1]}};
    }
    inline Float4 upperThenLower (Float4 a, Float4 b) noexcept
    {
        return {{a.v[2], a.v[3], b.v[0], b.v[1]}};
    }
    inline Float4 evenLanes (Float4 a, Float4 b) noexcept
    {
        return {{a.v[0], a.v[2], b.v[0], b.v[2]}};
    }
    inline Float4 oddLanes (Float4 a, Float4 b) noexcept
    {
        return {{a.v[1], a.v[3], b.v[1], b.v[3]}};
    }
    inline Float4 shiftInLast (Float4 a, Float4 b) noexcept
    {
        return {{a.v[3], b.v[0], b.v[1], b.v[2]}};
    }
    inline Float4 reverseLanes (Float4 a) noexcept
    {
        return {{a.v[3], a.v[2], a.v[1], a.v[0]}};
    }
    inline float sumLanes (Float4 a) noexcept
    {
        return (((0.0f + a.v[0]) + a.v[1]) + a.v[2]) + a.v[3];
    }

    inline Double2 lowToDouble (Float4 a) noexcept
    {
        return {{(double) a.v[0], (double) a.v[1]}};
    }
    inline Double2 highToDouble (Float4 a) noexcept
    {
        return {{(double) a.v[2], (double) a.v[3]}};
    }
    inline Float4 toFloat (Double2 low, Double2 high) noexcept
    {
        return {{(float) low.v[0], (float) low.v[1], (float) high.v[0], (float) high.v[1]}};
    }

    inline Double2 broadcast2 (double x) noexcept
    {
        return {{x, x}};
    }
    inline Double2 operator+ (Double2 a, Double2 b) noexcept
    {
        return detail::map (a, b, [] (double x, double y) { return x + y; });
    }
    inline Double2 operator- (Double2 a, Double2 b) noexcept
    {
        return detail::map (a, b, [] (double x, double y) { return x - y; });
    }
    inline Double2 operator* (Double2 a, Double2 b) noexcept
    {
        return detail::map (a, b, [] (double x, double y) { return x * y; });
    }
    inline Double2 operator/ (Double2 a, Double2 b) noexcept
    {
        return detail::map (a, b, [] (double x, double y) { return x / y; });
    }

    inline Float4 scaleByPowerOfTwo (Float4 a, Float4 integers) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = detail::fromBits (detail::bitsOf (a.v[i]) + (detail::bitsOf (integers.v[i]) << 23));
        return r;
    }

    inline void splitMantissa (Float4 x, Float4& m, Float4& k) noexcept
    {
        for (int i = 0; i < 4; ++i)
        {
            const auto bits = detail::bitsOf (x.v[i]);
            const auto exponent = (int32_t) (bits - 0x3f3504f3u) >> 23;
            m.v[i] = detail::fromBits (bits - ((uint32_t) exponent << 23));
            k.v[i] = (float) exponent;
        }
    }
} // namespace portable
#endif

//==============================================================================
inline Float4 operator+ (Float4 a, float b) noexcept
{
    return a + broadcast (b);
}
inline Float4 operator- (Float4 a, float b) noexcept
{
    return a - broadcast (b);
}
inline Float4 operator* (Float4 a, float b) noexcept
{
    return a * broadcast (b);
}
inline Float4 operator/ (Float4 a, float b) noexcept
{
    return a / broadcast (b);
}
inline Float4 operator+ (float a, Float4 b) noexcept
{
    return broadcast (a) + b;
}
inline Float4 operator- (float a, Float4 b) noexcept
{
    return broadcast (a) - b;
}
inline Float4 operator* (float a, Float4 b) noexcept
{
    return broadcast (a) * b;
}
inline Float4 operator/ (float a, Float4 b) noexcept
{
    return broadcast (a) / b;
}
inline Float4& operator+= (Float4& a, Float4 b) noexcept
{
    return a = a + b;
}
inline Float4& operator-= (Float4& a, Float4 b) noexcept
{
    return a = a - b;
}
inline Float4& operator*= (Float4& a, Float4 b) noexcept
{
    return a = a * b;
}

/** Loads the first k (1..4) floats, the other lanes 0. */
inline Float4 loadPartial (const float* p, int k) noexcept
{
    if (k >= 4)
        return load (p);
    float f[4] = {};
    for (int i = 0; i < k; ++i)
        f[i] = p[i];
    return load (f);
}

/** Stores the first k (1..4) lanes. */
inline void storePartial (float* p, Float4 a, int k) noexcept
{
    if (k >= 4)
    {
        store (p, a);
        return;
    }
    float f[4];
    store (f, a);
    for (int i = 0; i < k; ++i)
        p[i] = f[i];
}

/** Loads two floats into lanes 0 and 1, the other lanes 0. */
inline Float4 loadPair (const float* p) noexcept
{
#if TARN_SIMD_SSE2
    double d;
    std::memcpy (&d, p, sizeof (d));
    return {_mm_castpd_ps (_mm_set_sd (d))};
#else
    return lanes (p[0], p[1]);
#endif
}

/** Stores lanes 0 and 1. */
inline void storePair (float* p, Float4 a) noexcept
{
#if TARN_SIMD_SSE2
    const double d = _mm_cvtsd_f64 (_mm_castps_pd (a.v));
    std::memcpy (p, &d, sizeof (d));
#else
    p[0] = a.v[0];
    p[1] = a.v[1];
#endif
}

/** lo <= x <= hi as std::clamp has it for ordered lanes: min (max (x, lo), hi). */
inline Float4 clamp (Float4 x, float lo, float hi) noexcept
{
    return min (max (x, broadcast (lo)), broadcast (hi));
}

/** For a chain of filters skewed over a run of n frames, in which at step t the
    lane k takes frame t - lag[k]: all bits set in the lanes whose frame lies in
    0..n-1 (the other lanes have no frame to take and keep their state). */
inline Float4 framesInRun (int t, Float4 lag, int n) noexcept
{
    const Float4 frame = broadcast ((float) t) - lag;
    return select (greaterThan (frame, broadcast (-0.5f)), lessThan (frame, broadcast ((float) n - 0.5f)),
                   zero4());
}

/** Drives such a chain over a run of n frames whose last lane trails the first
    by lag steps: step (t, std::true_type) where every lane has its frame (the
    middle of the run, compiled without the tests the ends need), step (t,
    std::false_type) for the first and last lag steps. */
template <typename Step>
inline void forSkewedSteps (int n, int lag, Step&& step)
{
    int t = 0;
    for (; t < std::min (lag, n); ++t)
        step (t, std::false_type{});
    for (; t < n; ++t)
        step (t, std::true_type{});
    for (; t < n + lag; ++t)
        step (t, std::false_type{});
}

//==============================================================================
/** e^x for |x| <= 0.25, rounded once from a double-precision result accurate to
    about 1e-11 (its series to x^8), so each lane is the correctly rounded value
    except in cases too rare to matter (1 unit in the last place at most). This
    form takes N vectors at once, x[0..N-1] to out[0..N-1]: their halves step
    together, so that their chains of arithmetic overlap. */
template <int N>
inline void expNearZero (const Float4* x, Float4* out) noexcept
{
    constexpr auto kHalves = (std::size_t) (2 * N);
    Double2 xs[kHalves], p[kHalves];
    for (int k = 0; k < N; ++k)
    {
        xs[2 * k] = lowToDouble (x[k]);
        xs[2 * k + 1] = highToDouble (x[k]);
    }
    for (auto& q : p)
        q = broadcast2 (1.0 / 40320.0);
    const auto horner = [&] (double c)
    {
        for (int h = 0; h < 2 * N; ++h)
            p[h] = p[h] * xs[h] + broadcast2 (c);
    };
    horner (1.0 / 5040.0);
    horner (1.0 / 720.0);
    horner (1.0 / 120.0);
    horner (1.0 / 24.0);
    horner (1.0 / 6.0);
    horner (0.5);
    horner (1.0);
    horner (1.0);
    for (int k = 0; k < N; ++k)
        out[k] = toFloat (p[2 * k], p[2 * k + 1]);
}

/** e^x of one vector (see above). */
inline Float4 expNearZero (Float4 x) noexcept
{
    Float4 r;
    expNearZero<1> (&x, &r);
    return r;
}

/** The natural logarithm of four positive normal floats, rounded once from a
    double-precision result accurate to about 1e-13, so each lane is the
    correctly rounded value except in cases too rare to matter (1 unit in the
    last place at most). This form takes N vectors at once, x[0..N-1] to
    out[0..N-1]: their halves step together, so that their chains of arithmetic
    overlap. */
template <int N>
inline void log (const Float4* x, Float4* out) noexcept
{
    // x = m 2^k, m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh (s), s = (m - 1) / (m + 1),
    // |s| < 0.172, by its series to s^15
    constexpr double kLn2 = 0.6931471805599453;

    const Double2 one = broadcast2 (1.0);
    constexpr auto kHalves = (std::size_t) (2 * N);
    Double2 ks[kHalves], s[kHalves], z[kHalves], p[kHalves];
    for (int j = 0; j < N; ++j)
    {
        Float4 m, k;
        splitMantissa (x[j], m, k);
        ks[2 * j] = lowToDouble (k);
        ks[2 * j + 1] = highToDouble (k);
        const Double2 ml = lowToDouble (m), mh = highToDouble (m);
        s[2 * j] = (ml - one) / (ml + one);
        s[2 * j + 1] = (mh - one) / (mh + one);
    }
    for (int h = 0; h < 2 * N; ++h)
    {
        z[h] = s[h] * s[h];
        p[h] = broadcast2 (1.0 / 15.0);
    }
    const auto horner = [&] (Double2 c)
    {
        for (int h = 0; h < 2 * N; ++h)
            p[h] = p[h] * z[h] + c;
    };
    horner (broadcast2 (1.0 / 13.0));
    horner (broadcast2 (1.0 / 11.0));
    horner (broadcast2 (1.0 / 9.0));
    horner (broadcast2 (1.0 / 7.0));
    horner (broadcast2 (1.0 / 5.0));
    horner (broadcast2 (1.0 / 3.0));
    horner (one);
    for (int j = 0; j < N; ++j)
        out[j] = toFloat (ks[2 * j] * broadcast2 (kLn2) + (s[2 * j] + s[2 * j]) * p[2 * j],
                          ks[2 * j + 1] * broadcast2 (kLn2) + (s[2 * j + 1] + s[2 * j + 1]) * p[2 * j + 1]);
}

/** The natural logarithm of one vector (see above). */
inline Float4 log (Float4 x) noexcept
{
    Float4 r;
    log<1> (&x, &r);
    return r;
}

/** e^x in single precision, within one unit in the last place (not correctly
    rounded in about one case in ten): for values whose errors average out or
    hardly matter. Valid for |x| < 87. */
inline Float4 expFast (Float4 x) noexcept
{
    constexpr float kLog2e = 1.44269504f;
    constexpr float kLn2Hi = 0.693359375f; // 10 bits: k ln2Hi is exact
    constexpr float kLn2Lo = -2.12194440e-4f;
    constexpr float kRoundingShift = 12582912.0f; // 1.5 x 2^23

    const Float4 shifted = x * kLog2e + kRoundingShift;
    const Float4 k = shifted - kRoundingShift;
    const Float4 r = (x - k * kLn2Hi) - k * kLn2Lo;

    Float4 p = broadcast (1.9875691500e-4f);
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    p = p * (r * r) + r + 1.0f;
    return scaleByPowerOfTwo (p, shifted);
}

/** The natural logarithm of positive normal floats in single precision,
    within one unit in the last place (see expFast). */
inline Float4 logFast (Float4 x) noexcept
{
    Float4 m, k;
    splitMantissa (x, m, k);
    const Float4 f = m - 1.0f;
    const Float4 z = f * f;

    Float4 p = broadcast (7.0376836292e-2f);
    p = p * f - 1.1514610310e-1f;
    p = p * f + 1.1676998740e-1f;
    p = p * f - 1.2420140846e-1f;
    p = p * f + 1.4249322787e-1f;
    p = p * f - 1.6668057665e-1f;
    p = p * f + 2.0000714765e-1f;
    p = p * f - 2.4999993993e-1f;
    p = p * f + 3.3333331174e-1f;
    const Float4 y = p * f * z + k * -2.12194440e-4f - z * 0.5f;
    return f + y + k * 0.693359375f;
}
} // namespace tarn::dsp::simd
