/*
 * Builds failure results. alreadyExists wraps the existing name between the two message halves and
 * uses the alreadyExists code.
 */
#include "corvan/presets/PresetResult.h"

#include <utility>

namespace corvan::presets
{
PresetResult PresetResult::failure (int code, std::string message)
{
    PresetResult result;
    result.code = code;
    result.message = std::move (message);
    return result;
}

PresetResult PresetResult::alreadyExists (const std::string& existingName)
{
    return failure (resultCode::alreadyExists, messages::existsBefore + existingName + messages::existsAfter);
}
} // namespace corvan::presets
