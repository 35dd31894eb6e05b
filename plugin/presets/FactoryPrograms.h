#pragma once

// The nine factory programs of the Bus, offered to the host and in the Bus
// window's presets box. Values are in the parameters' own units.

namespace tarn::presets
{

/** Number of parameters a factory program sets. */
inline constexpr int kProgramValues = 10;

/** The parameters a program sets, in the order of each row's values. */
inline constexpr const char* kProgramParameters[kProgramValues] = {
    "allsat", "mix", "eq_low", "eq_lowmid", "eq_highmid", "eq_air", "push", "width", "space", "busout",
};

/** One factory program. */
struct FactoryProgram
{
    const char* name;
    float values[kProgramValues];
};

/** The factory programs, in host order. */
inline constexpr FactoryProgram kPresets[] = {
    {"Default", {100, 100, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Mix Bus Glue", {100, 100, 0, 0, 0, 0, 45, 0, 15, 0}},
    {"Drum Bus Weight", {140, 100, 2, 0, 0, 0, 70, 0, 25, 0}},
    {"Analog Touch Master", {80, 100, 0, 0, 0, 1, 20, 15, 20, 0}},
    {"Push Forward Rock", {130, 100, 0, 0, 1.5f, 0, 100, 0, 10, 0}},
    {"Warm Low End", {120, 100, 2.5f, 0, 0, 0, 30, 0, 40, 0}},
    {"Open Air", {90, 100, 0, 0, 0, 3, 15, 25, 35, 0}},
    {"Subtle Sum", {60, 100, 0, 0, 0, 0, 10, 0, 10, 0}},
    {"Clean Console Off", {0, 100, 0, 0, 0, 0, 0, 0, 0, 0}},
};

/** Number of factory programs. */
inline constexpr int kNumPrograms = static_cast<int> (sizeof (kPresets) / sizeof (kPresets[0]));

/** The module switches every program turns on. */
inline constexpr const char* kProgramSwitchesOn[] = {"eq_on", "push_on", "space_on", "width_on"};

} // namespace tarn::presets
