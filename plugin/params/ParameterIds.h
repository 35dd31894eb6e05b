#pragma once

// The host-visible parameter identifiers. Every other part of the plug-in
// names parameters through these constants; the strings are stored in hosts'
// projects and in presets, so they never change.

namespace tarn::id
{

inline constexpr const char* tone = "tone";
inline constexpr const char* mute = "mute";
inline constexpr const char* trim = "trim";
inline constexpr const char* comp = "comp";
inline constexpr const char* allsat = "allsat";
inline constexpr const char* mix = "mix";
inline constexpr const char* eqLow = "eq_low";
inline constexpr const char* eqLowMid = "eq_lowmid";
inline constexpr const char* eqHighMid = "eq_highmid";
inline constexpr const char* eqAir = "eq_air";
inline constexpr const char* push = "push";
inline constexpr const char* flood = "flood";
inline constexpr const char* space = "space";
inline constexpr const char* width = "width";
inline constexpr const char* busout = "busout";
inline constexpr const char* eqOn = "eq_on";
inline constexpr const char* pushOn = "push_on";
inline constexpr const char* spaceOn = "space_on";
inline constexpr const char* widthOn = "width_on";
inline constexpr const char* bypass = "bypass";

/** The Channel trim and the Bus output range over plus and minus this, in dB. */
inline constexpr float kTrimLimitDb = 12.0f;
/** The EQ band gains range over plus and minus this, in dB, ... */
inline constexpr float kEqGainLimitDb = 6.0f;
/** ... in steps of this. */
inline constexpr float kEqGainStep = 0.05f;

/** Version hint of every parameter ID. */
inline constexpr int kVersionHint = 1;

/** One band of the Bus EQ: the ID is "eq_" + suffix. */
struct EqBand
{
    const char* suffix;
    const char* name;
    float frequency;
};

/** The four EQ bands, low to high. */
inline constexpr EqBand kEqBands[] = {
    {"low", "EQ Low 45 Hz", 45.0f},
    {"lowmid", "EQ Low Mids 550 Hz", 550.0f},
    {"highmid", "EQ High Mids 3 kHz", 3000.0f},
    {"air", "EQ Air 22 kHz", 22000.0f},
};

} // namespace tarn::id
