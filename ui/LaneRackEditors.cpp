// The rack's two editors: the exact trim entry over a lane's value and the
// rename editor over its name.

#include "ui/LaneRack.h"

#include "loomkit/BrandFont.h"
#include "loomkit/ui/ParseNumberWithSuffix.h"
#include "plugin/PluginProcessor.h"
#include "plugin/params/ParameterIds.h"
#include "ui/LaneRackText.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float kEditorFontSize = 11.0f;
constexpr float kRenameKerning = 0.06f;
/** A name holds at most 63 bytes; this keeps typing near that. */
constexpr int kMaxNameCharacters = 63;
} // namespace

void LaneRack::setUpEditors()
{
    trimEditor.setName (trimEditorName);
    trimEditor.setTitle (trimEditorName);
    trimEditor.setMultiLine (false);
    trimEditor.setJustification (juce::Justification::centred);
    trimEditor.setFont (loomkit::brandFont (kEditorFontSize));
    trimEditor.setTooltip (trimEditorTooltip);
    trimEditor.onReturnKey = [this] { commitTrimEntry(); };
    trimEditor.onEscapeKey = [this] { cancelTrimEntry(); };
    trimEditor.onTextChange = [this]
    {
        if (trimEditor.getText() != errorText)
            showTrimError (false);
    };
    // Focus loss is reported later, through the message queue: by then the
    // entry may have closed, or opened again with the focus in it.
    trimEditor.onFocusLost = [this]
    {
        if (isTrimEntryOpen() && !trimEditor.hasKeyboardFocus (true))
            commitTrimEntry();
    };
    addChildComponent (trimEditor);

    renameEditor.setName ("Lane name");
    renameEditor.setTitle ("Lane name");
    renameEditor.setMultiLine (false);
    renameEditor.setJustification (juce::Justification::centredLeft);
    renameEditor.setFont (loomkit::brandFont (kEditorFontSize, true).withExtraKerningFactor (kRenameKerning));
    renameEditor.setInputRestrictions (kMaxNameCharacters);
    renameEditor.onReturnKey = [this] { commitRename(); };
    renameEditor.onEscapeKey = [this] { cancelRename(); };
    renameEditor.onFocusLost = [this]
    {
        if (isRenameOpen() && !renameEditor.hasKeyboardFocus (true))
            commitRename();
    };
    addChildComponent (renameEditor);
}

bool LaneRack::isTrimEntryOpen() const
{
    return trimEditor.isVisible() && !entryTarget.isEmpty();
}

bool LaneRack::isRenameOpen() const
{
    return renameEditor.isVisible() && !renameTarget.isEmpty();
}

void LaneRack::closeKeepingFocus (juce::TextEditor& editor, void (LaneRack::*close)())
{
    // The keyboard comes back to the rack, not to whatever JUCE picks next.
    const auto hadFocus = editor.hasKeyboardFocus (true);
    (this->*close)();

    if (hadFocus && isShowing())
        grabKeyboardFocus();
}

void LaneRack::closeEditors()
{
    closeRename();
    closeTrimEntry();
}

//==============================================================================
bool LaneRack::prepareEditorFor (int index)
{
    if (!isTracks() || !juce::isPositiveAndBelow (index, lanes.size()))
        return false;

    if (!cancelInteraction())
        return false;

    closeEditors();
    revealLane (index);
    return true;
}

void LaneRack::openEditor (juce::TextEditor& editor, juce::Rectangle<float> area, const juce::String& text)
{
    editor.setBounds (area.toNearestInt());
    editor.setText (text, false);
    editor.setVisible (true);
    editor.grabKeyboardFocus();
    editor.selectAll();
    repaint();
}

void LaneRack::beginTrimEntry (int index)
{
    if (!prepareEditorFor (index))
        return;

    const auto target = lanes[(size_t) index].target;
    const auto value = registry().remoteTrimValueOf (target);

    if (!value.has_value())
        return;

    entryTarget = target;
    entryText = tarn::rack::trimText (*value);
    openEditor (trimEditor, tarn::rack::TrackRow::of (getLaneBounds (index)).valueBox, entryText);
}

bool LaneRack::commitTrimEntry()
{
    if (!isTrimEntryOpen())
        return true;

    const auto target = entryTarget;

    if (!registry().targetIsCurrent (target))
    {
        closeTrimEntry();
        return false;
    }

    const auto text = trimEditor.getText();

    if (text == entryText)
    {
        closeTrimEntry();
        return true;
    }

    const auto value = loomkit::ui::parseNumberWithSuffix (text, "dB");

    if (!value.has_value() || std::abs (*value) > tarn::id::kTrimLimitDb)
    {
        errorText = text;
        showTrimError (true);
        return false;
    }

    cancelTrimEntry();

    // One complete gesture. Each call may end with the rack deleted: begin()
    // only succeeds while it lives, and its destructor ends what is open.
    juce::Component::SafePointer<LaneRack> safe (this);

    if (trimGesture.begin (target))
    {
        trimGesture.set (*value);

        if (safe != nullptr)
            trimGesture.endNow();
    }

    return true;
}

void LaneRack::cancelTrimEntry()
{
    closeKeepingFocus (trimEditor, &LaneRack::closeTrimEntry);
}

void LaneRack::closeTrimEntry()
{
    entryTarget = {};
    entryText.clear();
    trimEditor.setVisible (false);
    showTrimError (false);
}

void LaneRack::showTrimError (bool shouldShow)
{
    if (shouldShow)
    {
        trimEditor.setColour (juce::TextEditor::outlineColourId, trimErrorColour);
        trimEditor.setColour (juce::TextEditor::focusedOutlineColourId, trimErrorColour);
        trimEditor.setTooltip (invalidTrimText);
    }
    else
    {
        trimEditor.removeColour (juce::TextEditor::outlineColourId);
        trimEditor.removeColour (juce::TextEditor::focusedOutlineColourId);
        trimEditor.setTooltip (trimEditorTooltip);
        errorText.clear();
    }

    trimEditor.repaint();
}

//==============================================================================
void LaneRack::beginRename (int index)
{
    if (!prepareEditorFor (index))
        return;

    const auto& lane = lanes[(size_t) index];
    renameTarget = lane.target;
    renameStartText = lane.name;
    openEditor (renameEditor, tarn::rack::TrackRow::of (getLaneBounds (index)).renameArea(), lane.name);
}

void LaneRack::commitRename()
{
    if (!isRenameOpen())
        return;

    const auto text = renameEditor.getText().trim();
    const auto target = std::exchange (renameTarget, Target{});
    const auto unchanged = text == renameStartText.trim();
    renameEditor.setVisible (false);

    // Confirming the name as shown keeps the Channel as it is: a host track
    // name or a "CH n" stand-in must not turn into a fixed label.
    if (!unchanged)
        registry().renameTarget (target, text.toRawUTF8());

    repaint();
}

void LaneRack::cancelRename()
{
    closeKeepingFocus (renameEditor, &LaneRack::closeRename);
}

void LaneRack::closeRename()
{
    renameTarget = {};
    renameStartText.clear();
    renameEditor.setVisible (false);
}
