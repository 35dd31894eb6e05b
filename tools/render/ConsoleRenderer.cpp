#include "ConsoleRenderer.h"

#include "AudioFiles.h"
#include "BlockWorker.h"
#include "PresetLoading.h"

#include "plugin/PluginProcessor.h"
#include "plugin/presets/FactoryPrograms.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace tarn::render
{
namespace
{
    using Processor = TarnZividerAudioProcessor;
    using group::Role;

    /** The sample rates a render accepts. */
    constexpr int kLowestRate = 22050;
    constexpr int kHighestRate = 192000;

    void setParameter (Processor& p, const Setting& setting)
    {
        if (auto* param = p.parameters.getParameter (setting.first))
            param->setValueNotifyingHost (param->convertTo0to1 (setting.second));
    }

    std::string loadStateFile (Processor& p, const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        if (!in)
            return "cannot read the state file " + path;

        std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        const auto before = p.stateVersion.load();
        p.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));

        if (p.stateVersion.load() == before)
            return "the state file " + path + " is not a Tarn Zivider state";

        return {};
    }

    std::string stemName (const StemJob& stem)
    {
        return stem.name.empty() ? std::filesystem::path (stem.path).stem().string() : stem.name;
    }

    /** A file name for an instance's saved state: letters, digits, '-' and '_' kept. */
    std::string stateFileName (int index, const std::string& name)
    {
        std::string safe;
        for (const auto c : name)
            safe += (std::isalnum (static_cast<unsigned char> (c)) != 0 || c == '-' || c == '_') ? c : '_';

        char number[8];
        std::snprintf (number, sizeof (number), "%02d-", index + 1);
        return number + safe + ".tzstate";
    }

    std::string saveStateFile (Processor& p, const std::filesystem::path& path)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (static_cast<const char*> (block.getData()),
                   static_cast<std::streamsize> (block.getSize()));
        return out ? std::string() : "cannot write the state file " + path.string();
    }

    int programIndex (const std::string& name)
    {
        for (int i = 0; i < presets::kNumPrograms; ++i)
            if (juce::String (presets::kPresets[i].name).equalsIgnoreCase (juce::String (name)))
                return i;
        return -1;
    }

    std::string programList()
    {
        std::string list;
        for (const auto& program : presets::kPresets)
            list += (list.empty() ? "\"" : ", \"") + std::string (program.name) + "\"";
        return list;
    }

    /** One stem: its file, its Channel and what is measured of it. */
    struct Strip
    {
        std::unique_ptr<StemReader> reader;
        std::unique_ptr<Processor> channel;
        std::unique_ptr<LevelMeter> meter;
        juce::AudioBuffer<float> buffer;
        SignalReport report;
    };
} // namespace

std::string renderJob (const RenderJob& job, RenderReport& report,
                       const std::function<void (double)>& progress)
{
    const auto started = std::chrono::steady_clock::now();
    std::vector<Strip> strips (job.stems.size());

    // The stems: all readable, all at one supported rate.
    int rate = 0;
    int64_t longest = 0;
    int mixChannels = 1;

    for (size_t s = 0; s < job.stems.size(); ++s)
    {
        auto& strip = strips[s];
        strip.reader = std::make_unique<StemReader> (job.stems[s].path);

        if (!strip.reader->isOpen())
            return strip.reader->error();

        const auto stemRate = strip.reader->sampleRate();
        if (stemRate < kLowestRate || stemRate > kHighestRate)
            return "stem " + job.stems[s].path + " is at " + std::to_string (stemRate) +
                   " Hz; stems run at " + std::to_string (kLowestRate) + " to " +
                   std::to_string (kHighestRate) + " Hz";

        if (rate != 0 && stemRate != rate)
            return "stem " + job.stems[s].path + " is at " + std::to_string (stemRate) + " Hz but " +
                   job.stems[0].path + " is at " + std::to_string (rate) +
                   " Hz; all stems must share one rate";

        rate = stemRate;
        longest = std::max (longest, strip.reader->frames());
        mixChannels = std::max (mixChannels, strip.reader->channels());
    }

    // The console: a Bus and one Channel per stem, in group 1 of a registry of
    // their own. The Bus is created first, so it has the process's first seed.
    group::GroupRegistry registry;
    auto bus = std::make_unique<Processor> (registry);

    if (!job.bus.statePath.empty())
        if (auto error = loadStateFile (*bus, job.bus.statePath); !error.empty())
            return error;

    bus->setMode (Role::Bus);
    bus->setGroup (0);

    if (!job.bus.program.empty())
    {
        const auto index = programIndex (job.bus.program);
        if (index < 0)
            return "unknown program \"" + job.bus.program + "\"; the programs are " + programList();
        bus->setCurrentProgram (index);
    }

    if (!job.bus.preset.empty())
        if (auto error = applyUserPreset (*bus, job.bus.preset); !error.empty())
            return error;

    for (const auto& setting : job.bus.settings)
        setParameter (*bus, setting);

    if (job.bus.useB || !job.bus.settingsB.empty())
    {
        bus->toggleAB(); // B starts as a copy of A and is now live
        for (const auto& setting : job.bus.settingsB)
            setParameter (*bus, setting);
        if (!job.bus.useB)
            bus->toggleAB();
    }

    for (size_t s = 0; s < job.stems.size(); ++s)
    {
        auto& strip = strips[s];
        const auto& stem = job.stems[s];
        strip.channel = std::make_unique<Processor> (registry);

        if (!stem.statePath.empty())
            if (auto error = loadStateFile (*strip.channel, stem.statePath); !error.empty())
                return error;

        // Whatever the state said, a stem's instance is a Channel of the Bus's console.
        strip.channel->setMode (Role::Channel);
        strip.channel->setGroup (0);

        for (const auto& setting : stem.settings)
            setParameter (*strip.channel, setting);

        strip.report.name = stemName (stem);
        if (!stem.name.empty() || stem.statePath.empty())
            strip.channel->setLabel (strip.report.name);

        if (stem.solo && strip.channel->getMembership().slot().solo.load() == 0)
            strip.channel->toggleSolo();
    }

    // Preparation: every buffer sized once.
    const auto block = job.blockSize;

    for (auto& strip : strips)
    {
        const auto channels = strip.reader->channels();
        strip.channel->setPlayConfigDetails (channels, channels, rate, block);
        strip.channel->prepareToPlay (rate, block);
        strip.buffer.setSize (channels, block);
        strip.meter = std::make_unique<LevelMeter> (channels, rate);
        strip.report.channels = channels;
    }

    bus->setPlayConfigDetails (mixChannels, mixChannels, rate, block);
    bus->prepareToPlay (rate, block);
    juce::AudioBuffer<float> mix (mixChannels, block);
    LevelMeter mixMeter (mixChannels, rate);

    MixWriter writer (job.outputPath, rate, mixChannels, job.format);
    if (!writer.isOpen())
        return writer.error();

    // The run: every Channel, then the Bus, block by block, as a host runs them.
    std::vector<juce::MidiBuffer> midi (strips.size());
    juce::MidiBuffer busMidi;
    const auto reportEvery = std::max<int64_t> (1, (rate / block) / 4);
    int64_t blockIndex = 0;

    // Each block's Channels are split between this thread and a second one,
    // which also analyses the previous block of the mix; the Channels do not
    // depend on each other within a block, and the sum is taken in stem order,
    // so the mix is the same however the threads run.
    const auto split = std::thread::hardware_concurrency() > 1 && strips.size() > 1;
    std::unique_ptr<BlockWorker> worker (split ? new BlockWorker() : nullptr);
    juce::AudioBuffer<float> lastMix (mixChannels, block);
    int lastMixLength = 0;

    auto runStrips = [&] (size_t from, size_t to, int n)
    {
        for (auto s = from; s < to; ++s)
        {
            auto& strip = strips[s];
            juce::AudioBuffer<float> part (strip.buffer.getArrayOfWritePointers(),
                                           strip.buffer.getNumChannels(), n);
            strip.reader->read (part.getArrayOfWritePointers(), n);
            strip.channel->processBlock (part, midi[s]);
            strip.meter->add (part.getArrayOfReadPointers(), n);
            strip.report.reduction.add (strip.channel->getMembership().slot().reduction.load());
        }
    };

    auto analyseLastMix = [&]
    {
        if (lastMixLength > 0)
            mixMeter.add (lastMix.getArrayOfReadPointers(), lastMixLength);
        lastMixLength = 0;
    };

    for (int64_t done = 0; done < longest; done += block, ++blockIndex)
    {
        const auto n = static_cast<int> (std::min<int64_t> (block, longest - done));
        const auto half = strips.size() / 2;

        if (worker != nullptr)
        {
            worker->start (
                [&, n, half]
                {
                    runStrips (0, half, n);
                    analyseLastMix();
                });
            runStrips (half, strips.size(), n);
            worker->wait();
        }
        else
        {
            runStrips (0, strips.size(), n);
            analyseLastMix();
        }

        mix.clear();
        for (auto& strip : strips)
            for (int ch = 0; ch < mixChannels; ++ch)
                mix.addFrom (ch, 0, strip.buffer, std::min (ch, strip.buffer.getNumChannels() - 1), 0, n);

        juce::AudioBuffer<float> mixPart (mix.getArrayOfWritePointers(), mixChannels, n);
        bus->processBlock (mixPart, busMidi);
        report.mix.reduction.add (bus->getMembership().slot().reduction.load());

        if (!writer.write (mixPart.getArrayOfReadPointers(), n))
            return writer.error();

        for (int ch = 0; ch < mixChannels; ++ch)
            lastMix.copyFrom (ch, 0, mixPart, ch, 0, n);
        lastMixLength = n;

        if (progress && blockIndex % reportEvery == 0)
            progress (static_cast<double> (done) / static_cast<double> (longest));
    }

    analyseLastMix();

    if (!job.saveStateDir.empty())
    {
        std::error_code ec;
        std::filesystem::create_directories (job.saveStateDir, ec);

        for (size_t s = 0; s < strips.size(); ++s)
            if (auto error = saveStateFile (*strips[s].channel,
                                            std::filesystem::path (job.saveStateDir) /
                                                stateFileName (static_cast<int> (s), strips[s].report.name));
                !error.empty())
                return error;

        if (auto error = saveStateFile (*bus, std::filesystem::path (job.saveStateDir) / "bus.tzstate");
            !error.empty())
            return error;
    }

    if (!writer.commit())
        return writer.error();

    if (progress)
        progress (1.0);

    for (auto& strip : strips)
    {
        strip.report.levels = strip.meter->levels();
        report.stems.push_back (strip.report);
    }

    report.mix.name = std::filesystem::path (job.outputPath).filename().string();
    report.mix.channels = mixChannels;
    report.mix.levels = mixMeter.levels();
    report.sampleRate = rate;
    report.frames = longest;
    report.seconds = static_cast<double> (longest) / rate;
    report.renderSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

    // The Channels leave the console before the Bus, as a host closing a session would.
    for (auto& strip : strips)
        strip.channel.reset();

    return {};
}

} // namespace tarn::render
