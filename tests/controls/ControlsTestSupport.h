#pragma once

// Test fixtures for the controls: a stand-in processor that owns the plug-in's
// real parameters, a recorder that sees every gesture and value as a host
// does, and builders for the mouse, wheel and key events a user makes.

#include "plugin/params/ParameterLayout.h"
#include "uikit/UiTestSupport.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/support/BareProcessor.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tarn::test
{

/** The end of a held gesture may come this much after 460 ms: the timer
    thread and the message loop share two loaded cores with other builds. */
constexpr juce::uint32 kSchedulingSlackMs = 100;

/** A value read back from a parameter with a 0.1 or 0.05 interval, in real units:
    the float arithmetic of the interval snapping stays far inside 1e-4. */
constexpr float kValueTolerance = 1e-4f;

inline const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
inline const juce::ModifierKeys command (juce::ModifierKeys::commandModifier);
inline const juce::ModifierKeys option (juce::ModifierKeys::altModifier);

//==============================================================================
/** Owns a value-tree state built from the plug-in's parameter layout. */
class ParameterHost final : public tarn::test::BareProcessor
{
public:
    ParameterHost()
        : tarn::test::BareProcessor (BusesProperties()
                                         .withInput ("Input", juce::AudioChannelSet::stereo())
                                         .withOutput ("Output", juce::AudioChannelSet::stereo()))
        , state (*this, nullptr, "PARAMETERS", tarn::id::createLayout())
    {
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *state.getParameter (id); }
    float realValue (const char* id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }
    void setRealValue (const char* id, float v)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (v));
    }

    juce::AudioProcessorValueTreeState state;
};

//==============================================================================
/** What a host receives, in order. */
struct HostEvent
{
    enum class Kind
    {
        begin,
        value,
        end
    };

    Kind kind;
    juce::String parameterID;
    float value = 0.0f; // normalised, for value events
    juce::uint32 timeMs = 0;
};

/** Records the begin, value and end calls that reach the host. */
class HostRecorder final : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder (ParameterHost& h)
        : host (h)
    {
        host.addListener (this);
    }
    ~HostRecorder() override { host.removeListener (this); }

    /** Runs after each recorded event, inside the host call (for re-entrant hosts). */
    std::function<void (const HostEvent&)> onEvent;

    std::vector<HostEvent> events;

    /** The event kinds as a string: "B" begin, "V" value, "E" end. */
    std::string kinds() const
    {
        std::string s;
        for (auto& e : events)
            s += e.kind == HostEvent::Kind::begin ? 'B' : (e.kind == HostEvent::Kind::value ? 'V' : 'E');
        return s;
    }

    int count (HostEvent::Kind kind) const
    {
        int n = 0;
        for (auto& e : events)
            n += e.kind == kind ? 1 : 0;
        return n;
    }

    bool hasEnded() const { return count (HostEvent::Kind::end) > 0; }

    void clear() { events.clear(); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override
    {
        record (HostEvent::Kind::value, index, v);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        record (HostEvent::Kind::begin, index, 0.0f);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        record (HostEvent::Kind::end, index, 0.0f);
    }

private:
    void record (HostEvent::Kind kind, int index, float v)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (host.getParameters()[index]);
        events.push_back ({kind, p != nullptr ? p->getParameterID() : juce::String(), v,
                           juce::Time::getMillisecondCounter()});

        if (onEvent != nullptr)
            onEvent (events.back());
    }

    ParameterHost& host;
};

//==============================================================================
/** Runs the JUCE message loop (timers, posted messages) for about ms milliseconds. */
using uikit_test::runMessageLoopFor;

/** Runs the message loop until the predicate holds or the time is up; true when it held. */
inline bool runLoopUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (!done())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        runMessageLoopFor (5);
    }

    return true;
}

//==============================================================================
/** Builds the mouse events a user's hand makes on one component. */
class MouseHand
{
public:
    explicit MouseHand (juce::Component& c)
        : component (c)
    {
    }

    juce::MouseEvent event (juce::Point<float> pos, juce::ModifierKeys mods, int clicks = 1,
                            bool dragged = false)
    {
        const auto now = nextTime();
        return {juce::Desktop::getInstance().getMainMouseSource(),
                pos,
                mods,
                juce::MouseInputSource::defaultPressure,
                juce::MouseInputSource::defaultOrientation,
                juce::MouseInputSource::defaultRotation,
                juce::MouseInputSource::defaultTiltX,
                juce::MouseInputSource::defaultTiltY,
                &component,
                &component,
                now,
                downPos,
                now,
                clicks,
                dragged};
    }

    juce::MouseEvent press (juce::Point<float> pos, juce::ModifierKeys keys = {}, int clicks = 1)
    {
        downPos = pos;
        return event (pos, keys.withFlags (juce::ModifierKeys::leftButtonModifier), clicks);
    }

    juce::MouseEvent drag (juce::Point<float> pos, juce::ModifierKeys keys = {})
    {
        return event (pos, keys.withFlags (juce::ModifierKeys::leftButtonModifier), 1, true);
    }

    juce::MouseEvent release (juce::Point<float> pos, juce::ModifierKeys keys = {})
    {
        return event (pos, keys, 1, true);
    }

    juce::MouseEvent rightPress (juce::Point<float> pos)
    {
        downPos = pos;
        return event (pos, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    }

    /** A wheel event with its own event time (hosts sometimes deliver one twice). */
    juce::MouseEvent wheelEvent (juce::ModifierKeys keys = {}) { return event ({5.0f, 5.0f}, keys); }

private:
    juce::Time nextTime()
    {
        // Every event gets a distinct, rising time, as real events do.
        time = juce::Time (
            juce::jmax (time.toMilliseconds() + 1, juce::Time::getCurrentTime().toMilliseconds()));
        return time;
    }

    juce::Component& component;
    juce::Point<float> downPos;
    juce::Time time;
};

/** One notch of a mouse wheel, up (+) or down (-). */
inline juce::MouseWheelDetails wheelNotch (float deltaY)
{
    juce::MouseWheelDetails w{};
    w.deltaX = 0.0f;
    w.deltaY = deltaY;
    w.isReversed = false;
    w.isSmooth = false;
    w.isInertial = false;
    return w;
}

/** One smooth (trackpad) scroll event. */
inline juce::MouseWheelDetails trackpad (float deltaY, float deltaX = 0.0f)
{
    auto w = wheelNotch (deltaY);
    w.deltaX = deltaX;
    w.isSmooth = true;
    return w;
}

/** Checks that the last event is the end of a held gesture that came 400 to
    460 ms (plus scheduling slack) after the last step began. */
inline void expectEndAfterHold (const HostRecorder& recorder, juce::uint32 lastStepStart)
{
    ASSERT_FALSE (recorder.events.empty());
    EXPECT_EQ (recorder.events.back().kind, HostEvent::Kind::end);

    const auto held = recorder.events.back().timeMs - lastStepStart;
    EXPECT_GE (held, 400u);
    EXPECT_LE (held, 460u + kSchedulingSlackMs);
}

/** Pixels whose colour lies within a small distance of the given one (the sum
    of the channel differences below 24 also counts anti-aliased edges). */
inline int pixelsNear (const juce::Image& image, juce::Colour colour)
{
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            const auto distance = std::abs (p.getRed() - colour.getRed()) +
                                  std::abs (p.getGreen() - colour.getGreen()) +
                                  std::abs (p.getBlue() - colour.getBlue());
            n += distance < 24 ? 1 : 0;
        }

    return n;
}

inline juce::KeyPress key (int code, juce::ModifierKeys mods = {})
{
    return juce::KeyPress (code, mods, 0);
}

} // namespace tarn::test
