#pragma once

// A Bus's lane rack against real Channel processors in one process, each
// test with its own registry, and what each Channel's host sees of its
// "trim": gesture begins, values and ends.

#include "controls/ControlsTestSupport.h"
#include "plugin/PluginProcessor.h"
#include "ui/LaneRack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarn::test
{

using Processor = TarnZividerAudioProcessor;
using Role = tarn::group::Role;

/** What one Channel's host records of its "trim" parameter. */
class TrimRecorder final : public juce::AudioProcessorListener
{
public:
    struct Event
    {
        char kind; // 'B' begin, 'V' value, 'E' end
        float dB;
        juce::uint32 timeMs;
    };

    explicit TrimRecorder (Processor& p)
        : processor (&p)
        , trim (*p.parameters.getParameter ("trim"))
    {
        p.addListener (this);
    }

    ~TrimRecorder() override
    {
        if (processor != nullptr)
            processor->removeListener (this);
    }

    /** The processor was destroyed: nothing to unregister from. */
    void forget() noexcept { processor = nullptr; }

    /** Runs inside the host call, after the event is recorded. */
    std::function<void (const Event&)> onEvent;

    /** The events as letters, e.g. "BVVE". */
    std::string kinds() const
    {
        std::string s;
        for (const auto& e : events)
            s += e.kind;
        return s;
    }

    /** The values sent, in dB. */
    std::vector<float> values() const
    {
        std::vector<float> v;
        for (const auto& e : events)
            if (e.kind == 'V')
                v.push_back (e.dB);
        return v;
    }

    int count (char kind) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    void clear() { events.clear(); }

    std::vector<Event> events;

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == trim.getParameterIndex())
            record ('V', trim.convertFrom0to1 (value));
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == trim.getParameterIndex())
            record ('B', 0.0f);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == trim.getParameterIndex())
            record ('E', 0.0f);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    void record (char kind, float dB)
    {
        events.push_back ({kind, dB, juce::Time::getMillisecondCounter()});
        if (onEvent != nullptr)
            onEvent (events.back());
    }

    Processor* processor;
    juce::RangedAudioParameter& trim;
};

//==============================================================================
/** A Bus and its Channels in a registry of their own, and the Bus's rack. */
class RackFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        bus = std::make_unique<Processor> (*registry);
        bus->setMode (Role::Bus);
    }

    void TearDown() override
    {
        rack.reset();
        hosts.clear();
        channels.clear();
        bus.reset();
    }

    /** A new Channel in group 1, with a label when one is given. */
    Processor& addChannel (const juce::String& label = {})
    {
        channels.push_back (std::make_unique<Processor> (*registry));
        auto& channel = *channels.back();
        if (label.isNotEmpty())
            channel.setLabel (label);
        hosts.push_back (std::make_unique<TrimRecorder> (channel));
        return channel;
    }

    /** Destroys a Channel, as a host removing its track would. */
    void destroyChannel (size_t index)
    {
        channels[index].reset();
        hosts[index]->forget();
    }

    /** The rack of a viewer, laid out and read once. */
    LaneRack& makeRack (Processor& viewer, LaneRack::Orientation orientation, int width = 520,
                        int height = 300)
    {
        rack = std::make_unique<LaneRack> (viewer, orientation);
        rack->setSize (width, height);
        rack->update();
        hand = std::make_unique<MouseHand> (*rack);
        return *rack;
    }

    /** The Bus's Tracks rack. */
    LaneRack& makeTracks (int width = 520, int height = 300)
    {
        return makeRack (*bus, LaneRack::Orientation::Tracks, width, height);
    }

    /** The areas of a lane's row. */
    tarn::rack::TrackRow row (int lane) const
    {
        return tarn::rack::TrackRow::of (rack->getLaneBounds (lane));
    }

    /** The centre of a lane's trim thumb. */
    juce::Point<float> thumb (int lane) const
    {
        const auto r = row (lane);
        return {r.faderX (rack->getLanes()[(size_t) lane].trimDb), r.row.getCentreY()};
    }

    /** A click (press and release) at a point. */
    void click (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        rack->mouseDown (hand->press (at, mods));
        if (rack != nullptr)
            rack->mouseUp (hand->release (at, mods.withFlags (juce::ModifierKeys::leftButtonModifier)));
    }

    /** A double-click at a point, with the events a real one delivers. */
    void doubleClick (juce::Point<float> at)
    {
        click (at);
        rack->mouseDown (hand->press (at, {}, 2));
        rack->mouseDoubleClick (hand->press (at, {}, 2));
        rack->mouseUp (hand->release (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    }

    /** One wheel notch over a point, with the given keys held. */
    void wheel (juce::Point<float> at, juce::ModifierKeys mods, float deltaY = 0.1f)
    {
        rack->mouseWheelMove (hand->event (at, mods), wheelNotch (deltaY));
    }

    /** Types into an editor and presses a key in it; the editor reports later, through the message loop. */
    static void typeAndPress (juce::TextEditor& editor, const juce::String& text, int keyCode)
    {
        editor.setText (text, true);
        editor.keyPressed (key (keyCode));
        runMessageLoopFor (20);
    }

    /** A Channel's trim in dB. */
    static float trimOf (Processor& channel)
    {
        auto& p = *channel.parameters.getParameter ("trim");
        return p.convertFrom0to1 (p.getValue());
    }

    /** Sets a Channel's trim as its own host would. */
    static void setTrim (Processor& channel, float dB)
    {
        auto& p = *channel.parameters.getParameter ("trim");
        p.setValueNotifyingHost (p.convertTo0to1 (dB));
    }

    // The registry outlives everything that is registered in it.
    std::unique_ptr<tarn::group::GroupRegistry> registry = std::make_unique<tarn::group::GroupRegistry>();
    std::unique_ptr<Processor> bus;
    std::vector<std::unique_ptr<Processor>> channels;
    std::vector<std::unique_ptr<TrimRecorder>> hosts;
    std::unique_ptr<LaneRack> rack;
    std::unique_ptr<MouseHand> hand;
};

inline const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);

} // namespace tarn::test
