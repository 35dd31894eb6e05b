/*
 * Combines a rotary PrecisionSlider and a ParameterValueEntry that edit the same APVTS parameter,
 * with an optional caption above. The constructor gives both parts one FeelSpec carrying the
 * default value, attaches the slider to the parameter, and wires hooks so that starting to use one
 * part ends what the other has open: the slider's beforeInteraction closes the box's gesture and
 * cancels its edit, and the box's onPrepareGesture ends the slider's interaction, both then
 * running onLocalGesture. endInteraction does both at once and runs when the knob is hidden and
 * when it is destroyed. resized() either stacks caption, slider and box, scaled with the height,
 * or puts the box at a fixed size right of the slider.
 */
#include "ui/widgets/ExactKnob.h"

#include "loomkit/ui/Hooks.h"
#include "loomkit/ui/LayoutRounding.h"
#include "loomkit/BrandFont.h"
#include "loomkit/glass/GlassLookAndFeel.h"
#include "loomkit/Palette.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/KnobValueText.h"

namespace tarn::widgets
{

namespace
{
    using loomkit::ui::roundHalfEven;

    /** Drag feel of every knob: velocity dragging that modifier keys never switch off. */
    constexpr double kVelocitySensitivity = 0.85;
    constexpr int kVelocityThreshold = 1;
    constexpr double kVelocityOffset = 0.05;

    /** Layout in logical pixels at scale 1; the normal layout grows with the knob's height. */
    constexpr float kScaleReferenceHeight = 140.0f;
    // The stacked layout's scale: height 140 gives 1, and it stays within 1 to 1.5.
    constexpr float kMinLayoutScale = 1.0f, kMaxLayoutScale = 1.5f;
    constexpr float kMinBoxScale = 0.75f, kMaxBoxScale = 2.5f;
    constexpr float kCaptionHeight = 15.0f;
    constexpr float kBoxHeight = 22.0f, kBoxWidth = 100.0f;
    constexpr int kBesideBoxWidth = 72, kBesideBoxHeight = 24;

    /** The caption's type. */
    constexpr float kMinCaptionFontSize = 9.5f, kCaptionFontPerHeight = 0.65f, kCaptionKerning = 0.08f;

    // Turns the ID into the reference that the parameter member needs in the initialiser list.
    juce::RangedAudioParameter& parameterFor (juce::AudioProcessorValueTreeState& state,
                                              const juce::String& id)
    {
        auto* parameter = state.getParameter (id);
        jassert (parameter != nullptr); // every knob is bound to an existing parameter
        return *parameter;
    }
} // namespace

//==============================================================================
ExactKnob::ExactKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      const juce::String& label, double defaultValue, loomkit::ui::FeelSpec feel,
                      bool shouldPutValueBeside)
    : parameter (parameterFor (state, parameterID))
    , valueEntry (parameter, label, label)
    , caption (label)
    , valueBeside (shouldPutValueBeside)
    , unitSuffix (unitSuffixFor (parameter))
{
    // Set on the copy before either part gets it, so slider and box reset to the same default.
    feel.defaultValue = defaultValue;

    setUpSlider (feel);
    // The attachment keeps slider and parameter in step; declared last among the members, it is
    // destroyed before the slider.
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, slider);

    setUpValueEntry (feel);
    setUpCoupling();

    addAndMakeVisible (slider);
    addAndMakeVisible (valueEntry);
}

ExactKnob::~ExactKnob()
{
    endInteraction();
}

void ExactKnob::setUpSlider (const loomkit::ui::FeelSpec& feel)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setVelocityBasedMode (true);
    // The final false stops any key from swapping velocity mode off during a drag.
    slider.setVelocityModeParameters (kVelocitySensitivity, kVelocityThreshold, kVelocityOffset, false);
    slider.setNumDecimalPlacesToDisplay (1);
    // The slider shows no text of its own; the value box shows the value.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setName (caption);
    slider.setWantsKeyboardFocus (true);
    slider.setRepaintsOnMouseActivity (true);
    slider.setFeel (feel);
}

void ExactKnob::setUpValueEntry (const loomkit::ui::FeelSpec& feel)
{
    valueEntry.setShowLabel (false);
    valueEntry.setWantsKeyboardFocus (true);
    valueEntry.setFeel (feel);

    // The unit is copied into both lambdas, so they hold no pointer back to the knob.
    const auto unit = unitSuffix;
    valueEntry.valueToText = [unit] (float value) { return formatKnobValue (value, unit); };
    valueEntry.textToValue = [unit] (const juce::String& text) { return parseKnobValue (text, unit); };
    valueEntry.setColours (loomkit::glass::glassBg, loomkit::glass::textHi, tarn::theme::busLight);
}

void ExactKnob::setUpCoupling()
{
    // Checked after each call into the other part, so a knob deleted during that call is not
    // touched afterwards.
    juce::Component::SafePointer<ExactKnob> safe (this);

    slider.beforeInteraction = [safe]
    {
        if (safe == nullptr)
            return false;

        safe->valueEntry.closeGestureAndRepaint();

        if (safe != nullptr)
        {
            safe->valueEntry.cancelEdit();
            loomkit::ui::runHook (safe->onLocalGesture);
        }

        // Reports whether the knob still exists after the hooks have run.
        return safe != nullptr;
    };

    valueEntry.onPrepareGesture = [safe]
    {
        if (safe != nullptr)
            safe->slider.endInteraction();

        if (safe != nullptr)
            loomkit::ui::runHook (safe->onLocalGesture);
    };
}

//==============================================================================
void ExactKnob::endInteraction()
{
    // Same guard as in the coupling hooks: nothing more is touched if closing the box's gesture
    // deleted the knob.
    juce::Component::SafePointer<ExactKnob> safe (this);
    valueEntry.closeGestureAndRepaint();

    if (safe == nullptr)
        return;

    valueEntry.cancelEdit();
    slider.endInteraction();
}

void ExactKnob::visibilityChanged()
{
    // Hiding the knob ends any drag or edit so nothing stays open on a control that can't be seen.
    if (!isVisible())
        endInteraction();
}

//==============================================================================
void ExactKnob::paint (juce::Graphics& g)
{
    // In the beside layout there is no caption to draw.
    if (valueBeside)
        return;

    // The caption's type follows the caption's height, 0.65 of it, but never below 9.5.
    const auto fontSize =
        juce::jmax (kMinCaptionFontSize, kCaptionFontPerHeight * (float) captionBounds.getHeight());
    g.setColour (loomkit::glass::textDim);
    g.setFont (loomkit::brandFont (fontSize, true).withExtraKerningFactor (kCaptionKerning));
    g.drawText (caption, captionBounds, juce::Justification::centred, true);
}

void ExactKnob::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Stacked only: at height 210 s is 1.5, at 100 it is clamped up to 1.
    const auto s = valueBeside
                       ? 1.0f
                       : juce::jlimit (kMinLayoutScale, kMaxLayoutScale, (float) h / kScaleReferenceHeight);

    valueEntry.setUiScale (juce::jlimit (kMinBoxScale, kMaxBoxScale, s));

    // Under the glass look the value box takes the window's accent.
    if (auto* glass = dynamic_cast<loomkit::glass::GlassLookAndFeel*> (&getLookAndFeel()))
        valueEntry.setColours (loomkit::glass::glassBg, loomkit::glass::textHi, glass->accent);

    if (valueBeside)
    {
        captionBounds = {};
        // Right-aligned when the knob is wide enough; narrower, the box is centred and hangs over
        // both edges (w 60 gives x -6).
        const auto boxX = w >= kBesideBoxWidth ? w - kBesideBoxWidth : (w - kBesideBoxWidth) / 2;
        valueEntry.setBounds (boxX, (h - kBesideBoxHeight) / 2, kBesideBoxWidth, kBesideBoxHeight);
        // The slider gets whatever is left of the box's 72 px, which is nothing when w is 72 or
        // less.
        slider.setBounds (0, 0, w - juce::jmin (w, kBesideBoxWidth), h);
        return;
    }

    captionBounds = {0, 0, w, juce::jmin (h, roundHalfEven (kCaptionHeight * s))};

    const auto remaining = h - captionBounds.getHeight();
    // Example at 160 x 168, s 1.2: caption 18 high, box 26 high and 120 wide at (20, 142), slider
    // from y 18 to 142. When less than a box height is left below the caption, the strip shrinks
    // and the box is centred on it, reaching above it.
    const auto boxHeight = roundHalfEven (kBoxHeight * s);
    const auto stripHeight = juce::jmin (remaining, boxHeight);
    const auto stripY = h - stripHeight;
    const auto boxWidth = juce::jmin (w, roundHalfEven (kBoxWidth * s));

    valueEntry.setBounds ((w - boxWidth) / 2, stripY + (stripHeight - boxHeight) / 2, boxWidth, boxHeight);
    slider.setBounds (0, captionBounds.getBottom(), w, stripY - captionBounds.getBottom());
}

} // namespace tarn::widgets
