/*
 * Reads stem files and writes the mix file through libsndfile. StemReader opens a mono or stereo
 * file and hands out blocks as one float array per channel, padding past the end with silence. For
 * WAV files whose raw bytes need no swap, it reads those bytes directly and converts them itself;
 * for other files, libsndfile converts an interleaved copy. MixWriter interleaves blocks into a
 * hidden temporary file beside the destination, and commit() closes that file and renames it over
 * the destination. If no commit succeeds, the destructor's discard() closes and deletes the
 * temporary file.
 */
#include "AudioFiles.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include <unistd.h>

namespace tarn::render
{
namespace
{
    // Keeps the dot and lowercases the extension, so mix.WAV gives .wav; the cast to unsigned char
    // keeps tolower defined for bytes above 127.
    std::string lowerExtension (const std::string& path)
    {
        auto ext = std::filesystem::path (path).extension().string();
        std::transform (ext.begin(), ext.end(), ext.begin(),
                        [] (unsigned char c) { return (char) std::tolower (c); });
        return ext;
    }

    /** A name for the temporary file in the destination's folder, unique in this process. */
    std::string temporaryNameFor (const std::string& destination)
    {
        // The counter is static and atomic, so two writers in one process never get the same name,
        // even on different threads; the pid keeps different processes apart.
        static std::atomic<int> counter{0};
        const std::filesystem::path target (destination);
        // For out/mix.wav in process 1234, the first name is out/.mix.wav.tmp-1234-0. It is hidden
        // and sits in the destination's own folder, so the rename in commit() stays inside that
        // folder.
        const auto name = "." + target.filename().string() + ".tmp-" + std::to_string (::getpid()) + "-" +
                          std::to_string (counter.fetch_add (1));
        return (target.parent_path() / name).string();
    }
} // namespace

//==============================================================================
StemReader::StemReader (const std::string& path)
{
    std::error_code ec;
    // The error_code overload does not throw. A missing path, a folder and any other non-regular
    // file all give the same text, and the reader stays closed.
    if (!std::filesystem::is_regular_file (path, ec))
    {
        errorText = "cannot read stem " + path + ": no such file";
        return;
    }

    file = sf_open (path.c_str(), SFM_READ, &info);

    if (file == nullptr)
    {
        // With a null handle, sf_strerror reports the error of the failed open.
        errorText = "cannot read stem " + path + ": " + sf_strerror (nullptr);
        return;
    }

    // The file is closed and nulled, so isOpen() is false and the destructor does not close it a
    // second time.
    if (info.channels < 1 || info.channels > 2)
    {
        errorText =
            "stem " + path + " has " + std::to_string (info.channels) + " channels; stems are mono or stereo";
        sf_close (file);
        file = nullptr;
        return;
    }

    // WAV files of the common sample formats on a little-endian machine are
    // read as stored: libsndfile's conversion is an exact scaling that ours
    // repeats, and skipping it and the interleaved copy halves the cost.
    const auto container = info.format & SF_FORMAT_TYPEMASK;
    const auto subtype = info.format & SF_FORMAT_SUBMASK;
    const auto isWav = container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX;
    const auto needsSwap = sf_command (file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) != SF_FALSE;

    // The raw path needs WAV, no byte swap and the file's default byte order. Only 16- and 24-bit
    // PCM and 32-bit float get a width, so 8-bit PCM or double samples keep storedBytes at 0 and
    // go through libsndfile.
    if (isWav && !needsSwap && (info.format & SF_FORMAT_ENDMASK) == SF_ENDIAN_FILE)
        storedBytes = subtype == SF_FORMAT_PCM_16
                          ? 2
                          : (subtype == SF_FORMAT_PCM_24 ? 3 : (subtype == SF_FORMAT_FLOAT ? 4 : 0));

    // The float case copies four stored bytes straight into a float, so this turns the raw path
    // off wherever float has another size.
    if constexpr (sizeof (float) != 4)
        storedBytes = 0;
}

StemReader::~StemReader()
{
    if (file != nullptr)
        sf_close (file);
}

void StemReader::read (float* const* destination, int n)
{
    // Both paths fill every channel with zeros from the frames read up to n, so a short or
    // exhausted file yields silence.
    if (storedBytes != 0)
    {
        const auto got = file != nullptr ? readStored (destination, n) : 0;
        for (int ch = 0; ch < info.channels; ++ch)
            std::fill (destination[ch] + got, destination[ch] + n, 0.0f);
        return;
    }

    // libsndfile delivers frames interleaved: in stereo, sample i of channel ch sits at i * 2 +
    // ch.
    interleaved.resize (static_cast<size_t> (n) * static_cast<size_t> (info.channels));
    const auto got = file != nullptr ? sf_readf_float (file, interleaved.data(), n) : 0;

    for (int ch = 0; ch < info.channels; ++ch)
    {
        for (int i = 0; i < got; ++i)
            destination[ch][i] = interleaved[static_cast<size_t> (i * info.channels + ch)];

        // A negative count from sf_readf_float is clamped to 0, so the whole block becomes
        // silence.
        std::fill (destination[ch] + std::max<sf_count_t> (got, 0), destination[ch] + n, 0.0f);
    }
}

int64_t StemReader::readStored (float* const* destination, int n)
{
    const auto channels = info.channels;
    const auto frameBytes = storedBytes * channels;
    // position counts only the frames this path has read. wanted stops at the file's end, so once
    // there the method returns 0 and read() fills the block with silence.
    const auto wanted = std::min<int64_t> (n, info.frames - position);
    if (wanted <= 0)
        return 0;

    // The samples land after kStoredSlack bytes, so a 24-bit sample can be
    // loaded as the top three bytes of a 32-bit word.
    stored.resize (static_cast<size_t> (wanted * frameBytes + kStoredSlack));
    // The integer division drops a trailing partial frame, so position advances by whole frames.
    const auto got = sf_read_raw (file, stored.data() + kStoredSlack, wanted * frameBytes) / frameBytes;
    position += got;

    const auto* bytes = stored.data() + kStoredSlack;
    const auto count = static_cast<int> (got);

    const auto convert = [&] (auto bytesPerSample, auto channelCount)
    {
        // Width and channel count arrive as integral_constant types, so stride is known at compile
        // time. For stereo 24-bit the stride is 6, and channel 1 starts 3 bytes in.
        constexpr int width = decltype (bytesPerSample)::value;
        constexpr int stride = width * decltype (channelCount)::value;

        for (int ch = 0; ch < channelCount; ++ch)
        {
            auto* out = destination[ch];
            const auto* in = bytes + ch * width;

            for (int i = 0; i < count; ++i, in += stride)
            {
                if constexpr (width == 2)
                {
                    int16_t v;
                    std::memcpy (&v, in, sizeof (v));
                    // Dividing by 32768 maps -32768 to exactly -1.0 and 16384 to 0.5.
                    out[i] = static_cast<float> (v) * (1.0f / 32768.0f);
                }
                else if constexpr (width == 3)
                {
                    // The 24 bits at the top of an int32, as libsndfile places them.
                    uint32_t word;
                    // Loading from one byte before the sample puts its three bytes at the top of
                    // the little-endian word; for the very first sample, that extra byte lies in
                    // the slack. The mask then clears the neighbour, so stored bytes 00 00 80 give
                    // 0x80000000, which scales to -1.0.
                    std::memcpy (&word, in - 1, sizeof (word));
                    out[i] = static_cast<float> (static_cast<int32_t> (word & 0xffffff00u)) *
                             (1.0f / 2147483648.0f);
                }
                else
                {
                    std::memcpy (out + i, in, sizeof (float));
                }
            }
        }
    };

    // One loop per sample width and channel count, each with both known when compiled.
    const auto forChannels = [&] (auto width)
    {
        if (channels == 2)
            convert (width, std::integral_constant<int, 2>());
        else
            convert (width, std::integral_constant<int, 1>());
    };

    // Only 2, 3 or 4 reach this switch, so the default case handles 4-byte float.
    switch (storedBytes)
    {
        case 2:
            forChannels (std::integral_constant<int, 2>());
            break;
        case 3:
            forChannels (std::integral_constant<int, 3>());
            break;
        default:
            forChannels (std::integral_constant<int, 4>());
            break;
    }

    return got;
}

//==============================================================================
int mixFileFormat (const std::string& path, SampleFormat format, std::string& error)
{
    const auto ext = lowerExtension (path);
    int container = 0;

    if (ext == ".wav")
        container = SF_FORMAT_WAV;
    else if (ext == ".aif" || ext == ".aiff")
        container = SF_FORMAT_AIFF;
    else if (ext == ".flac")
        container = SF_FORMAT_FLAC;
    else
    {
        // Any other extension, or none at all, yields format 0 and this error text.
        error = "cannot tell the file type of " + path + ": use .wav, .aiff, .aif or .flac";
        return 0;
    }

    int subtype = 0;
    switch (format)
    {
        case SampleFormat::pcm16:
            subtype = SF_FORMAT_PCM_16;
            break;
        case SampleFormat::pcm24:
            subtype = SF_FORMAT_PCM_24;
            break;
        case SampleFormat::pcm32:
            subtype = SF_FORMAT_PCM_32;
            break;
        case SampleFormat::float32:
            subtype = SF_FORMAT_FLOAT;
            break;
    }

    // FLAC takes only 16 or 24 bits here, so 32-bit PCM and float are refused for it.
    if (container == SF_FORMAT_FLAC && (subtype == SF_FORMAT_PCM_32 || subtype == SF_FORMAT_FLOAT))
    {
        error = "FLAC holds 16 or 24 bits: use --format pcm16 or pcm24 for " + path;
        return 0;
    }

    // Container and subtype sit in separate bit fields, so OR joins them; for example, .flac with
    // pcm24 gives SF_FORMAT_FLAC | SF_FORMAT_PCM_24.
    return container | subtype;
}

MixWriter::MixWriter (const std::string& path, int sampleRate, int channels, SampleFormat format)
    : destination (path)
    , temporary (temporaryNameFor (path))
    , channelCount (channels)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = mixFileFormat (path, format, errorText);

    // mixFileFormat has already filled errorText, and the writer stays closed.
    if (info.format == 0)
        return;

    // The file is created under the temporary name, and the destination stays untouched until
    // commit().
    file = sf_open (temporary.c_str(), SFM_WRITE, &info);

    if (file == nullptr)
    {
        errorText = "cannot write " + path + ": " + sf_strerror (nullptr);
        return;
    }

    // Out-of-range samples clip at full scale in integer formats instead of wrapping.
    sf_command (file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

MixWriter::~MixWriter()
{
    discard();
}

bool MixWriter::write (const float* const* source, int n)
{
    if (file == nullptr)
        return false;

    interleaved.resize (static_cast<size_t> (n) * static_cast<size_t> (channelCount));
    for (int ch = 0; ch < channelCount; ++ch)
        for (int i = 0; i < n; ++i)
            interleaved[static_cast<size_t> (i * channelCount + ch)] = source[ch][i];

    // A short write counts as a failure and reports the handle's own error text.
    if (sf_writef_float (file, interleaved.data(), n) != n)
    {
        errorText = "cannot write " + destination + ": " + sf_strerror (file);
        return false;
    }

    return true;
}

bool MixWriter::commit()
{
    if (file == nullptr)
        return false;

    // file is nulled right after closing, so neither discard() nor a second commit() closes the
    // handle again.
    const auto closed = sf_close (file) == 0;
    file = nullptr;

    // If either the close or the rename fails, the temporary file is removed and commit() returns
    // false.
    if (!closed || std::rename (temporary.c_str(), destination.c_str()) != 0)
    {
        errorText = "cannot write " + destination;
        std::remove (temporary.c_str());
        return false;
    }

    // Clearing the name means the destructor's discard() removes nothing after a successful
    // commit.
    temporary.clear();
    return true;
}

void MixWriter::discard()
{
    if (file != nullptr)
    {
        sf_close (file);
        file = nullptr;
    }

    if (!temporary.empty())
        std::remove (temporary.c_str());
}

} // namespace tarn::render
