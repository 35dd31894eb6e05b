#pragma once

// Helpers shared by the UI kit's tests: painting into images, reading pixels,
// and scoped changes to the environment and the home folder.

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <functional>
#include <optional>

namespace uikit_test
{
/** An image of the given size, cleared to transparent or filled with a colour, painted by a function. */
inline juce::Image paintInto (int width, int height, const std::function<void (juce::Graphics&)>& paint,
                              juce::Colour background = juce::Colour (0x00000000), float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    if (!background.isTransparent())
        g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

/** A component and its children painted into an image of its size. */
inline juce::Image snapshot (juce::Component& component, juce::Colour background = juce::Colour (0x00000000))
{
    return paintInto (
        component.getWidth(), component.getHeight(),
        [&] (juce::Graphics& g) { component.paintEntireComponent (g, false); }, background);
}

/** True when every pixel of the two images is the same. */
inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** True when no pixel of the image has any alpha. */
inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

/** Largest difference of the four channels, in 8-bit steps. */
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (
        std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
        std::abs ((int) a.getBlue() - (int) b.getBlue()), std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
}

//==============================================================================
/** Sets (or, with no value, removes) an environment variable for the scope. */
class ScopedEnv final
{
public:
    ScopedEnv (const char* nameToSet, std::optional<std::string> value)
        : name (nameToSet)
    {
        if (const auto* old = std::getenv (name))
            previous = std::string (old);
        apply (value);
    }

    ~ScopedEnv() { apply (previous); }

private:
    void apply (const std::optional<std::string>& value)
    {
        if (value.has_value())
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    std::optional<std::string> previous;
};

/** A fresh temporary folder used as HOME and XDG_CONFIG_HOME for the scope, deleted afterwards. */
class ScopedTemporaryHome final
{
public:
    ScopedTemporaryHome()
        : folder (tarn::test::makeFreshTemporaryFolder ("tarn-uikit-home"))
        , home ("HOME", folder.getFullPathName().toStdString())
        , config ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toStdString())
    {
    }

    ~ScopedTemporaryHome() { folder.deleteRecursively(); }

    /** Where the shared UI settings file of the kit lands: the maker's folder in the configuration folder. */
    juce::File settingsFile() const { return folder.getChildFile (".config/Corvan Audio/CorvanUI.settings"); }

    /** Where earlier versions kept the settings file: the maker's folder in the home folder. */
    juce::File previousSettingsFile() const { return folder.getChildFile ("Corvan Audio/CorvanUI.settings"); }

    const juce::File folder;

private:
    ScopedEnv home, config;
};
} // namespace uikit_test

namespace uikit_test
{
using tarn::test::runMessageLoopFor;
} // namespace uikit_test
