// The built plug-in's window in every format a Linux user opens it in: the
// VST3 editor and the LV2 X11 UI through JUCE's plug-in hosting, in a native
// window on the private X display of scripts/with-test-display.sh, and the
// Standalone app. The window is looked at as a user sees it: screenshots of
// the display, keys typed through the X server.

#include <gtest/gtest.h>

#include <memory>

#include "PluginHost.h"
#include "tests/window/WindowTestSupport.h"

using namespace tarn::hosttest;
using namespace window_test;

namespace
{
/** The display as the user sees it, cut to an area of the screen. */
juce::Image screenshot (juce::Rectangle<int> screenArea)
{
    const auto file = juce::File::createTempFile (".png");
    const auto taken = runTool ({"import", "-window", "root", file.getFullPathName()});
    auto image = taken ? juce::ImageFileFormat::loadFrom (file) : juce::Image();
    file.deleteFile();
    return image.isValid() ? image.getClippedImage (screenArea) : image;
}

/** Pixels brighter than half: text, the logo, the sheet's rows. */
int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    auto count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                ++count;
    return count;
}

/** The mean colour of an area. */
juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    double r = 0, g = 0, b = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    const auto n = juce::jmax (1.0, (double) area.getWidth() * area.getHeight());
    return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
}

/** The brand lockup at the left of the top bar. */
const juce::Rectangle<int> kLockupArea{14, 0, 160, 38};

/** A hosted instance's window, opened on the desktop as a host opens it. */
class HostedWindow
{
public:
    explicit HostedWindow (juce::AudioPluginInstance& instanceToShow)
        : instance (instanceToShow)
    {
        editor.reset (instance.createEditorIfNeeded());
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (100, 60);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar |
                              juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        editor->toFront (true);
    }

    /** Waits for the window to reach a size, as the plug-in asked for it. */
    bool waitForSize (int width, int height, int timeoutMs = 5000)
    {
        return runUntil ([this, width, height]
                         { return editor->getWidth() == width && editor->getHeight() == height; },
                         timeoutMs);
    }

    /** What the window shows now. */
    juce::Image picture() const { return screenshot (editor->getScreenBounds()); }

    /** Looks at the window until it shows what the test expects (the plug-in
        repaints on its own clock); true when it did within the time. */
    bool waitToShow (const std::function<bool (const juce::Image&)>& expected) const
    {
        return waitFor ([this, &expected] { return expected (picture()); });
    }

    /** Runs the host until a condition holds, moving the pointer over the plug-in
        now and then so that its X connection wakes for keys it already has. */
    bool waitFor (const std::function<bool()>& condition) const
    {
        return runUntilWithNudges (condition, windowIdOf (*editor), editor->getLocalBounds().getCentre());
    }

    juce::AudioPluginInstance& instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (HostedWindow)
};

/** Waits for a freshly opened Channel window's size and lets its render clock
    run the reveal; returns the picture it then shows. */
juce::Image wokenChannelWindow (HostedWindow& window)
{
    EXPECT_TRUE (window.waitForSize (540, 430))
        << window.editor->getWidth() << "x" << window.editor->getHeight();
    EXPECT_TRUE (window.waitToShow ([] (const juce::Image& p) { return brightPixels (p, kLockupArea) > 20; }))
        << "the window never woke: no ticks";
    uikit_test::runMessageLoopFor (600); // the backdrop finishes its fade
    return window.picture();
}

/** A top-level window's place on the screen, as the X server reports it. */
juce::Rectangle<int> windowGeometry (const juce::String& windowId)
{
    juce::ChildProcess tool;
    if (!tool.start (juce::StringArray{"xdotool", "getwindowgeometry", "--shell", windowId}))
        return {};
    runUntil ([&tool] { return !tool.isRunning(); });

    juce::StringPairArray values;
    for (const auto& line : juce::StringArray::fromLines (tool.readAllProcessOutput()))
        values.set (line.upToFirstOccurrenceOf ("=", false, false),
                    line.fromFirstOccurrenceOf ("=", false, false));
    return {values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
            values["HEIGHT"].getIntValue()};
}

/** A hosted state with the product document's mode replaced. */
juce::MemoryBlock stateInMode (juce::AudioPluginInstance& instance, const char* mode)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    auto document = productDocumentOf (state);
    if (document == nullptr)
        return {};
    document->setAttribute ("mode", mode);
    return withProductDocument (state, *document);
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}
} // namespace

TEST (HostWindowVst3, OpensLitFollowsTheModeAndTakesTheKeyboard)
{
    TARN_REQUIRE_TEST_DISPLAY();
    PluginHost host;
    auto instance = host.load (Format::vst3);
    ASSERT_NE (instance, nullptr);

    HostedWindow window (*instance);
    ASSERT_NE (window.editor, nullptr);

    // The render clock ran the reveal: the lockup and the lit backdrop are there.
    const auto channel = wokenChannelWindow (window);
    const auto channelGlow = meanColour (channel, {100, 200, 340, 200});

    // The host restores a Bus state while the window is open: it follows with the Bus size and light.
    const auto busState = stateInMode (*instance, "bus");
    ASSERT_GT (busState.getSize(), 0u);
    instance->setStateInformation (busState.getData(), (int) busState.getSize());
    ASSERT_TRUE (window.waitForSize (940, 700))
        << window.editor->getWidth() << "x" << window.editor->getHeight();
    EXPECT_TRUE (window.waitToShow (
        [&channelGlow] (const juce::Image& bus)
        {
            return meanColour (bus, {200, 250, 540, 300}).getHue() > channelGlow.getHue() + 0.01f &&
                   brightPixels (bus, {60, 0, 130, 44}) > 20;
        }))
        << "no Bus light and no product name beside the lockup";

    // Keys typed into the window: "?" shows the sheet, Escape closes it, B toggles bypass.
    const auto hostWindow = windowIdOf (*window.editor);
    ASSERT_TRUE (activate (hostWindow));
    const auto centre = window.editor->getScreenBounds().getCentre();
    ASSERT_TRUE (runTool (
        {"xdotool", "mousemove", "--sync", juce::String (centre.x), juce::String (centre.y), "click", "1"}));
    uikit_test::runMessageLoopFor (300);

    const juce::Rectangle<int> card{170, 100, 600, 500};
    const auto before = brightPixels (window.picture(), card);
    ASSERT_TRUE (typeKeys ({"question"}));
    EXPECT_TRUE (
        window.waitToShow ([&] (const juce::Image& p) { return brightPixels (p, card) > before + 500; }))
        << "no shortcut sheet";

    ASSERT_TRUE (typeKeys ({"Escape"}));
    EXPECT_TRUE (
        window.waitToShow ([&] (const juce::Image& p) { return brightPixels (p, card) < before + 100; }))
        << "the sheet stayed open";

    auto* bypass = parameterNamed (*instance, "Bypass");
    ASSERT_NE (bypass, nullptr);
    ASSERT_LT (bypass->getValue(), 0.5f);
    ASSERT_TRUE (typeKeys ({"b"}));
    EXPECT_TRUE (window.waitFor ([bypass] { return bypass->getValue() > 0.5f; })) << "B did not bypass";
}

TEST (HostWindowLv2, OpensThroughItsX11InterfaceAndWakes)
{
    TARN_REQUIRE_TEST_DISPLAY();
    PluginHost host;
    auto instance = host.load (Format::lv2);
    ASSERT_NE (instance, nullptr);

    HostedWindow window (*instance);
    ASSERT_NE (window.editor, nullptr) << "no LV2 editor";
    wokenChannelWindow (window);
}

TEST (HostWindowStandalone, ShowsTheSameWindow)
{
    TARN_REQUIRE_TEST_DISPLAY();
    // The Standalone app sits beside the VST3 bundle among the built artefacts.
    const auto app = juce::File (TARN_VST3_BINARY_DIR)
                         .getParentDirectory()
                         .getParentDirectory()
                         .getParentDirectory()
                         .getParentDirectory()
                         .getChildFile ("Standalone")
                         .getChildFile ("Tarn Zivider");
    ASSERT_TRUE (app.existsAsFile()) << app.getFullPathName() << " was not built";

    juce::ChildProcess standalone;
    ASSERT_TRUE (standalone.start (juce::StringArray{app.getFullPathName()}, 0));

    juce::ChildProcess search;
    ASSERT_TRUE (search.start (
        juce::StringArray{"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Tarn Zivider$"}));
    ASSERT_TRUE (runUntil ([&search] { return !search.isRunning(); }, 15000));
    const auto windowId = search.readAllProcessOutput().trim().upToFirstOccurrenceOf ("\n", false, false);
    ASSERT_TRUE (windowId.isNotEmpty());

    // The app's window holds the editor (540 x 430) in its frame, under its options bar.
    // (The app settles its window's size after mapping it: wait for that.)
    constexpr int frame = 4;
    juce::Rectangle<int> area;
    runUntil (
        [&]
        {
            area = windowGeometry (windowId);
            return area.getWidth() == 540 + 2 * frame;
        },
        5000);
    EXPECT_EQ (area.getWidth(), 540 + 2 * frame);
    EXPECT_GE (area.getHeight(), 430 + frame);

    const auto lockup = kLockupArea.translated (frame, area.getHeight() - frame - 430);
    EXPECT_TRUE (runUntil ([&] { return brightPixels (screenshot (area), lockup) > 20; }, 5000))
        << "no lit editor in the app's window";

    standalone.kill();
}
