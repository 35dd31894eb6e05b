#pragma once

#include "corvan/presets/PresetResult.h"

#include <string>

namespace corvan::presets
{
/** Checks a preset name as typed and yields its trimmed form: well-formed UTF-8, spaces
    removed at both ends, not empty, no control or direction-override characters, at most
    kMaxNameLength code points, not only full stops. normalized is set only on success. */
PresetResult validateName (const std::string& name, std::string& normalized);
} // namespace corvan::presets
