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
    const auto& slot = slotRef();

    juce::XmlElement root (tarn::state::kRootTag);
    root.setAttribute (attr::mode, getMode() == busMode ? "bus" : "channel");
    root.setAttribute (attr::group, slot.clampedGroup() + 1);
    root.setAttribute (attr::label, getLabel());
    root.setAttribute (attr::varSlot, static_cast<int> (slot.varSlot.load()));
    root.setAttribute (attr::spaceSeed, tarn::state::formatHexSeed (spaceSeed.load()));
    root.setAttribute (attr::laneOrder, juce::String (static_cast<juce::int64> (slot.order.load())));

    if (auto xml = liveParameterTree().createXml())
        root.addChildElement (xml.release());

    {
        const std::lock_guard<std::mutex> lock (abMutex);

        if (otherSlot.isValid())
        {
            auto* other = root.createNewChildElement (tarn::state::kOtherSlotTag);
            other->setAttribute (attr::usingB, usingB ? "1" : "0");

            if (auto copy = otherSlot.createXml())
                other->addChildElement (copy.release());
        }
    }

    copyXmlToBinary (root, destData);
}

void TarnZividerAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;

    const auto root = getXmlFromBinary (data, sizeInBytes);

    if (root == nullptr || !root->hasTagName (tarn::state::kRootTag))
        return; // not ours, or not a document: change nothing

    // Identity first, so the parameters land in an instance that already sits
    // in its console. Each step stands alone; a missing attribute takes its default.
    setMode (root->getStringAttribute (attr::mode, "channel") == "bus" ? busMode : channelMode);

    const auto group = root->hasAttribute (attr::group)
                           ? tarn::state::readInteger (root->getStringAttribute (attr::group))
                           : 1;
    setGroup (clampToInt (group - 1, 0, kNumGroups - 1));

    setLabel (root->getStringAttribute (attr::label));

    const auto varSlot = root->hasAttribute (attr::varSlot)
                             ? tarn::state::readInteger (root->getStringAttribute (attr::varSlot))
                             : -1;
    if (varSlot >= 0)
    {
        const auto v = clampToInt (varSlot, 0, kNumVarianceSlots - 1);

        if (slotIndex >= 0)
            registry.restoreVarSlot (slotIndex, v);
        else
            localSlot.varSlot = v;
    }

    const auto seedText = root->getStringAttribute (attr::spaceSeed);
    if (seedText.isNotEmpty())
        spaceSeed = tarn::state::readHexSeed (seedText);

    const auto orderText = root->getStringAttribute (attr::laneOrder);
    if (orderText.isNotEmpty())
    {
        const auto order = tarn::state::readInteger (orderText);

        if (slotIndex < 0)
            localSlot.order = order;
        else if (order != 0)
            registry.restoreOrder (slotIndex, order);
    }

    if (auto* live = root->getChildByName (parameters.state.getType().toString()))
        parameters.replaceState (juce::ValueTree::fromXml (*live));

    {
        const std::lock_guard<std::mutex> lock (abMutex);
        const auto* other = root->getChildByName (tarn::state::kOtherSlotTag);

        if (other != nullptr && other->getFirstChildElement() != nullptr)
        {
            otherSlot = juce::ValueTree::fromXml (*other->getFirstChildElement());
            usingB = other->getBoolAttribute (attr::usingB, false);
        }
        else
        {
            otherSlot = {};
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

    for (auto* p : getParameters())
    {
        const auto id = static_cast<juce::RangedAudioParameter*> (p)->paramID;
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        param.setProperty ("value", parameters.getRawParameterValue (id)->load(), nullptr);
        tree.appendChild (param, nullptr);
    }

    return tree;
}

void TarnZividerAudioProcessor::toggleAB()
{
    const auto live = liveParameterTree();

    {
        const std::lock_guard<std::mutex> lock (abMutex);

        // Only a parameter tree may become the live state; anything else a
        // damaged document put in the other slot is dropped.
        if (otherSlot.hasType (parameters.state.getType()))
            parameters.replaceState (otherSlot);

        otherSlot = live;
        usingB = !usingB;
    }

    ++stateVersion;
}

void TarnZividerAudioProcessor::copyToOther()
{
    const auto live = liveParameterTree();
    const std::lock_guard<std::mutex> lock (abMutex);
    otherSlot = live;
}

bool TarnZividerAudioProcessor::isUsingB() const
{
    const std::lock_guard<std::mutex> lock (abMutex);
    return usingB;
}

bool TarnZividerAudioProcessor::hasOtherSlot() const
{
    const std::lock_guard<std::mutex> lock (abMutex);
    return otherSlot.isValid();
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
    const auto& program = tarn::presets::kPresets[index];

    auto set = [this] (const char* id, float value)
    {
        if (auto* p = parameters.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
    };

    for (int i = 0; i < tarn::presets::kProgramValues; ++i)
        set (tarn::presets::kProgramParameters[i], program.values[i]);

    for (const auto* id : tarn::presets::kProgramSwitchesOn)
        set (id, 1.0f);

    set (tarn::id::flood, 0.0f);
    ++stateVersion;
}

const juce::String TarnZividerAudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= tarn::presets::kNumPrograms)
        return {};

    return tarn::presets::kPresets[index].name;
}

void TarnZividerAudioProcessor::changeProgramName (int, const juce::String&) {}
