/*
 * A value box for one parameter: it shows the formatted value, lets the user type an exact value,
 * steps it with the wheel or arrow keys, and resets it with the reset click. The attachment's
 * callback keeps displayedValue current and repaints. Typed text goes through textToValue and
 * legalValue, then completeGesture sends it as one begin, set and end sequence. Wheel and key
 * steps go through the coalescer, so a burst becomes one held gesture. Paths that run a hook or
 * reach the host ask canEdit through editAllowed and check a SafePointer afterwards, since those
 * calls may delete the box.
 */
#include "loomkit/ui/ParameterValueEntry.h"

#include "loomkit/ui/ArrowKeyStep.h"
#include "loomkit/ui/Hooks.h"
#include "loomkit/ui/HostModifiers.h"
#include "loomkit/ui/LayoutRounding.h"
#include "loomkit/ui/ParseNumberWithSuffix.h"
#include "loomkit/ui/ValueEntryColours.h"
#include "loomkit/BrandFont.h"

#include <cmath>
#include <limits>

namespace loomkit::ui
{

namespace
{
    /** Longest text the parameter's own formatter is asked for. */
    constexpr int kMaxValueTextLength = 64;

    /** Box geometry in logical pixels at uiScale 1. */
    constexpr float kCornerRadius = 4.0f;
    constexpr float kContentInsetX = 9.0f, kContentInsetY = 4.0f;
    constexpr float kLabelStripHeight = 14.0f;
    constexpr float kErrorMarkWidth = 16.0f;
    constexpr float kErrorMarkSquare = 14.0f;
    constexpr float kEditorInsetX = 5.0f, kEditorInsetY = 3.0f;
    constexpr float kEditorLabelStrip = 15.0f;
    constexpr float kLabelFontSize = 10.0f, kLabelKerning = 0.06f;
    constexpr float kErrorFontSize = 12.0f;
    constexpr float kValueFontSize = 14.0f;

    /** Alphas of the box's lines and texts. */
    constexpr juce::uint8 kShadowAlpha = 0x47, kHighlightAlpha = 0x0d;
    constexpr juce::uint8 kOutlineHoverAlpha = 0x73, kOutlineIdleAlpha = 0x29;
    constexpr juce::uint8 kLabelAlpha = 0xa6, kLabelDisabledAlpha = 0x4c;
    constexpr juce::uint8 kValueDisabledAlpha = 0x66;
    constexpr juce::uint8 kSelectionAlpha = 0x4c;

    /** The legal value nearest v: the range's snapping, then its ends. */
    float legalValue (const juce::NormalisableRange<float>& range, float v)
    {
        // Snapping comes first, then the ends: an empty or inverted range always yields start, and
        // anything above end is cut to end.
        v = range.snapToLegalValue (v);
        return (v <= range.start || range.end <= range.start) ? range.start : juce::jmin (v, range.end);
    }

    /** True when two normalised values are the same for the host. */
    bool sameNormalisedValue (float a, float b)
    {
        // A non-finite value matches only the same infinity; NaN never matches, because NaN == NaN
        // is false.
        if (!std::isfinite (a) || !std::isfinite (b))
            return a == b;

        const auto difference = std::abs (a - b);
        // The values count as equal within one float epsilon of the larger magnitude, or within
        // the smallest normal float near zero. For example, 0.5 and 0.5 + 3e-8 count as the same.
        return difference <= std::numeric_limits<float>::min() ||
               difference <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
    }
} // namespace

//==============================================================================
ParameterValueEntry::ParameterValueEntry (juce::RangedAudioParameter& p, const juce::String& labelText,
                                          const juce::String& tooltip, juce::UndoManager* um)
    : parameter (p)
    , undoManager (um)
    , label (labelText)
    , fillColour (valueEntryColours::fill)
    , textColour (valueEntryColours::text)
    , accentColour (valueEntryColours::accent)
    , attachment (p,
                  [this] (float value)
                  {
                      // The callback only caches the value and repaints; it makes no host call.
                      displayedValue = value;
                      repaint();
                  })
{
    // By default, text comes from the parameter's own getText at the normalised value, and typed
    // text is parsed as a plain number with an empty suffix list.
    valueToText = [&p] (float value) { return p.getText (p.convertTo0to1 (value), kMaxValueTextLength); };
    textToValue = [] (const juce::String& text) { return parseNumberWithSuffix (text, {}); };

    setName (label);
    setTitle (label);
    setTooltip (tooltip);
    setWantsKeyboardFocus (true);

    editor.setName (label + " exact value");
    editor.setMultiLine (false);
    editor.setJustification (juce::Justification::centredLeft);
    editor.setTooltip (tooltip);
    editor.onReturnKey = [this] { commitEdit(); };
    editor.onEscapeKey = [this] { cancelEdit(); };
    editor.onFocusLost = [this] { handleEditorFocusLost(); };
    editor.onTextChange = [this] { handleEditorTextChanged(); };
    addChildComponent (editor);

    setColours (fillColour, textColour, accentColour);
    // setUiScale gives the editor its font and bounds from the default scale.
    setUiScale (uiScale);

    coalescer.setParameter (&parameter);
    attachment.sendInitialUpdate();
}

ParameterValueEntry::~ParameterValueEntry()
{
    // The focus-lost hook is cleared first, because the editor losing focus during teardown would
    // otherwise commit through a box that is being destroyed.
    editor.onFocusLost = nullptr;
    // Ends any held wheel or key gesture so that begin and end stay paired.
    coalescer.endNow();
}

//==============================================================================
bool ParameterValueEntry::editAllowed()
{
    return allowedBy (canEdit);
}

bool ParameterValueEntry::prepareGesture()
{
    // The hook may delete this box, so the SafePointer is checked before editAllowed reads
    // members. canEdit is asked again because the hook may have changed its answer.
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    runHook (onPrepareGesture);
    return safe != nullptr && editAllowed();
}

void ParameterValueEntry::beginEdit()
{
    if (!isEnabled() || editing || !editAllowed() || !prepareGesture())
        return;

    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    // Any held step gesture is closed before editing starts. That end can reach the host, hence
    // the second check.
    coalescer.endNow();

    if (safe == nullptr || !editAllowed())
        return;

    clearError();
    editing = true;
    // commitEdit treats text equal to editStartText as a cancel, so opening and closing the editor
    // without changes sends nothing.
    editStartText = valueToText (displayedValue);

    editor.setText (editStartText, false);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    editor.selectAll();
    repaint();
}

void ParameterValueEntry::leaveEditing()
{
    editing = false;
    clearError();
    editor.setVisible (false);
}

void ParameterValueEntry::cancelEdit()
{
    leaveEditing();
    repaint();
}

bool ParameterValueEntry::commitEdit()
{
    if (!editing)
        return true;

    const auto text = editor.getText();

    if (text == editStartText)
    {
        cancelEdit();
        return true;
    }

    if (!editAllowed())
        return false;

    const auto parsed = textToValue (text);
    const auto& range = parameter.getNormalisableRange();

    // Out-of-range text is rejected, not clamped: with a 0..10 range, 12 shows the error and keeps
    // the editor open, while 7.3 goes through legalValue and is sent.
    if (parsed.has_value() && std::isfinite (*parsed) && *parsed >= range.start && *parsed <= range.end)
    {
        const auto value = legalValue (range, *parsed);
        juce::Component::SafePointer<ParameterValueEntry> safe (this);
        // Editing ends before the gesture, so the host's response finds the editor hidden. The
        // SafePointer guards the repaint, because the gesture may delete the box.
        leaveEditing();

        // Exact comparison skips a gesture when the legal value equals what is shown;
        // completeGesture separately skips values the host would see as unchanged.
        if (value != displayedValue)
            completeGesture (parameter, undoManager, value, safe);

        if (safe != nullptr)
            repaint();

        return true;
    }

    rejectText (text);
    return false;
}

void ParameterValueEntry::rejectText (const juce::String& text)
{
    const auto& range = parameter.getNormalisableRange();
    const auto message =
        "Invalid value. Enter " + valueToText (range.start) + " to " + valueToText (range.end);

    errorShown = true;
    rejectedText = text;
    editor.setTooltip (message);
    setDescription (message);
    // resized makes room for the error mark beside the editor when no label is shown.
    resized();
    repaint();
}

void ParameterValueEntry::clearError()
{
    const auto hadError = errorShown;
    errorShown = false;
    rejectedText.clear();
    setDescription ({});
    // The editor's tooltip returns to the box's own tooltip, replacing the error message.
    editor.setTooltip (getTooltip());

    if (hadError)
        resized();
}

// The parameter and undo manager come in as arguments, not members, because beginChangeGesture may
// delete the box. The end is still sent after that, so begin and end pair up.
void ParameterValueEntry::completeGesture (juce::RangedAudioParameter& target, juce::UndoManager* um,
                                           float value, juce::Component::SafePointer<ParameterValueEntry> box)
{
    const auto normalised = target.convertTo0to1 (value);

    // Nothing is sent, not even an undo transaction, when the host already holds this normalised
    // value.
    if (sameNormalisedValue (normalised, target.getValue()))
        return;

    // A new transaction is opened before the gesture so this edit is not merged into the previous
    // one.
    if (um != nullptr)
        um->beginNewTransaction();

    if (box == nullptr)
        return;

    target.beginChangeGesture();

    if (box != nullptr)
        target.setValueNotifyingHost (normalised);

    target.endChangeGesture();
}

void ParameterValueEntry::closeGestureAndRepaint()
{
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    coalescer.endNow();

    if (safe != nullptr)
        repaint();
}

//==============================================================================
void ParameterValueEntry::handleEditorFocusLost()
{
    if (!editing)
        return;

    // With changed text and editing vetoed, losing focus leaves the editor open with its text.
    if (editor.getText() != editStartText && !editAllowed())
        return;

    juce::Component::SafePointer<ParameterValueEntry> safe (this);

    // Text that fails to parse when focus leaves is discarded, so no error is left on an unfocused
    // editor.
    if (!commitEdit() && safe != nullptr)
        cancelEdit();
}

void ParameterValueEntry::handleEditorTextChanged()
{
    // The error stays only while the text still equals the rejected text; any change to it clears
    // the mark.
    if (!errorShown || editor.getText() != rejectedText)
        clearError();

    repaint();
}

//==============================================================================
void ParameterValueEntry::setFeel (const FeelSpec& newFeel)
{
    // A new feel changes the step sizes, so the held gesture ends before the grid changes under
    // it.
    coalescer.endNow();
    feel = newFeel;
}

void ParameterValueEntry::setColours (juce::Colour fill, juce::Colour text, juce::Colour accent)
{
    fillColour = fill;
    textColour = text;
    accentColour = accent;

    editor.setColour (juce::TextEditor::backgroundColourId, fillColour);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setColour (juce::TextEditor::highlightColourId, accentColour.withAlpha (kSelectionAlpha));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.applyColourToAllText (textColour);
    repaint();
}

void ParameterValueEntry::setUiScale (float newScale)
{
    uiScale = newScale;
    editor.setFont (loomkit::brandFont (kValueFontSize * uiScale));
    editor.applyFontToAllText (editor.getFont());
    resized();
    repaint();
}

void ParameterValueEntry::setShowLabel (bool shouldShow)
{
    showLabel = shouldShow;
    resized();
    repaint();
}

//==============================================================================
void ParameterValueEntry::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ParameterValueEntry::mouseExit (const juce::MouseEvent&)
{
    // Leaving the box closes a held wheel gesture at once instead of waiting out the hold time.
    closeGestureAndRepaint();
}

void ParameterValueEntry::mouseDown (const juce::MouseEvent& e)
{
    if (!isEnabled() || isPopupClick (e.mods) || !editAllowed())
        return;

    // Any press whose modifiers are not exactly the reset modifier opens the editor.
    if (!isResetClick (e.mods, hostModifiers()))
    {
        beginEdit();
        return;
    }

    if (!prepareGesture())
        return;

    // The reset cancels any open edit and ends the held gesture, then sends the parameter's
    // default in real units as one gesture. For example, a default of 0.5 on a linear 0..10 range
    // sends 5.
    juce::Component::SafePointer<ParameterValueEntry> safe (this);
    cancelEdit();
    coalescer.endNow();

    if (safe != nullptr && editAllowed())
        completeGesture (parameter, undoManager, parameter.convertFrom0to1 (parameter.getDefaultValue()),
                         safe);
}

void ParameterValueEntry::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled() || editing || e.mods.isAnyMouseButtonDown() || !editAllowed())
        return;

    // A zero step count only extends the held gesture, so slow wheel motion still stays within one
    // gesture.
    const auto steps = wheelStepper.step (wheel, e.eventTime);

    if (steps == 0)
    {
        coalescer.touch();
        return;
    }

    // Shift, not the host's fine modifier, selects the fine step here.
    if (prepareGesture())
        coalescer.stepBy (steps, feel, e.mods.isShiftDown());
}

bool ParameterValueEntry::keyPressed (const juce::KeyPress& key)
{
    if (!isEnabled())
        return false;

    if (key == juce::KeyPress::escapeKey && editing)
    {
        cancelEdit();
        return true;
    }

    if (key == juce::KeyPress::returnKey)
    {
        // Return is consumed even while editing or vetoed; beginEdit returns early in those cases.
        beginEdit();
        return true;
    }

    const auto step = arrowKeyStep (key);

    if (step == 0)
        return false;

    // Arrow keys are consumed even when the step is vetoed, so the key does not pass on to the
    // parent.
    if (editAllowed() && prepareGesture())
        coalescer.stepBy (step, feel, key.getModifiers().isShiftDown());

    return true;
}

void ParameterValueEntry::enablementChanged()
{
    if (isEnabled())
    {
        repaint();
        return;
    }

    // Disabling cancels any edit and ends the held gesture, so nothing keeps changing the
    // parameter while the box is disabled.
    cancelEdit();
    closeGestureAndRepaint();
}

void ParameterValueEntry::focusGained (FocusChangeType)
{
    repaint();
}

void ParameterValueEntry::focusLost (FocusChangeType)
{
    closeGestureAndRepaint();
}

//==============================================================================
void ParameterValueEntry::paint (juce::Graphics& g)
{
    const auto s = uiScale;
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // The half-pixel inset puts the 1 px outline on pixel centres.
    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    const auto enabled = isEnabled();

    g.setColour (fillColour);
    g.fillRoundedRectangle (box, kCornerRadius);

    g.setColour (juce::Colours::black.withAlpha (kShadowAlpha));
    g.drawLine (4.5f, 1.5f, width - 4.5f, 1.5f, 1.0f);
    g.setColour (textColour.withAlpha (kHighlightAlpha));
    g.drawLine (4.5f, height - 1.5f, width - 4.5f, height - 1.5f, 1.0f);

    // The check includes the editor's focus, so the accent or error outline shows while typing.
    if (hasKeyboardFocus (true))
    {
        g.setColour (errorShown ? valueEntryColours::error : accentColour);
        g.drawRoundedRectangle (box, kCornerRadius, 1.4f);
    }
    else
    {
        g.setColour (
            errorShown ? valueEntryColours::error
                       : textColour.withAlpha (isMouseOver (true) ? kOutlineHoverAlpha : kOutlineIdleAlpha));
        g.drawRoundedRectangle (box, kCornerRadius, errorShown ? 1.4f : 1.0f);
    }

    const auto contentArea =
        getLocalBounds().reduced (roundHalfEven (kContentInsetX * s), roundHalfEven (kContentInsetY * s));
    auto content = contentArea;
    const auto errorMarkWidth = roundHalfEven (kErrorMarkWidth * s);
    juce::Rectangle<int> labelStrip;

    // The strip never takes more than the content height, so a very short box shows only the
    // label.
    if (showLabel)
        labelStrip =
            content.removeFromTop (juce::jmin (content.getHeight(), roundHalfEven (kLabelStripHeight * s)));

    auto valueArea = content;

    if (showLabel)
    {
        auto labelArea = labelStrip;

        if (errorShown)
            labelArea.removeFromRight (errorMarkWidth);

        g.setColour (textColour.withAlpha (enabled ? kLabelAlpha : kLabelDisabledAlpha));
        g.setFont (loomkit::brandFont (kLabelFontSize * s).withExtraKerningFactor (kLabelKerning));
        g.drawText (label.toUpperCase(), labelArea, juce::Justification::centredLeft, true);
    }

    if (errorShown)
    {
        const auto side = juce::jmin (contentArea.getWidth(), roundHalfEven (kErrorMarkSquare * s));
        // With a label, the mark sits at the top right in the label strip; without one, it is
        // centred vertically on the right edge. At uiScale 1.25 the square is roundHalfEven(17.5)
        // = 18 px.
        const auto squareY = showLabel ? contentArea.getY() : contentArea.getCentreY() - side / 2;
        const auto square = juce::Rectangle<int> (contentArea.getRight() - side, squareY, side, side);

        g.setColour (textColour);
        g.setFont (loomkit::brandFont (kErrorFontSize * s));
        g.drawText ("!", square, juce::Justification::centred, false);
    }

    // While editing, the editor shows the text, so the painted value is skipped.
    if (!editing)
    {
        // Without a label, the mark shares the value row, so the value text gives up the mark's
        // width.
        if (errorShown && !showLabel)
            valueArea.removeFromRight (errorMarkWidth);

        g.setColour (enabled ? textColour : textColour.withAlpha (kValueDisabledAlpha));
        g.setFont (loomkit::brandFont (kValueFontSize * s));
        g.drawText (valueToText (displayedValue), valueArea, juce::Justification::centredLeft, true);
    }
}

void ParameterValueEntry::resized()
{
    const auto s = uiScale;
    auto area =
        getLocalBounds().reduced (roundHalfEven (kEditorInsetX * s), roundHalfEven (kEditorInsetY * s));

    // The editor sits below the label strip, or, without a label, leaves room on the right for the
    // error mark.
    if (showLabel)
        area.removeFromTop (roundHalfEven (kEditorLabelStrip * s));
    else if (errorShown)
        area.removeFromRight (roundHalfEven (kErrorMarkWidth * s));

    editor.setBounds (area);
}

} // namespace loomkit::ui
