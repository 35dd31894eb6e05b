#pragma once

#include "dsp/Simd.h"

namespace tarn::dsp
{
/** A biquad in transposed direct form II, with the Audio EQ Cookbook designs the
    Bus uses. Coefficients are normalised (a0 = 1) and computed in single precision. */
struct Biquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    /** Filters one sample. */
    float processSample (float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    /** Clears the state. */
    void reset() noexcept { z1 = z2 = 0.0f; }

    /** Takes the coefficients of another biquad and keeps this one's state. */
    void copyCoefficientsFrom (const Biquad& other) noexcept
    {
        b0 = other.b0;
        b1 = other.b1;
        b2 = other.b2;
        a1 = other.a1;
        a2 = other.a2;
    }

    //==============================================================================
    /** Passes the input unchanged: b0 = 1, every other coefficient 0. */
    void setIdentity() noexcept;

    /** Low-pass at f with alpha = sin (w) / k, where k = 2Q. */
    void setLowPass (float frequency, float k, double sampleRate) noexcept;

    /** High-pass at f with alpha = sin (w) / k, where k = 2Q. */
    void setHighPass (float frequency, float k, double sampleRate) noexcept;

    /** Low shelf of gainDb at f, shelf slope 1. */
    void setLowShelf (float frequency, float gainDb, double sampleRate) noexcept;

    /** High shelf of gainDb at f, shelf slope 1. */
    void setHighShelf (float frequency, float gainDb, double sampleRate) noexcept;

    /** Peaking filter of gainDb at f with quality q. */
    void setPeak (float frequency, float q, float gainDb, double sampleRate) noexcept;

private:
    void setNormalised (float nb0, float nb1, float nb2, float na0, float na1, float na2) noexcept;
};

/** One biquad's coefficients in every lane, and its state per lane: up to four
    signals through the same filter, with the arithmetic of Biquad::processSample. */
struct BiquadLanes
{
    simd::Float4 b0, b1, b2, a1, a2;
    simd::Float4 z1 = simd::zero4(), z2 = simd::zero4();

    BiquadLanes() noexcept
        : BiquadLanes (Biquad{})
    {
    }

    /** The coefficients of a filter; the states start at 0. */
    explicit BiquadLanes (const Biquad& f) noexcept
        : b0 (simd::broadcast (f.b0))
        , b1 (simd::broadcast (f.b1))
        , b2 (simd::broadcast (f.b2))
        , a1 (simd::broadcast (f.a1))
        , a2 (simd::broadcast (f.a2))
    {
    }

    /** Two different filters side by side, a in lane 0 and b in lane 1, each
        with its own state (lanes 2 and 3 repeat the coefficients, state 0). */
    static BiquadLanes pair (const Biquad& a, const Biquad& b) noexcept
    {
        BiquadLanes f;
        f.b0 = simd::lanes (a.b0, b.b0, a.b0, b.b0);
        f.b1 = simd::lanes (a.b1, b.b1, a.b1, b.b1);
        f.b2 = simd::lanes (a.b2, b.b2, a.b2, b.b2);
        f.a1 = simd::lanes (a.a1, b.a1, a.a1, b.a1);
        f.a2 = simd::lanes (a.a2, b.a2, a.a2, b.a2);
        f.z1 = simd::lanes (a.z1, b.z1);
        f.z2 = simd::lanes (a.z2, b.z2);
        return f;
    }

    /** Keeps the states before a step in the lanes that are not on (lanes
        with no frame to take in a skewed run). */
    void keepStateWhereOff (simd::Float4 on, const BiquadLanes& before) noexcept
    {
        z1 = simd::select (on, z1, before.z1);
        z2 = simd::select (on, z2, before.z2);
    }

    /** Writes the states of lanes 0 and 1 back to the filters pair() read. */
    void storePair (Biquad& a, Biquad& b) const noexcept
    {
        a.z1 = simd::first (z1);
        a.z2 = simd::first (z2);
        b.z1 = simd::second (z1);
        b.z2 = simd::second (z2);
    }

    simd::Float4 processSample (simd::Float4 x) noexcept
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/** 2Q of the 130 Hz crossover filters and of the middle section of a sixth-order
    Butterworth: Q 0.7071. */
inline constexpr float kButterworthK = 1.4142f;
} // namespace tarn::dsp
