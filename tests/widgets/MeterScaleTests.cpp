// The meter scale that the bars, the level cell and the readouts share.

#include "ui/widgets/MeterScale.h"

#include <gtest/gtest.h>

#include <limits>

using tarn::widgets::meterFraction;
using tarn::widgets::meterLevelText;

namespace
{
// Pairs a level in dB with the share of the bar it should fill, from 0 to 1.
struct FractionCase
{
    float dB;
    float fraction;
};

class MeterFraction : public ::testing::TestWithParam<FractionCase>
{
};

// The cube of a ratio of small integers: float arithmetic stays within 1e-6 of it.
constexpr float kTolerance = 1e-6f;
// Used signed both ways below: +inf and -inf both map to 0. So infinity is not read as a level
// over 0 dBFS, even though +3 dB fills the bar.
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST_P (MeterFraction, MapsTheLevelToItsShareOfTheBar)
{
    const auto c = GetParam();
    EXPECT_NEAR (meterFraction (c.dB), c.fraction, kTolerance) << c.dB << " dB";
}

// The expected shares fit (1 + dB/120) cubed. For example, -6 dB gives 0.95^3 = 0.857375, -24 dB
// gives 0.8^3 = 0.512, and -120 dB or lower gives 0.
INSTANTIATE_TEST_SUITE_P (Levels, MeterFraction,
                          ::testing::Values (FractionCase{0.0f, 1.0f}, FractionCase{-6.0f, 0.857375f},
                                             FractionCase{-12.0f, 0.729f}, FractionCase{-24.0f, 0.512f},
                                             FractionCase{-48.0f, 0.216f}, FractionCase{-120.0f, 0.0f},
                                             FractionCase{-130.0f, 0.0f}, FractionCase{-1000.0f, 0.0f},
                                             // Over 0 dBFS the bar is full, never more.
                                             FractionCase{3.0f, 1.0f}, FractionCase{kInf, 0.0f},
                                             FractionCase{-kInf, 0.0f},
                                             FractionCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

TEST (MeterLevelText, OneDecimalAboveSilenceAndMinusInfinityAtOrBelowIt)
{
    struct Case
    {
        float dB, silenceAt;
        const char* text;
    };
    // silenceAt is the threshold: a level at or below it prints "-inf", and a level above it
    // prints one decimal. For example, -99.9 against -99.95 prints "-99.9", but -99.95 itself
    // prints "-inf". NaN and +inf print "-inf" as well.
    const Case cases[]{{-12.34f, -99.95f, "-12.3"},
                       {-99.9f, -99.95f, "-99.9"},
                       {-99.95f, -99.95f, "-inf"},
                       {-120.0f, -99.95f, "-inf"},
                       {-109.9f, -110.0f, "-109.9"},
                       {-110.0f, -110.0f, "-inf"},
                       {std::numeric_limits<float>::quiet_NaN(), -110.0f, "-inf"},
                       {kInf, -110.0f, "-inf"}};

    for (const auto& c : cases)
        EXPECT_EQ (meterLevelText (c.dB, c.silenceAt), juce::String (c.text)) << c.dB << " dB";
}
