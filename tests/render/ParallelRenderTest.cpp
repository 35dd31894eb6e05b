// A render on several threads runs the Channels ahead of the Bus and measures
// while it mixes; it must write the same bytes and report the same values as
// the plain host order on one thread, whatever the block size and the number
// of threads.

#include <gtest/gtest.h>

#include "ConsoleRenderer.h"
#include "RenderTestSupport.h"

#include <cstring>

using namespace tarn::render;
using namespace tarn::render::test;

namespace
{
/** Stems of different lengths and widths, none a whole number of blocks long,
    and a Bus whose ALL SATURATION drives the Channels' TONE: a Channel that ran
    a block before the Bus had published it would sound different. */
struct Session : TempFolder
{
    Session()
    {
        writeStem (file ("drums.wav"), 48000, 2, 61111, [] (int ch, int i) { return programSample (ch, i); });
        writeStem (file ("bass.wav"), 48000, 1, 52000,
                   [] (int, int i) { return programSample (0, i * 2, 48000, 0.5f); });
        writeStem (file ("pad.wav"), 48000, 2, 9000,
                   [] (int ch, int i) { return programSample (1 - ch, i, 48000, 0.2f); });

        job.stems = {{file ("drums.wav"), "", "", {{"tone", 70.0f}, {"comp", 60.0f}}, false},
                     {file ("bass.wav"), "Bass", "", {{"tone", 40.0f}, {"trim", -2.0f}}, false},
                     {file ("pad.wav"), "", "", {{"tone", 90.0f}}, false}};
        job.bus.settings = {{"allsat", 180.0f}, {"push", 50.0f}};
        job.format = SampleFormat::float32;
        job.progress = false;
    }

    /** Renders with a block size and a thread count into its own file. */
    RenderReport render (int block, int threads, const std::string& output)
    {
        auto j = job;
        j.blockSize = block;
        j.threads = threads;
        j.outputPath = file (output);
        RenderReport report;
        const auto error = renderJob (j, report);
        EXPECT_TRUE (error.empty()) << error;
        return report;
    }

    RenderJob job;
};

/** The same samples, bit for bit (a float WAV's header carries the time it was written). */
bool sameBits (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t ch = 0; ch < a.size(); ++ch)
        if (a[ch].size() != b[ch].size() ||
            std::memcmp (a[ch].data(), b[ch].data(), a[ch].size() * sizeof (float)) != 0)
            return false;

    return true;
}

void expectSameReport (const SignalReport& a, const SignalReport& b)
{
    SCOPED_TRACE (a.name);
    EXPECT_EQ (a.levels.samplePeakDb, b.levels.samplePeakDb);
    EXPECT_EQ (a.levels.truePeakDb, b.levels.truePeakDb);
    EXPECT_EQ (a.levels.rmsDb, b.levels.rmsDb);
    EXPECT_EQ (a.levels.loudnessLufs, b.levels.loudnessLufs);
    EXPECT_EQ (a.levels.loudnessRangeLu, b.levels.loudnessRangeLu);
    EXPECT_EQ (a.reduction.sum, b.reduction.sum);
    EXPECT_EQ (a.reduction.largest, b.reduction.largest);
    EXPECT_EQ (a.reduction.blocks, b.reduction.blocks);
}
} // namespace

TEST (ParallelRender, AnyNumberOfThreadsWritesTheHostOrdersBytesAndReport)
{
    Session session;

    for (const auto block : {512, 300})
    {
        SCOPED_TRACE (block);
        const auto reference = session.render (block, 1, "host-order.wav");
        const auto samples = readAll (session.file ("host-order.wav"));
        ASSERT_EQ (samples.size(), 2u);
        ASSERT_EQ (samples[0].size(), 61111u);

        for (const auto threads : {2, 3, 5})
        {
            SCOPED_TRACE (threads);
            const auto name = "threads-" + std::to_string (threads) + ".wav";
            const auto report = session.render (block, threads, name);
            EXPECT_TRUE (sameBits (readAll (session.file (name)), samples));

            ASSERT_EQ (report.stems.size(), reference.stems.size());
            for (size_t s = 0; s < report.stems.size(); ++s)
                expectSameReport (report.stems[s], reference.stems[s]);
            expectSameReport (report.mix, reference.mix);
        }
    }
}

TEST (ParallelRender, AMixOfOneBlockOrLessRendersOnEveryPath)
{
    Session session;
    writeStem (session.file ("short.wav"), 48000, 2, 700,
               [] (int ch, int i) { return programSample (ch, i); });
    session.job.stems = {{session.file ("short.wav"), "", "", {{"tone", 50.0f}}, false}};

    for (const auto block : {512, 700, 4096})
    {
        SCOPED_TRACE (block);
        session.render (block, 1, "one.wav");
        session.render (block, 2, "two.wav");
        EXPECT_TRUE (sameBits (readAll (session.file ("one.wav")), readAll (session.file ("two.wav"))));
        EXPECT_EQ (readAll (session.file ("two.wav"))[0].size(), 700u);
    }
}

// A quiet render prints no report, so it measures nothing; it must still
// write the same mix on every path. Asked for JSON as well, it measures.
TEST (ParallelRender, AQuietRenderMeasuresNothingAndWritesTheSameMix)
{
    Session session;
    const auto reference = session.render (512, 1, "measured.wav");
    const auto samples = readAll (session.file ("measured.wav"));
    ASSERT_TRUE (reference.measured);

    session.job.quiet = true;

    for (const auto threads : {1, 2, 5})
    {
        SCOPED_TRACE (threads);
        const auto name = "quiet-" + std::to_string (threads) + ".wav";
        const auto report = session.render (512, threads, name);
        EXPECT_FALSE (report.measured);
        EXPECT_TRUE (sameBits (readAll (session.file (name)), samples));
        EXPECT_EQ (report.mix.reduction.sum, reference.mix.reduction.sum);
        EXPECT_EQ (report.mix.levels.loudnessLufs, 0.0);
    }

    session.job.json = true;
    const auto report = session.render (512, 2, "quiet-json.wav");
    EXPECT_TRUE (report.measured);
    expectSameReport (report.mix, reference.mix);
}
