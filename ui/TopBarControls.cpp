#include "ui/TopBarControls.h"

#include "plugin/PluginProcessor.h"
#include "ui/TarnView.h"

#include <cmath>

namespace tarn::topbar
{
namespace
{
    /** The knob moves this share of the way to its side each frame ... */
    constexpr float kKnobGlide = 0.3f;
    /** ... until it is this close. */
    constexpr float kKnobSettled = 0.003f;
} // namespace

const char* const modeTooltip =
    "MODE \xe2\x80\x94 CHANNEL on every track, BUS on the master; one Bus per group";

widgets::GroupChip::PickHandler groupPickFor (TarnZividerAudioProcessor& processor)
{
    // targetOf takes the registry lock and answers the empty target for a
    // missing, out-of-range or free slot.
    const auto slotIndex = processor.getSlotIndex();
    const auto snapshot = slotIndex >= 0 ? processor.getRegistry().targetOf (slotIndex) : group::Target{};
    const auto version = processor.stateVersion.load();

    return [&processor, snapshot, version] (int picked)
    {
        const auto unchanged = snapshot.isEmpty() ? processor.stateVersion.load() == version
                                                  : processor.getRegistry().targetIsCurrent (snapshot);
        if (!unchanged)
            return;

        // Moves the registry slot (or the private one) and bumps the state version.
        processor.setGroup (picked - 1);
    };
}

void changeMode (TarnZividerAudioProcessor& processor, bool bus)
{
    const auto role = bus ? group::Role::Bus : group::Role::Channel;
    if (processor.getMode() != role)
        processor.setMode (role);
}

void wire (TarnView& view, widgets::GroupChip& chip, widgets::ModeSwitch& modeSwitch,
           TarnZividerAudioProcessor& processor, bool busSide, const juce::String& chipTooltip)
{
    chip.setTooltip (chipTooltip);
    chip.pickProvider = [&processor] { return groupPickFor (processor); };
    chip.optionsFiller = [safe = juce::Component::SafePointer<TarnView> (&view)] (juce::PopupMenu& menu)
    {
        if (safe != nullptr && safe->optionsMenu)
            safe->optionsMenu (menu);
    };

    modeSwitch.setTooltip (juce::CharPointer_UTF8 (modeTooltip));
    // The knob starts under CHANNEL: a new Bus view slides it across, so a
    // switch from Channel to Bus reads as one movement.
    modeSwitch.busSide = busSide;
    modeSwitch.onChange = [&processor] (bool bus) { changeMode (processor, bus); };
}

void step (widgets::GroupChip& chip, widgets::ModeSwitch& modeSwitch, int shownGroup)
{
    const auto target = modeSwitch.busSide ? 1.0f : 0.0f;
    if (std::abs (target - modeSwitch.knobPosition) > kKnobSettled)
    {
        modeSwitch.knobPosition += (target - modeSwitch.knobPosition) * kKnobGlide;
        modeSwitch.repaint();
    }

    if (chip.shownGroup != shownGroup)
    {
        chip.shownGroup = shownGroup;
        chip.repaint();
    }
}
} // namespace tarn::topbar
