// The processor's saved state, its A/B slots and the factory programs.

#include "plugin/presets/FactoryPrograms.h"
#include "plugin/PluginProcessor.h"
#include "plugin/state/StateDocument.h"

using namespace tarn::group;

namespace
{
/** Attribute names of the state document, in the order they are written. */
namespace attr
{
    constexpr const char* mode = "mode";
    constexpr const char* group = "group";
    constexpr const char* label = "label";
    constexpr const char* varSlot = "varSlot";
    constexpr const char* spaceSeed = "spaceSeed";
    constexpr const char* laneOrder = "laneOrder";
    constexpr const char* usingB = "usingB";
} // namespace attr

int clampToInt (int64_t v, int low, int high) noexcept
{
    return static_cast<int> (juce::jlimit<int64_t> (low, high, v));
}

} // namespace

//==============================================================================
void TarnZividerAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto& slot = membership.slot();

    juce::XmlElement root (tarn::state::kRootTag);
    root.setAttribute (attr::mode, getMode() == Role::Bus ? "bus" : "channel");
    root.setAttribute (attr::group, slot.clampedGroup() + 1);
    root.setAttribute (attr::label, getLabel());
    root.setAttribute (attr::varSlot, static_cast<int> (slot.varSlot.load()));
    root.setAttribute (attr::spaceSeed, tarn::state::formatHexSeed (spaceSeed.load()));
    root.setAttribute (attr::laneOrder, juce::String (static_cast<juce::int64> (slot.order.load())));

    if (auto xml = liveParameterTree().createXml())
        root.addChildElement (xml.release());

    {
        const std::lock_guard<std::mutex> lock (abMutex);

        if (otherSettings.isValid())
        {
            auto* other = root.createNewChildElement (tarn::state::kOtherSlotTag);
            other->setAttribute (attr::usingB, usingB ? "1" : "0");

            if (auto copy = otherSettings.createXml())
                other->addChildElement (copy.release());
        }
    }

    copyXmlToBinary (root, destData);
}

void TarnZividerAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = tarn::state::readWrappedDocument (data, sizeInBytes);

    if (root == nullptr || !root->hasTagName (tarn::state::kRootTag))
        return; // not ours, or not a document: change nothing

    // A load and an A/B swap never interleave.
    const std::lock_guard<std::recursive_mutex> operation (abOperation);

    // Identity first, so the parameters land in an instance that already sits
    // in its console. Each step stands alone; a missing attribute takes its default.
    setMode (root->getStringAttribute (attr::mode, "channel") == "bus" ? Role::Bus : Role::Channel);

    // Any group outside 1..8, however far (a damaged document may hold the
    // smallest 64-bit number), lands in the nearest end.
    const auto group = root->hasAttribute (attr::group)
                           ? tarn::state::readInteger (root->getStringAttribute (attr::group))
                           : 1;
    setGroup (clampToInt (group, 1, kNumGroups) - 1);

    setLabel (root->getStringAttribute (attr::label));

    const auto varSlot = root->hasAttribute (attr::varSlot)
                             ? tarn::state::readInteger (root->getStringAttribute (attr::varSlot))
                             : -1;
    if (varSlot >= 0)
        membership.restoreVarSlot (clampToInt (varSlot, 0, kNumVarianceSlots - 1));

    const auto seedText = root->getStringAttribute (attr::spaceSeed);
    if (seedText.isNotEmpty())
        spaceSeed = tarn::state::readHexSeed (seedText);

    const auto orderText = root->getStringAttribute (attr::laneOrder);
    if (orderText.isNotEmpty())
        membership.restoreOrder (tarn::state::readInteger (orderText));

    if (auto* live = root->getChildByName (parameters.state.getType().toString()))
        parameters.replaceState (juce::ValueTree::fromXml (*live));

    {
        const std::lock_guard<std::mutex> lock (abMutex);
        const auto* other = root->getChildByName (tarn::state::kOtherSlotTag);

        if (other != nullptr && other->getFirstChildElement() != nullptr)
        {
            otherSettings = juce::ValueTree::fromXml (*other->getFirstChildElement());
            usingB = other->getBoolAttribute (attr::usingB, false);
        }
        else
        {
            otherSettings = {};
            usingB = false;
        }
    }

    ++stateVersion;
}

//==============================================================================
juce::ValueTree TarnZividerAudioProcessor::liveParameterTree() const
{
    // Written from the parameters themselves, in host order: the framework's
    // own tree is sorted by ID and may still hold a value a damaged load put
    // there before the parameter clamped it.
    juce::ValueTree tree (parameters.state.getType());

    for (int i = 0; i < tarn::id::kNumParameters; ++i)
    {
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", tarn::id::kParameters[i].id, nullptr);
        param.setProperty ("value", values.get (i), nullptr);
        tree.appendChild (param, nullptr);
    }

    return tree;
}

void TarnZividerAudioProcessor::toggleAB()
{
    const std::lock_guard<std::recursive_mutex> operation (abOperation);
    juce::ValueTree incoming;

    {
        // Swap under the lock...
        const std::lock_guard<std::mutex> lock (abMutex);
        incoming = otherSettings;
        otherSettings = liveParameterTree();
        usingB = !usingB;
    }

    // ...and tell the host and the controls after letting go of it, so that a
    // listener may ask which slot is live, or save, from inside the change.
    // Only a parameter tree may become the live state; anything else a damaged
    // document put in the other slot is dropped.
    if (incoming.hasType (parameters.state.getType()))
        parameters.replaceState (incoming);

    ++stateVersion;
}

void TarnZividerAudioProcessor::copyToOther()
{
    const std::lock_guard<std::recursive_mutex> operation (abOperation);
    const auto live = liveParameterTree();
    const std::lock_guard<std::mutex> lock (abMutex);
    otherSettings = live;
}

bool TarnZividerAudioProcessor::isUsingB() const
{
    const std::lock_guard<std::mutex> lock (abMutex);
    return usingB;
}

bool TarnZividerAudioProcessor::hasOtherSettings() const
{
    const std::lock_guard<std::mutex> lock (abMutex);
    return otherSettings.isValid();
}

//==============================================================================
int TarnZividerAudioProcessor::getNumPrograms()
{
    return tarn::presets::kNumPrograms;
}

int TarnZividerAudioProcessor::getCurrentProgram()
{
    return currentProgram.load();
}

void TarnZividerAudioProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= tarn::presets::kNumPrograms)
        return;

    currentProgram = index;

    auto set = [this] (const char* id, float value)
    {
        const auto i = tarn::id::indexOf (id);
        if (i >= 0)
            values.setNotifyingHost (i, value);
    };

    for (const auto& [id, value] : tarn::presets::kPresets[index].values)
        set (id, value);

    for (const auto* id : tarn::presets::kProgramSwitchesOn)
        set (id, 1.0f);

    set (tarn::presets::kProgramSwitchOff, 0.0f);
    ++stateVersion;
}

const juce::String TarnZividerAudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= tarn::presets::kNumPrograms)
        return {};

    return tarn::presets::kPresets[index].name;
}

void TarnZividerAudioProcessor::changeProgramName (int, const juce::String&) {}
