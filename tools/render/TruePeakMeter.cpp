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

    /** Four or eight floats as one: SSE2 (or the machine's own vectors), and AVX2. */
    typedef float Float4 __attribute__ ((vector_size (16)));
    typedef float Float8 __attribute__ ((vector_size (32)));

    /** Floats past a chunk that the widest vector may read; their results are masked off. */
    constexpr int kPadding = 8;

    /** The largest sample magnitude and the largest interpolated magnitude. */
    struct Peaks
    {
        float samples = 0.0f;
        float interpolated = 0.0f;
    };

    /** Keeps the larger of best and the magnitudes of v, lanes where keep is false aside. */
    template <typename V, typename Mask>
    [[gnu::always_inline]] inline void keepLarger (V& best, const V& v, const Mask& keep) noexcept
    {
        const V negative = -v;
        const V magnitude = v > negative ? v : negative;
        best = (keep && magnitude > best) ? magnitude : best;
    }

    /** The largest magnitudes of n inputs at x[0..n) and of the interpolated
        phases between them, reading x[-(Length-1)..-1] as history and up to a
        vector past the end. Every output, wherever it falls in a vector, is
        the same sum over the taps in the same order, so neither the block
        sizes nor the vector width change a value. */
    template <int Phases, int Length, typename V>
    [[gnu::always_inline]] inline void phasePeaks (const float* x, int n, const float* taps,
                                                   Peaks& peaks) noexcept
    {
        constexpr int width = static_cast<int> (sizeof (V) / sizeof (float));
        V tapVectors[Phases * Length + 1];
        for (int t = 0; t < Phases * Length; ++t)
            tapVectors[t] = V{} + taps[t];

        V lanes;
        for (int lane = 0; lane < width; ++lane)
            lanes[lane] = static_cast<float> (lane);

        V bestSample{}, bestInterpolated{};

        for (int i = 0; i < n; i += width)
        {
            const auto keep = lanes < static_cast<float> (n - i);
            V sums[Phases + 1] = {};

            for (int k = 0; k < Length; ++k)
            {
                V s;
                std::memcpy (&s, x + i - k, sizeof (s));
                if (k == 0)
                    keepLarger (bestSample, s, keep);

                for (int p = 0; p < Phases; ++p)
                    sums[p] += tapVectors[p * Length + k] * s;
            }

            for (int p = 0; p < Phases; ++p)
                keepLarger (bestInterpolated, sums[p], keep);
        }

        for (int lane = 0; lane < width; ++lane)
        {
            peaks.samples = std::max (peaks.samples, bestSample[lane]);
            peaks.interpolated = std::max (peaks.interpolated, bestInterpolated[lane]);
        }
    }

    using PeakFunction = void (*) (const float*, int, const float*, Peaks&);

    template <int Phases, int Length>
    void phasePeaksPortable (const float* x, int n, const float* taps, Peaks& peaks) noexcept
    {
        phasePeaks<Phases, Length, Float4> (x, n, taps, peaks);
    }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // With fused multiply-adds each tap rounds once instead of twice.
    template <int Phases, int Length>
    __attribute__ ((target ("avx2,fma"))) void phasePeaksAvx2 (const float* x, int n, const float* taps,
                                                               Peaks& peaks) noexcept
    {
        phasePeaks<Phases, Length, Float8> (x, n, taps, peaks);
    }

    template <int Phases, int Length>
    PeakFunction choosePeakFunction() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma")
                   ? phasePeaksAvx2<Phases, Length>
                   : phasePeaksPortable<Phases, Length>;
    }
#else
    template <int Phases, int Length>
    PeakFunction choosePeakFunction() noexcept
    {
        return phasePeaksPortable<Phases, Length>;
    }
#endif

    /** The phases between inputs and their length at each factor: 3 of 12 taps at 4x, 1 of 24 at 2x. */
    constexpr int kPhases4x = 3, kLength4x = (kTaps - 1) / 4;
    constexpr int kPhases2x = 1, kLength2x = (kTaps - 1) / 2;
    constexpr int kPhases1x = 0, kLength1x = 1;
} // namespace

int TruePeakMeter::factorFor (int sampleRate) noexcept
{
    return sampleRate < 96000 ? 4 : (sampleRate < 192000 ? 2 : 1);
}

TruePeakMeter::TruePeakMeter (int channels, int sampleRate)
    : factor (factorFor (sampleRate))
    , channelCount (std::max (1, channels))
{
    const auto history = factor == 1 ? 0 : (kTaps - 1) / factor - 1;
    lines.assign (static_cast<size_t> (channelCount * (history + kChunk + kPadding)), 0.0f);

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
}

void TruePeakMeter::add (const float* const* channels, int n) noexcept
{
    static const auto peaks4x = choosePeakFunction<kPhases4x, kLength4x>();
    static const auto peaks2x = choosePeakFunction<kPhases2x, kLength2x>();
    static const auto peaks1x = choosePeakFunction<kPhases1x, kLength1x>();

    Peaks peaks{samplePeak, interpolatedPeak};
    const auto peaksOf = factor == 4 ? peaks4x : (factor == 2 ? peaks2x : peaks1x);
    const auto history = std::max (0, phaseLength - 1);

    for (int ch = 0; ch < channelCount; ++ch)
    {
        // Each chunk goes after the history the interpolator reads, and its
        // last inputs become the next chunk's history.
        auto* line = lines.data() + static_cast<size_t> (ch * (history + kChunk + kPadding));

        for (int start = 0; start < n; start += kChunk)
        {
            const auto length = std::min (kChunk, n - start);
            std::copy (channels[ch] + start, channels[ch] + start + length, line + history);
            peaksOf (line + history, length, coefficients.data(), peaks);
            std::memmove (line, line + length, static_cast<size_t> (history) * sizeof (float));
        }
    }

    samplePeak = peaks.samples;
    interpolatedPeak = peaks.interpolated;
}

double TruePeakMeter::peak() const noexcept
{
    return std::max (samplePeak, interpolatedPeak);
}

} // namespace tarn::render
