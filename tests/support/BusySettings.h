#pragma once

// A Bus with every module at work, shared by the tests and the benchmarks:
// as host parameter values (for processors) and as the engine's block record.

#include "dsp/BusBlockParams.h"
#include "plugin/params/ParameterIds.h"
#include "plugin/presets/FactoryPrograms.h"

namespace tarn::test
{

/** Every Bus module active, in the parameters' own units; the switches keep
    their defaults (all modules on, FLOOD off). */
inline constexpr presets::ProgramValue kBusyBus[] = {
    {id::allsat, 140.0f}, {id::eqLow, 3.0f},   {id::eqLowMid, -3.0f}, {id::eqHighMid, 3.0f},
    {id::eqAir, -3.0f},   {id::push, 50.0f},   {id::width, 50.0f},    {id::space, 50.0f},
    {id::mix, 80.0f},     {id::busout, -2.0f},
};

/** The same settings as the Bus engine reads them. */
inline dsp::BusBlockParams busyBusParams (bool flood = false)
{
    dsp::BusBlockParams p;
    p.allSaturation = 1.4f;
    p.eqDb = {3.0f, -3.0f, 3.0f, -3.0f};
    p.push = 0.5f;
    p.flood = flood;
    p.width = 0.5f;
    p.space = 0.5f;
    p.mix = 0.8f;
    p.outputDb = -2.0f;
    return p;
}

} // namespace tarn::test
