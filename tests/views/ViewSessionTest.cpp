// A session of real windows in one process, on the private X display of
// scripts/with-test-display.sh: four Channels and a Bus in group 1, every
// window open on the desktop and driven by its own render clock, an audio
// thread running blocks through every processor, and a user's mouse and
// keyboard reaching the windows through the X server (xdotool).

#include "ViewTestSupport.h"

#include "window/WindowTestSupport.h"

#include <array>
#include <atomic>
#include <regex>

using namespace tarn::test;
using namespace window_test;
using Editor = TarnZividerAudioProcessorEditor;

namespace
{
/** A host's audio thread: a sine through each Channel, their sum through the Bus. */
class AudioThread final : public juce::Thread
{
public:
    static constexpr int kBlock = 512;
    static constexpr double kRate = 48000.0;

    AudioThread (std::vector<Processor*> channelsToPlay, Processor& busToPlay)
        : juce::Thread ("session audio")
        , channels (std::move (channelsToPlay))
        , bus (busToPlay)
    {
    }

    ~AudioThread() override { stopThread (2000); }

    /** The peak of a Channel's output in its last block. */
    float outputPeak (size_t channel) const { return peaks[channel].load(); }

    void run() override
    {
        juce::AudioBuffer<float> block (2, kBlock), sum (2, kBlock);
        juce::MidiBuffer midi;
        int64_t position = 0;

        while (!threadShouldExit())
        {
            sum.clear();
            for (size_t i = 0; i < channels.size(); ++i)
            {
                for (int side = 0; side < 2; ++side)
                    for (int n = 0; n < kBlock; ++n)
                        block.setSample (side, n,
                                         0.3f * std::sin (0.02f * (float) (i + 1) * (float) (position + n)));
                channels[i]->processBlock (block, midi);
                peaks[i] = block.getMagnitude (0, kBlock);
                for (int side = 0; side < 2; ++side)
                    sum.addFrom (side, 0, block, side, 0, kBlock);
            }
            bus.processBlock (sum, midi);
            position += kBlock;
            wait (10);
        }
    }

private:
    std::vector<Processor*> channels;
    Processor& bus;
    std::array<std::atomic<float>, 8> peaks{};
};

//==============================================================================
/** How long a step of the session may take: generous, since the test display
    shares the machine with every other test running beside it. A step that
    succeeds ends as soon as its condition holds. */
constexpr int kPatienceMs = 20000;

/** Runs the message loop until the condition holds, waking the window's X
    connection now and then. Events that Xlib read from the socket while the
    window was busy painting wait in its queue until more data arrives; a
    property of our own set on the window brings some without moving the
    pointer, so a drag in progress stays where the user holds it.
*/
bool runUntilWoken (const std::function<bool()>& condition, Editor& window, int timeoutMs = kPatienceMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!runUntil (condition, 200))
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        runTool ({"xprop", "-id", windowIdOf (window), "-f", "_TARN_TEST_WAKE", "8s", "-set",
                  "_TARN_TEST_WAKE", "1"});
    }
    return true;
}

//==============================================================================
class ViewSession : public ::testing::Test
{
protected:
    static constexpr int kChannels = 4;

    void SetUp() override
    {
        TARN_REQUIRE_TEST_DISPLAY();

        bus = std::make_unique<Processor> (*registry);
        bus->setMode (Role::Bus);
        prepare (*bus);
        std::vector<Processor*> playing;
        for (int i = 0; i < kChannels; ++i)
        {
            channels.push_back (std::make_unique<Processor> (*registry));
            channels.back()->setLabel ("Track " + juce::String (i + 1));
            prepare (*channels.back());
            hosts.push_back (std::make_unique<TrimRecorder> (*channels.back()));
            playing.push_back (channels.back().get());
        }
        audio = std::make_unique<AudioThread> (playing, *bus);
        audio->startThread();

        // Four Channel windows along the top and left, the Bus window beside them.
        const juce::Point<int> places[] = {{0, 0}, {560, 0}, {1120, 0}, {0, 470}};
        for (int i = 0; i < kChannels; ++i)
            channelWindows.push_back (openWindow (*channels[(size_t) i], places[i]));
        busWindow = openWindow (*bus, {600, 470});

        for (auto* editor : allWindows())
            ASSERT_TRUE (runUntil ([editor] { return editor->getView()->wakeState == TarnView::wakeAwake; },
                                   kPatienceMs));
    }

    void TearDown() override
    {
        audio.reset();
        channelWindows.clear();
        busWindow.reset();
        hosts.clear();
        channels.clear();
        bus.reset();
    }

    static void prepare (Processor& p)
    {
        p.setPlayConfigDetails (2, 2, AudioThread::kRate, AudioThread::kBlock);
        p.prepareToPlay (AudioThread::kRate, AudioThread::kBlock);
    }

    /** A processor's window on the desktop, as a host shows it. */
    static std::unique_ptr<Editor> openWindow (Processor& p, juce::Point<int> at)
    {
        auto editor = std::make_unique<Editor> (p);
        editor->setTopLeftPosition (at);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar |
                              juce::ComponentPeer::windowIsResizable);
        editor->setVisible (true);
        auto* shown = editor.get();
        EXPECT_TRUE (runUntil ([shown] { return shown->isShowing(); }, kPatienceMs));
        return editor;
    }

    std::vector<Editor*> allWindows()
    {
        std::vector<Editor*> all;
        for (auto& w : channelWindows)
            if (w != nullptr)
                all.push_back (w.get());
        all.push_back (busWindow.get());
        return all;
    }

    ChannelView& channelView (int i)
    {
        return dynamic_cast<ChannelView&> (*channelWindows[(size_t) i]->getView());
    }
    BusView& busView() { return dynamic_cast<BusView&> (*busWindow->getView()); }

    //==============================================================================
    // The user's hand, through the X server. Points are in a component's own coordinates.

    /** Raises a window and moves the pointer over a point of one of its components. */
    static bool moveTo (Editor& window, juce::Component& component, juce::Point<int> at)
    {
        const auto p = window.getLocalPoint (&component, at);
        return runTool ({"xdotool", "mousemove", "--window", windowIdOf (window), juce::String (p.x),
                         juce::String (p.y)});
    }

    static bool button (const char* action) { return runTool ({"xdotool", action, "1"}); }

    /** Lets the button go over a window and waits until the window has seen it, so that
        the next press is a press and not the rest of this drag. */
    static bool release (Editor& window)
    {
        return button ("mouseup") &&
               runUntilWoken ([] { return !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); },
                              window);
    }

    static bool click (Editor& window, juce::Component& component)
    {
        return activate (windowIdOf (window)) &&
               moveTo (window, component, component.getLocalBounds().getCentre()) && button ("click");
    }

    /** Presses on a point and drags upwards or sideways in steps, leaving the button down. */
    static bool pressAndDrag (Editor& window, juce::Component& component, juce::Point<int> from,
                              juce::Point<int> by, int steps = 6)
    {
        if (!activate (windowIdOf (window)) || !moveTo (window, component, from) || !button ("mousedown"))
            return false;
        for (int i = 1; i <= steps; ++i)
            if (!moveTo (window, component, from + by * i / steps))
                return false;
        return true;
    }

    std::unique_ptr<tarn::group::GroupRegistry> registry = std::make_unique<tarn::group::GroupRegistry>();
    std::unique_ptr<Processor> bus;
    std::vector<std::unique_ptr<Processor>> channels;
    std::vector<std::unique_ptr<TrimRecorder>> hosts;
    std::unique_ptr<AudioThread> audio;
    std::vector<std::unique_ptr<Editor>> channelWindows;
    std::unique_ptr<Editor> busWindow;
};
} // namespace

TEST_F (ViewSession, SoloInOneChannelWindowDucksTheOthersAndDimsEveryChannelWindow)
{
    ASSERT_TRUE (runUntil (
        [this]
        {
            for (int i = 0; i < kChannels; ++i)
                if (audio->outputPeak ((size_t) i) < 0.05f)
                    return false;
            return true;
        },
        kPatienceMs));

    ASSERT_TRUE (click (*channelWindows[1], channelView (1).getSoloButton()));
    ASSERT_TRUE (runUntilWoken ([this] { return channels[1]->read().own.soloed; }, *channelWindows[1]));

    // The others fall silent after their 10 ms fade; the soloed one plays on.
    EXPECT_TRUE (runUntil (
        [this]
        {
            return audio->outputPeak (0) == 0.0f && audio->outputPeak (2) == 0.0f &&
                   audio->outputPeak (3) == 0.0f && audio->outputPeak (1) > 0.05f;
        },
        kPatienceMs));

    // Every Channel window of the group sinks, the soloed one's too, and shows SOLO lit there.
    EXPECT_TRUE (runUntil (
        [this]
        {
            for (int i = 0; i < kChannels; ++i)
                if (channelView (i).getVeil().getAmount() < 0.9f)
                    return false;
            return channelView (1).getSoloButton().getToggleState();
        },
        kPatienceMs));
    EXPECT_FALSE (channelView (0).getSoloButton().getToggleState());

    // Clicking again brings the room back.
    ASSERT_TRUE (click (*channelWindows[1], channelView (1).getSoloButton()));
    EXPECT_TRUE (runUntilWoken (
        [this] { return audio->outputPeak (0) > 0.05f && channelView (0).getVeil().getAmount() == 0.0f; },
        *channelWindows[1]));
}

TEST_F (ViewSession, ATrimRideFromTheBusWindowMovesTheChannelsKnobInOneHostGesture)
{
    auto& rack = busView().getRack();
    const auto lane = rack.indexFor (channels[2]->getMembership().target());
    ASSERT_GE (lane, 0);
    const auto row = tarn::rack::TrackRow::of (rack.getLaneBounds (lane));
    const auto thumb = juce::Point<float> (row.faderX (0.0f), row.row.getCentreY()).toInt();

    auto& knob = channelView (2).getOutputKnob().getSlider();
    ASSERT_EQ (knob.getValue(), 0.0);
    ASSERT_TRUE (pressAndDrag (*busWindow, rack, thumb, {40, 0}));
    ASSERT_TRUE (runUntilWoken ([&knob] { return knob.getValue() > 1.0; }, *busWindow));
    ASSERT_TRUE (release (*busWindow));
    ASSERT_TRUE (runUntilWoken ([this] { return hosts[2]->count ('E') > 0; }, *busWindow));
    runMessageLoopFor (100);

    const auto trim = RackFixture::trimOf (*channels[2]);
    EXPECT_GT (trim, 1.0f);
    EXPECT_NEAR (knob.getValue(), trim, 1e-4);
    EXPECT_EQ (hosts[2]->count ('B'), 1) << hosts[2]->kinds();
    EXPECT_EQ (hosts[2]->count ('E'), 1) << hosts[2]->kinds();
    EXPECT_EQ (hosts[2]->kinds().front(), 'B');
    EXPECT_EQ (hosts[2]->kinds().back(), 'E');
    for (int i : {0, 1, 3})
        EXPECT_TRUE (hosts[(size_t) i]->events.empty()) << "Track " << i + 1;
}

TEST_F (ViewSession, TheAKeyWhileAKnobIsDraggedEndsTheDragFirstThenSwaps)
{
    // Slot B holds PUSH at 50 %, A (live) at 20 %.
    setParameter (*bus, "push", 50.0f);
    bus->toggleAB();
    bus->toggleAB();
    setParameter (*bus, "push", 20.0f);

    GestureRecorder host (*bus, "push");
    auto& knob = busView().getPushKnob().getSlider();
    const auto centre = knob.getLocalBounds().getCentre();

    ASSERT_TRUE (pressAndDrag (*busWindow, knob, centre, {0, -40}));
    ASSERT_TRUE (runUntilWoken ([&] { return knob.isDragging() && host.events.size() >= 2; }, *busWindow));
    ASSERT_EQ (host.events.front(), "begin");

    ASSERT_TRUE (typeKeys ({"a"}));
    ASSERT_TRUE (runUntilWoken ([this] { return bus->isUsingB(); }, *busWindow));
    EXPECT_FALSE (knob.isDragging());

    // The host heard the drag (begin, values), its end, and only then the swap's new value.
    std::string heard;
    for (const auto& e : host.events)
        heard += e == "begin" ? 'B' : (e == "end" ? 'E' : 'V');
    EXPECT_TRUE (std::regex_match (heard, std::regex ("BV+EV+"))) << heard;
    EXPECT_NEAR (valueOf (*bus, "push"), 50.0f, 0.01f);
    EXPECT_TRUE (runUntil ([this] { return busView().getAbButton().getButtonText() == "B"; }, kPatienceMs));

    // The rest of the drag moves nothing.
    const auto after = host.events.size();
    ASSERT_TRUE (moveTo (*busWindow, knob, centre + juce::Point<int> (0, -80)));
    ASSERT_TRUE (release (*busWindow));
    runMessageLoopFor (100);
    EXPECT_EQ (host.events.size(), after);
}

TEST_F (ViewSession, ClosingAChannelWindowMidRideLeavesNoGestureOpen)
{
    // A ride from the Bus on Track 4; its window closes in the middle of it.
    auto& rack = busView().getRack();
    const auto lane = rack.indexFor (channels[3]->getMembership().target());
    ASSERT_GE (lane, 0);
    const auto row = tarn::rack::TrackRow::of (rack.getLaneBounds (lane));
    const auto thumb = juce::Point<float> (row.faderX (0.0f), row.row.getCentreY()).toInt();
    ASSERT_TRUE (pressAndDrag (*busWindow, rack, thumb, {-30, 0}, 3));
    ASSERT_TRUE (runUntilWoken ([this] { return hosts[3]->count ('V') > 0; }, *busWindow))
        << hosts[3]->kinds() << " dragging " << rack.isDragging() << " focus " << rack.getFocusIndex()
        << " bus " << busWindow->getScreenBounds().toString() << " ch4 "
        << channelWindows[3]->getScreenBounds().toString();

    channelWindows[3].reset();
    EXPECT_FALSE (channels[3]->onRemoteTrimBegin);
    ASSERT_TRUE (moveTo (*busWindow, rack, thumb + juce::Point<int> (-50, 0)));
    ASSERT_TRUE (release (*busWindow));
    ASSERT_TRUE (runUntilWoken ([this] { return hosts[3]->count ('E') > 0; }, *busWindow));
    runMessageLoopFor (100);
    EXPECT_EQ (hosts[3]->count ('B'), 1) << hosts[3]->kinds();
    EXPECT_EQ (hosts[3]->count ('E'), 1) << hosts[3]->kinds();
    EXPECT_LT (RackFixture::trimOf (*channels[3]), -0.5f);

    // Track 1's own OUTPUT knob, held by the user while its window closes.
    auto& knob = channelView (0).getOutputKnob().getSlider();
    const auto centre = knob.getLocalBounds().getCentre();
    ASSERT_TRUE (pressAndDrag (*channelWindows[0], knob, centre, {0, -30}, 3));
    ASSERT_TRUE (runUntilWoken ([&knob] { return knob.isDragging(); }, *channelWindows[0]));
    ASSERT_EQ (hosts[0]->count ('B'), 1);
    channelWindows[0].reset();
    EXPECT_EQ (hosts[0]->count ('E'), 1) << hosts[0]->kinds();
    ASSERT_TRUE (moveTo (*busWindow, busView().getMeter(), {10, 10}));
    ASSERT_TRUE (release (*busWindow));
    runMessageLoopFor (100);
    EXPECT_EQ (hosts[0]->count ('B'), hosts[0]->count ('E'));
}
