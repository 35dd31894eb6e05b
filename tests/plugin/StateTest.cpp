// The saved state: what a project stores for an instance, how it comes back,
// and what damaged or foreign data does (nothing), plus A/B and programs.

#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"
#include "tests/support/ProcessorSupport.h"
#include "plugin/state/StateDocument.h"

#include <memory>
#include <random>
#include <thread>

using namespace tarn::group;
using tarn::test::documentOf;
using tarn::test::saveState;
using tarn::test::setParameter;
using tarn::test::valueOf;

namespace
{
using Processor = TarnZividerAudioProcessor;

class StateTest : public ::testing::Test
{
protected:
    // Every instance joins the fixture's registry; instances made in a test body are destroyed
    // before the fixture's members, so the registry outlives all of them.
    std::unique_ptr<Processor> make() { return std::make_unique<Processor> (registry); }

    GroupRegistry registry;
};
} // namespace

TEST_F (StateTest, SavesIdentityAttributesInOrderThenTheParameters)
{
    auto filler = make(); // so the saved instance does not sit in slot 0
    auto p = make();
    p->setMode (Role::Bus);
    p->setGroup (2);
    p->setLabel ("Drums");
    registry.restoreVarSlot (p->getSlotIndex(), 4);
    registry.restoreOrder (p->getSlotIndex(), 12);
    tarn::test::loadState (
        *p, tarn::test::wrapDocument (
                "<TarnZividerState spaceSeed=\"1f\"/>")); // the seed alone cannot be set otherwise...
    // ...but that load also reset the identity to its defaults; set it again.
    p->setMode (Role::Bus);
    p->setGroup (2);
    p->setLabel ("Drums");
    registry.restoreVarSlot (p->getSlotIndex(), 4);
    registry.restoreOrder (p->getSlotIndex(), 12);
    setParameter (*p, "push", 35.0f);

    // Expected layout: four magic bytes, a little-endian 32-bit count, the XML text and a closing
    // NUL, so the count is size minus 9; a block of 9 + N bytes holds N bytes of text.
    const auto block = saveState (*p);
    const auto* bytes = static_cast<const char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text starts at offset 8 and runs up to the closing NUL.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // No newline: the whole document is written on one line.
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto doc = documentOf (*p);
    ASSERT_NE (doc, nullptr);
    EXPECT_EQ (doc->getTagName(), "TarnZividerState");

    const char* names[] = {"mode", "group", "label", "varSlot", "spaceSeed", "laneOrder"};
    // setGroup (2) is saved as "3" because the document counts groups from one; loading group "8"
    // gives getGroup() 7 elsewhere. The seed is lower-case hex without a prefix.
    const char* values[] = {"bus", "3", "Drums", "4", "1f", "12"};
    // Exactly these six attributes, in this order.
    ASSERT_EQ (doc->getNumAttributes(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (doc->getAttributeName (i), names[i]);
        EXPECT_EQ (doc->getAttributeValue (i), values[i]);
    }

    const auto* params = doc->getChildByName ("PARAMETERS");
    ASSERT_NE (params, nullptr);
    // Every parameter is written once, in kParameters order, including those never changed.
    ASSERT_EQ (params->getNumChildElements(), tarn::id::kNumParameters);
    for (int i = 0; i < tarn::id::kNumParameters; ++i)
    {
        const auto* param = params->getChildElement (i);
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_EQ (param->getStringAttribute ("id"), tarn::id::kParameters[i].id); // host order
    }
    EXPECT_DOUBLE_EQ (params->getChildByAttribute ("id", "push")->getDoubleAttribute ("value"), 35.0);
    // No other-slot element is written while the other slot holds no settings.
    EXPECT_EQ (doc->getChildByName ("AB_OTHER"), nullptr);
}

TEST_F (StateTest, AFreshInstanceComesBackWithTheSavedIdentityAndSettings)
{
    auto original = make();
    original->setMode (Role::Bus);
    original->setGroup (5);
    original->setLabel ("Mix Bus");
    registry.restoreVarSlot (original->getSlotIndex(), 9);
    registry.restoreOrder (original->getSlotIndex(), 77);
    setParameter (*original, "width", 42.0f);
    setParameter (*original, "flood", 1.0f);
    // copyToOther stores A (width 42, flood on) in the other slot; the toggle then makes B live,
    // so width 10 changes only B.
    original->copyToOther();
    original->toggleAB();
    setParameter (*original, "width", 10.0f);

    const auto saved = saveState (*original);
    const auto seed = original->getSpaceSeed();
    original.reset();

    auto restored = make();
    // A fresh instance has its own seed, so an equal seed after the load proves it came from the
    // document.
    ASSERT_NE (restored->getSpaceSeed(), seed);
    tarn::test::loadState (*restored, saved);

    EXPECT_EQ (restored->getMode(), Role::Bus);
    EXPECT_EQ (restored->getGroup(), 5);
    EXPECT_EQ (restored->getLabel(), "Mix Bus");
    EXPECT_EQ (restored->getMembership().slot().varSlot.load(), 9);
    EXPECT_EQ (restored->getMembership().slot().order.load(), 77);
    EXPECT_EQ (restored->getSpaceSeed(), seed);
    EXPECT_FLOAT_EQ (valueOf (*restored, "width"), 10.0f);
    EXPECT_TRUE (restored->isUsingB());
    EXPECT_TRUE (restored->hasOtherSettings());

    // The document it saves now is the one it was loaded from.
    const auto again = saveState (*restored);
    // Byte for byte equal, other slot and live choice included.
    EXPECT_EQ (again, saved);

    // And the other slot holds the A settings.
    restored->toggleAB();
    EXPECT_FLOAT_EQ (valueOf (*restored, "width"), 42.0f);
    EXPECT_FALSE (restored->isUsingB());
}

TEST_F (StateTest, DamagedAttributesAreReadLeniently)
{
    struct Case
    {
        const char* attributes;
        int group, varSlot;
        int64_t order; ///< expected order; -1 = unchanged
        uint64_t seed; ///< expected seed; 0 = unchanged
        const char* label;
    };

    // Groups are one-based and clamped: "12" gives 7, "-5" gives 0, " 4th" reads 4 and gives 3,
    // words and overflow either way give 0 or 7. varSlot clamps to 31, "x" gives 0 and "-1" keeps
    // it; seeds are hex in either case, "0x" allowed, 17 digits keep the low 16; laneOrder skips
    // leading spaces and trailing junk, keeps the order on "0" and saturates to INT64_MAX.
    const Case cases[] = {
        {"group=\"0\"", 0, -1, -1, 0, ""},
        {"group=\"-5\"", 0, -1, -1, 0, ""},
        {"group=\"12\"", 7, -1, -1, 0, ""},
        {"group=\"seven\"", 0, -1, -1, 0, ""},
        {"group=\" 4th\"", 3, -1, -1, 0, ""},
        {"group=\"99999999999999999999999\"", 7, -1, -1, 0, ""},
        {"group=\"-9223372036854775808\"", 0, -1, -1, 0, ""},
        {"group=\"-99999999999999999999999\"", 0, -1, -1, 0, ""},
        {"varSlot=\"40\"", 0, 31, -1, 0, ""},
        {"varSlot=\"x\"", 0, 0, -1, 0, ""},
        {"varSlot=\"-1\"", 0, -1, -1, 0, ""},
        {"spaceSeed=\"0x00FF\"", 0, -1, -1, 255, ""},
        {"spaceSeed=\"DEADbeef\"", 0, -1, -1, 0xdeadbeef, ""},
        {"spaceSeed=\"123456789abcdef0f\"", 0, -1, -1, 0x23456789abcdef0full, ""},
        {"laneOrder=\"  -7abc\"", 0, -1, -7, 0, ""},
        {"laneOrder=\"0\"", 0, -1, -1, 0, ""},
        {"laneOrder=\"99999999999999999999\"", 0, -1, INT64_MAX, 0, ""},
        {"label=\"Kick &amp; Snare\"", 0, -1, -1, 0, "Kick & Snare"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        auto p = make();
        p->setGroup (4);
        p->setLabel ("Old");
        // Captured before the load so the cases marked unchanged compare against the instance's
        // own values.
        const auto order = p->getMembership().slot().order.load();
        const auto autoVar = p->getMembership().slot().varSlot.load();
        const auto seed = p->getSpaceSeed();

        tarn::test::loadState (
            *p, tarn::test::wrapDocument (juce::String ("<TarnZividerState ") + c.attributes + "/>"));

        EXPECT_EQ (p->getGroup(), c.group);
        EXPECT_EQ (p->getMembership().slot().varSlot.load(), c.varSlot >= 0 ? c.varSlot : autoVar);
        // -1 marks an unchanged order; -7 is the only negative value expected, read from "
        // -7abc".
        EXPECT_EQ (p->getMembership().slot().order.load(), c.order >= 0 || c.order == -7 ? c.order : order);
        EXPECT_EQ (p->getSpaceSeed(), c.seed != 0 ? c.seed : seed);
        // A missing label clears "Old" and a missing mode gives Channel, just as a missing group
        // gives 0 despite setGroup (4).
        EXPECT_EQ (p->getLabel(), c.label);
        EXPECT_EQ (p->getMode(), Role::Channel);
    }
}

TEST_F (StateTest, ForeignOrBrokenDataChangesNothing)
{
    auto p = make();
    p->setMode (Role::Bus);
    p->setGroup (6);
    p->setLabel ("Keep");
    setParameter (*p, "allsat", 150.0f);
    const auto before = saveState (*p);
    // Kept so the end can show that no blob was counted as a load.
    const auto version = p->stateVersion.load();

    const auto valid = before;
    const auto* validBytes = static_cast<const char*> (valid.getData());

    std::vector<juce::MemoryBlock> blobs;
    blobs.push_back (tarn::test::wrapDocument ("<OtherPluginState mode=\"channel\" group=\"1\"/>"));
    blobs.push_back (juce::MemoryBlock ("not xml at all", 14));
    // Eight bytes are the magic and the count with no text at all.
    blobs.push_back (juce::MemoryBlock (validBytes, 8));  // header only
    blobs.push_back (juce::MemoryBlock (validBytes, 40)); // cut inside the document

    juce::MemoryBlock wrongMagic (valid);
    // Only the first magic byte differs from the valid state.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    blobs.push_back (wrongMagic);

    juce::MemoryBlock zeroCount (valid);
    std::memset (static_cast<char*> (zeroCount.getData()) + 4, 0, 4);
    blobs.push_back (zeroCount);

    juce::MemoryBlock negativeCount (valid);
    // All four count bytes 0xff, which read as a signed 32-bit count is -1.
    std::memset (static_cast<char*> (negativeCount.getData()) + 4, 0xff, 4);
    blobs.push_back (negativeCount);

    for (const auto& blob : blobs)
        tarn::test::loadState (*p, blob);

    // A null pointer with a nonzero size, then a valid pointer with size zero.
    p->setStateInformation (nullptr, 100);
    p->setStateInformation (validBytes, 0);

    // Both the saved bytes and the version are unchanged, so none of the inputs counted as a load.
    EXPECT_EQ (saveState (*p), before);
    EXPECT_EQ (p->stateVersion.load(), version);
}

TEST_F (StateTest, ACountLargerThanTheDataReadsWhatIsThere)
{
    auto source = make();
    source->setLabel ("Whole");
    auto block = saveState (*source);
    juce::ByteOrder::littleEndianInt (block.getData());
    // A count of 0x7fffffff is far beyond the block; the load still takes the text that is there
    // and restores the label.
    const uint32_t huge = 0x7fffffff;
    std::memcpy (static_cast<char*> (block.getData()) + 4, &huge, 4);

    auto p = make();
    tarn::test::loadState (*p, block);
    EXPECT_EQ (p->getLabel(), "Whole");
}

TEST_F (StateTest, AnOtherSlotWithoutSettingsSelectsA)
{
    auto p = make();
    p->copyToOther();
    p->toggleAB();
    ASSERT_TRUE (p->isUsingB());

    tarn::test::loadState (
        *p, tarn::test::wrapDocument ("<TarnZividerState><AB_OTHER usingB=\"1\"/></TarnZividerState>"));
    EXPECT_FALSE (p->hasOtherSettings());
    EXPECT_FALSE (p->isUsingB());
}

TEST_F (StateTest, AnOtherSlotThatIsNotParametersNeverBecomesLive)
{
    auto p = make();
    setParameter (*p, "mix", 60.0f);
    // JUNK inside AB_OTHER still counts as other settings, and the document has no top-level
    // PARAMETERS, so mix stays 60.
    tarn::test::loadState (
        *p, tarn::test::wrapDocument (
                "<TarnZividerState><AB_OTHER usingB=\"0\"><JUNK a=\"1\"/></AB_OTHER></TarnZividerState>"));
    ASSERT_TRUE (p->hasOtherSettings());

    // Toggling onto that slot keeps a PARAMETERS tree live with mix at 60, and the next save still
    // writes PARAMETERS.
    p->toggleAB();
    EXPECT_EQ (p->parameters.state.getType().toString(), "PARAMETERS");
    EXPECT_FLOAT_EQ (valueOf (*p, "mix"), 60.0f);
    EXPECT_NE (documentOf (*p)->getChildByName ("PARAMETERS"), nullptr);
}

TEST_F (StateTest, FirstToggleKeepsTheSoundLaterTogglesSwap)
{
    auto p = make();
    setParameter (*p, "push", 20.0f);

    p->toggleAB(); // B is now a copy of A
    EXPECT_TRUE (p->isUsingB());
    EXPECT_FLOAT_EQ (valueOf (*p, "push"), 20.0f);

    setParameter (*p, "push", 80.0f); // edit B
    p->toggleAB();                    // back to A
    EXPECT_FALSE (p->isUsingB());
    EXPECT_FLOAT_EQ (valueOf (*p, "push"), 20.0f);

    p->toggleAB();
    EXPECT_FLOAT_EQ (valueOf (*p, "push"), 80.0f);

    // COPY overwrites the other slot and changes nothing live.
    p->copyToOther();
    // copyToOther leaves B live; only the toggle after it shows the copied push 80.
    EXPECT_TRUE (p->isUsingB());
    p->toggleAB();
    EXPECT_FLOAT_EQ (valueOf (*p, "push"), 80.0f);
}

TEST_F (StateTest, ProgramsSetTheirValuesSwitchModulesOnAndFloodOff)
{
    // Records the index of each parameter the processor announces to its listeners, as a host
    // would hear them.
    struct Recorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            changed.insert (index);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::set<int> changed;
    };

    auto p = make();
    setParameter (*p, "space_on", 0.0f);
    setParameter (*p, "flood", 1.0f);
    setParameter (*p, "tone", 70.0f);
    setParameter (*p, "push", 55.0f);

    Recorder host;
    p->addListener (&host);
    // Attached only around the program change, so every recorded index comes from it.
    p->setCurrentProgram (8);
    p->removeListener (&host);

    EXPECT_EQ (p->getCurrentProgram(), 8);
    // Program 8 zeroes four amounts, switches four modules on and flood off, and leaves the
    // Channel's tone.
    EXPECT_EQ (p->getProgramName (8), "Clean Console Off");
    for (const auto* id : {"allsat", "push", "width", "space"})
        EXPECT_FLOAT_EQ (valueOf (*p, id), 0.0f) << id;
    for (const auto* id : {"eq_on", "push_on", "space_on", "width_on"})
        EXPECT_FLOAT_EQ (valueOf (*p, id), 1.0f) << id;
    EXPECT_FLOAT_EQ (valueOf (*p, "flood"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, "tone"), 70.0f); // Channel settings are untouched

    // The host heard about every change.
    for (const auto* id : {"allsat", "push", "space_on", "flood"})
        EXPECT_EQ (host.changed.count (p->parameters.getParameter (id)->getParameterIndex()), 1u) << id;

    p->setCurrentProgram (4);
    EXPECT_FLOAT_EQ (valueOf (*p, "eq_highmid"), 1.5f);
    EXPECT_FLOAT_EQ (valueOf (*p, "allsat"), 130.0f);
    EXPECT_FLOAT_EQ (valueOf (*p, "push"), 100.0f);

    // Indices outside the list change nothing.
    const auto before = saveState (*p);
    // 9 and -1 name no program: the saved state and the current index stay as they were.
    p->setCurrentProgram (9);
    p->setCurrentProgram (-1);
    EXPECT_EQ (saveState (*p), before);
    EXPECT_EQ (p->getCurrentProgram(), 4);
    EXPECT_EQ (p->getProgramName (9), "");
    EXPECT_EQ (p->getProgramName (-1), "");
}

TEST_F (StateTest, AnInstanceWithoutASlotSavesAndLoadsItsPrivateValues)
{
    std::vector<std::unique_ptr<Processor>> console;
    // Filling all kNumSlots slots leaves the next instance without one.
    for (int i = 0; i < kNumSlots; ++i)
        console.push_back (make());

    auto alone = make();
    ASSERT_EQ (alone->getSlotIndex(), -1);
    tarn::test::loadState (
        *alone,
        tarn::test::wrapDocument (
            "<TarnZividerState mode=\"bus\" group=\"8\" label=\"Alone\" varSlot=\"3\" laneOrder=\"0\"/>"));

    // Group "8" reads as 7, yet the saved document still says "8" and laneOrder "0", so the values
    // live in the instance's private slot.
    EXPECT_EQ (alone->getGroup(), 7);
    EXPECT_EQ (alone->getMembership().slot().varSlot.load(), 3);
    EXPECT_EQ (alone->getMembership().slot().order.load(), 0);
    const auto doc = documentOf (*alone);
    EXPECT_EQ (doc->getStringAttribute ("group"), "8");
    EXPECT_EQ (doc->getStringAttribute ("laneOrder"), "0");
}

TEST_F (StateTest, GeneratedBlobsNeverCrashOrBreakTheConsole)
{
    // A few thousand blobs: random bytes, valid states cut at every length,
    // counts that lie, documents with odd roots, children and huge attributes.
    auto source = make();
    source->setMode (Role::Bus);
    source->setGroup (2);
    source->setLabel ("Source");
    source->copyToOther();
    const auto valid = saveState (*source);
    const auto* validBytes = static_cast<const char*> (valid.getData());

    std::mt19937 random (1234);
    std::vector<juce::MemoryBlock> blobs;

    // Every prefix of the valid state, from empty to whole: getSize() + 1 blobs.
    for (size_t cut = 0; cut <= valid.getSize(); ++cut)
        blobs.emplace_back (validBytes, cut);

    for (int i = 0; i < 1500; ++i)
    {
        // Lengths from 0 to 199 bytes.
        juce::MemoryBlock noise (static_cast<size_t> (random() % 200));
        for (size_t b = 0; b < noise.getSize(); ++b)
            static_cast<uint8_t*> (noise.getData())[b] = static_cast<uint8_t> (random());
        // Half of the noise blobs of at least 8 bytes carry the valid magic so they get past the
        // first check.
        if (i % 2 == 0 && noise.getSize() >= 8)
            std::memcpy (noise.getData(), validBytes, 4); // right magic, garbage after it
        blobs.push_back (noise);
    }

    for (int i = 0; i < 800; ++i)
    {
        juce::MemoryBlock flipped (valid);
        const auto at = static_cast<size_t> (random()) % flipped.getSize();
        // Exactly one bit flipped per copy.
        static_cast<uint8_t*> (flipped.getData())[at] ^= static_cast<uint8_t> (1u << (random() % 8));
        blobs.push_back (flipped);
    }

    // A 200000-character string, used below as both label and seed.
    const juce::String hugeLabel = juce::String::repeatedString ("x", 200000);
    const char* documents[] = {
        "<TarnZividerState/>",
        "<TarnZividerState mode=\"BUS\" group=\"\" label=\"\" varSlot=\"\" spaceSeed=\"\" laneOrder=\"\"/>",
        "<TarnZividerState><PARAMETERS/></TarnZividerState>",
        "<TarnZividerState><PARAMETERS><PARAM id=\"push\" value=\"1e30\"/><PARAM id=\"nope\" value=\"3\"/>"
        "<PARAM value=\"4\"/></PARAMETERS></TarnZividerState>",
        "<TarnZividerState><AB_OTHER><PARAMETERS><PARAM id=\"mix\" "
        "value=\"-50\"/></PARAMETERS></AB_OTHER></TarnZividerState>",
        "<tarnzividerstate mode=\"bus\"/>",
        "<PARAMETERS/>",
    };
    for (const auto* d : documents)
        blobs.push_back (tarn::test::wrapDocument (d));
    blobs.push_back (tarn::test::wrapDocument ("<TarnZividerState label=\"" + hugeLabel + "\" spaceSeed=\"" +
                                               hugeLabel + "\"/>"));

    RecordProperty ("blobs", static_cast<int> (blobs.size()));
    auto target = make();
    auto neighbour = make();
    for (const auto& blob : blobs)
    {
        // All blobs load into the same target, so whatever one leaves behind is what the next load
        // starts from.
        tarn::test::loadState (*target, blob);

        // Whatever came in, the instance stays a consistent member of its console.
        const auto& slot = target->getMembership().slot();
        ASSERT_GE (slot.group.load(), 0);
        ASSERT_LE (slot.group.load(), 7);
        ASSERT_GE (slot.varSlot.load(), 0);
        ASSERT_LE (slot.varSlot.load(), 31);
        ASSERT_EQ (slot.getRole() == Role::Bus, target->getMode() == Role::Bus);
        for (int i = 0; i < 20; ++i)
        {
            // Each of the first 20 parameters must stay a normalised value in 0..1.
            const auto v = target->getParameters()[i]->getValue();
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << i;
        }

        // And what it saves loads back to the same document.
        const auto saved = saveState (*target);
        // The neighbour has its own slot, so laneOrder and varSlot may legitimately differ and are
        // removed before the comparison.
        tarn::test::loadState (*neighbour, saved);
        auto savedAgain = saveState (*neighbour);
        auto a = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
        auto b = juce::AudioProcessor::getXmlFromBinary (savedAgain.getData(),
                                                         static_cast<int> (savedAgain.getSize()));
        ASSERT_NE (a, nullptr);
        a->removeAttribute ("laneOrder"); // orders are per slot
        b->removeAttribute ("laneOrder");
        a->removeAttribute ("varSlot"); // the neighbour's own choice when none was restored
        b->removeAttribute ("varSlot");
        ASSERT_TRUE (a->isEquivalentTo (b.get(), false)) << a->toString().toStdString() << "\n---\n"
                                                         << b->toString().toStdString();
    }

    int members = 0;
    for (int g = 0; g < kNumGroups; ++g)
        members += registry.groupRecord (g).members.load();
    EXPECT_EQ (members, 3);
    // The 200000 x characters hold no hex digit and read as seed 0.
    EXPECT_EQ (tarn::state::readHexSeed (hugeLabel), 0u);
}

// A host or a control that hears about the swapped parameters may ask which
// slot is live, or save the state, from inside the notification, on the same
// thread; and a state load on another thread never interleaves with a swap.
TEST_F (StateTest, ListenersMayAskAndSaveInsideAnABSwapAndLoadsDoNotInterleaveWithIt)
{
    auto p = make();
    setParameter (*p, "push", 20.0f);
    p->toggleAB(); // B is now a copy of A
    setParameter (*p, "push", 80.0f);

    struct Asking final : juce::AudioProcessorListener
    {
        explicit Asking (Processor& processorToAsk)
            : processor (processorToAsk)
        {
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            // Both calls re-enter the processor from inside its own notification; the test expects
            // them to return and the save to produce bytes.
            answers += processor.isUsingB() ? 1 : 0;
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            saved += block.getSize() > 0 ? 1 : 0;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        Processor& processor;
        int answers = 0, saved = 0;
    } listener (*p);

    p->addListener (&listener);
    p->toggleAB(); // back to A: push 80 -> 20 notifies the listener
    p->removeListener (&listener);

    EXPECT_GT (listener.saved, 0);
    EXPECT_FALSE (p->isUsingB());
    EXPECT_FLOAT_EQ (valueOf (*p, "push"), 20.0f);

    // A host thread loads states while the window swaps: every swap and every
    // load happens whole, so what is saved afterwards is always a complete pair.
    const auto document = saveState (*p);
    std::atomic<bool> stop{false};
    // The host thread keeps loading the same document until stop is set, while this thread toggles
    // 200 times.
    std::thread host (
        [&]
        {
            while (!stop.load())
                tarn::test::loadState (*p, document);
        });

    for (int i = 0; i < 200; ++i)
        p->toggleAB();

    stop = true;
    host.join();

    // Once both stop, the document must hold a full live PARAMETERS and a full other slot with 20
    // parameters each, so no load and swap mixed halfway.
    const auto saved = documentOf (*p);
    ASSERT_NE (saved, nullptr);
    const auto* live = saved->getChildByName ("PARAMETERS");
    const auto* other = saved->getChildByName ("AB_OTHER");
    ASSERT_NE (live, nullptr);
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (live->getNumChildElements(), 20);
    ASSERT_NE (other->getFirstChildElement(), nullptr);
    EXPECT_EQ (other->getFirstChildElement()->getNumChildElements(), 20);
}

// Markup a saved state never holds: processing instructions after the declaration (JUCE's
// reader loops forever on one followed by text inside an element) and document types (whose
// entities can bring one in). Such a document is refused at once and changes nothing; the
// declaration, comments and CDATA sections still read.
TEST_F (StateTest, MarkupAStateNeverHoldsIsRefusedWithoutHanging)
{
    auto p = make();
    p->setLabel ("Kept");
    const auto before = saveState (*p);

    const char* refused[] = {
        "<TarnZividerState label=\"A\"><?m?>x</TarnZividerState>",
        "<TarnZividerState label=\"A\">text<?m?>x",
        "<?xml version=\"1.0\"?><TarnZividerState label=\"A\"> <?m?> x",
        "<!DOCTYPE TarnZividerState [<!ENTITY e \"<PARAMETERS><?m?>x</PARAMETERS>\">]>"
        "<TarnZividerState label=\"A\">&e;</TarnZividerState>",
        "<?xml version=\"1.0\"<TarnZividerState label=\"A\"/>",
    };

    for (const auto* text : refused)
    {
        // Each refused text must leave the saved state byte for byte as before.
        tarn::test::loadState (*p, tarn::test::wrapText (text));
        EXPECT_EQ (saveState (*p), before) << text;
    }

    // The declaration, a comment and a CDATA section read normally and set the label.
    const char* read[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TarnZividerState label=\"B\"/>",
        "<TarnZividerState label=\"C\"><!-- a note --></TarnZividerState>",
        "<TarnZividerState label=\"D\"><![CDATA[plain]]></TarnZividerState>",
    };
    const char* labels[] = {"B", "C", "D"};

    for (size_t i = 0; i < std::size (read); ++i)
    {
        tarn::test::loadState (*p, tarn::test::wrapText (read[i]));
        EXPECT_EQ (p->getLabel(), labels[i]) << read[i];
    }

    // A name that reads like markup is saved escaped, and loads back.
    auto named = make();
    // Markup characters in a label are escaped when saved and read back unchanged.
    named->setLabel ("<?x <!DOCTYPE");
    tarn::test::loadState (*p, saveState (*named));
    EXPECT_EQ (p->getLabel(), "<?x <!DOCTYPE");
}

// A damaged project may hold any bytes where the document's text should be.
// Text that is not well-formed UTF-8 changes nothing (JUCE's own reader would
// run past its end); a NUL ends the text as it always did.
TEST_F (StateTest, TextThatIsNotUtf8ChangesNothing)
{
    auto p = make();
    p->setLabel ("Kept");
    const auto before = saveState (*p);

    const std::string damaged[] = {
        "<TarnZividerState label=\"A\"><PARAMETERS>\xe2",     // a sequence cut off at the end
        "<TarnZividerState label=\"\xc3\x28\"/>",             // a lead byte without its continuation
        "<TarnZividerState label=\"\xed\xa0\x80\"/>",         // an encoded surrogate
        "<TarnZividerState label=\"\xf8\x88\x80\x80\x80\"/>", // five bytes
        "<TarnZividerState label=\"\xff\"/>",
    };

    for (const auto& text : damaged)
    {
        // Each damaged text must leave the saved state byte for byte as before.
        tarn::test::loadState (*p, tarn::test::wrapText (text));
        EXPECT_EQ (saveState (*p), before);
    }

    // Everything up to a NUL is the document.
    tarn::test::loadState (
        *p, tarn::test::wrapText (std::string ("<TarnZividerState label=\"Cut\"/>\0garbage\xff", 40)));
    EXPECT_EQ (p->getLabel(), "Cut");
}
