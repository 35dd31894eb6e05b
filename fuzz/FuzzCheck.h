#pragma once

// What the fuzz targets share: a check that stops the run with a message, and a bitwise
// comparison of presets.

#include "corvan/presets/Preset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz
{
    /** Stops the run (libFuzzer then saves the input) when a property does not hold. */
    inline void check (bool holds, const char* property)
    {
        if (! holds)
        {
            std::fprintf (stderr, "property failed: %s\n", property);
            std::abort();
        }
    }

    /** True when two presets hold the same bytes (values compared bit for bit). */
    inline bool samePreset (const corvan::presets::Preset& a, const corvan::presets::Preset& b)
    {
        if (a.product != b.product || a.name != b.name || a.extras != b.extras || a.params.size() != b.params.size())
            return false;

        for (std::size_t i = 0; i < a.params.size(); ++i)
            if (a.params[i].first != b.params[i].first
                || std::memcmp (&a.params[i].second, &b.params[i].second, sizeof (float)) != 0)
                return false;

        return true;
    }

    /** True when a preset holds nothing. */
    inline bool isEmpty (const corvan::presets::Preset& preset)
    {
        return preset.product.empty() && preset.name.empty() && preset.params.empty() && preset.extras.empty();
    }
} // namespace fuzz
