#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace loomkit::ui
{

/** Reads a typed number, with an optional unit suffix, the same in every locale.

    White space around the text is ignored, and so is the suffix at its end
    (any case): with "dB", the texts "3 dB", "3dB", "3 DB" and "3" all read as
    3. The rest must be one whole C-locale number (sign and exponent allowed,
    "." as the decimal point) that is finite and fits a float. Anything else
    gives no value.
*/
std::optional<float> parseNumberWithSuffix (const juce::String& text, const juce::String& suffix);

} // namespace loomkit::ui
