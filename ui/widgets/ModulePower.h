#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn::widgets
{

/** A module's power switch (EQ, PUSH, WIDTH, SPACE): a small glass disc with
    the power symbol, glowing in the Bus accent while the module is in.
    Clicking toggles it; the Bus view binds it to the module's "_on" parameter.
*/
class ModulePower final : public juce::Button
{
public:
    ModulePower();
    ~ModulePower() override;

    /** @internal */
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulePower)
};

} // namespace tarn::widgets
