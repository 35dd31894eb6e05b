// Typed numbers: C locale, whole text, finite, within float range.

#include "loomkit/ui/ParseNumberWithSuffix.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

using loomkit::ui::parseNumberWithSuffix;

namespace
{
struct ParseCase
{
    const char* text;
    const char* suffix;
    std::optional<float> expected;
};

void PrintTo (const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" with suffix \"" << c.suffix << '"';
}

class ParseNumber : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P (ParseNumber, ReadsExactlyWhatIsTyped)
{
    const auto& c = GetParam();
    const auto result = parseNumberWithSuffix (juce::String::fromUTF8 (c.text), c.suffix);

    ASSERT_EQ (result.has_value(), c.expected.has_value()) << c.text;

    if (c.expected.has_value())
        EXPECT_EQ (*result, *c.expected) << c.text; // the same float strtod gives
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ParseNumber,
    ::testing::Values (ParseCase{"3 dB", "dB", 3.0f}, ParseCase{"3dB", "dB", 3.0f},
                       ParseCase{"3 DB", "dB", 3.0f}, ParseCase{"3", "dB", 3.0f},
                       ParseCase{"  6db  ", "dB", 6.0f}, ParseCase{"-3.456", "", -3.456f},
                       ParseCase{"+2.5", "", 2.5f}, ParseCase{"1e1", "", 10.0f}, ParseCase{"50%", "%", 50.0f},
                       ParseCase{"50 %", "%", 50.0f}, ParseCase{".5", "", 0.5f},
                       // Refused: no number, trailing rubbish, the wrong unit, a comma.
                       ParseCase{"", "", std::nullopt}, ParseCase{"   ", "dB", std::nullopt},
                       ParseCase{"dB", "dB", std::nullopt}, ParseCase{"6 d", "dB", std::nullopt},
                       ParseCase{"six", "", std::nullopt}, ParseCase{"3 %", "dB", std::nullopt},
                       ParseCase{"3,5", "", std::nullopt}, ParseCase{"1 2", "", std::nullopt},
                       // Refused: not finite, overflowing, or beyond a float.
                       ParseCase{"inf", "", std::nullopt}, ParseCase{"-infinity", "", std::nullopt},
                       ParseCase{"nan", "", std::nullopt}, ParseCase{"1e400", "", std::nullopt},
                       ParseCase{"3.5e38", "", std::nullopt},
                       ParseCase{"3.4028234663852886e38", "", 3.4028234663852886e38f}));

TEST (ParseNumber, IgnoresTheProcessLocale)
{
    // A host may switch the process to a locale with a decimal comma; typed
    // values still read with a decimal point.
    const char* previous = std::setlocale (LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";

    for (auto* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale (LC_NUMERIC, name) != nullptr)
            break;

    const auto decimalPoint = parseNumberWithSuffix ("2.5", "");
    const auto decimalComma = parseNumberWithSuffix ("2,5", "");
    std::setlocale (LC_NUMERIC, saved.c_str());

    ASSERT_TRUE (decimalPoint.has_value());
    EXPECT_EQ (*decimalPoint, 2.5f);
    EXPECT_FALSE (decimalComma.has_value());
}
} // namespace
