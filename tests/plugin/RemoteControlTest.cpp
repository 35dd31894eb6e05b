// One instance's window riding, renaming and soloing another instance,
// observed from the host's side of the ridden Channel: every automation
// gesture the host sees on "trim" begins once and ends once, whatever
// happens to either instance in between.

#include <gtest/gtest.h>

#include "plugin/PluginProcessor.h"
#include "tests/support/ProcessorSupport.h"

#include <memory>
#include <mutex>
#include <thread>

using namespace tarn::group;
using tarn::test::nameOf;

namespace
{
using Processor = TarnZividerAudioProcessor;

/** What a host records of one Channel's "trim" parameter. */
class HostRecorder final : public juce::AudioProcessorListener
{
public:
    // Caches the index of "trim" so the callbacks can ignore all other parameters, then starts
    // listening.
    explicit HostRecorder (Processor& p)
        : processor (&p)
        , trimIndex (p.parameters.getParameter ("trim")->getParameterIndex())
    {
        p.addListener (this);
    }

    // Detaching in the destructor makes the recorder stop listening whenever it goes away.
    ~HostRecorder() override { detach(); }

    /** Drops the processor without unregistering: it has been destroyed. */
    void forget() { processor = nullptr; }

    /** Stops listening; call before the processor goes away. */
    void detach()
    {
        // Skipped after forget(), when the processor is already gone and cannot be unregistered.
        if (processor != nullptr)
            processor->removeListener (this);
        processor = nullptr;
    }

    // Only "trim" values are recorded; every other parameter's changes are dropped.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == trimIndex)
            record ("value", value);
    }

    // Records the begin first, then runs the test's hook, so the hook acts from inside the host's
    // callback.
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == trimIndex)
        {
            record ("begin", 0);
            if (onBegin)
                onBegin();
        }
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == trimIndex)
        {
            record ("end", 0);
            if (onEnd)
                onEnd();
        }
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    /** The gesture events in order ("value" entries left out). */
    std::vector<std::string> gestures() const
    {
        // Callbacks can arrive on another thread, as when the Channel is destroyed there, so every
        // read and write of events takes the mutex.
        const std::lock_guard<std::mutex> lock (mutex);
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.first != "value")
                out.push_back (e.first);
        return out;
    }

    int valueChanges() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return static_cast<int> (
            std::count_if (events.begin(), events.end(), [] (auto& e) { return e.first == "value"; }));
    }

    std::function<void()> onBegin, onEnd;

private:
    // The one place events is written; value is 0 for gesture entries.
    void record (const char* what, float value)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.emplace_back (what, value);
    }

    // Set to null by detach and forget, after which no unregistering is attempted.
    Processor* processor;
    const int trimIndex;
    mutable std::mutex mutex;
    std::vector<std::pair<std::string, float>> events;
};

using Events = std::vector<std::string>;

class RemoteControlTest : public ::testing::Test
{
protected:
    // Builds a Bus and then a Channel in the same registry, and attaches a recorder to the
    // Channel.
    void SetUp() override
    {
        bus = std::make_unique<Processor> (registry);
        bus->setMode (Role::Bus);
        channel = std::make_unique<Processor> (registry);
        host = std::make_unique<HostRecorder> (*channel);
    }

    // Detaching here unregisters the listener while the Channel still exists, even when SetUp is
    // about to replace the Channel before the recorder.
    void TearDown() override { host->detach(); }

    // The raw parameter value is in plain units, so -3 dB reads as -3.
    float trimOf (Processor& p) { return p.parameters.getRawParameterValue ("trim")->load(); }

    GroupRegistry registry;
    std::unique_ptr<Processor> bus, channel;
    std::unique_ptr<HostRecorder> host;
};
} // namespace

TEST_F (RemoteControlTest, ARideIsOneGestureOnTheChannelsTrim)
{
    // The ride begins on the Channel's target; startValue is the trim at that moment, here the
    // default 0.
    const auto handle = registry.beginRemoteTrim (channel->getMembership().target());
    ASSERT_TRUE (handle.isOpen());
    EXPECT_FLOAT_EQ (handle.startValue, 0.0f);

    EXPECT_TRUE (registry.setRemoteTrim (handle, -3.0f));
    EXPECT_FLOAT_EQ (trimOf (*channel), -3.0f);
    // 20 is out of range but still accepted, and is stored clamped to 12.
    EXPECT_TRUE (registry.setRemoteTrim (handle, 20.0f));
    EXPECT_FLOAT_EQ (trimOf (*channel), 12.0f);
    EXPECT_EQ (registry.remoteTrimValueOf (channel->getMembership().target()), 12.0f);

    registry.endRemoteTrim (handle);
    EXPECT_EQ (host->gestures(), (Events{"begin", "end"}));
    // One value change per accepted set, inside a single begin/end pair.
    EXPECT_EQ (host->valueChanges(), 2);

    // The handle is spent: it moves nothing and closes nothing.
    EXPECT_FALSE (registry.setRemoteTrim (handle, 1.0f));
    registry.endRemoteTrim (handle);
    EXPECT_EQ (host->gestures(), (Events{"begin", "end"}));
}

TEST_F (RemoteControlTest, RefusedCallsReachNobody)
{
    // A Bus is never ridden.
    EXPECT_FALSE (registry.beginRemoteTrim (bus->getMembership().target()).isOpen());
    // Nor is a stale or empty target.
    EXPECT_FALSE (registry.beginRemoteTrim (Target{}).isOpen());

    const auto handle = registry.beginRemoteTrim (channel->getMembership().target());
    // Non-finite values are refused and leave the trim untouched, as does an empty handle.
    EXPECT_FALSE (registry.setRemoteTrim (handle, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE (registry.setRemoteTrim (handle, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE (registry.setRemoteTrim ({}, 1.0f));
    EXPECT_EQ (host->valueChanges(), 0);

    registry.endRemoteTrim (handle);
    // Refused sets still leave the ride open, and ending it closes the one gesture.
    EXPECT_EQ (host->gestures(), (Events{"begin", "end"}));
}

TEST_F (RemoteControlTest, ASecondBusTakingOverClosesTheFirstRide)
{
    auto otherBus = std::make_unique<Processor> (registry);
    otherBus->setMode (Role::Bus);

    // A second begin on the same Channel supersedes the first and gets a different token.
    const auto first = registry.beginRemoteTrim (channel->getMembership().target());
    const auto second = registry.beginRemoteTrim (channel->getMembership().target());
    ASSERT_TRUE (second.isOpen());
    EXPECT_NE (first.token, second.token);

    // After the takeover, the first handle moves nothing while the second still works.
    EXPECT_FALSE (registry.setRemoteTrim (first, 5.0f));
    EXPECT_TRUE (registry.setRemoteTrim (second, 6.0f));
    registry.endRemoteTrim (first); // stale: closes nothing
    registry.endRemoteTrim (second);

    // The first ride's gesture was ended when the second began, so the host sees two whole pairs.
    EXPECT_EQ (host->gestures(), (Events{"begin", "end", "begin", "end"}));
    EXPECT_FLOAT_EQ (trimOf (*channel), 6.0f);
}

TEST_F (RemoteControlTest, EveryInterruptionEndsTheRideExactlyOnce)
{
    enum class Interruption
    {
        destroyed,
        destroyedOnAnotherThread,
        movedGroup,
        switchedToBus,
        ownKnobGrabbed
    };

    for (auto how : {Interruption::destroyed, Interruption::destroyedOnAnotherThread,
                     Interruption::movedGroup, Interruption::switchedToBus, Interruption::ownKnobGrabbed})
    {
        SCOPED_TRACE (static_cast<int> (how));
        // Detaches, then rebuilds every instance, so each way of interrupting starts from a fresh
        // ride.
        TearDown();
        SetUp();

        const auto handle = registry.beginRemoteTrim (channel->getMembership().target());
        ASSERT_TRUE (handle.isOpen());
        ASSERT_TRUE (registry.setRemoteTrim (handle, 2.0f));

        // The host's record must survive the Channel: keep it.
        switch (how)
        {
            case Interruption::destroyed:
                channel.reset();
                break;
            case Interruption::destroyedOnAnotherThread:
                // Destroyed on another thread and joined before checking, so the end callback has
                // arrived when the gestures are read.
                std::thread ([this] { channel.reset(); }).join();
                break;
            case Interruption::movedGroup:
                channel->setGroup (4);
                break;
            case Interruption::switchedToBus:
                channel->setMode (Role::Bus);
                break;
            case Interruption::ownKnobGrabbed:
                registry.cancelRemoteTrim (channel->getMembership().target());
                break;
        }

        // Each interruption must end the open gesture by itself, with no endRemoteTrim call.
        EXPECT_EQ (host->gestures(), (Events{"begin", "end"}));
        // Afterwards the handle is spent: it moves nothing, and ending it adds no second end.
        EXPECT_FALSE (registry.setRemoteTrim (handle, 4.0f));
        registry.endRemoteTrim (handle);
        EXPECT_EQ (host->gestures(), (Events{"begin", "end"}));

        // When the Channel was destroyed, the recorder must not unregister from it; a new pair is
        // built so the next TearDown has a live processor to detach from.
        if (channel == nullptr)
        {
            host->forget();
            channel = std::make_unique<Processor> (registry);
            host = std::make_unique<HostRecorder> (*channel);
        }
    }
}

TEST_F (RemoteControlTest, ARemoteRideAbandonsTheChannelsOwnDragFirst)
{
    Events order;
    // The Channel's hook runs when a remote ride starts, before the host is told.
    channel->onRemoteTrimBegin = [&] { order.push_back ("local drag abandoned"); };
    host->onBegin = [&] { order.push_back ("host begin"); };

    const auto handle = registry.beginRemoteTrim (channel->getMembership().target());
    registry.endRemoteTrim (handle);
    EXPECT_EQ (order, (Events{"local drag abandoned", "host begin"}));
}

TEST_F (RemoteControlTest, AHostCallingBackFromInsideAGestureNeitherDeadlocksNorUnbalances)
{
    // Declared before the hook captures it, but not assigned until beginRemoteTrim returns, so
    // inside the hook it is still an empty handle.
    TrimHandle handle;
    bool nestedBegin = true, nestedSet = true;

    // A host that reacts to the gesture by poking the registry again.
    host->onBegin = [&]
    {
        // The nested begin on the same Channel is refused while the outer call is still running.
        nestedBegin = registry.beginRemoteTrim (channel->getMembership().target()).isOpen();
        nestedSet = registry.setRemoteTrim (handle, 1.0f);
        // Cancels the ride the outer begin is opening, from inside its own host callback.
        registry.cancelRemoteTrim (channel->getMembership().target());
    };

    handle = registry.beginRemoteTrim (channel->getMembership().target());
    EXPECT_FALSE (nestedBegin); // a call is in flight on this Channel: refused
    EXPECT_FALSE (nestedSet);

    // The nested cancel closed the ride: the begin was followed by its one end.
    EXPECT_FALSE (handle.isOpen());
    EXPECT_EQ (host->gestures(), (Events{"begin", "end"}));
}

TEST_F (RemoteControlTest, RenameCutsBetweenCharactersAndEmptyFallsBackToTheTrackName)
{
    juce::AudioProcessor::TrackProperties props;
    props.name = "Overheads";
    channel->updateTrackProperties (props);

    juce::String longName;
    for (int i = 0; i < 30; ++i)
        longName += juce::String::fromUTF8 ("\xC3\xB8"); // two bytes each
    longName += "!";
    longName = "x" + longName;                           // 1 + 60 + 1 bytes so far
    longName += juce::String::fromUTF8 ("\xE2\x82\xAC"); // a three-byte character that does not fit

    // Bytes so far: 1 for "x", 60 for the 30 two-byte characters and 1 for "!", 62 in all; the
    // last character would make 65, more than the 63 the slot holds, so it is dropped whole.
    registry.renameTarget (channel->getMembership().target(), longName.toRawUTF8());
    // The processor keeps the whole label; only the slot's copy is cut.
    EXPECT_EQ (channel->getLabel(), longName);
    EXPECT_EQ (juce::String::fromUTF8 (nameOf (channel->getMembership().slot()).c_str()),
               longName.dropLastCharacters (1));
    EXPECT_EQ (nameOf (channel->getMembership().slot()).size(), 62u);

    // An empty name clears the label, and the slot falls back to the track name.
    registry.renameTarget (channel->getMembership().target(), "");
    EXPECT_EQ (channel->getLabel(), "");
    EXPECT_EQ (nameOf (channel->getMembership().slot()), "Overheads");

    // A stale target renames nobody.
    const auto stale = channel->getMembership().target();
    channel->setGroup (1);
    registry.renameTarget (stale, "Ghost");
    EXPECT_EQ (channel->getLabel(), "");
}

TEST_F (RemoteControlTest, SoloCountsPerGroup)
{
    std::vector<std::unique_ptr<Processor>> group2, group3;
    // Four instances go to group 1 and four to group 2, each with its own slot.
    for (int i = 0; i < 4; ++i)
    {
        group2.push_back (std::make_unique<Processor> (registry));
        group2.back()->setGroup (1);
        group3.push_back (std::make_unique<Processor> (registry));
        group3.back()->setGroup (2);
    }

    // Soloing two instances in group 1 counts two there, and nothing in group 2.
    registry.setTargetSolo (group2[0]->getMembership().target(), true);
    registry.setTargetSolo (group2[1]->getMembership().target(), true);
    registry.setTargetSolo (group2[1]->getMembership().target(), true); // already on: no double count
    EXPECT_EQ (registry.groupRecord (1).soloCount.load(), 2);
    EXPECT_EQ (registry.groupRecord (2).soloCount.load(), 0);

    // Unsoloing one takes group 1's count down by exactly one.
    registry.setTargetSolo (group2[0]->getMembership().target(), false);
    EXPECT_EQ (registry.groupRecord (1).soloCount.load(), 1);

    // Solo leaves with a destroyed instance.
    group2[1].reset();
    EXPECT_EQ (registry.groupRecord (1).soloCount.load(), 0);
}
