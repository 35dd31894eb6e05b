#pragma once

// A processor with its own registry and an editor on it, in a home folder of
// the test's own, and a recorder that sees parameter gestures as a host does.

#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "uikit/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarn::test
{
/** What a host sees of one parameter: "begin", "value" and "end", in order. */
class GestureRecorder final : public juce::AudioProcessorListener
{
public:
    GestureRecorder (juce::AudioProcessor& p, const juce::String& id)
        : processor (p)
        , index (
              dynamic_cast<TarnZividerAudioProcessor&> (p).parameters.getParameter (id)->getParameterIndex())
    {
        processor.addListener (this);
    }

    ~GestureRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override
    {
        if (i == index)
            events.push_back ("value");
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override
    {
        if (i == index)
            events.push_back ("begin");
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override
    {
        if (i == index)
            events.push_back ("end");
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::string> events;

private:
    juce::AudioProcessor& processor;
    const int index;
};

/** The state a user can change with the window's keys. */
struct KeyState
{
    bool soloed = false, muted = false, usingB = false, bypassed = false;

    static KeyState of (TarnZividerAudioProcessor& p)
    {
        const auto on = [&p] (const char* id) { return p.parameters.getParameter (id)->getValue() > 0.5f; };
        return {p.read().own.soloed, on ("mute"), p.isUsingB(), on ("bypass")};
    }

    bool operator== (const KeyState& o) const
    {
        return soloed == o.soloed && muted == o.muted && usingB == o.usingB && bypassed == o.bypassed;
    }
};

/** A Channel or Bus instance with its window open (off screen), in a fresh home. */
class EditorFixture : public ::testing::Test
{
protected:
    void open (tarn::group::Role mode = tarn::group::Role::Channel)
    {
        processor.setMode (mode);
        editor = std::make_unique<TarnZividerAudioProcessorEditor> (processor);
    }

    /** A key as the window receives it from the keyboard. */
    static juce::KeyPress key (juce::juce_wchar character, juce::ModifierKeys mods = {})
    {
        const auto code = juce::CharacterFunctions::isLetter (character)
                              ? (int) juce::CharacterFunctions::toUpperCase (character)
                              : (int) character;
        return juce::KeyPress (code, mods, character);
    }

    uikit_test::ScopedTemporaryHome home;
    tarn::group::GroupRegistry registry;
    TarnZividerAudioProcessor processor{registry};
    std::unique_ptr<TarnZividerAudioProcessorEditor> editor;
};
} // namespace tarn::test
