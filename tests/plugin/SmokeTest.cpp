/*
 * Builds a processor with its default constructor and checks its reported name.
 */
#include <gtest/gtest.h>
#include "plugin/PluginProcessor.h"

TEST (Smoke, Name)
{
    TarnZividerAudioProcessor p;
    EXPECT_EQ (p.getName(), "Tarn Zivider");
}
