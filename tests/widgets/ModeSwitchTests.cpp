// The mode switch's input rules: a click acts only when pressed and released
// on the same half, keys choose a side, and a disabled switch, focus loss and
// hiding leave nothing armed.

#include "ui/widgets/ModeSwitch.h"

#include "controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using tarn::test::MouseHand;
using tarn::widgets::ModeSwitch;

namespace
{
/** A switch of the Channel view's size in a parent, recording what it asks for. */
struct SwitchFixture : ::testing::Test
{
    // The switch is 132 wide, so its halves split at x = 66. Left (30) lies on the CHANNEL half,
    // right (100) on the BUS half, and outside (150) lies past the switch but still within the
    // parent.
    SwitchFixture()
    {
        parent.setSize (200, 50);
        modeSwitch.setBounds (0, 0, 132, 24);
        parent.addAndMakeVisible (modeSwitch);
        // onChange carries the requested side: true asks for BUS, false for CHANNEL.
        modeSwitch.onChange = [this] (bool bus) { requests.push_back (bus); };
    }

    // The same modifiers go to both press and release, so a modified click stays modified
    // throughout.
    void click (juce::Point<float> press, juce::Point<float> release, juce::ModifierKeys mods = {})
    {
        modeSwitch.mouseDown (hand.press (press, mods));
        modeSwitch.mouseUp (hand.release (release, mods));
    }

    juce::Component parent;
    ModeSwitch modeSwitch;
    MouseHand hand{modeSwitch};
    std::vector<bool> requests;

    static constexpr juce::Point<float> left{30.0f, 12.0f}, right{100.0f, 12.0f}, outside{150.0f, 12.0f};
};

struct ClickCase
{
    const char* name;
    bool busSide;
    juce::Point<float> press, release;
    std::optional<bool> request;
};
} // namespace

TEST_F (SwitchFixture, ClicksActOnlyOnTheOtherHalfPressedAndReleasedThere)
{
    // A request is made only when the press and the release land on the same half and that half is
    // not the current side. The exact middle, x = 66, counts as the CHANNEL half. Every case must
    // end disarmed.
    const ClickCase cases[]{
        {"CHANNEL half on CHANNEL", false, left, left, std::nullopt},
        {"BUS half on CHANNEL", false, right, right, true},
        {"CHANNEL half on BUS", true, left, left, false},
        {"BUS half on BUS", true, right, right, std::nullopt},
        {"pressed on CHANNEL, released on BUS", false, left, right, std::nullopt},
        {"pressed on BUS, released on CHANNEL", false, right, left, std::nullopt},
        {"pressed on BUS, released outside", false, right, outside, std::nullopt},
        {"the very middle is the left half", true, {66.0f, 12.0f}, {66.0f, 12.0f}, false},
    };

    for (const auto& c : cases)
    {
        requests.clear();
        modeSwitch.busSide = c.busSide;
        click (c.press, c.release);

        if (c.request.has_value())
            EXPECT_EQ (requests, std::vector<bool> ({*c.request})) << c.name;
        else
            EXPECT_TRUE (requests.empty()) << c.name;
        EXPECT_FALSE (modeSwitch.isArmed()) << c.name;
    }
}

TEST_F (SwitchFixture, OnlyAPlainLeftPressArms)
{
    // A plain left press arms the switch and remembers that it landed on the right (BUS) half.
    modeSwitch.mouseDown (hand.press (right));
    EXPECT_TRUE (modeSwitch.isArmed());
    EXPECT_TRUE (modeSwitch.wasPressedOnRight());

    // A right-button press clears an existing arm, so the release that follows makes no request.
    modeSwitch.mouseDown (hand.rightPress (right));
    EXPECT_FALSE (modeSwitch.isArmed());
    modeSwitch.mouseUp (hand.release (right));

    // A command-modified press never arms the switch, so the whole click asks for nothing.
    click (right, right, tarn::test::command); // Ctrl on this platform
    EXPECT_TRUE (requests.empty());
}

TEST_F (SwitchFixture, ADisabledSwitchOrParentIgnoresPressesAndKeys)
{
    // Disabling either the switch itself or its parent must block both the click and the Right
    // key. The key is also left unconsumed.
    for (auto* disabled : {static_cast<juce::Component*> (&modeSwitch), &parent})
    {
        disabled->setEnabled (false);
        click (right, right);
        EXPECT_FALSE (modeSwitch.keyPressed (tarn::test::key (juce::KeyPress::rightKey)));
        disabled->setEnabled (true);
    }

    // Disabled between press and release: the release does nothing either.
    modeSwitch.mouseDown (hand.press (right));
    // Disabling after an armed press still blocks the release, so an arm made while enabled cannot
    // fire later.
    parent.setEnabled (false);
    modeSwitch.mouseUp (hand.release (right));
    parent.setEnabled (true);

    EXPECT_TRUE (requests.empty());
}

TEST_F (SwitchFixture, FocusLossAndHidingDisarm)
{
    modeSwitch.mouseDown (hand.press (right));
    // Focus loss disarms immediately, not only at the next release, so the release afterwards
    // requests nothing.
    modeSwitch.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_FALSE (modeSwitch.isArmed());
    modeSwitch.mouseUp (hand.release (right));

    modeSwitch.mouseDown (hand.press (right));
    // Hiding disarms as well; the later release, made while visible again, does nothing.
    modeSwitch.setVisible (false);
    EXPECT_FALSE (modeSwitch.isArmed());
    modeSwitch.setVisible (true);
    modeSwitch.mouseUp (hand.release (right));

    EXPECT_TRUE (requests.empty());
}

TEST_F (SwitchFixture, KeysChooseASideAndAreConsumedOnlyWithoutCommandModifiers)
{
    struct KeyCase
    {
        const char* name;
        bool busSide;
        int code;
        juce::ModifierKeys mods;
        bool consumed;
        std::optional<bool> request;
    };
    // Return and Space toggle to the other side. Left and Right choose CHANNEL and BUS, and are
    // consumed even when that side is already shown, though they make no request. Shift is
    // allowed, Ctrl and Alt leave the key unconsumed, and unrelated keys are ignored.
    const KeyCase cases[]{
        {"Return toggles to BUS", false, juce::KeyPress::returnKey, {}, true, true},
        {"Space toggles to CHANNEL", true, juce::KeyPress::spaceKey, {}, true, false},
        {"Left on CHANNEL", false, juce::KeyPress::leftKey, {}, true, std::nullopt},
        {"Right on CHANNEL", false, juce::KeyPress::rightKey, {}, true, true},
        {"Right on BUS", true, juce::KeyPress::rightKey, {}, true, std::nullopt},
        {"Left on BUS", true, juce::KeyPress::leftKey, {}, true, false},
        {"Shift+Right", false, juce::KeyPress::rightKey, tarn::test::shift, true, true},
        {"Ctrl+Right", false, juce::KeyPress::rightKey, tarn::test::command, false, std::nullopt},
        {"Alt+Return", false, juce::KeyPress::returnKey, tarn::test::option, false, std::nullopt},
        {"another key", false, 'b', {}, false, std::nullopt},
    };

    for (const auto& c : cases)
    {
        requests.clear();
        modeSwitch.busSide = c.busSide;
        EXPECT_EQ (modeSwitch.keyPressed (tarn::test::key (c.code, c.mods)), c.consumed) << c.name;

        if (c.request.has_value())
            EXPECT_EQ (requests, std::vector<bool> ({*c.request})) << c.name;
        else
            EXPECT_TRUE (requests.empty()) << c.name;
    }
}

TEST_F (SwitchFixture, AssistiveToolsSeeAToggleNamedForTheModeThatFlipsIt)
{
    modeSwitch.busSide = true;
    // Created directly: JUCE hands out handlers only for components on a window.
    const auto handler = modeSwitch.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);

    EXPECT_EQ (handler->getTitle(), "Channel or Bus mode");
    EXPECT_TRUE (handler->getCurrentState().isChecked());
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "BUS");

    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::toggle));
    EXPECT_EQ (requests, std::vector<bool> ({false}));
}
