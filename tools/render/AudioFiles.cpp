#include "AudioFiles.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn::render
{
namespace
{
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
        static std::atomic<int> counter{0};
        const std::filesystem::path target (destination);
        const auto name = "." + target.filename().string() + ".tmp-" + std::to_string (::getpid()) + "-" +
                          std::to_string (counter.fetch_add (1));
        return (target.parent_path() / name).string();
    }
} // namespace

//==============================================================================
StemReader::StemReader (const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file (path, ec))
    {
        errorText = "cannot read stem " + path + ": no such file";
        return;
    }

    file = sf_open (path.c_str(), SFM_READ, &info);

    if (file == nullptr)
    {
        errorText = "cannot read stem " + path + ": " + sf_strerror (nullptr);
        return;
    }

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

    if (isWav && !needsSwap && (info.format & SF_FORMAT_ENDMASK) == SF_ENDIAN_FILE)
        storedBytes = subtype == SF_FORMAT_PCM_16
                          ? 2
                          : (subtype == SF_FORMAT_PCM_24 ? 3 : (subtype == SF_FORMAT_FLOAT ? 4 : 0));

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
    if (storedBytes != 0)
    {
        const auto got = file != nullptr ? readStored (destination, n) : 0;
        for (int ch = 0; ch < info.channels; ++ch)
            std::fill (destination[ch] + got, destination[ch] + n, 0.0f);
        return;
    }

    interleaved.resize (static_cast<size_t> (n) * static_cast<size_t> (info.channels));
    const auto got = file != nullptr ? sf_readf_float (file, interleaved.data(), n) : 0;

    for (int ch = 0; ch < info.channels; ++ch)
    {
        for (int i = 0; i < got; ++i)
            destination[ch][i] = interleaved[static_cast<size_t> (i * info.channels + ch)];

        std::fill (destination[ch] + std::max<sf_count_t> (got, 0), destination[ch] + n, 0.0f);
    }
}

int64_t StemReader::readStored (float* const* destination, int n)
{
    const auto channels = info.channels;
    const auto frameBytes = storedBytes * channels;
    const auto wanted = std::min<int64_t> (n, info.frames - position);
    if (wanted <= 0)
        return 0;

    // The samples land after kStoredSlack bytes, so a 24-bit sample can be
    // loaded as the top three bytes of a 32-bit word.
    stored.resize (static_cast<size_t> (wanted * frameBytes + kStoredSlack));
    const auto got = sf_read_raw (file, stored.data() + kStoredSlack, wanted * frameBytes) / frameBytes;
    position += got;

    const auto* bytes = stored.data() + kStoredSlack;
    const auto count = static_cast<int> (got);

    const auto convert = [&] (auto bytesPerSample, auto channelCount)
    {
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
                    out[i] = static_cast<float> (v) * (1.0f / 32768.0f);
                }
                else if constexpr (width == 3)
                {
                    // The 24 bits at the top of an int32, as libsndfile places them.
                    uint32_t word;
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

    using One = std::integral_constant<int, 1>;
    using Two = std::integral_constant<int, 2>;
    const auto twoChannels = channels == 2;

    switch (storedBytes)
    {
        case 2:
            twoChannels ? convert (std::integral_constant<int, 2>(), Two())
                        : convert (std::integral_constant<int, 2>(), One());
            break;
        case 3:
            twoChannels ? convert (std::integral_constant<int, 3>(), Two())
                        : convert (std::integral_constant<int, 3>(), One());
            break;
        default:
            twoChannels ? convert (std::integral_constant<int, 4>(), Two())
                        : convert (std::integral_constant<int, 4>(), One());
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

    if (container == SF_FORMAT_FLAC && (subtype == SF_FORMAT_PCM_32 || subtype == SF_FORMAT_FLOAT))
    {
        error = "FLAC holds 16 or 24 bits: use --format pcm16 or pcm24 for " + path;
        return 0;
    }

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

    if (info.format == 0)
        return;

    // The file is opened here (with libsndfile's permissions) so that its
    // descriptor stays at hand for reserve() and commit().
    descriptor = ::open (temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    file = descriptor >= 0 ? sf_open_fd (descriptor, SFM_WRITE, &info, SF_FALSE) : nullptr;

    if (file == nullptr)
    {
        errorText = "cannot write " + path + ": " + sf_strerror (nullptr);
        if (descriptor >= 0)
        {
            ::close (descriptor);
            descriptor = -1;
            std::remove (temporary.c_str());
        }
        else
        {
            // Let libsndfile say why the file cannot be created, in its words.
            if (auto* failed = sf_open (temporary.c_str(), SFM_WRITE, &info))
                sf_close (failed);
            errorText = "cannot write " + path + ": " + sf_strerror (nullptr);
        }
        return;
    }

    const auto container = info.format & SF_FORMAT_TYPEMASK;
    if (container == SF_FORMAT_WAV || container == SF_FORMAT_AIFF)
        bytesPerSample = format == SampleFormat::pcm16 ? 2 : (format == SampleFormat::pcm24 ? 3 : 4);

    // Out-of-range samples clip at full scale in integer formats instead of wrapping.
    sf_command (file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

MixWriter::~MixWriter()
{
    discard();
}

void MixWriter::reserve (int64_t frames)
{
#if defined(__linux__)
    // On ext4, renaming a file over an existing one first pushes the new
    // file's delayed allocations out to disk, in the call: 30 ms for a
    // minute of stereo. Blocks allocated up front are not delayed, so the
    // rename that replaces the previous mix stays instant; commit() gives
    // back what the headers did not use.
    constexpr int64_t headerRoom = 64 * 1024;
    if (file != nullptr && bytesPerSample > 0 && frames > 0)
        ::fallocate (descriptor, FALLOC_FL_KEEP_SIZE, 0,
                     static_cast<off_t> (frames * channelCount * bytesPerSample + headerRoom));
#else
    juce::ignoreUnused (frames);
#endif
}

bool MixWriter::write (const float* const* source, int n)
{
    if (file == nullptr)
        return false;

    interleaved.resize (static_cast<size_t> (n) * static_cast<size_t> (channelCount));
    for (int ch = 0; ch < channelCount; ++ch)
        for (int i = 0; i < n; ++i)
            interleaved[static_cast<size_t> (i * channelCount + ch)] = source[ch][i];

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

    auto closed = sf_close (file) == 0;
    file = nullptr;

    // Room reserved past the end goes back to the file system.
    struct stat written;
    closed = closed && ::fstat (descriptor, &written) == 0 && ::ftruncate (descriptor, written.st_size) == 0;
    closed = ::close (descriptor) == 0 && closed;
    descriptor = -1;

    if (!closed || std::rename (temporary.c_str(), destination.c_str()) != 0)
    {
        errorText = "cannot write " + destination;
        std::remove (temporary.c_str());
        return false;
    }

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

    if (descriptor >= 0)
    {
        ::close (descriptor);
        descriptor = -1;
    }

    if (!temporary.empty())
        std::remove (temporary.c_str());
}

} // namespace tarn::render
