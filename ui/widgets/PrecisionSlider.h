#pragma once

#include "loomkit/ui/FeelSlider.h"

#include <functional>
#include <optional>

namespace tarn::widgets
{

/** The knob's rotary slider: the kit's feel slider with a veto and a hook
    that runs before any interaction, and a drag that can be finished from
    code (when the value box takes over, the slider is hidden or loses focus).

    A press that is not a plain left press does nothing: the knob has no
    context menu.
*/
class PrecisionSlider final : public loomkit::ui::FeelSlider
{
public:
    PrecisionSlider() = default;
    ~PrecisionSlider() override;

    //==============================================================================
    /** Vetoes any interaction when it answers false; empty means allowed. */
    std::function<bool()> canInteract;
    /** Run by prepare() before any interaction; false refuses it. */
    std::function<bool()> beforeInteraction;

    /** Asks the veto, runs the hook, then asks the veto again; true lets the interaction go ahead. */
    bool prepare();
    /** Ends the held wheel/key gesture and finishes a running drag (its host gesture ends). */
    void endInteraction();

    /** True between a press and its release (or endInteraction). */
    bool isDragging() const noexcept { return dragging; }

    //==============================================================================
    /** @internal */
    void mouseDown (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDrag (const juce::MouseEvent&) override;
    /** @internal */
    void mouseUp (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** @internal */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    /** @internal */
    void visibilityChanged() override;
    /** @internal */
    bool keyPressed (const juce::KeyPress&) override;
    /** @internal */
    void focusLost (FocusChangeType) override;

private:
    bool interactionAllowed();

    bool dragging = false;
    std::optional<juce::MouseEvent> lastMouseEvent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrecisionSlider)
};

} // namespace tarn::widgets
