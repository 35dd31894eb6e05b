// The renderer policy: the environment switches and the engine it picks.

#include "UiTestSupport.h"

#include "loomkit/RendererPolicy.h"

#include <dlfcn.h>

using uikit_test::ScopedEnv;

namespace
{
/** True when an X display is reachable and a window manager's atoms exist on it.
    JUCE sets window-manager properties on every new window; on a bare X server
    (a plain Xvfb) those atoms are missing and Xlib ends the process.
*/
bool windowManagerPresent()
{
    // Without DISPLAY there is no X server to query, so the real-window test is skipped.
    if (std::getenv ("DISPLAY") == nullptr)
        return false;

    // Loading libX11 at run time keeps the test binary free of a link-time X11 dependency.
    // RTLD_LOCAL keeps its symbols from reaching other lookups.
    auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using CloseDisplay = int (*) (void*);
    // The three function pointers use Xlib's signatures, with Display* written as void*. If any
    // one is missing, present stays false.
    auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));
    auto closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (x11, "XCloseDisplay"));

    auto present = false;
    if (openDisplay != nullptr && internAtom != nullptr && closeDisplay != nullptr)
    {
        // Passing nullptr makes XOpenDisplay use DISPLAY, and a failed connection leaves present
        // false.
        if (auto* display = openDisplay (nullptr))
        {
            // The last argument, only_if_exists = True, makes XInternAtom return None (0) unless
            // the atom already exists on the server, which a window manager would have created.
            present = internAtom (display, "_NET_WM_WINDOW_TYPE", 1) != 0;
            closeDisplay (display);
        }
    }

    ::dlclose (x11);
    return present;
}
} // namespace

// Only an enable value that is a non-zero number asks for native rendering, so "yes" and "0" do
// not. A force value of "1" overrides the request, while "0" or "no" leaves it in place.
TEST (RendererPolicy, TheEnvironmentAsksForTheNativeEngineOnlyByANonZeroNumber)
{
    struct Case
    {
        std::optional<std::string> enable, force;
        bool requested;
    };
    for (const auto& c : {Case{std::nullopt, std::nullopt, false}, Case{"1", std::nullopt, true},
                          Case{"2", "0", true}, Case{"yes", std::nullopt, false}, Case{"1", "1", false},
                          Case{"0", std::nullopt, false}, Case{"1", "no", true}})
    {
        // Each case sets both variables for the loop body, and nullopt stands for an unset
        // variable.
        ScopedEnv enable ("LOOMKIT_ENABLE_NATIVE_RENDERER", c.enable);
        ScopedEnv force ("LOOMKIT_FORCE_SOFTWARE_RENDERER", c.force);
        EXPECT_EQ (loomkit::detail::nativeRendererRequested(), c.requested)
            << c.enable.value_or ("(unset)") << " / " << c.force.value_or ("(unset)");
    }
}

TEST (RendererPolicy, PicksSoftwareByDefaultAndThePlatformEngineOnRequest)
{
    using loomkit::detail::chooseRenderer;
    // chooseRenderer returns an index into the list. It picks the Software Renderer by default and
    // the platform engine when asked, and returns -1 when the wanted entry is absent.
    const juce::StringArray mac{"Software Renderer", "CoreGraphics Renderer"};
    const juce::StringArray windows{"Software Renderer", "Direct2D"};
    const juce::StringArray linux{"Software Renderer"};

    EXPECT_EQ (chooseRenderer (mac, false), 0);
    EXPECT_EQ (chooseRenderer (mac, true), 1);
    EXPECT_EQ (chooseRenderer (windows, true), 1);
    EXPECT_EQ (chooseRenderer (linux, false), 0);
    EXPECT_EQ (chooseRenderer (linux, true), -1); // nothing native: leave the engine alone
    EXPECT_EQ (chooseRenderer ({"OpenGL"}, false), -1);
    EXPECT_EQ (chooseRenderer ({}, false), -1);
}

TEST (RendererPolicy, AComponentWithoutANativeWindowIsLeftAlone)
{
    // A component never added to the desktop has no native window, so the report keeps all its
    // empty defaults.
    juce::Component component;
    const auto report = loomkit::applyRendererPolicy (component);
    EXPECT_EQ (report.activeIndex, -1);
    EXPECT_TRUE (report.available.isEmpty());
    EXPECT_FALSE (report.nativeRequested);
    EXPECT_FALSE (report.nativeApplied);
}

TEST (RendererPolicy, OnARealWindowTheSoftwareRendererIsActive)
{
    if (!windowManagerPresent())
        GTEST_SKIP() << "needs an X display with a window manager's atoms";

    // The request is on, but on this platform only the software engine is listed, so the report
    // shows the request made and not applied.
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
    // The window leaves the desktop before the component is destroyed at the end of the scope.
    window.removeFromDesktop();
}
