/*
 * Computes integrated loudness and loudness range itself. add runs each frame once through the two
 * K-weighting stages, with left and right as the two lanes of one vector. It gathers the weighted
 * energy into 100 ms pieces. closePiece keeps the last 30 pieces in a ring and builds 400 ms and 3
 * s block energies from them, storing only those above the absolute gate. integrated and range
 * apply the relative gates to those lists, and meanSquare reads an unweighted sum kept in the same
 * pass.
 */
#include "LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace tarn::render
{
namespace
{
    using Double2 = KWeightingMemories::Lanes;

    /** Loudness of a mean-square energy, and the gates (R 128). */
    constexpr double kLoudnessOffset = -0.691;
    constexpr double kAbsoluteGateLufs = -70.0;
    constexpr double kRelativeGateLu = -10.0;
    constexpr double kRangeGateLu = -20.0;
    constexpr double kRangeLowPercentile = 0.10;
    constexpr double kRangeHighPercentile = 0.95;

    // energyOf and loudnessOf are inverses: a mean-square energy of 1.0 reads -0.691 LUFS.
    double energyOf (double lufs)
    {
        return std::pow (10.0, (lufs - kLoudnessOffset) / 10.0);
    }

    double loudnessOf (double energy)
    {
        return 10.0 * std::log10 (energy) + kLoudnessOffset;
    }

    // -70 LUFS gives 10^(-6.9309), about 1.17e-7, as the lowest block energy kept.
    const double absoluteGateEnergy = energyOf (kAbsoluteGateLufs);

    /** Both K-weighting stages' coefficients, the same in both lanes. */
    struct FilterTaps
    {
        Double2 b0, b1, b2, a1, a2; ///< the shelf
        Double2 c0, c1, c2, d1, d2; ///< the high-pass
    };

    using FilterLanes = KWeightingMemories;

    /** Filters n frames (right is null for mono) through both stages, as
        direct form I, and sums the squares. */
    [[gnu::always_inline]] inline void filterFrames (const float* left, const float* right, int n,
                                                     const FilterTaps& t, FilterLanes& m) noexcept
    {
        auto x1 = m.x1, x2 = m.x2, y1 = m.y1, y2 = m.y2, z1 = m.z1, z2 = m.z2;
        auto energy = m.energy, plain = m.plain;

        for (int i = 0; i < n; ++i)
        {
            // Mono feeds zero into the right lane, so that lane's state and sums stay zero and
            // adding both lanes gives the mono value.
            const Double2 x = {left[i], right != nullptr ? right[i] : 0.0f};
            // The shelf's output y is the high-pass's input, so the high-pass reuses y1 and y2 as
            // its input history before they shift.
            const auto y = t.b0 * x + t.b1 * x1 + t.b2 * x2 - t.a2 * y2 - t.a1 * y1;
            const auto z = t.c0 * y + t.c1 * y1 + t.c2 * y2 - t.d2 * z2 - t.d1 * z1;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            z2 = z1;
            z1 = z;
            // energy holds the open piece's K-weighted squares, and add clears it at each piece
            // boundary; plain holds unweighted input squares for the whole signal.
            energy += z * z;
            plain += x * x;
        }

        // The state is written back once per call, so the loop works on locals only.
        m.x1 = x1, m.x2 = x2, m.y1 = y1, m.y2 = y2, m.z1 = z1, m.z2 = z2;
        m.energy = energy, m.plain = plain;
    }

    using FilterFunction = void (*) (const float*, const float*, int, const FilterTaps&, FilterLanes&);

    void filterFramesPortable (const float* left, const float* right, int n, const FilterTaps& t,
                               FilterLanes& m) noexcept
    {
        filterFrames (left, right, n, t, m);
    }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Fused multiply-adds: fewer instructions, and a shorter chain from one output to the next.
    __attribute__ ((target ("fma"))) void filterFramesFma (const float* left, const float* right, int n,
                                                           const FilterTaps& t, FilterLanes& m) noexcept
    {
        filterFrames (left, right, n, t, m);
    }

    // The same inline body is built with and without FMA, and the choice follows what the CPU
    // reports at run time.
    FilterFunction chooseFilterFunction() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("fma") ? filterFramesFma : filterFramesPortable;
    }
#else
    FilterFunction chooseFilterFunction() noexcept
    {
        return filterFramesPortable;
    }
#endif
} // namespace

// The filter has two lanes, so channels is clamped to 1 or 2. pieceFrames is 100 ms rounded to the
// nearest frame: 44100 gives 4410.
LoudnessMeter::LoudnessMeter (int channels, int sampleRate)
    : channelCount (std::clamp (channels, 1, 2))
    , pieceFrames ((sampleRate + 5) / 10)
{
    // The K-weighting at this rate: a high shelf (+4 dB above about 1.7 kHz)
    // and a high-pass at about 38 Hz, from their analogue prototypes.
    const auto rate = static_cast<double> (sampleRate);
    {
        const auto f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const auto k = std::tan (M_PI * f0 / rate);
        const auto vh = std::pow (10.0, gainDb / 20.0);
        const auto vb = std::pow (vh, 0.4996667741545416);
        // Bilinear transform with the pre-warped k = tan(pi f0 / rate); every coefficient is
        // divided by a0, so the stored a0 is 1.
        const auto a0 = 1.0 + k / q + k * k;
        stages[0] = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                     2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
    {
        const auto f0 = 38.13547087602444, q = 0.5003270373238773;
        const auto k = std::tan (M_PI * f0 / rate);
        const auto a0 = 1.0 + k / q + k * k;
        stages[1] = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
}

void LoudnessMeter::add (const float* const* channels, int n) noexcept
{
    // Initialised once, on the first call of any meter, so the CPU test does not repeat per block.
    static const auto filter = chooseFilterFunction();

    const auto both = [] (double v) { return Double2{v, v}; };
    const auto& s = stages[0];
    const auto& h = stages[1];
    // Each coefficient is copied into both lanes, so left and right pass through identical filters
    // in one vector operation.
    const FilterTaps taps{both (s.b0), both (s.b1), both (s.b2), both (s.a1), both (s.a2),
                          both (h.b0), both (h.b1), both (h.b2), both (h.a1), both (h.a2)};

    auto& m = memories;
    const auto* left = channels[0];
    const auto* right = channelCount > 1 ? channels[1] : nullptr;

    // Sums run in frame order across calls, so the values never depend on
    // how the signal was cut into blocks.
    for (int done = 0; done < n;)
    {
        // take stops at the piece boundary. With pieceFrames 4800, framesInPiece 4000 and n 1024,
        // the first pass takes 800 and closes the piece; the second takes the remaining 224.
        const auto take = std::min (n - done, pieceFrames - framesInPiece);
        filter (left + done, right != nullptr ? right + done : nullptr, take, taps, m);
        framesInPiece += take;
        done += take;

        if (framesInPiece == pieceFrames)
        {
            // Both lanes sum into one piece energy. The energy resets, but the filter state
            // carries on into the next piece.
            closePiece (m.energy[0] + m.energy[1]);
            m.energy = Double2{0.0, 0.0};
        }
    }

    frames += n;
}

void LoudnessMeter::closePiece (double energy)
{
    // pieces counts every closed piece; slot pieces % 30 holds a piece until 30 later pieces have
    // come.
    recentPieces[static_cast<size_t> (pieces % kPiecesPerShortTerm)] = energy;
    ++pieces;
    framesInPiece = 0;

    // The sum of the last count pieces, oldest first, as a mean square per frame.
    const auto lastPieces = [this] (int count)
    {
        double sum = 0.0;
        for (auto p = pieces - count; p < pieces; ++p)
            sum += recentPieces[static_cast<size_t> (p % kPiecesPerShortTerm)];
        // Dividing by count × pieceFrames gives a mean square per frame with the channels added,
        // not averaged.
        return sum / (static_cast<double> (count) * pieceFrames);
    };

    // A 400 ms block is the last 4 pieces, so from the fourth piece on each piece closes a block,
    // and blocks overlap by 300 ms.
    if (pieces >= kPiecesPerBlock)
        if (const auto e = lastPieces (kPiecesPerBlock); e >= absoluteGateEnergy)
            blockEnergies.push_back (e);

    // Short-term blocks: the first once 3 s are in, then one every second.
    if (pieces >= kPiecesPerShortTerm && (pieces - kPiecesPerShortTerm) % kPiecesPerShortTermHop == 0)
        if (const auto e = lastPieces (kPiecesPerShortTerm); e >= absoluteGateEnergy)
            shortTermEnergies.push_back (e);
}

double LoudnessMeter::integrated() const
{
    if (blockEnergies.empty())
        return -HUGE_VAL;

    double mean = 0.0;
    for (const auto e : blockEnergies)
        mean += e;
    // The relative gate lies 10 LU below the mean energy of the blocks that passed the absolute
    // gate: a tenth of that mean.
    const auto relativeGate =
        mean / static_cast<double> (blockEnergies.size()) * std::pow (10.0, kRelativeGateLu / 10.0);

    double gated = 0.0;
    size_t count = 0;
    for (const auto e : blockEnergies)
        if (e >= relativeGate)
        {
            gated += e;
            ++count;
        }

    return count > 0 ? loudnessOf (gated / static_cast<double> (count)) : -HUGE_VAL;
}

double LoudnessMeter::range() const
{
    if (shortTermEnergies.empty())
        return 0.0;

    // A sorted copy lets the gate be found by binary search and the percentiles be read by rank.
    auto sorted = shortTermEnergies;
    std::sort (sorted.begin(), sorted.end());

    double mean = 0.0;
    for (const auto e : sorted)
        mean += e;
    // The gate lies 20 LU below the mean energy: a hundredth of it.
    const auto gate = mean / static_cast<double> (sorted.size()) * std::pow (10.0, kRangeGateLu / 10.0);

    // first is the quietest block at or above the gate; every block from there to the end passes.
    const auto first = std::lower_bound (sorted.begin(), sorted.end(), gate);
    const auto count = static_cast<size_t> (sorted.end() - first);
    if (count == 0)
        return 0.0;

    // Percentiles at the nearest rank of the gated blocks.
    const auto at = [&] (double share)
    { return *(first + static_cast<std::ptrdiff_t> (static_cast<double> (count - 1) * share + 0.5)); };
    // Nearest rank: with 21 gated blocks, the 10th percentile is index 2 (20 × 0.10 + 0.5,
    // truncated) and the 95th is index 19; the range is their difference in LU.
    return loudnessOf (at (kRangeHighPercentile)) - loudnessOf (at (kRangeLowPercentile));
}

double LoudnessMeter::meanSquare() const noexcept
{
    // The two lanes' plain squares are divided by frames × channelCount; for mono the empty right
    // lane adds nothing and is not counted.
    return frames > 0
               ? (memories.plain[0] + memories.plain[1]) / (static_cast<double> (frames) * channelCount)
               : 0.0;
}

} // namespace tarn::render
