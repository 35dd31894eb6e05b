// One render tick of an idle plug-in window in each mode, at the mode's default
// size with the software renderer, off screen:
//  - EditorTick: the tick itself (mode check, accent, the view's update); an
//    idle window repaints nothing after its reveal, so this is its whole cost.
//  - EditorTickAndRepaint: the tick followed by a repaint of the whole window
//    into an image, as during the accent crossfade; the worst an idle frame gets.
// At 60 ticks a second the share of one core is 60 x the CPU time per tick
// (1 ms per tick is 6 %).

#include "group/GroupRegistry.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using Role = tarn::group::Role;

constexpr float kFrameMs = 1000.0f / 60.0f;

/** An instance in a mode with its window open off screen, past its reveal. */
struct IdleWindow
{
    explicit IdleWindow (Role mode)
    {
        processor.setMode (mode);
        editor = std::make_unique<TarnZividerAudioProcessorEditor> (processor);
        editor->renderTick (kFrameMs); // off screen the reveal settles at once
        frame = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true,
                             juce::SoftwareImageType());
    }

    void repaintAll()
    {
        juce::Graphics g (frame);
        editor->paintEntireComponent (g, true);
    }

    tarn::group::GroupRegistry registry;
    TarnZividerAudioProcessor processor{registry};
    std::unique_ptr<TarnZividerAudioProcessorEditor> editor;
    juce::Image frame;
};

Role modeOf (const benchmark::State& state)
{
    return state.range (0) == 1 ? Role::Bus : Role::Channel;
}

const char* labelOf (const benchmark::State& state)
{
    return modeOf (state) == Role::Bus ? "Bus 940x700" : "Channel 540x430";
}

} // namespace

static void EditorTick (benchmark::State& state)
{
    IdleWindow window (modeOf (state));
    for (auto _ : state)
        window.editor->renderTick (kFrameMs);

    state.SetLabel (labelOf (state));
}
BENCHMARK (EditorTick)->Arg (0)->Arg (1);

static void EditorTickAndRepaint (benchmark::State& state)
{
    IdleWindow window (modeOf (state));
    window.repaintAll(); // the backdrop is baked once, on the first paint

    for (auto _ : state)
    {
        window.editor->renderTick (kFrameMs);
        window.repaintAll();
        benchmark::DoNotOptimize (window.frame.getPixelAt (0, 0));
    }

    state.SetLabel (labelOf (state));
}
BENCHMARK (EditorTickAndRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
