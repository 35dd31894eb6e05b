// One frame of each plug-in window at its default size, in a playing session of
// 32 Channels and a Bus in one group (32 lanes), with the software renderer:
//  - ViewFrame: the editor's render tick (the view's update: registry reads,
//    ballistics, lanes) and the repaint of exactly the areas that tick marked
//    dirty, painted into an image with that region as the clip, as the
//    platform's software peer does. A stand-in peer collects the areas.
//  - ViewUpdate: the tick alone.
//  - ViewPaintPart: the repaint of one part of the frame alone (the rack, the
//    meter, the two cells, the plate), to show where a frame's time goes.
// Between frames every instance processes one frame's worth of audio (800
// samples at 48 kHz), outside the timing, so meters and lanes move as they
// would in a session. At 60 frames a second the share of one core is 60 x
// the CPU time of a frame (1 ms is 6 %).

#include "group/GroupRegistry.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "ui/BusView.h"
#include "ui/ChannelView.h"

#include "tests/support/RecordingPeer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using tarn::test::RecordingPeer;
using Role = tarn::group::Role;
using Processor = TarnZividerAudioProcessor;

constexpr float kFrameMs = 1000.0f / 60.0f;
constexpr double kRate = 48000.0;
constexpr int kBlock = 800; // one 60 Hz frame of audio
constexpr int kLanes = 32;

//==============================================================================
/** The plug-in window on a recording peer. */
class RecordedEditor final : public juce::Component
{
public:
    explicit RecordedEditor (Processor& p)
        : editor (p)
    {
        setSize (editor.getWidth(), editor.getHeight());
        addAndMakeVisible (editor);
        setOpaque (true);
        setVisible (true);
        addToDesktop (0);
    }

    ~RecordedEditor() override { removeFromDesktop(); }

    juce::ComponentPeer* createNewPeer (int flags, void*) override
    {
        return new RecordingPeer (*this, flags);
    }

    RecordingPeer& peer() { return *static_cast<RecordingPeer*> (getPeer()); }

    /** Paints what the last tick marked dirty into the frame, clipped to it. */
    void paintDirty (juce::Image& frame) { tarn::test::paintDirtyAreas (*this, frame); }

    TarnZividerAudioProcessorEditor editor;
};

//==============================================================================
/** 32 Channels playing into a Bus, all in group 1, with one window open. */
class Session
{
public:
    explicit Session (Role windowMode)
    {
        bus = std::make_unique<Processor> (*registry);
        bus->setMode (Role::Bus);
        prepare (*bus);
        set (*bus, "push", 60.0f);

        static const juce::uint32 colours[] = {0xffd8473f, 0xffe08a2e, 0xffd9c444, 0xff5fae4e,
                                               0xff3fa9a0, 0xff4a7fd6, 0xff8c5fd0, 0xffd46aa8};
        for (int i = 0; i < kLanes; ++i)
        {
            channels.push_back (std::make_unique<Processor> (*registry));
            auto& channel = *channels.back();
            juce::AudioProcessor::TrackProperties track;
            track.name = "Track " + juce::String (i + 1);
            track.colour = juce::Colour (colours[i % 8]);
            channel.updateTrackProperties (track);
            set (channel, "tone", (float) ((i * 23) % 100));
            prepare (channel);
        }

        auto& viewer = windowMode == Role::Bus ? *bus : *channels[5];
        window = std::make_unique<RecordedEditor> (viewer);
        frame = juce::Image (juce::Image::ARGB, window->getWidth(), window->getHeight(), true,
                             juce::SoftwareImageType());

        // Past the reveal, lanes built, backdrops baked, meters moving.
        for (int i = 0; i < 120; ++i)
            step();
    }

    ~Session()
    {
        window.reset();
        channels.clear();
        bus.reset();
    }

    /** One frame's audio through every instance; the Bus gets the Channels' sum. */
    void playAudio()
    {
        sum.clear();
        for (size_t i = 0; i < channels.size(); ++i)
        {
            const auto level =
                0.05f + 0.4f * (0.5f + 0.5f * std::sin (0.07f * (float) (frameCount + 11 * (int) i)));
            for (int side = 0; side < 2; ++side)
                for (int n = 0; n < kBlock; ++n)
                    block.setSample (side, n,
                                     level * std::sin (0.01f * (float) ((i + 1) * (size_t) (position + n))));
            channels[i]->processBlock (block, midi);
            for (int side = 0; side < 2; ++side)
                sum.addFrom (side, 0, block, side, 0, kBlock, 0.2f);
        }
        bus->processBlock (sum, midi);
        position += kBlock;
        ++frameCount;
    }

    /** One whole frame, untimed: audio, tick, paint. */
    void step()
    {
        playAudio();
        window->editor.renderTick (kFrameMs);
        window->paintDirty (frame);
    }

    tarn::TarnView& view() { return *window->editor.getView(); }

    std::unique_ptr<tarn::group::GroupRegistry> registry = std::make_unique<tarn::group::GroupRegistry>();
    std::unique_ptr<Processor> bus;
    std::vector<std::unique_ptr<Processor>> channels;
    std::unique_ptr<RecordedEditor> window;
    juce::Image frame;

private:
    static void prepare (Processor& p)
    {
        p.setPlayConfigDetails (2, 2, kRate, kBlock);
        p.prepareToPlay (kRate, kBlock);
    }

    static void set (Processor& p, const char* id, float value)
    {
        auto* parameter = p.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    juce::AudioBuffer<float> block{2, kBlock}, sum{2, kBlock};
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    int frameCount = 0;
};

Role modeOf (const benchmark::State& state)
{
    return state.range (0) == 1 ? Role::Bus : Role::Channel;
}

const char* labelOf (Role mode)
{
    return mode == Role::Bus ? "Bus 940x700, 32 lanes" : "Channel 540x430, 32 lanes";
}

} // namespace

static void ViewFrame (benchmark::State& state)
{
    const auto mode = modeOf (state);
    Session session (mode);
    double dirtyPixels = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        session.playAudio();
        state.ResumeTiming();

        session.window->editor.renderTick (kFrameMs);
        for (const auto& r : session.window->peer().dirty)
            dirtyPixels += (double) r.getWidth() * (double) r.getHeight();
        session.window->paintDirty (session.frame);
    }

    state.SetLabel (labelOf (mode));
    state.counters["dirty_px"] = dirtyPixels / (double) state.iterations();
}
// A fixed count of frames: the audio played between them is not timed, so a
// count chosen from the timed part alone would run for many minutes.
BENCHMARK (ViewFrame)->Arg (0)->Arg (1)->Iterations (600)->Unit (benchmark::kMicrosecond);

static void ViewUpdate (benchmark::State& state)
{
    const auto mode = modeOf (state);
    Session session (mode);

    for (auto _ : state)
    {
        state.PauseTiming();
        session.playAudio();
        session.window->peer().dirty.clear();
        state.ResumeTiming();

        session.window->editor.renderTick (kFrameMs);
    }

    state.SetLabel (labelOf (mode));
}
BENCHMARK (ViewUpdate)->Arg (0)->Arg (1)->Iterations (600)->Unit (benchmark::kMicrosecond);

/** The parts a frame repaints, one at a time: 0 the rack, 1 the meter, 2 the
    PHASE and LEVEL cells (Bus window); 3 the plate (Channel window). */
static void ViewPaintPart (benchmark::State& state)
{
    const auto part = (int) state.range (0);
    const auto mode = part == 3 ? Role::Channel : Role::Bus;
    Session session (mode);
    auto& window = *session.window;

    juce::RectangleList<int> area;
    const char* label = "";
    const auto boundsIn = [&window] (juce::Component& c)
    { return window.getLocalArea (&c, c.getLocalBounds()); };
    if (auto* bus = dynamic_cast<BusView*> (&session.view()))
    {
        switch (part)
        {
            case 0:
                area.add (boundsIn (bus->getRack()));
                label = "Bus rack";
                break;
            case 1:
                area.add (boundsIn (bus->getMeter()));
                label = "Bus meter";
                break;
            default:
                area.add (boundsIn (bus->getPhaseCell()));
                area.add (boundsIn (bus->getLevelCell()));
                label = "Bus PHASE and LEVEL cells";
                break;
        }
    }
    else if (auto* channel = dynamic_cast<ChannelView*> (&session.view()))
    {
        area.add (channel->getLayout().plate);
        label = "Channel plate";
    }

    for (auto _ : state)
    {
        juce::Graphics g (session.frame);
        g.reduceClipRegion (area);
        window.paintEntireComponent (g, true);
    }

    state.SetLabel (label);
}
BENCHMARK (ViewPaintPart)->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);
