#pragma once

#include "corvan/presets/Adapter.h"
#include "group/Membership.h"
#include "group/MemberReading.h"
#include "plugin/AudioPath.h"
#include "plugin/IdentityMutex.h"
#include "plugin/ParameterValues.h"
#include "plugin/params/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <mutex>

/** What a window shows of its own instance in one frame: read without holding
    any lock across painting (the audio thread's values are plain loads). */
struct InstanceReading
{
    tarn::group::Role mode = tarn::group::Role::Channel;
    /** The own slot's published values (the private slot without a registry slot). */
    tarn::group::MemberReading own;
    /** Bus mode: smoothed correlation of the output and linear peak of the input. */
    float busPhase = 1.0f;
    float busLevel = 0.0f;
    /** The own group's shared values. */
    int busesInGroup = 0;
    int soloCount = 0;
    float groupSaturation = 1.0f;
    /** Bumped on every identity, mode or group change. */
    int32_t stateVersion = 0;
};

/** The plug-in's audio processor. Every instance runs either as a Channel (on
    a track) or as a Bus (on the master), chosen by its mode, and holds a place
    in the process-wide group registry so that the instances of a host form
    consoles.

    The audio thread only runs processBlock; everything else (construction,
    preparation, state, identity, calls from other instances' windows) happens
    on the message thread.
*/
class TarnZividerAudioProcessor final : public juce::AudioProcessor, public tarn::group::InstanceHooks
{
public:
    using Role = tarn::group::Role;

    explicit TarnZividerAudioProcessor (
        tarn::group::GroupRegistry& registryToUse = tarn::group::GroupRegistry::global());
    ~TarnZividerAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void updateTrackProperties (const TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Calls from another instance's window, through the registry
    void remoteTrimGestureBegin() override;
    void remoteTrimSet (float dB) override;
    void remoteTrimGestureEnd() override;
    float remoteTrimValue() const override;
    void remoteSetLabel (const char* label, char* nameOut) override;

    //==============================================================================
    // Identity and console membership (message thread)

    /** Channel or Bus. */
    Role getMode() const noexcept
    {
        return mode.load() == static_cast<int> (Role::Bus) ? Role::Bus : Role::Channel;
    }
    /** Switches between Channel and Bus; both engines keep their state. */
    void setMode (Role newMode);
    /** The group this instance belongs to, 0-based. */
    int getGroup() const noexcept { return membership.slot().clampedGroup(); }
    /** Moves the instance to another group (0-based, clamped to 0..7). */
    void setGroup (int newGroup);
    /** Flips this instance's SOLO within its group (its own flag alone without a registry slot). */
    void toggleSolo();

    /** The user label (empty when none). */
    juce::String getLabel() const;
    /** The track name the host last reported. */
    juce::String getTrackName() const;
    /** The label when there is one, else the host track name. */
    juce::String getDisplayName() const;
    /** Sets the user label and publishes the new display name. */
    void setLabel (const juce::String& newLabel);
    /** Publishes the display name into the registry slot. */
    void pushIdentityToRegistry();

    /** The seed of this instance's SPACE voicing. */
    uint64_t getSpaceSeed() const noexcept { return spaceSeed.load(); }

    /** This instance's place in the console (its slot, its group, its Target). */
    tarn::group::Membership& getMembership() noexcept { return membership; }
    const tarn::group::Membership& getMembership() const noexcept { return membership; }
    /** The registry this instance belongs to. */
    tarn::group::GroupRegistry& getRegistry() const noexcept { return membership.getRegistry(); }
    /** The own slot index, or -1 when the registry was full. */
    int getSlotIndex() const noexcept { return membership.getSlotIndex(); }

    /** Everything a window shows of this instance in one frame. */
    InstanceReading read() const;

    //==============================================================================
    // A/B slots (message thread)

    /** Swaps the live settings with the other A/B slot; the first toggle makes B a copy of A. */
    void toggleAB();
    /** Overwrites the other A/B slot with the live settings. */
    void copyToOther();
    /** True when slot B is the live one. */
    bool isUsingB() const;
    /** True once the other A/B slot holds settings. */
    bool hasOtherSettings() const;

    /** The binding of this plug-in's user presets: the Bus parameters, product "Trn1". */
    corvan::presets::Adapter makeUserPresetAdapter();

    //==============================================================================
    /** The parameter state: tree type "PARAMETERS", no undo manager. */
    juce::AudioProcessorValueTreeState parameters;

    /** Set by an open editor: abandons its own trim drag when a Bus takes over. */
    std::function<void()> onRemoteTrimBegin;

    /** Bumped on every identity, mode or group change; editors poll it. */
    std::atomic<int32_t> stateVersion{0};

    /** The process-wide counter from which every instance draws its SPACE seed. */
    static std::atomic<uint64_t> seedCounter;

private:
    //==============================================================================
    /** A copy of the live parameters as a "PARAMETERS" tree in host order. */
    juce::ValueTree liveParameterTree() const;

    //==============================================================================
    tarn::ParameterValues values;
    std::atomic<int> mode{static_cast<int> (Role::Channel)};
    std::atomic<uint64_t> spaceSeed{0};

    mutable tarn::IdentityMutex identityMutex;
    juce::String label;
    juce::String trackName;

    tarn::BusMeters busMeters;
    tarn::AudioPath audioPath;

    // The A/B slots. abMutex guards otherSettings and usingB and is never held
    // while the host or a listener is told about a change; abOperation keeps a
    // state load and an A/B swap from interleaving (it is recursive, so a
    // listener may save or ask for the live slot from inside a swap).
    mutable std::mutex abMutex;
    std::recursive_mutex abOperation;
    juce::ValueTree otherSettings;
    bool usingB = false;
    std::atomic<int> currentProgram{0};

    // Last, so that it is the first to go: the instance leaves the console, and
    // no other window can be calling into it, before anything else is destroyed.
    tarn::group::Membership membership;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnZividerAudioProcessor)
};
