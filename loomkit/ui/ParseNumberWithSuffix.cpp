/*
 * Turns typed text into a float. It trims the text and drops a trailing unit suffix in any case,
 * then reads the rest with strtod held to the C locale, so "." is always the decimal point. A
 * result counts only when the whole rest was read and the value is finite and fits a float.
 */
#include "loomkit/ui/ParseNumberWithSuffix.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include <locale.h>
#if JUCE_MAC || JUCE_IOS
#include <xlocale.h>
#endif

namespace loomkit::ui
{

namespace
{
    /** strtod in the C locale, whatever locale the host has set for the process. */
    double strtodInCLocale (const char* text, char** end)
    {
#if JUCE_WINDOWS
        static const _locale_t cLocale = _create_locale (LC_NUMERIC, "C");
        return _strtod_l (text, end, cLocale);
#else
        static const locale_t cLocale = newlocale (LC_NUMERIC_MASK, "C", (locale_t) nullptr);
        return strtod_l (text, end, cLocale);
#endif
    }
} // namespace

std::optional<float> parseNumberWithSuffix (const juce::String& text, const juce::String& suffix)
{
    auto remainder = text.trim();

    if (suffix.isNotEmpty() && remainder.endsWithIgnoreCase (suffix))
        remainder = remainder.dropLastCharacters (suffix.length()).trimEnd();

    if (remainder.isEmpty())
        return std::nullopt;

    const auto utf8 = remainder.toStdString();
    const char* start = utf8.c_str();
    char* end = nullptr;

    errno = 0;
    const auto value = strtodInCLocale (start, &end);
    const auto overflowed = errno == ERANGE && std::abs (value) == HUGE_VAL;

    // A partial read such as "3x" leaves end on "x" and is refused.
    if (end == start || *end != '\0' || overflowed)
        return std::nullopt;

    // Refuses "inf" and "nan", and "1e39", which fits a double but not a float.
    if (!std::isfinite (value) || std::abs (value) > (double) FLT_MAX)
        return std::nullopt;

    return (float) value;
}

} // namespace loomkit::ui
