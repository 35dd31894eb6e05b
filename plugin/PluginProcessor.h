#pragma once

#include "corvan/BoolParam.h"
#include "corvan/presets/Adapter.h"
#include "dsp/BusEngine.h"
#include "dsp/ChannelStrip.h"
#include "group/GroupRegistry.h"
#include "plugin/IdentityMutex.h"
#include "plugin/params/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <mutex>

/** The plug-in's audio processor. Every instance runs either as a Channel (on
    a track) or as a Bus (on the master), chosen by its mode, and takes a slot
    in the process-wide group registry so that the instances of a host form
    consoles.

    The audio thread only runs processBlock; everything else (construction,
    preparation, state, identity, calls from other instances' windows) happens
    on the message thread.
*/
class TarnZividerAudioProcessor final : public juce::AudioProcessor, public tarn::group::InstanceHooks
{
public:
    /** Instance modes. */
    enum Mode : int
    {
        channelMode = 0,
        busMode = 1
    };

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

    /** 0 = Channel, 1 = Bus. */
    int getMode() const noexcept { return mode.load(); }
    /** Switches between Channel and Bus; both engines keep their state. */
    void setMode (int newMode);
    /** The group this instance belongs to, 0-based. */
    int getGroup() const noexcept { return slotRef().clampedGroup(); }
    /** Moves the instance to another group (0-based, clamped to 0..7). */
    void setGroup (int newGroup);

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

    //==============================================================================
    // A/B slots (message thread)

    /** Swaps the live settings with the other slot; the first toggle makes B a copy of A. */
    void toggleAB();
    /** Overwrites the other slot with the live settings. */
    void copyToOther();
    /** True when slot B is the live one. */
    bool isUsingB() const;
    /** True once the other slot holds settings. */
    bool hasOtherSlot() const;

    /** The binding of this plug-in's user presets: the Bus parameters, product "Trn1". */
    corvan::presets::Adapter makeUserPresetAdapter();

    //==============================================================================
    // Registry access

    /** The registry this instance belongs to. */
    tarn::group::GroupRegistry& getRegistry() const noexcept { return registry; }
    /** The own slot index, or -1 when the registry was full. */
    int getSlotIndex() const noexcept { return slotIndex; }
    /** The own slot record (the private one without a registry slot). */
    tarn::group::Slot& slotRef() noexcept;
    const tarn::group::Slot& slotRef() const noexcept;
    /** The registry's current Target for this instance (empty without a slot). */
    tarn::group::Target currentTarget() const;
    /** The own group record (the private one without a registry slot). */
    tarn::group::GroupRecord& groupRef() noexcept;
    const tarn::group::GroupRecord& groupRef() const noexcept;

    //==============================================================================
    /** The parameter state: tree type "PARAMETERS", no undo manager. */
    juce::AudioProcessorValueTreeState parameters;

    /** Set by an open editor: abandons its own trim drag when a Bus takes over. */
    std::function<void()> onRemoteTrimBegin;

    /** Bumped on every identity, mode or group change; editors poll it. */
    std::atomic<int32_t> stateVersion{0};

    /** Bus mode: smoothed stereo correlation of the output (read by the window). */
    float busPhase = 1.0f;
    /** Bus mode: linear peak of the Bus input over the last chunk. */
    float busLevel = 0.0f;

    /** The process-wide counter from which every instance draws its SPACE seed. */
    static std::atomic<uint64_t> seedCounter;

private:
    //==============================================================================
    /** The atomic current values and switches the audio thread reads. */
    struct ParameterHandles
    {
        std::atomic<float>* tone = nullptr;
        std::atomic<float>* trim = nullptr;
        std::atomic<float>* allsat = nullptr;
        std::atomic<float>* mix = nullptr;
        std::atomic<float>* push = nullptr;
        std::atomic<float>* space = nullptr;
        std::atomic<float>* busout = nullptr;
        std::atomic<float>* comp = nullptr;
        std::atomic<float>* width = nullptr;
        std::atomic<float>* eqLow = nullptr;
        std::atomic<float>* eqLowMid = nullptr;
        std::atomic<float>* eqHighMid = nullptr;
        std::atomic<float>* eqAir = nullptr;

        corvan::BoolParam* eqOn = nullptr;
        corvan::BoolParam* pushOn = nullptr;
        corvan::BoolParam* spaceOn = nullptr;
        corvan::BoolParam* widthOn = nullptr;
        corvan::BoolParam* flood = nullptr;
        corvan::BoolParam* mute = nullptr;
        corvan::BoolParam* bypass = nullptr;

        juce::RangedAudioParameter* trimParameter = nullptr;
    };

    void resolveParameterHandles();
    /** A copy of the live parameters as a "PARAMETERS" tree in host order. */
    juce::ValueTree liveParameterTree() const;
    static float read (const std::atomic<float>* value, float fallback = 0.0f) noexcept;
    static bool isOn (const corvan::BoolParam* param, bool fallback) noexcept;
    /** The Channel strip's block targets from its parameters, its group and its slot. */
    tarn::dsp::ChannelBlockParams channelBlockParams (const tarn::group::Slot& slot,
                                                      const tarn::group::GroupRecord& group) const noexcept;
    /** The Bus engine's parameters for this block. */
    tarn::dsp::BusBlockParams busBlockParams() const noexcept;

    //==============================================================================
    tarn::group::GroupRegistry& registry;
    int slotIndex = -1;
    tarn::group::Slot localSlot;
    tarn::group::GroupRecord localGroup;
    std::atomic<int> mode{channelMode};
    std::atomic<uint64_t> spaceSeed{0};
    uint64_t seedCache = 0;

    mutable tarn::IdentityMutex identityMutex;
    juce::String label;
    juce::String trackName;

    ChannelStrip channelStrip;
    tarn::dsp::BusEngine busEngine;

    juce::AudioBuffer<float> dryBuffer;
    float bypassMix = -1.0f;
    float bypassStep = 0.0f;

    ParameterHandles handles;

    mutable std::mutex abMutex; // guards otherSlot and usingB against state calls from host threads
    juce::ValueTree otherSlot;
    bool usingB = false;
    std::atomic<int> currentProgram{0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnZividerAudioProcessor)
};
