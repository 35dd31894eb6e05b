#pragma once

#include <array>

namespace tarn::dsp
{
/** One analog voicing of the saturation model. */
struct Voicing
{
    float corner = 55.0f;  ///< Hz, top of the band that saturates
    float drive = 1.0f;    ///< factor on the model's drive
    float balance = 0.65f; ///< share of the even-order term against the odd-order term, 0..1
    float tilt = 0.0f;     ///< tilt of the residual around 700 Hz, in units of 0.25 dB
};

/** Number of analog variance slots, one voicing each. */
inline constexpr int kNumVoicings = 32;

/** The voicing of every variance slot, indexed by the registry's varSlot. */
inline constexpr std::array<Voicing, kNumVoicings> kVoicings{{
    {46.48686f, 1.0413123f, 0.6952212f, -0.72607833f},   // 0
    {56.455757f, 1.0928483f, 0.72668236f, 0.21683553f},  // 1
    {49.71232f, 0.98267f, 0.6785549f, -0.43298265f},     // 2
    {68.50349f, 1.0689229f, 0.6654717f, 0.28782704f},    // 3
    {48.657665f, 1.050733f, 0.64809453f, 0.8888946f},    // 4
    {46.112816f, 0.9169663f, 0.6634512f, 0.83588266f},   // 5
    {61.754997f, 0.9750191f, 0.6130856f, -0.18614917f},  // 6
    {52.300385f, 1.0287832f, 0.6932495f, 0.16769359f},   // 7
    {61.766476f, 1.0275483f, 0.7588717f, 0.74558747f},   // 8
    {65.57625f, 1.049706f, 0.7552839f, 0.05318524f},     // 9
    {48.39183f, 1.055344f, 0.57005596f, 0.105278686f},   // 10
    {46.295074f, 1.0830089f, 0.7522867f, 0.5996575f},    // 11
    {49.950817f, 0.99790263f, 0.70972264f, 0.7916616f},  // 12
    {57.197407f, 1.005914f, 0.7886312f, 0.46316868f},    // 13
    {52.7827f, 0.9741944f, 0.65949905f, 0.39258656f},    // 14
    {57.45709f, 0.93507457f, 0.5889446f, -0.37894112f},  // 15
    {58.309864f, 0.9537795f, 0.73903924f, -0.24507384f}, // 16
    {49.53266f, 0.97364503f, 0.6832146f, -0.040361214f}, // 17
    {49.59131f, 0.9299485f, 0.75609505f, -0.7294926f},   // 18
    {67.94763f, 0.91313744f, 0.7823512f, -0.11436872f},  // 19
    {51.011047f, 1.0726756f, 0.6292296f, -0.35488173f},  // 20
    {66.62719f, 0.9783159f, 0.758933f, -0.9976618f},     // 21
    {49.37529f, 1.0797321f, 0.56458235f, 0.096128434f},  // 22
    {47.907135f, 1.0937847f, 0.65197515f, -0.11417456f}, // 23
    {53.493763f, 1.042865f, 0.5579967f, -0.63420045f},   // 24
    {49.28915f, 1.0215863f, 0.5932158f, 0.08799677f},    // 25
    {62.39449f, 1.0963773f, 0.7858566f, 0.28318512f},    // 26
    {53.08609f, 0.9423323f, 0.7942498f, 0.3242857f},     // 27
    {46.00482f, 1.0442307f, 0.7163555f, 0.83975244f},    // 28
    {52.430748f, 1.0368147f, 0.79237264f, 0.6499853f},   // 29
    {51.89472f, 1.0262005f, 0.7233363f, -0.68955725f},   // 30
    {58.650112f, 1.0404587f, 0.6162337f, 0.24212414f},   // 31
}};

/** The voicing of a variance slot; slots outside 0..31 are clamped. */
constexpr const Voicing& voicingForSlot (int slot) noexcept
{
    return kVoicings[(std::size_t) (slot < 0 ? 0 : (slot >= kNumVoicings ? kNumVoicings - 1 : slot))];
}
} // namespace tarn::dsp
