/*
 * Synthesises three demo stems at 48 kHz (stereo drums, mono bass and a stereo pad), each four
 * bars of four beats at 112 BPM, and writes each one as a 24-bit file into the folder. makeDemo
 * then returns a RenderJob that names these files, with Channel settings for each stem, the "Mix
 * Bus Glue" program on the Bus and mix.wav in the same folder as output. Each generator fills
 * whole sample vectors up front, and writeStem hands them to MixWriter in a single write.
 */
#include "DemoStems.h"

#include "AudioFiles.h"

#include "plugin/params/ParameterIds.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

namespace tarn::render
{
namespace
{
    constexpr int kRate = 48000;
    constexpr double kTempo = 112.0;
    constexpr double kBars = 4.0;
    constexpr double kTwoPi = 6.283185307179586;

    /** Seconds per beat and the demo's length. */
    constexpr double kBeat = 60.0 / kTempo;
    // 16 beats of 60/112 s make about 8.571 s; at 48000 Hz that is 411428.57 samples, truncated to
    // 411428.
    const int kLength = static_cast<int> (kBars * 4.0 * kBeat * kRate);

    using Stereo = std::vector<std::vector<float>>;

    Stereo drums()
    {
        Stereo out (2, std::vector<float> (static_cast<size_t> (kLength)));
        // The fixed seed makes every call produce the same noise, so the demo stems come out
        // identical each time.
        std::mt19937 noise (7);
        std::uniform_real_distribution<float> white (-1.0f, 1.0f);

        for (int i = 0; i < kLength; ++i)
        {
            const auto t = static_cast<double> (i) / kRate;
            // beatPos is the number of seconds since the last beat, and beat is the beat within
            // the bar, 0 to 3; one beat at 112 BPM lasts about 0.536 s.
            const auto beatPos = std::fmod (t, kBeat);
            const auto beat = static_cast<int> (t / kBeat) % 4;
            const auto eighth = std::fmod (t, kBeat / 2.0);

            // kick on every beat: a falling sine with a fast decay
            const auto kick = std::sin (kTwoPi * (45.0 + 80.0 * std::exp (-beatPos * 30.0)) * beatPos) *
                              std::exp (-beatPos * 7.0);
            // snare on beats 2 and 4: noise and a body tone
            const auto snareOn = beat == 1 || beat == 3;
            // Both noise values are drawn on every sample, whether or not the snare plays, so the
            // hat's share of the sequence never depends on the beat.
            const auto n = static_cast<double> (white (noise));
            const auto snare =
                snareOn ? (0.6 * n + 0.4 * std::sin (kTwoPi * 190.0 * beatPos)) * std::exp (-beatPos * 18.0)
                        : 0.0;
            // closed hat on every eighth, brighter noise
            const auto hat = static_cast<double> (white (noise)) * std::exp (-eighth * 90.0);

            // Left and right differ only in their snare and hat weights, which gives the kit some
            // width.
            out[0][static_cast<size_t> (i)] = static_cast<float> (0.32 * kick + 0.2 * snare + 0.07 * hat);
            out[1][static_cast<size_t> (i)] = static_cast<float> (0.32 * kick + 0.17 * snare + 0.09 * hat);
        }

        return out;
    }

    Stereo bass()
    {
        Stereo out (1, std::vector<float> (static_cast<size_t> (kLength)));
        const double notes[] = {41.2, 41.2, 49.0, 36.7}; // E1 E1 G1 D1, one per bar
        double phase = 0.0, low = 0.0;

        for (int i = 0; i < kLength; ++i)
        {
            const auto t = static_cast<double> (i) / kRate;
            const auto bar = static_cast<int> (t / (4.0 * kBeat)) % 4;
            const auto notePos = std::fmod (t, kBeat / 2.0);
            // Phase is kept in cycles and wrapped into 0 to 1: at 41.2 Hz it advances by about
            // 0.000858 per sample.
            phase = std::fmod (phase + notes[bar] / kRate, 1.0);

            // a sawtooth through a gentle low-pass, plucked on every eighth
            const auto saw = 2.0 * phase - 1.0;
            // A one-pole smoother moving 6% of the way toward the sawtooth on each sample.
            low += (saw - low) * 0.06;
            out[0][static_cast<size_t> (i)] =
                static_cast<float> (0.3 * low * (0.4 + 0.6 * std::exp (-notePos * 6.0)));
        }

        return out;
    }

    Stereo pad()
    {
        Stereo out (2, std::vector<float> (static_cast<size_t> (kLength)));
        const double chords[4][3] = {{164.8, 196.0, 246.9}, // E minor
                                     {164.8, 196.0, 246.9},
                                     {196.0, 246.9, 293.7},  // G
                                     {146.8, 185.0, 220.0}}; // D

        for (int i = 0; i < kLength; ++i)
        {
            const auto t = static_cast<double> (i) / kRate;
            const auto bar = static_cast<int> (t / (4.0 * kBeat)) % 4;
            // The swell moves between 0.2 and 1.0 with a 4-second period.
            const auto swell = 0.6 + 0.4 * std::sin (kTwoPi * 0.25 * t);
            double left = 0.0, right = 0.0;

            for (const auto f : chords[bar])
            {
                left += std::sin (kTwoPi * f * 0.997 * t) + 0.3 * std::sin (kTwoPi * 2.0 * f * t);
                right +=
                    std::sin (kTwoPi * f * 1.003 * t + 0.7) + 0.3 * std::sin (kTwoPi * 2.0 * f * t + 0.3);
            }

            // Each side sums at most three notes of 1.3, which is 3.9, so 0.05 keeps the peak at
            // or below 0.195.
            out[0][static_cast<size_t> (i)] = static_cast<float> (0.05 * swell * left);
            out[1][static_cast<size_t> (i)] = static_cast<float> (0.05 * swell * right);
        }

        return out;
    }

    std::string writeStem (const std::filesystem::path& path, const Stereo& channels)
    {
        MixWriter writer (path.string(), kRate, static_cast<int> (channels.size()), SampleFormat::pcm24);
        if (!writer.isOpen())
            return writer.error();

        std::vector<const float*> pointers;
        for (const auto& channel : channels)
            pointers.push_back (channel.data());

        // The commit runs only when the write succeeded, and either failure returns the writer's
        // error.
        if (!writer.write (pointers.data(), kLength) || !writer.commit())
            return writer.error();

        return {};
    }
} // namespace

RenderJob makeDemo (const std::string& folder, std::string& error)
{
    std::error_code ec;
    // A failure to create the folder is not reported here; it shows up when the first stem's
    // writer cannot open.
    std::filesystem::create_directories (folder, ec);
    const std::filesystem::path dir (folder);
    RenderJob job;

    struct Stem
    {
        const char* file;
        const char* name;
        Stereo (*make)();
        std::vector<Setting> settings;
    };

    const Stem stems[] = {
        {"drums.wav", "Drums", drums, {{id::tone, 45.0f}, {id::comp, 40.0f}}},
        {"bass.wav", "Bass", bass, {{id::tone, 60.0f}, {id::comp, 25.0f}, {id::trim, -1.5f}}},
        {"pad.wav", "Pad", pad, {{id::tone, 20.0f}, {id::trim, -3.0f}}},
    };

    for (const auto& stem : stems)
    {
        // On failure the caller gets a default RenderJob, and error holds the reason.
        if (error = writeStem (dir / stem.file, stem.make()); !error.empty())
            return {};

        job.stems.push_back ({(dir / stem.file).string(), stem.name, {}, stem.settings, false});
    }

    job.bus.program = "Mix Bus Glue";
    job.outputPath = (dir / "mix.wav").string();
    return job;
}

} // namespace tarn::render
