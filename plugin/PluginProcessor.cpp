/*
 * Runs one plug-in instance that acts either as a Channel or as a Bus in a group registry shared
 * by every instance. Audio is passed to audioPath along with the current role and the instance's
 * seed; membership carries the role, group, solo, name and colour into the registry. The label and
 * track name sit under a recursive mutex, and the display name is copied out before the registry
 * is told. stateVersion is bumped on each identity, role or group change so a reader of read() can
 * see that something moved. The remote trim calls let another instance ride this Channel's trim
 * through host gestures.
 */
#include "plugin/PluginProcessor.h"

#include "plugin/PluginEditor.h"

#include <cstring>

using namespace tarn::group;

// Shared by all instances, so each constructor's fetch_add hands out a distinct count.
std::atomic<uint64_t> TarnZividerAudioProcessor::seedCounter{0};

namespace
{
/** Golden-ratio step between the SPACE seeds of successive instances. */
constexpr uint64_t kSeedStep = 0x9E3779B97F4A7C15ull;

// Row indexes are fixed at compile time from the parameter table.
constexpr int kTrim = tarn::id::indexOf (tarn::id::trim);
constexpr int kBypass = tarn::id::indexOf (tarn::id::bypass);
} // namespace

//==============================================================================
TarnZividerAudioProcessor::TarnZividerAudioProcessor (GroupRegistry& registryToUse)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMETERS", tarn::id::createLayout())
    , values (parameters)
    , audioPath (values, membership, busMeters)
    , membership (registryToUse, this)
{
    const auto s = seedCounter.fetch_add (1);
    // The first instance gets s = 0 and seed kSeedStep, the second gets s = 1 and seed 2 x
    // kSeedStep, and so on.
    spaceSeed = (s + 1) * kSeedStep; // wraps modulo 2^64 by design
}

// The membership, the last member, leaves the console first.
TarnZividerAudioProcessor::~TarnZividerAudioProcessor() = default;

//==============================================================================
const juce::String TarnZividerAudioProcessor::getName() const
{
    return "Tarn Zivider";
}

double TarnZividerAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool TarnZividerAudioProcessor::acceptsMidi() const
{
    return false;
}

bool TarnZividerAudioProcessor::producesMidi() const
{
    return false;
}

bool TarnZividerAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorParameter* TarnZividerAudioProcessor::getBypassParameter() const
{
    // The host's bypass maps onto the table's bypass row, the same parameter that the 'b' key
    // toggles.
    return &values.parameter (kBypass);
}

juce::AudioProcessorEditor* TarnZividerAudioProcessor::createEditor()
{
    return new TarnZividerAudioProcessorEditor (*this);
}

bool TarnZividerAudioProcessor::hasEditor() const
{
    return true;
}

bool TarnZividerAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    // Input and output must be the same set, mono or stereo: mono in with stereo out is rejected.
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

//==============================================================================
void TarnZividerAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    audioPath.prepare (sampleRate, juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()),
                       maximumBlockSize);
    // The registry slot shows that this instance is prepared; releaseResources clears the flag.
    membership.slot().prepared = 1;
}

void TarnZividerAudioProcessor::releaseResources()
{
    membership.slot().prepared = 0;
}

void TarnZividerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals; // FTZ and DAZ for the call, restored on exit
    // The role is read on every block, so a mode change takes effect from the next block on.
    audioPath.process (buffer, getMode(), spaceSeed.load (std::memory_order_relaxed));
}

//==============================================================================
void TarnZividerAudioProcessor::setMode (Role newMode)
{
    // Setting the same mode again is ignored and leaves stateVersion unchanged.
    if (newMode == getMode())
        return;

    mode = static_cast<int> (newMode);
    membership.setRole (newMode);
    ++stateVersion;
}

void TarnZividerAudioProcessor::setGroup (int newGroup)
{
    // Unlike setMode, the version is bumped even when the group is the same.
    membership.setGroup (newGroup);
    ++stateVersion;
}

void TarnZividerAudioProcessor::toggleSolo()
{
    membership.toggleSolo();
}

// Each field is loaded on its own, so a reading combines values that were current at slightly
// different moments.
InstanceReading TarnZividerAudioProcessor::read() const
{
    InstanceReading r;
    r.mode = getMode();
    r.own = MemberReading::of (membership.slot());
    r.busPhase = busMeters.phase.load();
    r.busLevel = busMeters.level.load();

    const auto& group = membership.group();
    r.busesInGroup = group.busCount.load();
    r.soloCount = group.soloCount.load();
    r.groupSaturation = group.saturation.load();
    r.stateVersion = stateVersion.load();
    return r;
}

//==============================================================================
juce::String TarnZividerAudioProcessor::getLabel() const
{
    const std::lock_guard<tarn::IdentityMutex> lock (identityMutex);
    return label;
}

juce::String TarnZividerAudioProcessor::getTrackName() const
{
    const std::lock_guard<tarn::IdentityMutex> lock (identityMutex);
    return trackName;
}

juce::String TarnZividerAudioProcessor::getDisplayName() const
{
    const std::lock_guard<tarn::IdentityMutex> lock (identityMutex);
    // The user's label wins; an empty label falls back to the host's track name.
    return label.isNotEmpty() ? label : trackName;
}

void TarnZividerAudioProcessor::setLabel (const juce::String& newLabel)
{
    {
        const std::lock_guard<tarn::IdentityMutex> lock (identityMutex);
        label = newLabel;
    }

    pushIdentityToRegistry();
}

void TarnZividerAudioProcessor::pushIdentityToRegistry()
{
    // Copy the name under the identity mutex, then let go of it before the
    // registry lock is taken: the registry lock always comes first.
    membership.publishName (getDisplayName().toRawUTF8());
    ++stateVersion;
}

void TarnZividerAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    // An empty name from the host leaves the last known track name in place.
    if (properties.name.isNotEmpty())
    {
        const std::lock_guard<tarn::IdentityMutex> lock (identityMutex);
        trackName = properties.name;
    }

    // A default Colour, with ARGB 0, counts as no colour, so the colour published earlier stays.
    if (properties.colour != juce::Colour())
        membership.publishColour (properties.colour.getARGB());

    pushIdentityToRegistry();
}

//==============================================================================
void TarnZividerAudioProcessor::remoteTrimGestureBegin()
{
    // The editor cancels any local trim drag before the remote gesture takes over the parameter.
    if (onRemoteTrimBegin)
        onRemoteTrimBegin();

    values.parameter (kTrim).beginChangeGesture();
}

void TarnZividerAudioProcessor::remoteTrimSet (float dB)
{
    const auto& trim = tarn::id::kParameters[kTrim];
    // The value is clamped to the trim row's range before being converted and sent to the host.
    values.setNotifyingHost (kTrim, juce::jlimit (trim.start, trim.end, dB));
}

void TarnZividerAudioProcessor::remoteTrimGestureEnd()
{
    values.parameter (kTrim).endChangeGesture();
}

float TarnZividerAudioProcessor::remoteTrimValue() const
{
    return values.get (kTrim);
}

void TarnZividerAudioProcessor::remoteSetLabel (const char* newLabel, char* nameOut)
{
    // The lock is held for the whole call, so the label write and the name copied out belong
    // together.
    const std::lock_guard<tarn::IdentityMutex> lock (identityMutex);
    label = juce::String::fromUTF8 (newLabel != nullptr ? newLabel : "");

    if (nameOut != nullptr)
    {
        const auto display = getDisplayName(); // the identity mutex is recursive
        const auto* utf8 = display.toRawUTF8();
        // Copies at most the prefix that utf8PrefixLength allows within AtomicName::kMaxBytes,
        // then writes a terminating zero, so nameOut needs room for that prefix plus one byte.
        const auto length = utf8PrefixLength (utf8, AtomicName::kMaxBytes);
        std::memcpy (nameOut, utf8, static_cast<size_t> (length));
        nameOut[length] = 0;
    }

    ++stateVersion;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Every instance the host creates joins the same global registry, which is how Channels and
    // Buses find each other.
    return new TarnZividerAudioProcessor (GroupRegistry::global());
}
