#pragma once

// Running tarn-render as a user would, in a temporary folder, and writing the
// stems it reads.

#include "AudioFiles.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarn::render::test
{

/** A temporary folder that removes itself. */
struct TempFolder
{
    TempFolder()
    {
        auto base = std::filesystem::temp_directory_path() / "tarn-render-test-XXXXXX";
        std::string pattern = base.string();
        path = ::mkdtemp (pattern.data());
    }

    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::permissions (path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all (path, ec);
    }

    std::string file (const std::string& name) const { return (path / name).string(); }

    std::filesystem::path path;
};

/** What a run printed and returned. */
struct Run
{
    int exitCode = -1;
    std::string out, err;
};

/** Runs tarn-render with the arguments, standard output and error captured. */
inline Run runRender (const std::vector<std::string>& args)
{
    TempFolder capture;
    std::string command = std::string ("'") + TARN_RENDER_BINARY + "'";
    for (const auto& a : args)
    {
        std::string quoted = "'";
        for (const auto c : a)
            quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);
        command += " " + quoted + "'";
    }

    command += " >'" + capture.file ("out") + "' 2>'" + capture.file ("err") + "'";
    Run run;
    const auto status = std::system (command.c_str());
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    run.out = juce::File (capture.file ("out")).loadFileAsString().toStdString();
    run.err = juce::File (capture.file ("err")).loadFileAsString().toStdString();
    return run;
}

/** Writes a stem of n frames from a generator per channel and sample. */
inline void writeStem (const std::string& path, int rate, int channels, int n,
                       const std::function<float (int, int)>& gen,
                       SampleFormat format = SampleFormat::float32)
{
    std::vector<std::vector<float>> data (static_cast<size_t> (channels),
                                          std::vector<float> (static_cast<size_t> (n)));
    std::vector<const float*> pointers;
    for (int ch = 0; ch < channels; ++ch)
    {
        for (int i = 0; i < n; ++i)
            data[static_cast<size_t> (ch)][static_cast<size_t> (i)] = gen (ch, i);
        pointers.push_back (data[static_cast<size_t> (ch)].data());
    }

    MixWriter writer (path, rate, channels, format);
    writer.write (pointers.data(), n);
    writer.commit();
}

/** A stereo program: low and mid tones over noise, different in each channel. */
inline float programSample (int channel, int i, int rate = 48000, float level = 0.3f)
{
    const auto t = static_cast<double> (i) / rate;
    const auto noise =
        static_cast<float> ((i * 1103515245u + 12345u + static_cast<unsigned> (channel) * 7919u) % 65536u) /
            32768.0f -
        1.0f;
    return level * static_cast<float> (0.6 * std::sin (6.283185307 * (channel == 0 ? 60.0 : 90.0) * t) +
                                       0.3 * std::sin (6.283185307 * 1100.0 * t)) +
           0.05f * noise;
}

/** The samples of a file, one vector per channel. */
inline std::vector<std::vector<float>> readAll (const std::string& path)
{
    StemReader reader (path);
    std::vector<std::vector<float>> data (static_cast<size_t> (reader.channels()),
                                          std::vector<float> (static_cast<size_t> (reader.frames())));
    std::vector<float*> pointers;
    for (auto& channel : data)
        pointers.push_back (channel.data());
    reader.read (pointers.data(), static_cast<int> (reader.frames()));
    return data;
}

/** The bytes of a file. */
inline juce::MemoryBlock bytesOf (const std::string& path)
{
    juce::MemoryBlock block;
    juce::File (path).loadFileAsData (block);
    return block;
}

} // namespace tarn::render::test
