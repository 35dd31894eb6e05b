#pragma once

// Reading stems and writing the mix, through libsndfile.

#include "RenderJob.h"

#include <sndfile.h>

#include <string>
#include <vector>

namespace tarn::render
{

/** A stem file open for reading, block by block. */
class StemReader final
{
public:
    /** Opens the file; on failure error() says why. */
    explicit StemReader (const std::string& path);
    ~StemReader();

    StemReader (const StemReader&) = delete;
    StemReader& operator= (const StemReader&) = delete;

    bool isOpen() const noexcept { return file != nullptr; }
    const std::string& error() const noexcept { return errorText; }

    int64_t frames() const noexcept { return info.frames; }
    int sampleRate() const noexcept { return info.samplerate; }
    int channels() const noexcept { return info.channels; }

    /** Reads up to n frames into one array per channel (the stem's channels);
        frames past the end of the file are silence. */
    void read (float* const* destination, int n);

private:
    /** Reads n frames of little-endian 16- or 24-bit PCM or 32-bit float
        samples as they are stored and converts them straight into the
        channels, to exactly the values libsndfile's own conversion gives.
        Returns the frames read. */
    int64_t readStored (float* const* destination, int n);

    SF_INFO info{};
    SNDFILE* file = nullptr;
    std::string errorText;
    std::vector<float> interleaved;

    static constexpr int kStoredSlack = 4;

    int storedBytes = 0; ///< bytes per stored sample when readStored() can read the file, else 0
    int64_t position = 0;
    std::vector<unsigned char> stored;
};

/** The mix, written to a temporary file beside its destination and renamed
    over it only by commit(); destroyed without a commit, it leaves nothing. */
class MixWriter final
{
public:
    MixWriter (const std::string& path, int sampleRate, int channels, SampleFormat format);
    ~MixWriter();

    MixWriter (const MixWriter&) = delete;
    MixWriter& operator= (const MixWriter&) = delete;

    bool isOpen() const noexcept { return file != nullptr; }
    const std::string& error() const noexcept { return errorText; }

    /** Writes n frames from one array per channel. */
    bool write (const float* const* source, int n);

    /** Closes the file and renames it over the destination. */
    bool commit();

private:
    void discard();

    std::string destination, temporary;
    int channelCount = 0;
    SNDFILE* file = nullptr;
    std::string errorText;
    std::vector<float> interleaved;
};

/** The sndfile format for a destination's extension and a sample format; 0
    with an error text when the combination cannot be written. */
int mixFileFormat (const std::string& path, SampleFormat format, std::string& error);

} // namespace tarn::render
