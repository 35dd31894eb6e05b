#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "loomkit/glass/CapSprite.h"

namespace loomkit::glass
{
/** The kit's dark glass look: glass chips for buttons and boxes, lit pills
    for buttons that are on, a slim groove with a tactile cap for linear
    sliders, and bright value text. The product's look derives from it.
*/
class GlassLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The kit's accent before a window sets its own. */
    static inline const juce::Colour kDefaultAccent{0xffff4a2b};
    /** The lightened partner of the default accent. */
    static inline const juce::Colour kDefaultAccentLight{0xffff7861};
    /** Opacity of everything drawn for a disabled control. */
    static constexpr float kDisabledOpacity = 0.38f;
    /** Component property that asks for the small value type. */
    static inline const juce::Identifier kTightValueProperty{"lkTightValue"};

    GlassLookAndFeel();
    ~GlassLookAndFeel() override;

    //==============================================================================
    /** The accent colour: lit buttons, focus rings, value fills, cap tint. */
    juce::Colour accent = kDefaultAccent;
    /** The lighter partner of the accent, for the ends of value fills and pills. */
    juce::Colour accentLight = kDefaultAccentLight;

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    //==============================================================================
    /** Size of value text for a component: 10.5 when its "lkTightValue" property is true, else 13.5. */
    static float valueTypeFor (const juce::Component&);

    /** The cached cap sprite of this diameter at this pixel scale, tinted by the current accent. */
    juce::Image capSpriteFor (int size, float scale);

    /** Blits the cap sprite of this diameter centred on a point, at the given pixel scale. */
    void drawCapSprite (juce::Graphics&, juce::Point<float> centre, int size, float scale);

    /** The cap cache, for inspection. */
    const CapSpriteCache& getCapCache() const noexcept { return capCache; }

protected:
    /** The label is the value text box of a slider: returns that slider, else nullptr. */
    static juce::Slider* owningSlider (const juce::Label&);

    /** The 21 ticks of a knob's scale between the cap and the arc, every fifth
        brighter; none when the ring between them is narrower than 10.5 px.
    */
    static void drawKnobTicks (juce::Graphics&, juce::Point<float> centre, float capRadius, float radius,
                               float startAngle, float endAngle);

    /** A knob's 2 px pointer across the cap at an angle. */
    static void drawKnobPointer (juce::Graphics&, juce::Point<float> centre, float capRadius, float angle,
                                 juce::Colour colour);

private:
    CapSpriteCache capCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassLookAndFeel)
};
} // namespace loomkit::glass
