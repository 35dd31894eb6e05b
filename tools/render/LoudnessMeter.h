#pragma once

// Integrated loudness and loudness range of a mono or stereo signal, per EBU
// R 128: K-weighting, 400 ms gating blocks every 100 ms with the absolute
// (-70 LUFS) and relative (-10 LU) gates, and 3 s short-term blocks every
// second for the range (relative gate -20 LU, 10th to 95th percentile). The
// blocks, gates and percentiles are placed exactly as libebur128 places them,
// so the report reads the same values as it did through that library; the
// difference is speed: each sample is filtered and squared once, and the
// blocks are sums of 100 ms energies.

#include <array>
#include <vector>

namespace tarn::render
{

/** The K-weighting's state and running sums, left and right as the two lanes of one vector. */
struct KWeightingMemories
{
    typedef double Lanes __attribute__ ((vector_size (16)));

    Lanes x1{}, x2{}, y1{}, y2{}, z1{}, z2{}; ///< both stages' last two inputs and outputs
    Lanes energy{};                           ///< K-weighted squares of the open 100 ms piece
    Lanes plain{};                            ///< plain squares of everything so far
};

/** Takes a signal block by block and measures its loudness. */
class LoudnessMeter final
{
public:
    LoudnessMeter (int channels, int sampleRate);

    /** Adds n frames, one array per channel. */
    void add (const float* const* channels, int n) noexcept;

    /** Integrated loudness in LUFS; minus infinity when no block passes the gates. */
    double integrated() const;

    /** Loudness range in LU; 0 when there are no short-term blocks to measure. */
    double range() const;

    /** The plain (unweighted) mean square over every sample of every channel;
        summed in the same pass as the loudness, for the report's RMS. */
    double meanSquare() const noexcept;

private:
    /** One filter stage per channel pair: b0, b1, b2, a1, a2 (a0 = 1). */
    struct Stage
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    /** 100 ms pieces a 400 ms block and a 3 s short-term block are made of. */
    static constexpr int kPiecesPerBlock = 4;
    static constexpr int kPiecesPerShortTerm = 30;
    /** Short-term blocks start every second. */
    static constexpr int kPiecesPerShortTermHop = 10;

    void closePiece (double energy);

    int channelCount = 1;
    int pieceFrames = 0;
    std::array<Stage, 2> stages;

    KWeightingMemories memories;
    int framesInPiece = 0;
    long long frames = 0;
    long long pieces = 0;
    std::array<double, kPiecesPerShortTerm> recentPieces{}; ///< energy sums of the last 30 pieces

    std::vector<double> blockEnergies;     ///< 400 ms blocks above the absolute gate
    std::vector<double> shortTermEnergies; ///< 3 s blocks above the absolute gate
};

} // namespace tarn::render
