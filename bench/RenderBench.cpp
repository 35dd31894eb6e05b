// tarn-render's whole job: 8 stereo stems of 60 s at 48 kHz through 8 Channels
// and a Bus, read from and written to disk, with the full loudness report.
// The counter "realtime" is seconds of mix per second of rendering.

#include "AudioFiles.h"
#include "ConsoleRenderer.h"
#include "LevelMeter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include <unistd.h>

namespace
{
constexpr int kRate = 48000;
constexpr int kStems = 8;
constexpr int kSeconds = 60;

/** Writes the stems once per run of the program. */
struct StemSet
{
    StemSet()
    {
        folder = std::filesystem::temp_directory_path() / "tarn-render-bench";
        std::filesystem::create_directories (folder);
        const int frames = kRate * kSeconds;
        std::vector<float> left (static_cast<size_t> (frames)), right (static_cast<size_t> (frames));

        for (int s = 0; s < kStems; ++s)
        {
            const auto f = 40.0 * (s + 1);
            for (int i = 0; i < frames; ++i)
            {
                const auto t = static_cast<double> (i) / kRate;
                left[static_cast<size_t> (i)] = static_cast<float> (
                    0.2 * std::sin (6.283185307 * f * t) + 0.05 * std::sin (6.283185307 * 13.0 * f * t));
                right[static_cast<size_t> (i)] =
                    static_cast<float> (0.2 * std::sin (6.283185307 * f * 1.01 * t));
            }

            const float* channels[] = {left.data(), right.data()};
            const auto path = (folder / ("stem" + std::to_string (s) + ".wav")).string();
            tarn::render::MixWriter writer (path, kRate, 2, tarn::render::SampleFormat::pcm24);
            writer.write (channels, frames);
            writer.commit();

            tarn::render::StemJob stem;
            stem.path = path;
            stem.settings = {{"tone", 50.0f}, {"comp", 50.0f}};
            job.stems.push_back (stem);
        }

        job.bus.program = "Mix Bus Glue";
        job.outputPath = (folder / "mix.wav").string();
        job.progress = false;

        // the stems on disk before any render, so that none shares the
        // machine with their writing back
        ::sync();
    }

    ~StemSet() { std::filesystem::remove_all (folder); }

    std::filesystem::path folder;
    tarn::render::RenderJob job;
};
} // namespace

// With the report (measure = true), as a plain render prints it; without, as
// a render with --quiet runs, which measures nothing.
static void renderEight (benchmark::State& state, bool measure)
{
    static StemSet stems;
    auto job = stems.job;
    job.quiet = !measure;
    double audioSeconds = 0.0, renderSeconds = 0.0;

    for (auto _ : state)
    {
        // Every render writes a new mix. Replacing the last one would add the
        // file system's freeing of it (about 19 ms here) to the render.
        state.PauseTiming();
        std::filesystem::remove (job.outputPath);
        state.ResumeTiming();

        tarn::render::RenderReport report;
        const auto error = tarn::render::renderJob (job, report);
        if (!error.empty())
            state.SkipWithError (error.c_str());
        audioSeconds += report.seconds;
        renderSeconds += report.renderSeconds;
    }

    state.counters["realtime"] = renderSeconds > 0.0 ? audioSeconds / renderSeconds : 0.0;
}

static void RenderEightStereoStemsOfOneMinute (benchmark::State& state)
{
    renderEight (state, true);
}
BENCHMARK (RenderEightStereoStemsOfOneMinute)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

static void RenderEightStereoStemsOfOneMinuteQuiet (benchmark::State& state)
{
    renderEight (state, false);
}
BENCHMARK (RenderEightStereoStemsOfOneMinuteQuiet)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3)
    ->UseRealTime();

// The report's measures of one signal: one minute of stereo at 48 kHz, fed in
// blocks of 8192 frames. A render measures every stem and the mix this way.
// One thread, timed by its CPU time, which a shared machine disturbs less.
static void MeasureOneMinuteOfStereo (benchmark::State& state)
{
    const int frames = kRate * kSeconds;
    std::vector<float> left (static_cast<size_t> (frames)), right (static_cast<size_t> (frames));
    for (int i = 0; i < frames; ++i)
    {
        const auto t = static_cast<double> (i) / kRate;
        left[static_cast<size_t> (i)] = static_cast<float> (0.3 * std::sin (6.283185307 * 110.0 * t));
        right[static_cast<size_t> (i)] = static_cast<float> (0.3 * std::sin (6.283185307 * 1234.0 * t));
    }

    for (auto _ : state)
    {
        tarn::render::LevelMeter meter (2, kRate);
        for (int start = 0; start < frames; start += 8192)
        {
            const float* channels[] = {left.data() + start, right.data() + start};
            meter.add (channels, std::min (8192, frames - start));
        }
        benchmark::DoNotOptimize (meter.levels());
    }

    state.counters["ns/frame"] =
        benchmark::Counter (static_cast<double> (frames) * state.iterations(),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (MeasureOneMinuteOfStereo)->Unit (benchmark::kMillisecond);
