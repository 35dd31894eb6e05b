#include "corvan/presets/PresetName.h"

#include "corvan/presets/Preset.h"
#include "corvan/presets/Utf8.h"

#include <string_view>

namespace corvan::presets
{
namespace
{
    /** Code points a name may not contain: C0 and C1 controls, and the invisible marks that
        reorder or hide text (Arabic letter mark, LRM/RLM, line and paragraph separators,
        embeddings and overrides, isolates, the byte order mark). */
    bool isForbiddenInName (char32_t c) noexcept
    {
        return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
               (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
    }

    PresetResult rejected (const char* message)
    {
        return PresetResult::failure (resultCode::nameRejected, message);
    }
} // namespace

PresetResult validateName (const std::string& name, std::string& normalized)
{
    const std::string_view text (name);

    if (!detail::isWellFormedUtf8 (text))
        return rejected (messages::nameNotText);

    const auto first = text.find_first_not_of (' ');

    if (first == std::string_view::npos)
        return rejected (messages::nameEmpty);

    const auto trimmed = text.substr (first, text.find_last_not_of (' ') + 1 - first);
    std::size_t codePoints = 0;
    char32_t codePoint = 0;

    for (std::size_t pos = 0; pos < trimmed.size(); ++codePoints)
    {
        pos += detail::decodeUtf8 (trimmed, pos, codePoint);

        if (isForbiddenInName (codePoint))
            return rejected (messages::nameHasControls);
    }

    if (codePoints > kMaxNameLength)
        return rejected (messages::nameTooLong);

    if (trimmed.find_first_not_of ('.') == std::string_view::npos)
        return rejected (messages::nameOnlyDots);

    normalized = std::string (trimmed);
    return PresetResult::success();
}
} // namespace corvan::presets
