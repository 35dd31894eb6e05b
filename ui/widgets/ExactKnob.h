#pragma once

#include "loomkit/ui/FeelSpec.h"
#include "loomkit/ui/ParameterValueEntry.h"
#include "ui/widgets/PrecisionSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tarn::widgets
{

/** One continuous parameter of the editor: a caption, a rotary slider and a
    value box that shows the value with its unit and takes typed values.

    Both parts edit the same parameter, and they never hold host gestures at
    the same time: whichever part the user touches ends what the other had
    open (the slider's drag or wheel/key gesture, the box's wheel/key gesture
    and its editor, which closes without applying its text).
*/
class ExactKnob final : public juce::Component
{
public:
    /** Binds both parts to the parameter with this ID (it must exist). With
        valueBeside the box sits right of the slider and there is no caption.
    */
    ExactKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
               const juce::String& label, double defaultValue, loomkit::ui::FeelSpec feel, bool valueBeside);
    /** Ends every local gesture first. */
    ~ExactKnob() override;

    //==============================================================================
    /** Run whenever one part of the knob is about to take over from the other. */
    std::function<void()> onLocalGesture;

    /** Ends the box's held gesture, closes its editor without applying, and ends the slider's interaction. */
    void endInteraction();

    //==============================================================================
    /** The rotary part. */
    PrecisionSlider& getSlider() noexcept { return slider; }
    /** The value box. */
    loomkit::ui::ParameterValueEntry& getValueEntry() noexcept { return valueEntry; }
    /** The bound parameter. */
    juce::RangedAudioParameter& getParameter() noexcept { return parameter; }
    /** "dB" or "%". */
    const juce::String& getUnitSuffix() const noexcept { return unitSuffix; }
    /** Where the caption is drawn (empty with valueBeside). */
    juce::Rectangle<int> getCaptionBounds() const noexcept { return captionBounds; }

    //==============================================================================
    /** @internal */
    void paint (juce::Graphics&) override;
    /** @internal */
    void resized() override;
    /** @internal */
    void visibilityChanged() override;

private:
    void setUpSlider (const loomkit::ui::FeelSpec& feel);
    void setUpValueEntry (const loomkit::ui::FeelSpec& feel);
    void setUpCoupling();

    juce::RangedAudioParameter& parameter;
    PrecisionSlider slider;
    loomkit::ui::ParameterValueEntry valueEntry;
    const juce::String caption;
    juce::Rectangle<int> captionBounds;
    const bool valueBeside;
    const juce::String unitSuffix;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExactKnob)
};

} // namespace tarn::widgets
