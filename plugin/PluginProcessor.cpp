#include "plugin/PluginProcessor.h"

#include "plugin/PluginEditor.h"

#include <cmath>
#include <cstring>

using namespace tarn::group;

std::atomic<uint64_t> TarnZividerAudioProcessor::seedCounter{0};

namespace
{
/** Golden-ratio step between the SPACE seeds of successive instances. */
constexpr uint64_t kSeedStep = 0x9E3779B97F4A7C15ull;
/** Length of the host-bypass crossfade. */
constexpr double kBypassFadeSeconds = 0.012;
/** Smallest chunk the engines are prepared for. */
constexpr int kMinimumBlockSize = 16;
/** Trim range in dB. */
constexpr float kTrimLimitDb = 12.0f;
} // namespace

//==============================================================================
TarnZividerAudioProcessor::TarnZividerAudioProcessor (GroupRegistry& registryToUse)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "PARAMETERS", tarn::id::createLayout())
    , registry (registryToUse)
{
    resolveParameterHandles();

    const auto s = seedCounter.fetch_add (1);
    spaceSeed = (s + 1) * kSeedStep; // wraps modulo 2^64 by design

    localGroup.saturation = 1.0f;
    slotIndex = registry.acquire (this);

    if (slotIndex < 0)
    {
        // The console is full: run alone on private records.
        localSlot.inUse = 1;
        localSlot.role = 0;
        localSlot.group = 0;
    }
}

TarnZividerAudioProcessor::~TarnZividerAudioProcessor()
{
    // Leave the console first: once this returns, no other instance's window
    // can be inside one of our hooks, so the members can go.
    registry.release (slotIndex, this);
}

void TarnZividerAudioProcessor::resolveParameterHandles()
{
    auto value = [this] (const char* id) { return parameters.getRawParameterValue (id); };
    auto toggle = [this] (const char* id)
    { return dynamic_cast<corvan::BoolParam*> (parameters.getParameter (id)); };

    handles.tone = value (tarn::id::tone);
    handles.trim = value (tarn::id::trim);
    handles.allsat = value (tarn::id::allsat);
    handles.mix = value (tarn::id::mix);
    handles.push = value (tarn::id::push);
    handles.space = value (tarn::id::space);
    handles.busout = value (tarn::id::busout);
    handles.comp = value (tarn::id::comp);
    handles.width = value (tarn::id::width);
    handles.eqLow = value (tarn::id::eqLow);
    handles.eqLowMid = value (tarn::id::eqLowMid);
    handles.eqHighMid = value (tarn::id::eqHighMid);
    handles.eqAir = value (tarn::id::eqAir);

    handles.eqOn = toggle (tarn::id::eqOn);
    handles.pushOn = toggle (tarn::id::pushOn);
    handles.spaceOn = toggle (tarn::id::spaceOn);
    handles.widthOn = toggle (tarn::id::widthOn);
    handles.flood = toggle (tarn::id::flood);
    handles.mute = toggle (tarn::id::mute);
    handles.bypass = toggle (tarn::id::bypass);

    handles.trimParameter = parameters.getParameter (tarn::id::trim);
}

float TarnZividerAudioProcessor::read (const std::atomic<float>* value, float fallback) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

bool TarnZividerAudioProcessor::isOn (const corvan::BoolParam* param, bool fallback) noexcept
{
    return param != nullptr ? param->get() : fallback;
}

tarn::dsp::ChannelBlockParams
TarnZividerAudioProcessor::channelBlockParams (const Slot& slot, const GroupRecord& group) const noexcept
{
    tarn::dsp::ChannelBlockParams p;
    p.tone = read (handles.tone, 25.0f) / 100.0f;
    p.comp = read (handles.comp) / 100.0f;
    p.trimDb = read (handles.trim);
    p.mute = isOn (handles.mute, false);
    p.saturation = group.saturation.load();
    p.soloCount = group.soloCount.load();
    p.solo = slot.solo.load() != 0;
    p.varSlot = slot.varSlot.load();
    return p;
}

tarn::dsp::BusBlockParams TarnZividerAudioProcessor::busBlockParams() const noexcept
{
    tarn::dsp::BusBlockParams p;
    p.allSaturation = read (handles.allsat, 100.0f) / 100.0f;
    p.eqDb = {read (handles.eqLow), read (handles.eqLowMid), read (handles.eqHighMid), read (handles.eqAir)};
    p.push = read (handles.push) / 100.0f;
    p.flood = isOn (handles.flood, false);
    p.width = read (handles.width) / 100.0f;
    p.space = read (handles.space) / 100.0f;
    p.mix = read (handles.mix, 100.0f) / 100.0f;
    p.outputDb = read (handles.busout);
    p.eqOn = isOn (handles.eqOn, true);
    p.pushOn = isOn (handles.pushOn, true);
    p.spaceOn = isOn (handles.spaceOn, true);
    p.widthOn = isOn (handles.widthOn, true);
    return p;
}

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
    return handles.bypass;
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

    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

//==============================================================================
void TarnZividerAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto channels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels()) >= 2 ? 2 : 1;
    const auto preparedBlock = juce::jmax (maximumBlockSize, kMinimumBlockSize);

    // Both engines reset and jump to their targets on the next block.
    channelStrip.prepare (sampleRate, channels);
    busEngine.prepare (sampleRate, channels, preparedBlock);

    if (dryBuffer.getNumChannels() != channels || dryBuffer.getNumSamples() != preparedBlock)
        dryBuffer.setSize (channels, preparedBlock);

    bypassStep = static_cast<float> (1.0 / (kBypassFadeSeconds * sampleRate));
    bypassMix = -1.0f;
    seedCache = 0;
    slotRef().prepared = 1;
}

void TarnZividerAudioProcessor::releaseResources()
{
    slotRef().prepared = 0;
}

void TarnZividerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals; // FTZ and DAZ for the call, restored on exit

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);

    if (numSamples <= 0 || numChannels <= 0)
        return;

    auto& slot = slotRef();
    auto& group = groupRef();
    const auto currentMode = mode.load (std::memory_order_relaxed);
    const auto bypassOn = isOn (handles.bypass, false);

    const auto seed = spaceSeed.load (std::memory_order_relaxed);
    if (seed != seedCache)
    {
        busEngine.setSpaceVoicing (tarn::dsp::SpaceVoicing::fromSeed (seed));
        seedCache = seed;
    }

    tarn::dsp::BusBlockParams busParams;
    if (currentMode == busMode)
    {
        busParams = busBlockParams();
        group.saturation = busParams.allSaturation;
    }
    else
    {
        channelStrip.beginBlock (channelBlockParams (slot, group));
    }

    const auto bypassTarget = bypassOn ? 1.0f : 0.0f;
    if (bypassMix < 0.0f)
        bypassMix = bypassTarget;

    const auto chunkCapacity = dryBuffer.getNumSamples();
    const auto dryChannels = juce::jmin (numChannels, dryBuffer.getNumChannels());
    float peaks[2] = {0.0f, 0.0f};
    float busInputPeak = 0.0f;

    if (chunkCapacity <= 0 || dryChannels <= 0)
    {
        jassertfalse; // processBlock before prepareToPlay
        return;
    }

    for (int start = 0; start < numSamples; start += chunkCapacity)
    {
        const auto n = juce::jmin (chunkCapacity, numSamples - start);

        for (int ch = 0; ch < dryChannels; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch, start);

            for (int i = 0; i < n; ++i)
                if (!std::isfinite (samples[i]))
                    samples[i] = 0.0f;

            dryBuffer.copyFrom (ch, 0, samples, n);
        }

        // Mode dispatch: the Channel strip or the Bus engine runs in place
        // over buffer[start, start + n).
        float* chunk[2] = {buffer.getWritePointer (0, start),
                           dryChannels > 1 ? buffer.getWritePointer (1, start) : nullptr};

        if (currentMode == busMode)
        {
            // in pieces of at most the engine's prepared size; the chunk's input
            // level is the largest of its pieces
            busInputPeak = 0.0f;
            const auto pieceCapacity = busEngine.getMaxBlockSize();

            for (int done = 0; done < n; done += pieceCapacity)
            {
                float* piece[2] = {chunk[0] + done, chunk[1] != nullptr ? chunk[1] + done : nullptr};
                busEngine.processChunk (piece, dryChannels, juce::jmin (pieceCapacity, n - done), busParams);
                busInputPeak = juce::jmax (busInputPeak, busEngine.getInputPeak());
            }
        }
        else
        {
            channelStrip.process (chunk, dryChannels, n);
        }

        for (int i = 0; i < n; ++i)
        {
            if (bypassMix < bypassTarget)
                bypassMix = juce::jmin (bypassTarget, bypassMix + bypassStep);
            else if (bypassMix > bypassTarget)
                bypassMix = juce::jmax (bypassTarget, bypassMix - bypassStep);

            const auto wet = 1.0f - bypassMix;

            for (int ch = 0; ch < dryChannels; ++ch)
            {
                auto& sample = buffer.getWritePointer (ch, start)[i];
                const auto dry = dryBuffer.getSample (ch, i);

                // At either end of the fade the result is exactly one side.
                auto out = bypassMix <= 0.0f ? sample : bypassMix >= 1.0f ? dry : dry + (sample - dry) * wet;

                if (!std::isfinite (out))
                    out = 0.0f;

                sample = out;
                peaks[ch] = juce::jmax (peaks[ch], std::abs (out));
            }
        }
    }

    slot.peakLeft = peaks[0];
    slot.peakRight = dryChannels > 1 ? peaks[1] : peaks[0];
    slot.bypassed = static_cast<uint8_t> (bypassOn ? 1 : 0);

    if (currentMode == busMode)
    {
        slot.muted = 0;
        slot.trimDb = read (handles.busout);
        slot.tone = read (handles.allsat, 100.0f) / 200.0f;
        slot.reduction = busEngine.getPushReduction();
        busPhase = busEngine.getCorrelation();
        busLevel = busInputPeak;
    }
    else
    {
        slot.muted = static_cast<uint8_t> (isOn (handles.mute, false) ? 1 : 0);
        slot.trimDb = read (handles.trim);
        slot.tone = read (handles.tone, 25.0f) / 100.0f;
        slot.reduction = channelStrip.getReduction();
    }
}

//==============================================================================
Slot& TarnZividerAudioProcessor::slotRef() noexcept
{
    return slotIndex < 0 ? localSlot : registry.slots[slotIndex];
}

const Slot& TarnZividerAudioProcessor::slotRef() const noexcept
{
    return slotIndex < 0 ? localSlot : registry.slots[slotIndex];
}

Target TarnZividerAudioProcessor::currentTarget() const
{
    if (slotIndex < 0)
        return {};

    const std::lock_guard<std::mutex> lock (registry.mutex);
    return registry.targetOfLocked (slotIndex);
}

GroupRecord& TarnZividerAudioProcessor::groupRef() noexcept
{
    return slotIndex < 0 ? localGroup : registry.groups[registry.slots[slotIndex].clampedGroup()];
}

const GroupRecord& TarnZividerAudioProcessor::groupRef() const noexcept
{
    return slotIndex < 0 ? localGroup : registry.groups[registry.slots[slotIndex].clampedGroup()];
}

//==============================================================================
void TarnZividerAudioProcessor::setMode (int newMode)
{
    newMode = newMode == busMode ? busMode : channelMode;

    if (newMode == mode.load())
        return;

    mode = newMode;

    if (slotIndex >= 0)
        registry.setRole (slotIndex, newMode == busMode ? Role::Bus : Role::Channel);
    else
        localSlot.role = newMode;

    ++stateVersion;
}

void TarnZividerAudioProcessor::setGroup (int newGroup)
{
    if (slotIndex >= 0)
        registry.setGroup (slotIndex, newGroup);
    else
        localSlot.group = clampGroup (newGroup);

    ++stateVersion;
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
    const auto name = getDisplayName();

    if (slotIndex >= 0)
        registry.publishName (slotIndex, name.toRawUTF8());
    else
        localSlot.name.store (name.toRawUTF8());

    ++stateVersion;
}

void TarnZividerAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    if (properties.name.isNotEmpty())
    {
        const std::lock_guard<tarn::IdentityMutex> lock (identityMutex);
        trackName = properties.name;
    }

    if (properties.colour != juce::Colour())
    {
        const auto argb = properties.colour.getARGB();

        if (slotIndex >= 0)
            registry.publishColour (slotIndex, argb);
        else
            localSlot.colour = argb;
    }

    pushIdentityToRegistry();
}

//==============================================================================
void TarnZividerAudioProcessor::remoteTrimGestureBegin()
{
    if (onRemoteTrimBegin)
        onRemoteTrimBegin();

    if (handles.trimParameter != nullptr)
        handles.trimParameter->beginChangeGesture();
}

void TarnZividerAudioProcessor::remoteTrimSet (float dB)
{
    if (handles.trimParameter == nullptr)
        return;

    dB = juce::jlimit (-kTrimLimitDb, kTrimLimitDb, dB);
    handles.trimParameter->setValueNotifyingHost (handles.trimParameter->convertTo0to1 (dB));
}

void TarnZividerAudioProcessor::remoteTrimGestureEnd()
{
    if (handles.trimParameter != nullptr)
        handles.trimParameter->endChangeGesture();
}

float TarnZividerAudioProcessor::remoteTrimValue() const
{
    return handles.trim != nullptr ? handles.trim->load() : 0.0f;
}

void TarnZividerAudioProcessor::remoteSetLabel (const char* newLabel, char* nameOut)
{
    const std::lock_guard<tarn::IdentityMutex> lock (identityMutex);
    label = juce::String::fromUTF8 (newLabel != nullptr ? newLabel : "");

    if (nameOut != nullptr)
    {
        const auto display = getDisplayName(); // the identity mutex is recursive
        const auto* utf8 = display.toRawUTF8();
        const auto length = utf8PrefixLength (utf8, AtomicName::kMaxBytes);
        std::memcpy (nameOut, utf8, static_cast<size_t> (length));
        nameOut[length] = 0;
    }

    ++stateVersion;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnZividerAudioProcessor (GroupRegistry::global());
}
