#pragma once

#include "corvan/presets/Preset.h"
#include "corvan/presets/PresetResult.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace corvan::presets
{
/** Writes a preset as the checksummed preset text. out is cleared first and stays empty on
    failure; the name must already be trimmed (see validateName), and ids and keys must not
    repeat. */
PresetResult serialize (const Preset& preset, std::string& out);

namespace detail
{
    /** The next line of text[cursor, end) without its line feed, moving cursor past it; false
        when no line feed is left. */
    bool nextLine (std::string_view text, std::size_t end, std::size_t& cursor, std::string_view& line);

    /** Reads the version, product and name lines starting at cursor. On success cursor stands
        after the name line; product and name are set only on success. */
    PresetResult parseHeaderLines (std::string_view text, std::size_t end, std::size_t& cursor,
                                   std::string& product, std::string& name);

    /** Reads a whole preset text that must belong to expectedProduct. out is cleared first and
        filled only on success. This is everything a load does after reading the file. */
    PresetResult parsePresetText (std::string_view text, const std::string& expectedProduct, Preset& out);

    /** True for a product code: 1 to 16 characters from [0-9A-Za-z_-]. */
    bool isValidProduct (std::string_view code) noexcept;

    /** True for a parameter id: 1 to 128 bytes, each printable ASCII other than the space. */
    bool isValidParamId (std::string_view id) noexcept;

    /** True for an extra's key: 1 to 64 characters from [0-9A-Za-z._-]. */
    bool isValidExtraKey (std::string_view key) noexcept;
} // namespace detail
} // namespace corvan::presets
