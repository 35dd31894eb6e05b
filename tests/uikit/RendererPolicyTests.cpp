// The renderer policy: the environment switches and the engine it picks.

#include "UiTestSupport.h"

#include "loomkit/window/RendererPolicy.h"

using uikit_test::ScopedEnv;

TEST (RendererPolicy, TheEnvironmentAsksForTheNativeEngineOnlyByANonZeroNumber)
{
    struct Case
    {
        std::optional<std::string> enable, force;
        bool requested;
    };
    for (const auto& c : { Case { std::nullopt, std::nullopt, false }, Case { "1", std::nullopt, true },
                           Case { "2", "0", true }, Case { "yes", std::nullopt, false },
                           Case { "1", "1", false }, Case { "0", std::nullopt, false },
                           Case { "1", "no", true } })
    {
        ScopedEnv enable ("LOOMKIT_ENABLE_NATIVE_RENDERER", c.enable);
        ScopedEnv force ("LOOMKIT_FORCE_SOFTWARE_RENDERER", c.force);
        EXPECT_EQ (loomkit::detail::nativeRendererRequested(), c.requested)
            << c.enable.value_or ("(unset)") << " / " << c.force.value_or ("(unset)");
    }
}

TEST (RendererPolicy, PicksSoftwareByDefaultAndThePlatformEngineOnRequest)
{
    using loomkit::detail::chooseRenderer;
    const juce::StringArray mac { "Software Renderer", "CoreGraphics Renderer" };
    const juce::StringArray windows { "Software Renderer", "Direct2D" };
    const juce::StringArray linux { "Software Renderer" };

    EXPECT_EQ (chooseRenderer (mac, false), 0);
    EXPECT_EQ (chooseRenderer (mac, true), 1);
    EXPECT_EQ (chooseRenderer (windows, true), 1);
    EXPECT_EQ (chooseRenderer (linux, false), 0);
    EXPECT_EQ (chooseRenderer (linux, true), -1);           // nothing native: leave the engine alone
    EXPECT_EQ (chooseRenderer ({ "OpenGL" }, false), -1);
    EXPECT_EQ (chooseRenderer ({}, false), -1);
}

TEST (RendererPolicy, AComponentWithoutANativeWindowIsLeftAlone)
{
    juce::Component component;
    const auto report = loomkit::applyRendererPolicy (component);
    EXPECT_EQ (report.activeIndex, -1);
    EXPECT_TRUE (report.available.isEmpty());
    EXPECT_FALSE (report.nativeRequested);
    EXPECT_FALSE (report.nativeApplied);
}

TEST (RendererPolicy, OnARealWindowTheSoftwareRendererIsActive)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run -a)";

    ScopedEnv enable ("LOOMKIT_ENABLE_NATIVE_RENDERER", "1");
    juce::Component window;
    window.setSize (200, 100);
    window.addToDesktop (0);

    const auto report = loomkit::applyRendererPolicy (window);
    EXPECT_EQ (report.available, "Software Renderer");
    EXPECT_EQ (report.active, "Software Renderer");
    EXPECT_EQ (report.activeIndex, 0);
    EXPECT_TRUE (report.nativeRequested);
    EXPECT_FALSE (report.nativeApplied); // no native engine on this platform
    window.removeFromDesktop();
}
