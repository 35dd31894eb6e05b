#pragma once

// What the fuzz targets share: a check that stops the run with a message.

#include "corvan/presets/Preset.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz
{
/** Stops the run (libFuzzer then saves the input) when a property does not hold. */
inline void check (bool holds, const char* property)
{
    if (!holds)
    {
        std::fprintf (stderr, "property failed: %s\n", property);
        std::abort();
    }
}

/** True when a preset holds nothing. */
inline bool isEmpty (const corvan::presets::Preset& preset)
{
    return preset.product.empty() && preset.name.empty() && preset.params.empty() && preset.extras.empty();
}
} // namespace fuzz
