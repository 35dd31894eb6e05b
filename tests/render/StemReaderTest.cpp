// A stem reads as exactly the samples libsndfile decodes, whether the reader
// takes the samples as stored (WAV with 16- or 24-bit PCM or float) or through
// libsndfile's own conversion (everything else), in blocks of any size, with
// silence after the end and nothing read from chunks that follow the audio.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"

#include <sndfile.h>

#include <cstring>
#include <fstream>

using namespace tarn::render;
using namespace tarn::render::test;

namespace
{
/** Full scale both ways, the smallest steps, and a program in between. */
float testSample (int channel, int i)
{
    switch (i % 97)
    {
        case 0:
            return 1.0f;
        case 1:
            return -1.0f;
        case 2:
            return 1.0f / 8388608.0f;
        case 3:
            return -1.0f / 32768.0f;
        default:
            return programSample (channel, i, 48000, 0.9f);
    }
}

/** The samples as libsndfile converts them, one vector per channel. */
std::vector<std::vector<float>> decoded (const std::string& path)
{
    SF_INFO info{};
    auto* file = sf_open (path.c_str(), SFM_READ, &info);
    std::vector<float> interleaved (static_cast<size_t> (info.frames * info.channels));
    sf_readf_float (file, interleaved.data(), info.frames);
    sf_close (file);

    std::vector<std::vector<float>> data (static_cast<size_t> (info.channels));
    for (int ch = 0; ch < info.channels; ++ch)
        for (sf_count_t i = 0; i < info.frames; ++i)
            data[static_cast<size_t> (ch)].push_back (
                interleaved[static_cast<size_t> (i * info.channels + ch)]);
    return data;
}

/** The stem read in blocks of the given size, with a block's worth of silence after it. */
std::vector<std::vector<float>> readInBlocks (const std::string& path, int block)
{
    StemReader reader (path);
    const auto frames = static_cast<int> (reader.frames());
    std::vector<std::vector<float>> data (static_cast<size_t> (reader.channels()),
                                          std::vector<float> (static_cast<size_t> (frames + block), -9.0f));
    std::vector<float*> pointers (data.size());

    for (int start = 0; start < frames + block; start += block)
    {
        for (size_t ch = 0; ch < data.size(); ++ch)
            pointers[ch] = data[ch].data() + start;
        reader.read (pointers.data(), std::min (block, frames + block - start));
    }

    return data;
}

/** Appends a chunk after the audio of a WAV file and fixes the RIFF size. */
void appendChunk (const std::string& path)
{
    {
        std::ofstream out (path, std::ios::binary | std::ios::app);
        const char chunk[] = {'L', 'I', 'S', 'T', 8, 0, 0, 0, 'I', 'N', 'F', 'O', 'a', 'b', 'c', 'd'};
        out.write (chunk, sizeof (chunk));
    }

    std::fstream file (path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekg (0, std::ios::end);
    const auto riffSize = static_cast<uint32_t> (file.tellg()) - 8u;
    const unsigned char size[] = {
        static_cast<unsigned char> (riffSize), static_cast<unsigned char> (riffSize >> 8),
        static_cast<unsigned char> (riffSize >> 16), static_cast<unsigned char> (riffSize >> 24)};
    file.seekp (4);
    file.write (reinterpret_cast<const char*> (size), sizeof (size));
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b, size_t count)
{
    return a.size() >= count && b.size() >= count &&
           std::memcmp (a.data(), b.data(), count * sizeof (float)) == 0;
}
} // namespace

TEST (StemReader, ReadsExactlyWhatLibsndfileDecodesInEveryFormat)
{
    TempFolder folder;

    const std::pair<const char*, SampleFormat> formats[] = {
        {"pcm16.wav", SampleFormat::pcm16},   {"pcm24.wav", SampleFormat::pcm24},
        {"float.wav", SampleFormat::float32}, {"pcm32.wav", SampleFormat::pcm32},
        {"pcm24.aiff", SampleFormat::pcm24},  {"pcm16.flac", SampleFormat::pcm16},
    };

    for (const auto& [name, format] : formats)
        for (const auto channels : {1, 2})
        {
            const auto path = folder.file (std::to_string (channels) + "-" + name);
            SCOPED_TRACE (path);
            writeStem (path, 48000, channels, 20011, testSample, format);

            if (std::string (name).find (".wav") != std::string::npos)
                appendChunk (path);

            const auto expected = decoded (path);
            ASSERT_EQ (expected.size(), static_cast<size_t> (channels));
            ASSERT_EQ (expected[0].size(), 20011u);

            for (const auto block : {1, 511, 4096, 30000})
            {
                SCOPED_TRACE (block);
                const auto read = readInBlocks (path, block);

                for (size_t ch = 0; ch < expected.size(); ++ch)
                {
                    EXPECT_TRUE (sameBits (read[ch], expected[ch], expected[ch].size()));
                    const auto afterEnd = std::vector<float> (read[ch].begin() + 20011, read[ch].end());
                    EXPECT_EQ (afterEnd, std::vector<float> (afterEnd.size(), 0.0f))
                        << "silence after the end";
                }
            }
        }
}
