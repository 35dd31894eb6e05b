#pragma once

#include "plugin/params/ParameterIds.h"

// The nine factory programs of the Bus, offered to the host and in the Bus
// window's presets box. Each sets ten Bus parameters, given as ID and value in
// the parameter's own units; every program also switches the four modules on
// and FLOOD off.

namespace tarn::presets
{

/** One parameter value of a program, in the parameter's own units. */
struct ProgramValue
{
    const char* id;
    float value;
};

/** Number of parameters each program sets. */
inline constexpr int kProgramValues = 10;

/** One factory program. */
struct FactoryProgram
{
    const char* name;
    ProgramValue values[kProgramValues];
};

/** The factory programs, in host order. */
inline constexpr FactoryProgram kPresets[] = {
    {"Default",
     {{id::allsat, 100},
      {id::mix, 100},
      {id::eqLow, 0},
      {id::eqLowMid, 0},
      {id::eqHighMid, 0},
      {id::eqAir, 0},
      {id::push, 0},
      {id::width, 0},
      {id::space, 0},
      {id::busout, 0}}},
    {"Mix Bus Glue",
     {{id::allsat, 100},
      {id::mix, 100},
      {id::eqLow, 0},
      {id::eqLowMid, 0},
      {id::eqHighMid, 0},
      {id::eqAir, 0},
      {id::push, 45},
      {id::width, 0},
      {id::space, 15},
      {id::busout, 0}}},
    {"Drum Bus Weight",
     {{id::allsat, 140},
      {id::mix, 100},
      {id::eqLow, 2},
      {id::eqLowMid, 0},
      {id::eqHighMid, 0},
      {id::eqAir, 0},
      {id::push, 70},
      {id::width, 0},
      {id::space, 25},
      {id::busout, 0}}},
    {"Analog Touch Master",
     {{id::allsat, 80},
      {id::mix, 100},
      {id::eqLow, 0},
      {id::eqLowMid, 0},
      {id::eqHighMid, 0},
      {id::eqAir, 1},
      {id::push, 20},
      {id::width, 15},
      {id::space, 20},
      {id::busout, 0}}},
    {"Push Forward Rock",
     {{id::allsat, 130},
      {id::mix, 100},
      {id::eqLow, 0},
      {id::eqLowMid, 0},
      {id::eqHighMid, 1.5f},
      {id::eqAir, 0},
      {id::push, 100},
      {id::width, 0},
      {id::space, 10},
      {id::busout, 0}}},
    {"Warm Low End",
     {{id::allsat, 120},
      {id::mix, 100},
      {id::eqLow, 2.5f},
      {id::eqLowMid, 0},
      {id::eqHighMid, 0},
      {id::eqAir, 0},
      {id::push, 30},
      {id::width, 0},
      {id::space, 40},
      {id::busout, 0}}},
    {"Open Air",
     {{id::allsat, 90},
      {id::mix, 100},
      {id::eqLow, 0},
      {id::eqLowMid, 0},
      {id::eqHighMid, 0},
      {id::eqAir, 3},
      {id::push, 15},
      {id::width, 25},
      {id::space, 35},
      {id::busout, 0}}},
    {"Subtle Sum",
     {{id::allsat, 60},
      {id::mix, 100},
      {id::eqLow, 0},
      {id::eqLowMid, 0},
      {id::eqHighMid, 0},
      {id::eqAir, 0},
      {id::push, 10},
      {id::width, 0},
      {id::space, 10},
      {id::busout, 0}}},
    {"Clean Console Off",
     {{id::allsat, 0},
      {id::mix, 100},
      {id::eqLow, 0},
      {id::eqLowMid, 0},
      {id::eqHighMid, 0},
      {id::eqAir, 0},
      {id::push, 0},
      {id::width, 0},
      {id::space, 0},
      {id::busout, 0}}},
};

/** Number of factory programs. */
inline constexpr int kNumPrograms = static_cast<int> (sizeof (kPresets) / sizeof (kPresets[0]));

/** The module switches every program turns on. */
inline constexpr const char* kProgramSwitchesOn[] = {id::eqOn, id::pushOn, id::spaceOn, id::widthOn};

/** The switch every program turns off. */
inline constexpr const char* kProgramSwitchOff = id::flood;

} // namespace tarn::presets
