/*
 * Compares two presets field by field and in order, with parameter values compared by their bits.
 */
#include "corvan/presets/Preset.h"

#include <cstring>

namespace corvan::presets
{
bool operator== (const Preset& a, const Preset& b)
{
    if (a.product != b.product || a.name != b.name || a.extras != b.extras ||
        a.params.size() != b.params.size())
        return false;

    // memcmp makes identical NaN bits equal and 0 unequal to -0, unlike float ==.
    for (std::size_t i = 0; i < a.params.size(); ++i)
        if (a.params[i].first != b.params[i].first ||
            std::memcmp (&a.params[i].second, &b.params[i].second, sizeof (float)) != 0)
            return false;

    return true;
}
} // namespace corvan::presets
