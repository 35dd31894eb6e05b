// One frame of the Bus window's Tracks rack: update() (registry reads and
// smoothing) plus paint into an image with the software renderer, at the
// rack's size in the default Bus window (908 x 266), for a growing number of
// lanes. Every Channel is prepared and has published its meters. The registry
// holds 128 instances, so the 128-lane rack is viewed from a Channel (which
// is itself one of the lanes); the smaller ones from a Bus.

#include "plugin/PluginProcessor.h"
#include "ui/LaneRack.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kRackWidth = 908, kRackHeight = 266;

using Processor = TarnZividerAudioProcessor;

/** A console with a rack of `lanes` lanes in the Tracks orientation. */
struct RackConsole
{
    explicit RackConsole (int lanes)
    {
        const auto viewerIsChannel = lanes >= tarn::group::kNumSlots;
        viewer = std::make_unique<Processor> (*registry);
        if (!viewerIsChannel)
            viewer->setMode (tarn::group::Role::Bus);

        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;

        for (int i = 0; i < lanes - (viewerIsChannel ? 1 : 0); ++i)
        {
            channels.push_back (std::make_unique<Processor> (*registry));
            auto& channel = *channels.back();
            channel.setLabel ("Track " + juce::String (i + 1));
            channel.setPlayConfigDetails (2, 2, kRate, kBlock);
            channel.prepareToPlay (kRate, kBlock);

            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < kBlock; ++n)
                    buffer.setSample (ch, n, 0.3f * std::sin (0.03f * (float) (n + 7 * i)));
            channel.processBlock (buffer, midi);
        }

        rack = std::make_unique<LaneRack> (*viewer, LaneRack::Orientation::Tracks);
        rack->setSize (kRackWidth, kRackHeight);
        rack->update();
    }

    ~RackConsole()
    {
        rack.reset();
        channels.clear();
        viewer.reset();
    }

    std::unique_ptr<tarn::group::GroupRegistry> registry = std::make_unique<tarn::group::GroupRegistry>();
    std::unique_ptr<Processor> viewer;
    std::vector<std::unique_ptr<Processor>> channels;
    std::unique_ptr<LaneRack> rack;
};
} // namespace

static void RackFrame (benchmark::State& state)
{
    RackConsole console ((int) state.range (0));
    juce::Image image (juce::Image::ARGB, kRackWidth, kRackHeight, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        console.rack->update();
        juce::Graphics g (image);
        console.rack->paintEntireComponent (g, false);
    }

    state.counters["lanes"] = (double) console.rack->getLanes().size();
}

static void RackUpdateOnly (benchmark::State& state)
{
    RackConsole console ((int) state.range (0));

    for (auto _ : state)
        console.rack->update();

    state.counters["lanes"] = (double) console.rack->getLanes().size();
}

BENCHMARK (RackFrame)->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Arg (128)->Unit (benchmark::kMicrosecond);
BENCHMARK (RackUpdateOnly)->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Arg (128)->Unit (benchmark::kMicrosecond);
