// A whole console through the full processBlock path: 8 Bus processors with every
// module at work and 128 Channel processors at TONE 50 %, COMP 50 %, at 48 kHz in
// 256-sample blocks. Reports the CPU time per second of audio as a share of one core.

#include "tests/support/ProcessorSupport.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kBuses = 8;
constexpr int kChannels = 128;
constexpr int kSourceBlocks = 32;

using Processor = TarnZividerAudioProcessor;
using tarn::group::Role;

std::unique_ptr<Processor> makePrepared (tarn::group::GroupRegistry& registry, tarn::group::Role mode,
                                         int group)
{
    auto p = std::make_unique<Processor> (registry);
    p->setMode (mode);
    p->setGroup (group);
    p->setPlayConfigDetails (2, 2, kRate, kBlock);
    p->prepareToPlay (kRate, kBlock);
    return p;
}
} // namespace

static void Console (benchmark::State& state)
{
    // The Buses come first; the registry's 128 slots then leave the last 8 Channels
    // running on their own records, as they would in a host with 136 instances.
    auto registry = std::make_unique<tarn::group::GroupRegistry>();
    std::vector<std::unique_ptr<Processor>> processors;

    for (int g = 0; g < kBuses; ++g)
    {
        auto bus = makePrepared (*registry, tarn::group::Role::Bus, g);
        tarn::test::setBusyBus (*bus);
        processors.push_back (std::move (bus));
    }

    for (int c = 0; c < kChannels; ++c)
    {
        auto channel = makePrepared (*registry, tarn::group::Role::Channel, c % kBuses);
        tarn::test::setParameter (*channel, "tone", 50.0f);
        tarn::test::setParameter (*channel, "comp", 50.0f);
        processors.push_back (std::move (channel));
    }

    // noise at about -18 dBFS RMS, a different stretch for every processor
    std::mt19937 rng (1);
    std::uniform_real_distribution<float> dist (-0.22f, 0.22f);
    juce::AudioBuffer<float> source (2, kBlock * kSourceBlocks);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (ch, i, dist (rng));

    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    int k = 0;

    for (auto _ : state)
    {
        for (size_t i = 0; i < processors.size(); ++i)
        {
            const int offset = (int) ((k + i) % kSourceBlocks) * kBlock;
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, source, ch, offset, kBlock);
            processors[i]->processBlock (block, midi);
        }
        ++k;
    }

    // CPU seconds per second of audio, in per cent of one core
    state.counters["core_percent"] =
        benchmark::Counter ((double) state.iterations() * kBlock / kRate / 100.0,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (Console)->Unit (benchmark::kMillisecond);
