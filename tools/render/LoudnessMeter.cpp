#include "LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace tarn::render
{
namespace
{
    /** The left and right lanes of the K-weighting filter, as one. */
    typedef double Double2 __attribute__ ((vector_size (16)));

    /** Loudness of a mean-square energy, and the gates (R 128). */
    constexpr double kLoudnessOffset = -0.691;
    constexpr double kAbsoluteGateLufs = -70.0;
    constexpr double kRelativeGateLu = -10.0;
    constexpr double kRangeGateLu = -20.0;
    constexpr double kRangeLowPercentile = 0.10;
    constexpr double kRangeHighPercentile = 0.95;

    double energyOf (double lufs)
    {
        return std::pow (10.0, (lufs - kLoudnessOffset) / 10.0);
    }

    double loudnessOf (double energy)
    {
        return 10.0 * std::log10 (energy) + kLoudnessOffset;
    }

    const double absoluteGateEnergy = energyOf (kAbsoluteGateLufs);
} // namespace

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
    const auto& s = stages[0];
    const auto& t = stages[1];
    const Double2 b0 = {s.b0, s.b0}, b1 = {s.b1, s.b1}, b2 = {s.b2, s.b2}, a1 = {s.a1, s.a1},
                  a2 = {s.a2, s.a2};
    const Double2 c0 = {t.b0, t.b0}, c1 = {t.b1, t.b1}, c2 = {t.b2, t.b2}, d1 = {t.a1, t.a1},
                  d2 = {t.a2, t.a2};

    Double2 px1 = {x1[0], x1[1]}, px2 = {x2[0], x2[1]};
    Double2 py1 = {y1[0], y1[1]}, py2 = {y2[0], y2[1]};
    Double2 pz1 = {z1[0], z1[1]}, pz2 = {z2[0], z2[1]};

    const auto* left = channels[0];
    const auto* right = channelCount > 1 ? channels[1] : nullptr;

    // Sums run in frame order across calls, so the values never depend on
    // how the signal was cut into blocks.
    Double2 energy = {pieceEnergy[0], pieceEnergy[1]};
    Double2 plain = {squares[0], squares[1]};

    for (int done = 0; done < n;)
    {
        const auto take = std::min (n - done, pieceFrames - framesInPiece);

        for (int i = done; i < done + take; ++i)
        {
            const Double2 x = {left[i], right != nullptr ? right[i] : 0.0f};
            const auto y = b0 * x + b1 * px1 + b2 * px2 - a2 * py2 - a1 * py1;
            const auto z = c0 * y + c1 * py1 + c2 * py2 - d2 * pz2 - d1 * pz1;
            px2 = px1;
            px1 = x;
            py2 = py1;
            py1 = y;
            pz2 = pz1;
            pz1 = z;
            energy += z * z;
            plain += x * x;
        }

        framesInPiece += take;
        done += take;

        if (framesInPiece == pieceFrames)
        {
            closePiece (energy[0] + energy[1]);
            energy = Double2{0.0, 0.0};
        }
    }

    pieceEnergy[0] = energy[0], pieceEnergy[1] = energy[1];
    squares[0] = plain[0], squares[1] = plain[1];
    frames += n;

    x1[0] = px1[0], x1[1] = px1[1], x2[0] = px2[0], x2[1] = px2[1];
    y1[0] = py1[0], y1[1] = py1[1], y2[0] = py2[0], y2[1] = py2[1];
    z1[0] = pz1[0], z1[1] = pz1[1], z2[0] = pz2[0], z2[1] = pz2[1];
}

void LoudnessMeter::closePiece (double energy)
{
    recentPieces[static_cast<size_t> (pieces % kPiecesPerShortTerm)] = energy;
    ++pieces;
    framesInPiece = 0;

    // The sum of the last count pieces, oldest first, as a mean square per frame.
    const auto lastPieces = [this] (int count)
    {
        double sum = 0.0;
        for (auto p = pieces - count; p < pieces; ++p)
            sum += recentPieces[static_cast<size_t> (p % kPiecesPerShortTerm)];
        return sum / (static_cast<double> (count) * pieceFrames);
    };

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

    auto sorted = shortTermEnergies;
    std::sort (sorted.begin(), sorted.end());

    double mean = 0.0;
    for (const auto e : sorted)
        mean += e;
    const auto gate = mean / static_cast<double> (sorted.size()) * std::pow (10.0, kRangeGateLu / 10.0);

    const auto first = std::lower_bound (sorted.begin(), sorted.end(), gate);
    const auto count = static_cast<size_t> (sorted.end() - first);
    if (count == 0)
        return 0.0;

    // Percentiles at the nearest rank of the gated blocks.
    const auto at = [&] (double share)
    { return *(first + static_cast<std::ptrdiff_t> (static_cast<double> (count - 1) * share + 0.5)); };
    return loudnessOf (at (kRangeHighPercentile)) - loudnessOf (at (kRangeLowPercentile));
}

double LoudnessMeter::meanSquare() const noexcept
{
    return frames > 0 ? (squares[0] + squares[1]) / (static_cast<double> (frames) * channelCount) : 0.0;
}

} // namespace tarn::render
