#pragma once

namespace tarn::ballistics
{
/** A linear level as the meters read it, in dB: 20 log10 of it, floored at
    -120 dB. Silence, a negative level and anything non-finite read as -120.
*/
float levelDb (float linear) noexcept;

/** Moves a shown value a share of the way to its target once per frame: by
    `rise` of the gap when the target is above it, by `fall` when below. Fast
    rise and slow fall make a meter read as a meter.
*/
void follow (float& shown, float target, float rise, float fall) noexcept;

/** How a held peak behaves: held for a number of frames, then falling. */
struct PeakHoldRule
{
    int holdFrames;
    float fallDbPerFrame;
};

/** One frame of a peak hold: a level that reaches the held peak takes it over
    and restarts the hold; once the hold has run out the peak falls, but never
    below the level.
*/
void holdPeak (float& heldDb, int& framesLeft, float levelDb, PeakHoldRule rule) noexcept;
} // namespace tarn::ballistics
