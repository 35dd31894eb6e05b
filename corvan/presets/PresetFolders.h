#pragma once

#include <string>
#include <vector>

namespace corvan::presets
{
/** The per-user preset folders of a product, in order of preference; empty when the product
    name cannot be a folder name or no home folder is known (the store then cannot save).

    macOS:  <home>/Library/Application Support/Corvan Audio/Presets/<productName>
    Linux:  $XDG_DATA_HOME (when absolute), else <home>/.local/share,
            then /Corvan Audio/Presets/<productName>

    <home> is the account's home from the user database (else HOME). When HOME is set and
    differs from it, as in a sandboxed host, the same folder under HOME follows. */
std::vector<std::string> defaultUserPresetDirectories (const std::string& productName);

namespace detail
{
    /** True for a product name that may name a folder: 1 to 120 bytes, not "." or "..", no
        trailing space or full stop, no control bytes and none of " * / : < > ? \ |. */
    bool isValidProductName (const std::string& productName);
} // namespace detail
} // namespace corvan::presets
