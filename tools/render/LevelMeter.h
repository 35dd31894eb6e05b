#pragma once

// The report's level measures of one signal: sample and true peak, RMS,
// integrated loudness and loudness range (EBU R 128). The loudness and its range
// come from libebur128; the peaks from our own interpolator, which reads what
// libebur128's true-peak mode reads at a small part of its cost.

#include "TruePeakMeter.h"

#include <ebur128.h>

#include <array>
#include <vector>

namespace tarn::render
{

/** Measures of one signal, once it has been fed whole. Levels in dB (dBFS,
    dBTP, LUFS); minus infinity for silence. */
struct Levels
{
    double samplePeakDb = 0.0;
    double truePeakDb = 0.0;
    double rmsDb = 0.0;
    double loudnessLufs = 0.0;
    double loudnessRangeLu = 0.0;
};

/** Takes a signal block by block and measures it. The measures do not depend
    on how the signal is cut into blocks. */
class LevelMeter final
{
public:
    LevelMeter (int channels, int sampleRate);
    ~LevelMeter();

    LevelMeter (const LevelMeter&) = delete;
    LevelMeter& operator= (const LevelMeter&) = delete;

    /** Adds n frames, one array per channel. */
    void add (const float* const* channels, int n);

    /** The measures of everything added so far. */
    Levels levels() const;

private:
    int channelCount = 1;
    ebur128_state* loudness = nullptr; ///< integrated loudness and loudness range
    std::vector<float> interleaved;    ///< a block as libebur128 takes it
    TruePeakMeter truePeak;
    std::vector<std::array<double, 4>> sumsOfSquares; ///< per channel, in four parts by frame
    long long framesSeen = 0;
};

/** Largest and mean gain reduction over the blocks of a render, in dB. */
struct ReductionStats
{
    double sum = 0.0;
    double largest = 0.0;
    long long blocks = 0;

    void add (float reductionDb) noexcept
    {
        sum += reductionDb;
        largest = blocks == 0 || reductionDb > largest ? reductionDb : largest;
        ++blocks;
    }

    double mean() const noexcept { return blocks > 0 ? sum / static_cast<double> (blocks) : 0.0; }
};

} // namespace tarn::render
