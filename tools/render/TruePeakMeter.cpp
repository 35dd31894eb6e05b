#include "TruePeakMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarn::render
{
namespace
{
    /** The interpolator's length at every factor, and the size below which a tap counts as none. */
    constexpr int kTaps = 49;
    constexpr double kAlmostZero = 1.0e-6;

    /** Four or eight floats as one: SSE2 (or the machine's own vectors) and AVX. */
    typedef float Float4 __attribute__ ((vector_size (16)));
    typedef float Float8 __attribute__ ((vector_size (32)));

    /** The largest magnitude of the interpolated phases over n inputs at x[0..n),
        reading x[-(Length-1)..-1] as history. Every output is a sum over the taps
        in the same order, lane by lane and in the scalar tail, so the vector
        width never changes a value. */
    template <int Phases, int Length, typename V>
    [[gnu::always_inline]] inline float phasePeak (const float* x, int n, const float* taps,
                                                   float peak) noexcept
    {
        constexpr int width = static_cast<int> (sizeof (V) / sizeof (float));
        V tapVectors[Phases * Length];
        for (int t = 0; t < Phases * Length; ++t)
            tapVectors[t] = V{} + taps[t];

        V best{};
        int i = 0;

        for (; i + width <= n; i += width)
        {
            V sums[Phases] = {};
            for (int k = 0; k < Length; ++k)
            {
                V s;
                std::memcpy (&s, x + i - k, sizeof (s));
                for (int p = 0; p < Phases; ++p)
                    sums[p] += tapVectors[p * Length + k] * s;
            }

            for (int p = 0; p < Phases; ++p)
            {
                const V negative = -sums[p];
                const V magnitude = sums[p] > negative ? sums[p] : negative;
                best = magnitude > best ? magnitude : best;
            }
        }

        for (int lane = 0; lane < width; ++lane)
            peak = std::max (peak, best[lane]);

        for (; i < n; ++i)
            for (int p = 0; p < Phases; ++p)
            {
                float sum = 0.0f;
                for (int k = 0; k < Length; ++k)
                    sum += taps[p * Length + k] * x[i - k];
                peak = std::max (peak, std::abs (sum));
            }

        return peak;
    }

    using PeakFunction = float (*) (const float*, int, const float*, float);

    template <int Phases, int Length>
    float phasePeakPortable (const float* x, int n, const float* taps, float peak) noexcept
    {
        return phasePeak<Phases, Length, Float4> (x, n, taps, peak);
    }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    template <int Phases, int Length>
    __attribute__ ((target ("avx"))) float phasePeakAvx (const float* x, int n, const float* taps,
                                                         float peak) noexcept
    {
        return phasePeak<Phases, Length, Float8> (x, n, taps, peak);
    }

    template <int Phases, int Length>
    PeakFunction choosePeakFunction() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx") ? phasePeakAvx<Phases, Length>
                                              : phasePeakPortable<Phases, Length>;
    }
#else
    template <int Phases, int Length>
    PeakFunction choosePeakFunction() noexcept
    {
        return phasePeakPortable<Phases, Length>;
    }
#endif

    /** The phases between inputs and their length at each factor: 3 of 12 taps at 4x, 1 of 24 at 2x. */
    constexpr int kPhases4x = 3, kLength4x = (kTaps - 1) / 4;
    constexpr int kPhases2x = 1, kLength2x = (kTaps - 1) / 2;
} // namespace

int TruePeakMeter::factorFor (int sampleRate) noexcept
{
    return sampleRate < 96000 ? 4 : (sampleRate < 192000 ? 2 : 1);
}

TruePeakMeter::TruePeakMeter (int channels, int sampleRate)
    : factor (factorFor (sampleRate))
    , channelCount (std::max (1, channels))
{
    if (factor == 1)
        return;

    // A Hann-windowed sinc, cut off at the input's Nyquist frequency. Tap j
    // belongs to phase j % factor and reads the input j / factor samples back;
    // phase 0 holds only the centre tap (1), so it is the input itself.
    phaseLength = (kTaps - 1) / factor;
    coefficients.assign (static_cast<size_t> ((factor - 1) * phaseLength), 0.0f);

    for (int j = 0; j < kTaps; ++j)
    {
        const auto phase = j % factor;
        if (phase == 0)
            continue;

        const auto m = static_cast<double> (j) - static_cast<double> (kTaps - 1) / 2.0;
        auto c = std::abs (m) > kAlmostZero ? std::sin (m * M_PI / factor) / (m * M_PI / factor) : 1.0;
        c *= 0.5 * (1.0 - std::cos (2.0 * M_PI * j / (kTaps - 1)));

        if (std::abs (c) > kAlmostZero)
            coefficients[static_cast<size_t> ((phase - 1) * phaseLength + j / factor)] =
                static_cast<float> (c);
    }

    lines.assign (static_cast<size_t> (channelCount * (phaseLength - 1 + kChunk)), 0.0f);
}

void TruePeakMeter::add (const float* const* channels, int n) noexcept
{
    for (int ch = 0; ch < channelCount; ++ch)
    {
        const auto* samples = channels[ch];
        for (int i = 0; i < n; ++i)
            samplePeak = std::max (samplePeak, std::abs (samples[i]));

        if (factor == 1)
            continue;

        for (int start = 0; start < n; start += kChunk)
            addChannel (ch, samples + start, std::min (kChunk, n - start));
    }
}

void TruePeakMeter::addChannel (int channel, const float* samples, int n) noexcept
{
    static const auto peak4x = choosePeakFunction<kPhases4x, kLength4x>();
    static const auto peak2x = choosePeakFunction<kPhases2x, kLength2x>();

    const auto history = phaseLength - 1;
    auto* line = lines.data() + static_cast<size_t> (channel * (history + kChunk));
    std::copy (samples, samples + n, line + history);

    interpolatedPeak =
        (factor == 4 ? peak4x : peak2x) (line + history, n, coefficients.data(), interpolatedPeak);

    // The last inputs become the next chunk's history.
    std::memmove (line, line + n, static_cast<size_t> (history) * sizeof (float));
}

double TruePeakMeter::peak() const noexcept
{
    return std::max (samplePeak, interpolatedPeak);
}

} // namespace tarn::render
