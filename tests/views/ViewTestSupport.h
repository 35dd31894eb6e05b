#pragma once

// A console of real processors in a registry of the test's own, with the
// Channel and Bus views on them, audio run through the processors, and what
// each instance's host sees of a parameter's gestures.

#include "controls/ControlsTestSupport.h"
#include "editor/EditorTestSupport.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "rack/RackTestSupport.h"
#include "tests/support/ProcessorSupport.h"
#include "ui/BusView.h"
#include "ui/ChannelView.h"
#include "ui/TarnLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace tarn::test
{
using tarn::TarnView;

/** One 60 Hz frame of the render clock. */
constexpr float kFrameMs = 1000.0f / 60.0f;

/** Instances of one process in a registry of their own. */
class ConsoleFixture : public ::testing::Test
{
protected:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 512;

    void TearDown() override
    {
        views.clear();
        processors.clear();
    }

    /** A new instance in group 1, prepared to play. */
    Processor& add (Role role = Role::Channel)
    {
        processors.push_back (std::make_unique<Processor> (*registry));
        auto& p = *processors.back();
        p.setMode (role);
        p.setPlayConfigDetails (2, 2, kRate, kBlock);
        p.prepareToPlay (kRate, kBlock);
        return p;
    }

    /** A view of an instance at its window's default size, wearing the product look, woken. */
    template <typename View>
    View& open (Processor& p, int width, int height)
    {
        auto view = std::make_unique<View> (p);
        view->setLookAndFeel (&look);
        view->setSize (width, height);
        view->wakeState = TarnView::wakeAwake;
        view->applyWake();
        auto& v = *view;
        views.push_back (std::move (view));
        return v;
    }

    ChannelView& openChannel (Processor& p) { return open<ChannelView> (p, 540, 430); }
    BusView& openBus (Processor& p) { return open<BusView> (p, 940, 700); }

    /** Runs a block of a sine at a peak level (linear) through an instance; 0 plays silence. */
    static void play (Processor& p, float peak, int blocks = 1)
    {
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < kBlock; ++n)
                    buffer.setSample (ch, n, peak * std::sin (0.05f * (float) n));
            p.processBlock (buffer, midi);
        }
    }

    /** Peak of a block of a sine at a level after it went through an instance. */
    static float outputPeak (Processor& p, float peak)
    {
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < kBlock; ++n)
                buffer.setSample (ch, n, peak * std::sin (0.05f * (float) n));
        p.processBlock (buffer, midi);
        return buffer.getMagnitude (0, kBlock);
    }

    /** Frames of every open view. */
    void frames (int count)
    {
        for (int i = 0; i < count; ++i)
            for (auto& view : views)
                view->update (kFrameMs);
    }

    tarn::TarnLookAndFeel look;
    // The registry outlives everything that is registered in it.
    std::unique_ptr<tarn::group::GroupRegistry> registry = std::make_unique<tarn::group::GroupRegistry>();
    std::vector<std::unique_ptr<Processor>> processors;
    std::vector<std::unique_ptr<TarnView>> views;
};

/** A view's child placed where the layout says. */
#define EXPECT_BOUNDS(component, x, y, w, h)                                                                 \
    EXPECT_EQ ((component).getBounds(), juce::Rectangle<int> (x, y, w, h))

} // namespace tarn::test
