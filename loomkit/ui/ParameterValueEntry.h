#pragma once

#include "loomkit/ui/FeelSpec.h"
#include "loomkit/ui/GestureCoalescer.h"
#include "loomkit/ui/WheelStepper.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace loomkit::ui
{

/** The small box under a knob that shows a parameter's value as text and
    takes typed exact values, wheel steps and arrow keys.

    A typed value is one complete host gesture; a burst of wheel or key steps
    is one gesture held by the box's GestureCoalescer. Text that is not a
    number within the parameter's range is refused: the editor stays open,
    the outline turns red, a "!" appears and the tooltip says what to enter.
*/
class ParameterValueEntry : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Creates the box for a parameter; the label names it (and its editor) for
        people and for accessibility. The undo manager, when given, gets a new
        transaction before each typed or reset value.
    */
    ParameterValueEntry (juce::RangedAudioParameter& parameter, const juce::String& label,
                         const juce::String& tooltip, juce::UndoManager* undoManager = nullptr);
    ~ParameterValueEntry() override;

    //==============================================================================
    /** Consulted before any edit; false refuses it. Empty means allowed. */
    std::function<bool()> canEdit;
    /** Run before any edit the box starts; empty means no hook. */
    std::function<void()> onPrepareGesture;
    /** Display formatter: real value to text. */
    std::function<juce::String (float)> valueToText;
    /** Parser of typed text: a real value, or nothing for text that is not a number. */
    std::function<std::optional<float> (const juce::String&)> textToValue;

    //==============================================================================
    /** Opens the editor with the current value's text, all selected. */
    void beginEdit();
    /** Applies the typed text; returns true when editing ended (false: the text was refused). */
    bool commitEdit();
    /** Leaves editing without applying the text (as Escape does). */
    void cancelEdit();
    /** Removes the error mark and message. */
    void clearError();
    /** Runs the prepare hook; true when the edit may go ahead. */
    bool prepareGesture();
    /** Ends the held wheel/key gesture and repaints. */
    void closeGestureAndRepaint();

    /** Sends one complete host gesture that sets the parameter to v (real units),
        unless it already has that value; nothing more once the box is gone.
    */
    static void completeGesture (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager,
                                 float value, juce::Component::SafePointer<ParameterValueEntry> box);

    //==============================================================================
    /** The grid of wheel and key steps; ends a held gesture first. */
    void setFeel (const FeelSpec& newFeel);
    /** The grid of wheel and key steps. */
    const FeelSpec& getFeel() const noexcept { return feel; }
    /** The fill, text and accent colours; the editor follows them. */
    void setColours (juce::Colour fill, juce::Colour text, juce::Colour accent);
    /** Multiplies every layout and font size; lays out again. */
    void setUiScale (float newScale);
    /** The current layout scale. */
    float getUiScale() const noexcept { return uiScale; }
    /** Shows or hides the label strip above the value. */
    void setShowLabel (bool shouldShow);

    //==============================================================================
    /** True while the editor is open. */
    bool isEditing() const noexcept { return editing; }
    /** True while a refused text is shown. */
    bool isErrorShown() const noexcept { return errorShown; }
    /** The parameter's latest value in real units. */
    float getDisplayedValue() const noexcept { return displayedValue; }
    /** The typing field. */
    juce::TextEditor& getEditor() noexcept { return editor; }
    /** The coalescer that holds wheel and key gestures. */
    GestureCoalescer& getCoalescer() noexcept { return coalescer; }
    /** The edited parameter. */
    juce::RangedAudioParameter& getParameter() noexcept { return parameter; }

    //==============================================================================
    /** @internal */
    void mouseEnter (const juce::MouseEvent&) override;
    /** @internal */
    void mouseExit (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDown (const juce::MouseEvent&) override;
    /** @internal */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    /** @internal */
    void enablementChanged() override;
    /** @internal */
    void paint (juce::Graphics&) override;
    /** @internal */
    bool keyPressed (const juce::KeyPress&) override;
    /** @internal */
    void focusGained (FocusChangeType) override;
    /** @internal */
    void focusLost (FocusChangeType) override;
    /** @internal */
    void resized() override;

private:
    //==============================================================================
    bool editAllowed();
    void leaveEditing();
    void rejectText (const juce::String& text);
    void handleEditorFocusLost();
    void handleEditorTextChanged();

    //==============================================================================
    juce::RangedAudioParameter& parameter;
    juce::UndoManager* const undoManager;
    const juce::String label;
    juce::String editStartText, rejectedText;
    float displayedValue = 0.0f;
    float uiScale = 1.0f;
    bool editing = false;
    bool errorShown = false;
    bool showLabel = true;
    FeelSpec feel;
    juce::Colour fillColour, textColour, accentColour;
    juce::TextEditor editor;
    juce::ParameterAttachment attachment;
    GestureCoalescer coalescer;
    WheelStepper wheelStepper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterValueEntry)
};

} // namespace loomkit::ui
