// Shared entry point of every test suite: JUCE's message manager and GUI
// services exist for the whole run, so processors, components and timers
// can be created by any test.

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
