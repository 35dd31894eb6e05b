// FLOOD and the module power switches: a click toggles them, and through the
// button attachment the Bus view uses, the bound parameter follows.

#include "ui/widgets/FloodSwitch.h"
#include "ui/widgets/ModulePower.h"

#include "controls/ControlsTestSupport.h"
#include "plugin/params/ParameterIds.h"

#include <gtest/gtest.h>

using tarn::test::ParameterHost;

namespace
{
template <typename Switch>
void expectClicksToggle (const char* parameterID, const char* name)
{
    ParameterHost host;
    Switch button;
    EXPECT_EQ (button.getName(), name);
    juce::AudioProcessorValueTreeState::ButtonAttachment attachment (host.state, parameterID, button);

    const auto before = host.realValue (parameterID) >= 0.5f;
    EXPECT_EQ (button.getToggleState(), before);

    for (auto expected : {!before, before})
    {
        button.triggerClick();
        EXPECT_TRUE (tarn::test::runLoopUntil ([&] { return button.getToggleState() == expected; }, 1000));
        EXPECT_EQ (host.realValue (parameterID) >= 0.5f, expected) << parameterID;
    }

    // A mouse switch: Space and Return stay with the host.
    EXPECT_FALSE (button.getWantsKeyboardFocus());
}
} // namespace

TEST (SwitchButtons, FloodClicksToggleTheFloodParameter)
{
    expectClicksToggle<tarn::widgets::FloodSwitch> (tarn::id::flood, "flood");
}

TEST (SwitchButtons, PowerClicksToggleTheModule)
{
    expectClicksToggle<tarn::widgets::ModulePower> (tarn::id::eqOn, "power");
}
