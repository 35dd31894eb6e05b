/*
 * Turns a RenderJob into a mix file by building a console in a registry of its own: one Bus
 * processor and one Channel processor per stem, all given group 0. It first opens every stem and
 * requires one sample rate within the supported range. It then sets up the Bus (state, program,
 * preset, A and B settings) and each Channel (state, settings, label, solo), prepares them all and
 * hands them to a ConsoleRun, either pipelined or in host order. The mix writer is committed and
 * the report filled in only after the run and any state saving succeed. Any failure returns its
 * one-line reason at once.
 */
#include "ConsoleRenderer.h"

#include "AudioFiles.h"
#include "ConsoleRun.h"
#include "PresetLoading.h"

#include "plugin/PluginProcessor.h"
#include "plugin/presets/FactoryPrograms.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace tarn::render
{
namespace
{
    using Processor = TarnZividerAudioProcessor;
    using group::Role;

    /** The sample rates a render accepts. */
    constexpr int kLowestRate = 22050;
    // Both ends are accepted: a stem at exactly 22050 or 192000 Hz passes the check in renderJob,
    // and one at 16000 Hz fails.
    constexpr int kHighestRate = 192000;

    // Settings carry the parameter's own units and are converted to the normalised 0 to 1 value
    // through the parameter's range; an ID the processor does not have is skipped without error.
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

        // The extra parentheses make this a vector built from the whole stream rather than a
        // function declaration.
        std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        // setStateInformation gives no result, so success is read from stateVersion: if loading
        // the bytes leaves it unchanged, including for an empty file, the file is rejected.
        const auto before = p.stateVersion.load();
        p.setStateInformation (bytes.data(), static_cast<int> (bytes.size()));

        if (p.stateVersion.load() == before)
            return "the state file " + path + " is not a Tarn Zivider state";

        return {};
    }

    std::string stemName (const StemJob& stem)
    {
        // An explicit name wins; otherwise the file name without folder or extension is used, so
        // /stems/drums.wav gives drums.
        return stem.name.empty() ? std::filesystem::path (stem.path).stem().string() : stem.name;
    }

    /** A file name for an instance's saved state: letters, digits, '-' and '_' kept. */
    std::string stateFileName (int index, const std::string& name)
    {
        // Index 0 with the name "Lead Vox" gives 01-Lead_Vox.tzstate: the number is one-based and
        // at least two digits, and the space becomes '_'.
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

    // Matches the factory program names without regard to case, so "mix bus glue" finds "Mix Bus
    // Glue"; the first match wins, and -1 means there is none.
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
} // namespace

std::string renderJob (const RenderJob& job, RenderReport& report,
                       const std::function<void (double)>& progress)
{
    const auto started = std::chrono::steady_clock::now();
    std::vector<Strip> strips (job.stems.size());

    // The stems: all readable, all at one supported rate.
    int rate = 0;
    int64_t longest = 0;
    // The mix takes the widest stem's channel count: all-mono stems give a mono mix, and a single
    // stereo stem makes it stereo.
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

        // rate is 0 only before the first stem; after that every earlier stem has matched the
        // first, so the first stem's path names the rate they share.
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

    // The state goes in before setMode and setGroup, so the role and group set below override
    // whatever the state held.
    if (!job.bus.statePath.empty())
        if (auto error = loadStateFile (*bus, job.bus.statePath); !error.empty())
            return error;

    bus->setMode (Role::Bus);
    bus->setGroup (0);

    // Each later step overrides the earlier ones: the program overrides the state, the user preset
    // overrides the program, and explicit settings override all of them.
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

    // B is touched only when asked for. With B settings but no useB, B takes them and the second
    // toggle makes A live again; with useB, B stays live.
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
        // When a stem has a state file but no explicit name, the label stored in the state is
        // kept; the report still uses the file-derived name.
        if (!stem.name.empty() || stem.statePath.empty())
            strip.channel->setLabel (strip.report.name);

        // toggleSolo flips the solo, so it runs only while the shared slot's solo is 0; a Channel
        // whose state already soloed it stays soloed.
        if (stem.solo && strip.channel->getMembership().slot().solo.load() == 0)
            strip.channel->toggleSolo();
    }

    // Preparation: every processor prepared for the block size. The stems and
    // the mix are measured only for a report that is printed: measuring costs
    // about as much as the console itself.
    const auto block = job.blockSize;
    report.measured = job.json || !job.quiet;

    for (auto& strip : strips)
    {
        const auto channels = strip.reader->channels();
        strip.channel->setPlayConfigDetails (channels, channels, rate, block);
        strip.channel->prepareToPlay (rate, block);
        if (report.measured)
            strip.meter = std::make_unique<LevelMeter> (channels, rate);
        strip.report.channels = channels;
    }

    bus->setPlayConfigDetails (mixChannels, mixChannels, rate, block);
    bus->prepareToPlay (rate, block);
    std::optional<LevelMeter> mixMeter;
    if (report.measured)
        mixMeter.emplace (mixChannels, rate);

    MixWriter writer (job.outputPath, rate, mixChannels, job.format);
    if (!writer.isOpen())
        return writer.error();

    // The run: every Channel, then the Bus, block by block, as a host runs
    // them; on several threads when the machine has them, with the same result.
    ConsoleRun run{strips,
                   *bus,
                   mixChannels,
                   block,
                   longest,
                   writer,
                   mixMeter ? &*mixMeter : nullptr,
                   report.mix.reduction,
                   progress};
    // More threads than stems and the Bus's jobs would find nothing to do.
    const auto cores = static_cast<int> (std::thread::hardware_concurrency());
    // job.threads wins when it is positive; otherwise the core count is used. With 3 stems on 16
    // cores the cap gives 5 threads; hardware_concurrency may report 0, which, like 1, leads to
    // the host-order run.
    const auto threads =
        std::min (job.threads > 0 ? job.threads : cores, static_cast<int> (strips.size()) + 2);

    if (auto error = threads > 1 ? runPipelined (run, threads) : runInHostOrder (run); !error.empty())
        return error;

    if (!job.saveStateDir.empty())
    {
        std::error_code ec;
        // A failure to create the folder is not reported here; it surfaces as the first state file
        // that cannot be written.
        std::filesystem::create_directories (job.saveStateDir, ec);

        // States are saved after the run, so they hold the settings as the render left them, and
        // before commit, so a failed save returns before the mix is committed.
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

    // runInHostOrder reports the share done at each block's start, which is always below 1.0, so
    // completion is sent here.
    if (progress)
        progress (1.0);

    for (auto& strip : strips)
    {
        if (strip.meter != nullptr)
            strip.report.levels = strip.meter->levels();
        report.stems.push_back (strip.report);
    }

    report.mix.name = std::filesystem::path (job.outputPath).filename().string();
    report.mix.channels = mixChannels;
    if (mixMeter)
        report.mix.levels = mixMeter->levels();
    report.sampleRate = rate;
    report.frames = longest;
    report.seconds = static_cast<double> (longest) / rate;
    report.renderSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

    // The Channels leave the console before the Bus, as a host closing a session would.
    for (auto& strip : strips)
        strip.channel.reset();

    // Locals are destroyed in reverse order of declaration, so the Bus, declared after strips,
    // goes before that vector; the resets above are what make the Channels go first.
    return {};
}

} // namespace tarn::render
