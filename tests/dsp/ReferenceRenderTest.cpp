// The product's sound, held against renders taken before its engines were made
// faster: every signal the DSP tests use, and hot, silent, subnormal, damaged
// and full-scale input, through the whole processor (processBlock) in both
// modes, with the modules at work, steady and switching, at 44.1, 48 and
// 96 kHz, mono and stereo. Every output sample must stay within 1e-6 of its
// reference (see ReferenceRender.h, which also says how the files are written).

#include "DspTestSupport.h"
#include "ReferenceRender.h"

#include "plugin/PluginProcessor.h"
#include "tests/support/HardSignals.h"
#include "tests/support/ProcessorSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace tarn::dsp::test;
using tarn::group::GroupRegistry;
using tarn::group::Role;
namespace reference = tarn::test::reference;

namespace
{
using Processor = TarnZividerAudioProcessor;

//==============================================================================
/** One stretch of the test signal: its length in samples and its generator,
    given the channel, the sample within the stretch and the rate. */
struct Segment
{
    const char* name;
    int length;
    std::function<float (int ch, int i, double rate)> gen;
};

/** Low program with a slow swell (the switch-off tests' program). */
float swellProgram (int ch, int i, double rate, double peak)
{
    const double swell = 0.75 + 0.25 * std::sin (kTwoPi * 0.5 * i / rate);
    const double x = 0.55 * std::sin (kTwoPi * 55.0 * i / rate + ch) +
                     0.3 * std::sin (kTwoPi * 82.5 * i / rate + 0.5) +
                     0.15 * std::sin (kTwoPi * 165.0 * i / rate + 2.0 * ch);
    return (float) (peak * swell * x);
}

/** Deterministic noise in [-1, 1] from the sample position alone, so that
    every segment is the same whatever came before it. */
float hashNoise (int ch, int i, uint32_t seed)
{
    uint32_t x = (uint32_t) i * 0x9E3779B1u ^ (uint32_t) (ch + 1) * 0x85EBCA77u ^ seed;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return (float) ((double) x / 4294967295.0 * 2.0 - 1.0);
}

/** The test signal, in this order: the signals of the engine tests, then the
    hard ones, then silence for the tails. */
const std::vector<Segment>& segments()
{
    static const std::vector<Segment> s{
        {"silence", 512, [] (int, int, double) { return 0.0f; }},
        {"mix", 1024,
         [] (int ch, int i, double r) {
             return sine (ch == 0 ? 55.0 : 80.0, 0.4, i, r) + sine (700.0, 0.1, i, r) +
                    0.15f * hashNoise (ch, i, 1);
         }},
        {"sine 1 kHz at -12 dBFS", 512,
         [] (int, int i, double r) { return sine (1000.0, 0.25118864, i, r); }},
        {"side 1 kHz over mid 300 Hz", 512,
         [] (int ch, int i, double r)
         { return sine (300.0, 0.3, i, r) + (ch == 0 ? 1.0f : -1.0f) * sine (1000.0, 0.25, i, r); }},
        {"side at 130 Hz", 512,
         [] (int ch, int i, double r) { return (ch == 0 ? 1.0f : -1.0f) * sine (130.0, 0.25, i, r, 1.0); }},
        {"120 Hz and 2.5 kHz", 512,
         [] (int, int i, double r) { return sine (120.0, 0.7, i, r) + sine (2500.0, 0.3, i, r); }},
        {"hot sine, +12 dBFS", 512, [] (int ch, int i, double r) { return sine (60.0, 4.0, i, r, ch); }},
        {"hot program", 1024, [] (int ch, int i, double r) { return swellProgram (ch, i, r, 4.0); }},
        {"full-scale square", 512,
         [] (int ch, int i, double) { return ((i + 60 * ch) / 240) % 2 ? 1.0f : -1.0f; }},
        {"full-scale sine", 512, [] (int, int i, double r) { return sine (220.0, 1.0, i, r); }},
        {"dc", 512, [] (int ch, int, double) { return ch == 0 ? 0.9f : -0.4f; }},
        {"noise", 512, [] (int ch, int i, double) { return 0.5f * hashNoise (ch, i, 2); }},
        // samples the engines replace by 0 (a kept sample just below 1e6 would ring
        // at +120 dBFS for thousands of samples, where 1e-6 is below one unit in
        // the last place)
        {"damaged", 512,
         [] (int ch, int i, double r)
         {
             const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), 1.0e6f, -3.0e7f};
             if (i % 83 == 17 + 11 * ch)
                 return bad[(i / 83) % std::size (bad)];
             return swellProgram (ch, i, r, 1.0) + 0.05f * hashNoise (ch, i, 3);
         }},
        {"air", 512, [] (int, int i, double r) { return sine (0.45 * r, 0.25, i, r); }},
        {"tiny noise", 512,
         [] (int ch, int i, double) { return (float) ((i * 7 + ch) % 13 - 6) * 1.0e-30f; }},
        {"subnormal tail", 512,
         [] (int ch, int i, double)
         {
             static const auto tail = tarn::test::subnormalTail (512);
             return tail.getSample (ch, i);
         }},
        {"silence", 1024, [] (int, int, double) { return 0.0f; }},
    };
    return s;
}

/** Index of the first sample of a segment. */
int startOf (int segment)
{
    int pos = 0;
    for (int k = 0; k < segment; ++k)
        pos += segments()[(size_t) k].length;
    return pos;
}

juce::AudioBuffer<float> testSignal (int channels, double rate)
{
    juce::AudioBuffer<float> b (channels, startOf ((int) segments().size()));
    int pos = 0;
    for (const auto& seg : segments())
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < seg.length; ++i)
                b.setSample (ch, pos + i, seg.gen (ch, i, rate));
        pos += seg.length;
    }
    return b;
}

//==============================================================================
/** A parameter change at the start of a segment. */
struct Move
{
    int segment;
    const char* id;
    float value;
};

struct Setup
{
    const char* name;
    Role mode;
    std::vector<std::pair<const char*, float>> settings;
    std::vector<Move> moves;
};

const std::vector<Setup>& setups()
{
    static const std::vector<Setup> s{
        {"channel", Role::Channel, {{"tone", 80.0f}, {"comp", 60.0f}, {"trim", -4.5f}}, {}},
        {"channel-moves",
         Role::Channel,
         {{"tone", 50.0f}, {"comp", 100.0f}, {"trim", 3.0f}},
         {{3, "trim", -12.0f},
          {5, "mute", 1.0f},
          {6, "mute", 0.0f},
          {7, "comp", 0.0f},
          {9, "comp", 50.0f},
          {9, "tone", 100.0f},
          {13, "bypass", 1.0f},
          {14, "tone", 0.0f},
          {15, "bypass", 0.0f}}},
        {"bus",
         Role::Bus,
         {{"allsat", 140.0f},
          {"eq_low", 3.0f},
          {"eq_lowmid", -3.0f},
          {"eq_highmid", 3.0f},
          {"eq_air", -3.0f},
          {"push", 50.0f},
          {"width", 50.0f},
          {"space", 50.0f},
          {"mix", 80.0f},
          {"busout", -2.0f}},
         {}},
        {"bus-moves",
         Role::Bus,
         {{"allsat", 150.0f},
          {"eq_low", 2.5f},
          {"eq_lowmid", -1.5f},
          {"eq_highmid", 2.0f},
          {"eq_air", 3.0f},
          {"push", 70.0f},
          {"flood", 1.0f},
          {"width", 100.0f},
          {"space", 60.0f},
          {"mix", 85.0f},
          {"busout", 1.0f}},
         {{2, "flood", 0.0f},
          {3, "eq_on", 0.0f},
          {4, "push_on", 0.0f},
          {5, "push_on", 1.0f},
          {5, "flood", 1.0f},
          {6, "space_on", 0.0f},
          {7, "width_on", 0.0f},
          {8, "eq_on", 1.0f},
          {8, "space_on", 1.0f},
          {9, "mix", 0.0f},
          {10, "mix", 85.0f},
          {10, "width_on", 1.0f},
          {11, "allsat", 0.0f},
          {12, "allsat", 140.0f},
          {13, "bypass", 1.0f},
          {14, "push", 0.0f},
          {14, "width", 0.0f},
          {14, "space", 0.0f},
          {15, "bypass", 0.0f}}},
    };
    return s;
}

/** Renders the test signal through a fresh processor in host blocks of varying
    size, some longer than the prepared size. */
juce::AudioBuffer<float> render (const Setup& setup, double rate, int channels)
{
    constexpr int kPrepared = 512;
    constexpr int kHostBlocks[] = {256, 100, 700, 37, 512, 1000, 64};

    GroupRegistry registry;
    Processor p (registry);
    tarn::test::loadState (
        p, tarn::test::wrapDocument (
               setup.mode == Role::Bus
                   ? "<TarnZividerState mode=\"bus\" group=\"2\" spaceSeed=\"9e3779b97f4a7c15\"/>"
                   : "<TarnZividerState mode=\"channel\" group=\"2\" varSlot=\"12\"/>"));
    p.setPlayConfigDetails (channels, channels, rate, kPrepared);
    p.prepareToPlay (rate, kPrepared);
    for (const auto& [id, value] : setup.settings)
        tarn::test::setParameter (p, id, value);

    auto signal = testSignal (channels, rate);
    juce::MidiBuffer midi;
    size_t nextMove = 0;
    int pos = 0;

    for (int k = 0; pos < signal.getNumSamples(); ++k)
    {
        for (; nextMove < setup.moves.size() && startOf (setup.moves[nextMove].segment) <= pos; ++nextMove)
            tarn::test::setParameter (p, setup.moves[nextMove].id, setup.moves[nextMove].value);

        const int n = std::min (kHostBlocks[k % std::size (kHostBlocks)], signal.getNumSamples() - pos);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), channels, pos, n);
        p.processBlock (block, midi);
        pos += n;
    }
    return signal;
}

/** Fingerprints of the reference files, one per setup, rate and layout. */
constexpr std::pair<const char*, uint64_t> kPinned[] = {
    {"channel-44100-mono", 0x481e971759fa250ull},
    {"channel-44100-stereo", 0xd819e4921707536dull},
    {"channel-48000-mono", 0x2451b8cf77f53e9ull},
    {"channel-48000-stereo", 0x77b0b3c6193abc2aull},
    {"channel-96000-mono", 0x26d5b9e79269efeull},
    {"channel-96000-stereo", 0xac347da674a1a8f1ull},
    {"channel-moves-44100-mono", 0xc130a23379bea4acull},
    {"channel-moves-44100-stereo", 0x721038f97dd50a45ull},
    {"channel-moves-48000-mono", 0x79478c11aa8cd478ull},
    {"channel-moves-48000-stereo", 0xb3a679c9069b7ea1ull},
    {"channel-moves-96000-mono", 0xea1a4f48f0130d55ull},
    {"channel-moves-96000-stereo", 0xd1095bfa75a1171bull},
    {"bus-44100-mono", 0x5122f86fb694d055ull},
    {"bus-44100-stereo", 0x815ea61af40fe00cull},
    {"bus-48000-mono", 0x7745ea593c96d4f4ull},
    {"bus-48000-stereo", 0x3708226480a774fcull},
    {"bus-96000-mono", 0xe2e903e3c2712c3ull},
    {"bus-96000-stereo", 0x2d4ec59645cbea1cull},
    {"bus-moves-44100-mono", 0x19d9ddb81e61811full},
    {"bus-moves-44100-stereo", 0xa1396fae0d044f40ull},
    {"bus-moves-48000-mono", 0xb77707d828518d93ull},
    {"bus-moves-48000-stereo", 0x718cea3160e16b4dull},
    {"bus-moves-96000-mono", 0x5b8a00b54aa8fc84ull},
    {"bus-moves-96000-stereo", 0xc48bdac87eed6ee1ull},
};

uint64_t pinnedFingerprint (const std::string& name)
{
    for (const auto& [n, fingerprint] : kPinned)
        if (name == n)
            return fingerprint;
    return 0;
}
} // namespace

TEST (ReferenceRender, EverySignalInBothModesMatchesTheReference)
{
    for (const auto& setup : setups())
        for (const double rate : {44100.0, 48000.0, 96000.0})
            for (const int channels : {1, 2})
            {
                const auto name = std::string (setup.name) + "-" + std::to_string ((int) rate) +
                                  (channels == 1 ? "-mono" : "-stereo");
                SCOPED_TRACE (name);
                const auto out = render (setup, rate, channels);
                EXPECT_TRUE (reference::matchesReference (name, out, pinnedFingerprint (name)));
            }

    const auto& d = reference::largestSeen();
    std::cout << "largest difference from the references: " << d.largest << "\n";
    ::testing::Test::RecordProperty ("largestDifference", juce::String (d.largest, 3, true).toStdString());
}
