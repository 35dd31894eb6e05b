#pragma once

#include "ui/widgets/GroupChip.h"
#include "ui/widgets/ModeSwitch.h"

class TarnZividerAudioProcessor;

namespace tarn
{
class TarnView;

/** The two controls at the right of both views' top bars, which act on the
    instance itself rather than on a parameter: the group chip (its menu picks
    the instance's console and holds the window's OPTIONS) and the CHANNEL |
    BUS mode switch.
*/
namespace topbar
{
    /** The mode switch's tooltip, the same in both windows. */
    extern const char* const modeTooltip;

    /** What the group chip does with a pick from a menu opened now. It takes a
        snapshot of the instance's place (slot, occupancy, group and role; or,
        without a registry slot, the processor's state version) and drops the
        pick when anything of it changed while the menu was open. Otherwise the
        instance moves to the picked group (1-8) and its state version moves on.
    */
    widgets::GroupChip::PickHandler groupPickFor (TarnZividerAudioProcessor&);

    /** The mode switch's change: the instance becomes a Bus (true) or a
        Channel; the editor replaces the view on its next frame.
    */
    void changeMode (TarnZividerAudioProcessor&, bool bus);

    /** Sets up a view's chip and switch: the chip's pick provider, its options
        filler (the view's OPTIONS section) and tooltip, the switch on its side
        with its change callback and tooltip.
    */
    void wire (TarnView& view, widgets::GroupChip&, widgets::ModeSwitch&, TarnZividerAudioProcessor&,
               bool busSide, const juce::String& chipTooltip);

    /** One frame: the switch's knob slides 30 % of the way to its side
        (repainting while it moves), and the chip shows the group (1-8),
        repainting only when the number changed.
    */
    void step (widgets::GroupChip&, widgets::ModeSwitch&, int shownGroup);
} // namespace topbar
} // namespace tarn
