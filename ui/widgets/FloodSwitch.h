#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn::widgets
{

/** The FLOOD switch at the top left of PUSH: a small glass pill with a dot
    and the word FLOOD, lit in the cool flood tint while on. Clicking toggles
    it; the Bus view binds it to the "flood" parameter.
*/
class FloodSwitch final : public juce::Button
{
public:
    FloodSwitch();
    ~FloodSwitch() override;

    /** @internal */
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloodSwitch)
};

} // namespace tarn::widgets
