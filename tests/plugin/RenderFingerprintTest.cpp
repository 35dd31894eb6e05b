// Fingerprints of what the product sounds like and what it saves. Every case
// renders a fixed program through the whole processor (processBlock) with its
// modules at non-default settings. The renders of the product as it shipped
// before the processor was reorganised are kept as reference files (their
// fingerprints are pinned below), and every render must stay within 1e-6 of
// its reference, sample by sample. The saved states are hashed byte for byte:
// any change to the saved bytes, however small, fails here.

#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"
#include "tests/dsp/ReferenceRender.h"
#include "tests/support/Fingerprint.h"
#include "tests/support/ProcessorSupport.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace tarn::group;
using tarn::test::fnv1a;
using tarn::test::setParameter;

namespace
{
using Processor = TarnZividerAudioProcessor;

// Wraps the XML text into a saved-state blob with wrapDocument and loads it through loadState, so
// the identity attributes reach the instance the same way a host restore would bring them.
void loadDocument (Processor& p, const juce::String& xmlText)
{
    tarn::test::loadState (p, tarn::test::wrapDocument (xmlText));
}

/** A program with low, mid and high content, different in each channel, and
    noise; peak about 0.7 times the level. */
juce::AudioBuffer<float> program (int channels, int n, double rate, float level)
{
    // A fixed seed makes the noise, and so every render, identical from run to run, which pinned
    // fingerprints depend on.
    std::mt19937 engine (1234);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    juce::AudioBuffer<float> b (channels, n);
    constexpr double twoPi = 6.283185307179586;

    for (int i = 0; i < n; ++i)
    {
        const auto t = static_cast<double> (i) / rate;
        const auto common = 0.3 * std::sin (twoPi * 60.0 * t) + 0.2 * std::sin (twoPi * 700.0 * t);
        // Peak bound: left is at most 0.3 + 0.2 + 0.1 + 0.1 = 0.7 times level and right at most
        // 0.75; with level 4 in the hot cases that is 2.8 and 3.0, well over full scale.
        const auto left = common + 0.1 * std::sin (twoPi * 3100.0 * t) + 0.1 * noise (engine);
        // Noise is drawn twice per sample, left then right, even for one channel, so a mono
        // program's channel 0 equals channel 0 of the stereo program at the same rate.
        const auto right = common - 0.15 * std::sin (twoPi * 1200.0 * t) + 0.1 * noise (engine);
        b.setSample (0, i, static_cast<float> (left) * level);
        if (channels > 1)
            b.setSample (1, i, static_cast<float> (right) * level);
    }

    return b;
}

/** One rendering: an instance's setup, changes made at given blocks, the signal. */
struct RenderCase
{
    const char* name;
    // Picks which of the two identity documents render loads.
    Role mode;
    int channels;
    double rate;
    float level;
    // Runs once after prepareToPlay; an empty function leaves the processor at its defaults.
    std::function<void (Processor&)> setup;
    // Called with each block index from 0 to kBlocks - 1, before any part of that block is
    // processed.
    std::function<void (Processor&, int block)> atBlock;
    uint64_t expected; ///< fingerprint of the reference render
};

// Loads the identity document, prepares the processor, runs setup, then processes the program in
// place block by block and returns the processed signal.
juce::AudioBuffer<float> render (const RenderCase& c, GroupRegistry& registry)
{
    constexpr int kBlock = 512;
    // 24 blocks of 512 give 12288 samples, about 0.256 s at 48 kHz and 0.128 s at 96 kHz.
    constexpr int kBlocks = 24;

    // A Bus in the group drives the Channel's TONE through its ALL SATURATION;
    // a second Channel takes variance slot 1 so the rendered one uses slot 0.
    auto p = std::make_unique<Processor> (registry);
    // The document pins group, variance slot and seed so the render does not depend on values a
    // fresh instance picks itself; the state tests show a fresh instance's seed differs from
    // another's.
    loadDocument (
        *p, c.mode == Role::Bus
                ? "<TarnZividerState mode=\"bus\" group=\"3\" varSlot=\"5\" spaceSeed=\"9e3779b97f4a7c15\"/>"
                : "<TarnZividerState mode=\"channel\" group=\"3\" varSlot=\"5\" spaceSeed=\"1\"/>");
    // The channel count is set for input and output before prepareToPlay, with 512 as the largest
    // block; no part processed below is longer.
    p->setPlayConfigDetails (c.channels, c.channels, c.rate, kBlock);
    p->prepareToPlay (c.rate, kBlock);

    if (c.setup)
        c.setup (*p);

    auto signal = program (c.channels, kBlock * kBlocks, c.rate, c.level);
    juce::MidiBuffer midi;

    for (int b = 0; b < kBlocks; ++b)
    {
        if (c.atBlock)
            c.atBlock (*p, b);

        // blocks of varying size: a whole block, then a short and a long part
        const int sizes[] = {kBlock, 100, kBlock - 100};
        // Blocks with b % 3 == 1 (1, 4, ..., 22, eight in all) go as 100 then 412 samples, the
        // rest as one call, so block b always covers samples b * 512 to b * 512 + 511 and atBlock
        // changes land at the same sample in every case.
        const int parts = (b % 3 == 1) ? 2 : 1;
        int pos = b * kBlock;

        for (int part = 0; part < parts; ++part)
        {
            const int n = parts == 1 ? sizes[0] : sizes[1 + part];
            // This buffer refers to signal's memory from pos onward without copying, so
            // processBlock writes its output straight into signal, which is what render returns.
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), c.channels, pos, n);
            p->processBlock (block, midi);
            pos += n;
        }
    }

    return signal;
}

/** The reference file's name for a case: its name in lower case, words joined by dashes. */
std::string referenceName (const char* caseName)
{
    // Example: "channel at 96 kHz" becomes "processor-channel-at-96-khz", and "mono at 44.1 kHz"
    // ends in "44-1-khz".
    std::string name = "processor";
    bool gap = true;
    for (const char* c = caseName; *c != 0; ++c)
    {
        // The cast to unsigned char keeps isalnum and tolower defined for bytes above 127.
        if (std::isalnum (static_cast<unsigned char> (*c)) != 0)
        {
            if (gap)
                name += '-';
            name += static_cast<char> (std::tolower (static_cast<unsigned char> (*c)));
            gap = false;
        }
        else
        {
            // A run of separators only sets gap, so it turns into a single dash before the next
            // letter or digit; trailing punctuation adds nothing and an empty name gives just
            // "processor".
            gap = true;
        }
    }
    return name;
}

std::vector<RenderCase> renderCases()
{
    using P = Processor;
    // The Bus settings applied by every bus case; channel below holds the ones the channel cases
    // apply.
    auto every = [] (P& p)
    {
        setParameter (p, "allsat", 150.0f);
        setParameter (p, "mix", 85.0f);
        setParameter (p, "eq_low", 2.5f);
        setParameter (p, "eq_lowmid", -1.5f);
        setParameter (p, "eq_highmid", 2.0f);
        setParameter (p, "eq_air", 3.0f);
        setParameter (p, "push", 70.0f);
        setParameter (p, "space", 60.0f);
        setParameter (p, "width", 50.0f);
        setParameter (p, "busout", -3.0f);
    };
    auto channel = [] (P& p)
    {
        setParameter (p, "tone", 80.0f);
        setParameter (p, "comp", 60.0f);
        setParameter (p, "trim", -4.5f);
    };

    // Entries follow RenderCase's field order: name, mode, channels, rate, level, setup, atBlock,
    // expected fingerprint; level 4 marks the hot cases.
    return {
        {"channel at defaults", Role::Channel, 2, 48000.0, 1.0f, {}, {}, 0xc3bf5c07e24460b9ull},
        {"channel tone, comp and trim", Role::Channel, 2, 48000.0, 1.0f, channel, {}, 0xd8aa8ecf70e5299dull},
        {"channel hot", Role::Channel, 2, 48000.0, 4.0f, channel, {}, 0xd16cf93fbe6a7fd7ull},
        {"channel mono at 44.1 kHz", Role::Channel, 1, 44100.0, 1.0f, channel, {}, 0x59e47e24156713aaull},
        {"channel at 96 kHz", Role::Channel, 2, 96000.0, 1.0f, channel, {}, 0x867d88a224b86e13ull},
        {"channel moves: mute, trim, comp off, bypass", Role::Channel, 2, 48000.0, 1.0f, channel,
         [] (P& p, int b)
         {
             // A change takes effect from the start of its block, sample b * 512: mute from 2048
             // to 4096, trim at 5120, comp off at 6144, bypass from 8192 to 10240.
             if (b == 4)
                 setParameter (p, "mute", 1.0f);
             if (b == 8)
                 setParameter (p, "mute", 0.0f);
             if (b == 10)
                 setParameter (p, "trim", 6.0f);
             if (b == 12)
                 setParameter (p, "comp", 0.0f);
             if (b == 16)
                 setParameter (p, "bypass", 1.0f);
             if (b == 20)
                 setParameter (p, "bypass", 0.0f);
         },
         0xe3290a195964ec1cull},
        {"bus at defaults", Role::Bus, 2, 48000.0, 1.0f, {}, {}, 0x14e21155b37d62c6ull},
        {"bus every module", Role::Bus, 2, 48000.0, 1.0f, every, {}, 0xe64955e2a9e9bc87ull},
        {"bus every module, flood",
         Role::Bus,
         2,
         48000.0,
         1.0f,
         [every] (P& p)
         {
             // every is captured by value, so this setup stays valid after renderCases returns.
             every (p);
             setParameter (p, "flood", 1.0f);
         },
         {},
         0xe447970ad42fd9a2ull},
        {"bus hot", Role::Bus, 2, 48000.0, 4.0f, every, {}, 0x6f08d2c6fb4ff0cdull},
        {"bus mono at 44.1 kHz", Role::Bus, 1, 44100.0, 1.0f, every, {}, 0xc165cafb3f961384ull},
        {"bus at 96 kHz", Role::Bus, 2, 96000.0, 1.0f, every, {}, 0xe980ada3028a3ed9ull},
        {"bus moves: modules off and on, flood flips, bypass", Role::Bus, 2, 48000.0, 1.0f, every,
         [] (P& p, int b)
         {
             // Changes run from sample 1536 (EQ off) through push off and on around flood at 3072,
             // to bypass between 7680 and 9216.
             if (b == 3)
                 setParameter (p, "eq_on", 0.0f);
             if (b == 5)
                 setParameter (p, "push_on", 0.0f);
             if (b == 6)
                 setParameter (p, "flood", 1.0f);
             if (b == 7)
                 setParameter (p, "push_on", 1.0f);
             if (b == 9)
                 setParameter (p, "space_on", 0.0f);
             if (b == 11)
                 setParameter (p, "width_on", 0.0f);
             if (b == 13)
                 setParameter (p, "mix", 0.0f);
             if (b == 15)
                 setParameter (p, "bypass", 1.0f);
             if (b == 18)
                 setParameter (p, "bypass", 0.0f);
         },
         0x55d53e4d048b0963ull},
    };
}
} // namespace

TEST (RenderFingerprint, EveryModuleInBothModesSoundsAsItDidBefore)
{
    for (const auto& c : renderCases())
    {
        // A fresh registry for each case, so no member left from an earlier case is present when
        // this one renders.
        GroupRegistry registry;
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (tarn::test::reference::matchesReference (referenceName (c.name), render (c, registry),
                                                              c.expected));
    }
}

TEST (RenderFingerprint, AChannelDrivenByItsBusAndDuckedBySoloSoundsAsBefore)
{
    GroupRegistry registry;
    // The bus joins the registry before render creates the channel, so it is the earlier member.
    auto bus = std::make_unique<Processor> (registry);
    bus->setMode (Role::Bus);
    setParameter (*bus, "allsat", 180.0f);

    RenderCase c{"channel under a bus, ducked",
                 Role::Channel,
                 2,
                 48000.0,
                 1.0f,
                 [&] (Processor& p)
                 {
                     setParameter (p, "tone", 60.0f);
                     // The group is set inside setup, which render calls after it has loaded the
                     // channel's document and prepared it.
                     bus->setGroup (2);
                     juce::AudioBuffer<float> silence (2, 64);
                     silence.clear();
                     juce::MidiBuffer midi;
                     // The bus gets its own 64-sample preparation so the one silent block fits.
                     bus->prepareToPlay (48000.0, 64);
                     bus->processBlock (silence, midi); // publishes the group's saturation
                     (void) p;
                 },
                 [&] (Processor& p, int b)
                 {
                     // Block 8 starts at sample 4096: soloing the bus ducks the channel until
                     // block 14, sample 7168, where soloing the channel as well brings it back.
                     if (b == 8)
                         registry.toggleSolo (bus->getSlotIndex()); // another member soloed: duck
                     if (b == 14)
                         registry.toggleSolo (p.getSlotIndex()); // this one too: back in
                 },
                 0x7c999ef7ed42e82eull};

    EXPECT_TRUE (
        tarn::test::reference::matchesReference (referenceName (c.name), render (c, registry), c.expected));
}

TEST (RenderFingerprint, SavedStatesAreByteForByteAsBefore)
{
    GroupRegistry registry;
    // Made first so channel and bus are not the registry's first member, matching how the state
    // tests place saved instances.
    auto filler = std::make_unique<Processor> (registry);
    auto channel = std::make_unique<Processor> (registry);
    auto bus = std::make_unique<Processor> (registry);

    loadDocument (*channel, "<TarnZividerState mode=\"channel\" group=\"4\" label=\"Kick In\" varSlot=\"9\" "
                            "spaceSeed=\"abc\" laneOrder=\"17\"/>");
    setParameter (*channel, "tone", 63.4f);
    setParameter (*channel, "trim", -2.3f);
    setParameter (*channel, "mute", 1.0f);

    loadDocument (*bus, "<TarnZividerState mode=\"bus\" group=\"4\" label=\"Mix\" spaceSeed=\"deadbeef\"/>");
    setParameter (*bus, "push", 45.0f);
    // The first toggle makes B a copy of A with push 45, so eq_air and flood then change only B
    // and the saved state holds two different slots.
    bus->toggleAB();
    setParameter (*bus, "eq_air", 1.25f);
    setParameter (*bus, "flood", 1.0f);
    // Applied last, so the program's values override earlier settings it touches.
    bus->setCurrentProgram (3);

    const std::pair<Processor*, uint64_t> expected[] = {{channel.get(), 0xd0d61dd310450fc7ull},
                                                        {bus.get(), 0xd73d4e6ad5fd76a0ull}};

    for (const auto& [p, fingerprint] : expected)
    {
        juce::MemoryBlock block;
        p->getStateInformation (block);
        // The hash covers every saved byte, header and trailing NUL included.
        const auto hash = fnv1a (block.getData(), block.getSize());
        // On failure it prints the new hash in hex and the state as text, so the changed bytes can
        // be read.
        EXPECT_EQ (hash, fingerprint) << std::hex << "0x" << hash << "\n" << block.toString();
    }
}
