// The console pass as a pipeline. The mix is cut into spans of many blocks;
// each span is a set of jobs that any thread may take once its inputs are done:
//
//   Channel (stem s, span j)   after Channel (s, j - 1), and after Bus (0)
//   Bus (span j)               after every Channel (., j) and Bus (j - 1); writes span j
//   Measure stem (s, span j)   after Channel (s, j) and Measure stem (s, j - 1)
//   Measure mix (span j)       after Bus (j) and Measure mix (j - 1)
//
// Each processor still runs its blocks in order on one thread at a time, and
// the Bus sums the stems in stem order, so every sample is what the host order
// gives. Only one thing could tell the orders apart: a Channel reads its
// group's values (the Bus's ALL SATURATION, the solo count) from the registry
// at every block, and in host order the Channels of block k + 1 read what the
// Bus published at block k. Nothing changes those values during a render, but
// the Bus publishes its saturation only when it first runs, so span 0 is the
// first block alone and no Channel runs past it before the Bus has.
//
// Spans live in a ring of slots, so the Channels run at most a few spans ahead
// of the Bus and the meters. A render whose report nobody reads has no meters,
// and no measuring jobs.

#include "ConsoleRun.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tarn::render
{
namespace
{
    /** Blocks in a span after the first: long enough that handing work between
        threads costs nothing next to it, short enough to stay in the cache. */
    constexpr int kBlocksPerSpan = 16;

    enum class JobKind
    {
        none,
        channel,
        bus,
        measureStem,
        measureMix
    };

    struct Job
    {
        JobKind kind = JobKind::none;
        size_t stem = 0;
        int64_t span = 0;
    };

    /** A span's audio: every stem's channels, then the mix's. */
    struct Slot
    {
        std::vector<juce::AudioBuffer<float>> stems;
        juce::AudioBuffer<float> mix;
    };

    class Pipeline final
    {
    public:
        Pipeline (ConsoleRun& runToUse, int threadCount)
            : run (runToUse)
            , threads (threadCount)
            , measuring (run.mixMeter != nullptr)
            , spanFrames (run.blockSize * kBlocksPerSpan)
            , spans (run.frames <= run.blockSize
                         ? 1
                         : 1 + (run.frames - run.blockSize + spanFrames - 1) / spanFrames)
            , slots (static_cast<size_t> (threadCount + 2))
            , channelsDone (run.strips.size(), 0)
            , channelBusy (run.strips.size(), false)
            , stemsMeasured (run.strips.size(), 0)
            , stemMeasureBusy (run.strips.size(), false)
            , busInputs (run.strips.size())
            , busStems (run.strips.size())
        {
            for (auto& slot : slots)
            {
                for (auto& strip : run.strips)
                    slot.stems.emplace_back (strip.channels(), spanFrames);
                slot.mix.setSize (run.mixChannels, spanFrames);
            }
        }

        std::string runAll()
        {
            std::vector<std::thread> helpers;
            for (int t = 1; t < threads; ++t)
                helpers.emplace_back ([this] { work (false); });

            work (true);

            for (auto& helper : helpers)
                helper.join();

            return error;
        }

    private:
        int64_t spanStart (int64_t span) const noexcept
        {
            return span == 0 ? 0 : run.blockSize + (span - 1) * spanFrames;
        }

        int spanLength (int64_t span) const noexcept
        {
            const auto start = spanStart (span);
            const auto length = span == 0 ? run.blockSize : spanFrames;
            return static_cast<int> (std::min<int64_t> (length, run.frames - start));
        }

        Slot& slotFor (int64_t span) noexcept { return slots[static_cast<size_t> (span % slotCount())]; }
        int64_t slotCount() const noexcept { return static_cast<int64_t> (slots.size()); }

        //==============================================================================
        /** A span's slot is free once everything that reads the span before it in the slot is done. */
        bool slotFree (int64_t span) const noexcept
        {
            auto released = busDone;
            if (measuring)
            {
                released = std::min (released, mixMeasured);
                for (const auto measured : stemsMeasured)
                    released = std::min (released, measured);
            }
            return span - slotCount() < released;
        }

        /** The next job that can run, the Bus first (every span waits for it),
            then the Channels furthest behind, then the meters; none if nothing can. */
        Job nextJob() const noexcept
        {
            if (!busBusy && busDone < spans)
            {
                auto ready = true;
                for (const auto done : channelsDone)
                    ready = ready && done > busDone;
                if (ready)
                    return {JobKind::bus, 0, busDone};
            }

            Job best;
            for (size_t s = 0; s < channelsDone.size(); ++s)
            {
                const auto span = channelsDone[s];
                if (!channelBusy[s] && span < spans && slotFree (span) && (span == 0 || busDone > 0) &&
                    (best.kind == JobKind::none || span < best.span))
                    best = {JobKind::channel, s, span};
            }

            if (best.kind != JobKind::none || !measuring)
                return best;

            if (!mixMeasureBusy && mixMeasured < busDone)
                return {JobKind::measureMix, 0, mixMeasured};

            for (size_t s = 0; s < stemsMeasured.size(); ++s)
            {
                const auto span = stemsMeasured[s];
                if (!stemMeasureBusy[s] && span < channelsDone[s] &&
                    (best.kind == JobKind::none || span < best.span))
                    best = {JobKind::measureStem, s, span};
            }

            return best;
        }

        void setBusy (const Job& job, bool busy) noexcept
        {
            // Taken, a job marks its stage busy; ended, it frees it with one more span done.
            const auto mark = [busy] (auto&& stageBusy, int64_t& spansDone)
            {
                stageBusy = busy;
                spansDone += busy ? 0 : 1;
            };

            switch (job.kind)
            {
                case JobKind::channel:
                    mark (channelBusy[job.stem], channelsDone[job.stem]);
                    break;
                case JobKind::bus:
                    mark (busBusy, busDone);
                    break;
                case JobKind::measureStem:
                    mark (stemMeasureBusy[job.stem], stemsMeasured[job.stem]);
                    break;
                case JobKind::measureMix:
                    mark (mixMeasureBusy, mixMeasured);
                    break;
                case JobKind::none:
                    break;
            }
        }

        bool finished() const noexcept
        {
            auto done = busDone == spans;
            if (measuring)
            {
                done = done && mixMeasured == spans;
                for (const auto measured : stemsMeasured)
                    done = done && measured == spans;
            }
            return done;
        }

        //==============================================================================
        void work (bool reportsProgress)
        {
            int64_t reported = -1;
            std::unique_lock<std::mutex> lock (mutex);

            for (;;)
            {
                Job job;
                changed.wait (lock, [&]
                              { return failed || finished() || (job = nextJob()).kind != JobKind::none; });

                if (failed || job.kind == JobKind::none)
                    break;

                setBusy (job, true);
                const auto mixed = busDone;
                lock.unlock();

                if (reportsProgress && run.progress && mixed != reported)
                {
                    reported = mixed;
                    run.progress (static_cast<double> (std::min (spanStart (mixed), run.frames)) /
                                  static_cast<double> (run.frames));
                }

                const auto jobError = runJob (job);

                lock.lock();
                setBusy (job, false);

                if (!jobError.empty() && !failed)
                {
                    failed = true;
                    error = jobError;
                }

                changed.notify_all();
            }

            changed.notify_all();
        }

        std::string runJob (const Job& job)
        {
            auto& slot = slotFor (job.span);
            const auto n = spanLength (job.span);

            switch (job.kind)
            {
                case JobKind::channel:
                {
                    auto& strip = run.strips[job.stem];
                    auto& audio = slot.stems[job.stem];
                    strip.reader->read (audio.getArrayOfWritePointers(), n);

                    for (int start = 0; start < n; start += run.blockSize)
                    {
                        float* channels[2] = {audio.getWritePointer (0, start),
                                              audio.getWritePointer (audio.getNumChannels() - 1, start)};
                        runChannelBlock (strip, channels, std::min (run.blockSize, n - start));
                    }
                    return {};
                }

                case JobKind::bus:
                {
                    for (int start = 0; start < n; start += run.blockSize)
                    {
                        for (size_t s = 0; s < run.strips.size(); ++s)
                        {
                            const auto& audio = slot.stems[s];
                            busInputs[s] = {audio.getReadPointer (0, start),
                                            audio.getReadPointer (audio.getNumChannels() - 1, start)};
                            busStems[s] = busInputs[s].data();
                        }

                        float* mix[2] = {slot.mix.getWritePointer (0, start),
                                         slot.mix.getWritePointer (run.mixChannels - 1, start)};
                        runBusBlock (run, busStems.data(), mix, std::min (run.blockSize, n - start));
                    }

                    return run.writer.write (slot.mix.getArrayOfReadPointers(), n) ? std::string()
                                                                                   : run.writer.error();
                }

                case JobKind::measureStem:
                    run.strips[job.stem].meter->add (slot.stems[job.stem].getArrayOfReadPointers(), n);
                    return {};

                case JobKind::measureMix:
                    run.mixMeter->add (slot.mix.getArrayOfReadPointers(), n);
                    return {};

                case JobKind::none:
                    break;
            }

            return {};
        }

        //==============================================================================
        ConsoleRun& run;
        const int threads;
        const bool measuring; ///< whether the stems and the mix are measured
        const int spanFrames;
        const int64_t spans;
        std::vector<Slot> slots;

        std::mutex mutex;
        std::condition_variable changed;
        std::vector<int64_t> channelsDone; ///< spans each stem's Channel has run
        std::vector<bool> channelBusy;
        std::vector<int64_t> stemsMeasured; ///< spans each stem's meter has taken
        std::vector<bool> stemMeasureBusy;
        int64_t busDone = 0, mixMeasured = 0;
        bool busBusy = false, mixMeasureBusy = false;
        bool failed = false;
        std::string error;

        /** The Bus job's view of a block of every stem (one Bus job runs at a time). */
        std::vector<std::array<const float*, 2>> busInputs;
        std::vector<const float* const*> busStems;
    };
} // namespace

std::string runPipelined (ConsoleRun& run, int threads)
{
    Pipeline pipeline (run, std::max (1, threads));
    return pipeline.runAll();
}

} // namespace tarn::render
