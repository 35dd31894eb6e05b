// Arbitrary text typed into a value box or a lane's trim field: the number
// reader never crashes, gives only finite values that fit a float, and reads
// the same with blanks around the text; a value with the unit typed after it
// reads as the value alone.

#include "FuzzCheck.h"

#include "loomkit/ui/ParseNumberWithSuffix.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The first byte picks the unit the box expects; the rest is what was typed. A text box
    // only ever hands over well-formed text, so other bytes are no input.
    static const char* const units[] = {"", "dB", "%", "Hz"};
    const juce::String unit = size > 0 ? units[data[0] % 4] : "";
    const auto* typed = reinterpret_cast<const char*> (data + (size > 0 ? 1 : 0));
    const auto typedBytes = static_cast<int> (size > 0 ? size - 1 : 0);

    if (std::memchr (typed, 0, static_cast<size_t> (typedBytes)) != nullptr ||
        !juce::CharPointer_UTF8::isValidString (typed, typedBytes))
        return 0;

    const auto text = juce::String::fromUTF8 (typed, typedBytes);

    const auto value = loomkit::ui::parseNumberWithSuffix (text, unit);

    if (value.has_value())
    {
        fuzz::check (std::isfinite (*value) && std::abs (*value) <= FLT_MAX,
                     "a read value is finite and fits a float");

        const auto padded = loomkit::ui::parseNumberWithSuffix ("  " + text + " ", unit);
        fuzz::check (padded.has_value() && *padded == *value, "blanks around the text change nothing");

        if (unit.isNotEmpty() && !text.trimEnd().endsWithIgnoreCase (unit))
        {
            const auto withUnit = loomkit::ui::parseNumberWithSuffix (text + unit, unit);
            fuzz::check (withUnit.has_value() && *withUnit == *value, "the unit after a number is ignored");
        }
    }

    return 0;
}
