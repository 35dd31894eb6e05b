/*
 * Hosts one view, a Bus view or a Channel view chosen by the processor's role, and swaps it when
 * the role changes, while the accent, tooltips, shortcut set, sheet and update overlay stay across
 * swaps. renderTick, run by the render clock, and displayRefresh, run on each display refresh
 * while the window is hidden, both compare the role with lastBuiltMode and call rebuildForMode on
 * a mismatch. A rebuild recreates the view, wires its options menu, puts the overlays back on top
 * and applies the role's size rule. A key goes first to a focused text field, then to an open
 * sheet or update card, then to '?', then to the shortcut set.
 */
#include "plugin/PluginEditor.h"

#include "loomkit/Palette.h"
#include "plugin/PluginProcessor.h"
#include "ui/BusView.h"
#include "ui/ChannelView.h"

namespace
{
using Role = tarn::group::Role;

/** A gesture row of the shortcut sheet: text only, no key binding. Where Pro
    Tools users expect other modifiers, the row names them. */
struct GestureRow
{
    const char* keys;
    const char* proToolsKeys; ///< nullptr when every host reads the same
    const char* description;
};

constexpr GestureRow kControlRows[] = {
    {"Drag", nullptr, "Adjust"},
    {"SHIFT + drag", "CMD + drag", "Fine adjust, 10x finer"},
    {"Wheel", nullptr, "Step on the parameter grid"},
    {"SHIFT + wheel", nullptr, "Fine steps"},
    {"Double-click", nullptr, "Reset to default; value box: type an exact value"},
    {"CMD + click", "ALT + click", "Reset to default"},
    {"ARROWS", nullptr, "Nudge one grid step; SHIFT = fine"},
};

constexpr GestureRow kProductRows[] = {
    {"Drag a lane trim", nullptr, "Ride that Channel's trim from the Bus, anchored"},
    {"ALT + wheel", nullptr, "Over lane trim: 0.5 dB; SHIFT = 0.1 dB"},
    {"Double-click a trim", nullptr, "Reset that lane's trim to 0 dB"},
    {"Double-click a lane name", nullptr, "Rename the lane; ENTER commits, ESC cancels"},
    {"Wheel over the rack", nullptr, "Scroll the lanes"},
    {"TRACKS: UP / DOWN", nullptr, "Select a lane; LEFT / RIGHT adjusts trim, SHIFT fine"},
    {"TRACKS: ENTER / F2", nullptr, "Enter exact trim / rename the selected lane"},
    {"TRACKS: SPACE", nullptr, "Solo the selected lane in its group"},
};

constexpr const char* kControlsSection = "CONTROLS";
constexpr const char* kProductSection = "TARN ZIVIDER";

// Bus maps to 1 and every other role to 0; lastBuiltMode holds this index, so comparing it with
// the current role reveals a mode change.
int modeIndexOf (Role role)
{
    return role == Role::Bus ? 1 : 0;
}
} // namespace

//==============================================================================
TarnZividerAudioProcessorEditor::TarnZividerAudioProcessorEditor (TarnZividerAudioProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , tooltips (*this, loomkit::ui::TooltipHost::kDefaultDelayMs)
{
    // The clock is given isShowing as its activity test and renderTick as its per-frame work.
    clock.isActive = [this] { return isShowing(); };
    clock.onTick = [this] (float dtMs) { renderTick (dtMs); };
    clock.start();

    // displayRefresh runs on every display refresh: it hands a frame to the clock while the window
    // shows, and otherwise only follows the mode.
    vblank = juce::VBlankAttachment (this, [this] { displayRefresh(); });

    setLookAndFeel (&look);

    // The update chip and card lie over every view (the view is added below them
    // and brought under them again on every rebuild).
    updateNotice = std::make_unique<tarn::UpdateNotice>();
    addAndMakeVisible (*updateNotice);

    // The processor holds this callback, so a SafePointer guards it; the destructor also clears
    // it.
    processor.onRemoteTrimBegin =
        [self = juce::Component::SafePointer<TarnZividerAudioProcessorEditor> (this)]
    {
        if (self != nullptr && self->view != nullptr)
            self->view->cancelLocalTrimGesture();
    };

    rebuildForMode();
    buildShortcutSet();

    setWantsKeyboardFocus (true);
    setTitle ("Corvan Tarn Zivider");
    setDescription ("Analog-console summing system: Channel instances on every track, one Bus on the master");
}

TarnZividerAudioProcessorEditor::~TarnZividerAudioProcessorEditor()
{
    // The processor must not call back into a destroyed editor, and the look must be detached
    // before the member it points to is destroyed.
    processor.onRemoteTrimBegin = nullptr;
    setLookAndFeel (nullptr);

    // Members go in reverse: the refresh attachment, the clock, the sheet, the
    // shortcut set, the view, then the tooltips.
    vblank = {};
    clock.stop();
}

//==============================================================================
void TarnZividerAudioProcessorEditor::rebuildForMode()
{
    const auto role = processor.getMode();
    const auto mode = modeIndexOf (role);
    // lastBuiltMode starts at -1, so the first call always builds; after that, a rebuild happens
    // only on a real mode change or when there is no view.
    if (mode == lastBuiltMode && view != nullptr)
        return;

    // Recorded before the old view is dropped: it tells a mode switch apart from the first build,
    // for the accent and for the wake state.
    const auto replaced = view != nullptr;
    lastBuiltMode = mode;

    if (view != nullptr)
    {
        removeChildComponent (view.get());
        view.reset();
    }

    // An open window lets the accent carry the change; a new or hidden one simply takes it.
    accent.follow (tarn::WindowAccent::colourFor (role), replaced && isShowing());
    applyAccent();
    repaint();

    if (role == Role::Bus)
        view = std::make_unique<BusView> (processor);
    else
        view = std::make_unique<ChannelView> (processor);

    // The view keeps this callback and may outlive the editor's use of it, so the editor is
    // reached through a SafePointer.
    view->optionsMenu =
        [self = juce::Component::SafePointer<TarnZividerAudioProcessorEditor> (this)] (juce::PopupMenu& menu)
    {
        if (self != nullptr)
            self->addOptionsTo (menu);
    };

    // Only a freshly opened window plays the reveal.
    if (replaced)
    {
        view->wakeState = tarn::TarnView::wakeAwake;
        view->applyWake();
    }

    addAndMakeVisible (*view);

    // The new view was added last, so the overlays are brought back above it.
    if (updateNotice != nullptr)
        updateNotice->toFront (false);
    if (sheet != nullptr && sheet->isVisible())
        sheet->toFront (false);

    // For example, a Bus window opens at 940 x 700 and may range from 900 x 660 to 1700 x 1240.
    const auto& rule = role == Role::Bus ? kBusSize : kChannelSize;
    setResizable (true, true);
    setResizeLimits (rule.minWidth, rule.minHeight, rule.maxWidth, rule.maxHeight);
    setSize (rule.width, rule.height);
    // setSize calls resized only when the size actually changes, so the new view is laid out
    // explicitly.
    resized();
    repaint();
}

//==============================================================================
TarnZividerAudioProcessorEditor::HostKind TarnZividerAudioProcessorEditor::currentHostKind()
{
    return juce::PluginHostType().isProTools() ? HostKind::proTools : HostKind::other;
}

void TarnZividerAudioProcessorEditor::buildShortcutSet()
{
    buildShortcutSet (currentHostKind());
}

void TarnZividerAudioProcessorEditor::buildShortcutSet (HostKind host)
{
    // Cleared first, so building the set again never duplicates rows.
    shortcuts = {};

    const auto addGestures = [this, host] (const auto& rows)
    {
        for (const auto& row : rows)
        {
            // With HostKind::proTools, the "SHIFT + drag" row shows "CMD + drag", while rows whose
            // proToolsKeys is nullptr keep their usual keys.
            const auto* keys =
                host == HostKind::proTools && row.proToolsKeys != nullptr ? row.proToolsKeys : row.keys;
            // Added with no key and no action, so the row only lists a gesture.
            shortcuts.add ({}, keys, row.description, {});
        }
    };

    shortcuts.currentSection = kControlsSection;
    addGestures (kControlRows);

    shortcuts.currentSection = kProductSection;
    addGestures (kProductRows);

    // Each bound action checks the mode itself, so one set serves both windows: 's' and 'm' act
    // only in a Channel window, and 'a' acts only in a Bus window.
    shortcuts.add (juce::KeyPress ('s'), "Solo this Channel in its group (Channel window)",
                   [this] { toggleChannelSolo(); });
    shortcuts.add (juce::KeyPress ('m'), "Mute this Channel (Channel window)",
                   [this]
                   {
                       if (processor.getMode() == Role::Channel)
                           toggleParameter ("mute");
                   });
    shortcuts.add (juce::KeyPress ('a'), "Toggle A/B (Bus window)", [this] { toggleAB(); });
    shortcuts.add (juce::KeyPress ('b'), "Toggle bypass", [this] { toggleParameter ("bypass"); });
    // A text-only row: keyPressed handles '?' itself, matching on the typed character.
    shortcuts.add ({}, "?", "Open this shortcut sheet", {});
}

void TarnZividerAudioProcessorEditor::toggleChannelSolo()
{
    // In a Bus window the key is taken and does nothing.
    if (processor.getMode() == Role::Channel)
        processor.toggleSolo();
}

void TarnZividerAudioProcessorEditor::toggleParameter (const char* parameterId)
{
    // An id missing from the layout makes the key do nothing.
    auto* parameter = processor.parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    // The begin and end calls bracket the write so the host records one change. A value above 0.5
    // goes to 0, and anything else, including exactly 0.5, goes to 1.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.0f : 1.0f);
    parameter->endChangeGesture();
}

void TarnZividerAudioProcessorEditor::toggleAB()
{
    if (processor.getMode() != Role::Bus)
        return;

    // A knob held in the middle of a drag is let go first; if that took the
    // window away, the swap does not happen.
    if (view != nullptr && !view->endLocalControls())
        return;

    processor.toggleAB();
}

//==============================================================================
void TarnZividerAudioProcessorEditor::showShortcutSheet()
{
    // The sheet member is passed by reference, so it is filled in on first show and reused
    // afterwards.
    loomkit::ui::ShortcutSheet::show (*this, sheet, shortcuts);
}

void TarnZividerAudioProcessorEditor::addOptionsTo (juce::PopupMenu& menu)
{
    tooltips.addOptionsSection (menu, true);
    tooltips.addShortcutsItem (menu,
                               [self = juce::Component::SafePointer<TarnZividerAudioProcessorEditor> (this)]
                               {
                                   if (self != nullptr)
                                       self->showShortcutSheet();
                               });
}

//==============================================================================
void TarnZividerAudioProcessorEditor::displayRefresh()
{
    if (isShowing())
        clock.displayFrame();
    else if (modeIndexOf (processor.getMode()) != lastBuiltMode)
        rebuildForMode(); // a hidden window still follows the mode
}

void TarnZividerAudioProcessorEditor::renderTick (float dtMs)
{
    if (modeIndexOf (processor.getMode()) != lastBuiltMode)
        rebuildForMode();

    // The look is reapplied and the window repainted only when the step reports a change.
    if (accent.step (dtMs, isShowing()))
    {
        applyAccent();
        repaint();
    }

    if (view != nullptr)
        view->update (dtMs);
}

void TarnZividerAudioProcessorEditor::applyAccent()
{
    accent.applyTo (look);
}

//==============================================================================
void TarnZividerAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (loomkit::glass::field);
}

void TarnZividerAudioProcessorEditor::resized()
{
    if (view != nullptr)
        view->setBounds (getLocalBounds());

    if (updateNotice != nullptr)
    {
        updateNotice->setBounds (getLocalBounds());
        updateNotice->setChipBounds (tarn::UpdateNotice::chipBoundsFor (
            lastBuiltMode == static_cast<int> (tarn::group::Role::Bus), getWidth()));
    }
}

void TarnZividerAudioProcessorEditor::parentHierarchyChanged()
{
    applyRendererPolicyOnce();
}

void TarnZividerAudioProcessorEditor::visibilityChanged()
{
    applyRendererPolicyOnce();
}

void TarnZividerAudioProcessorEditor::applyRendererPolicyOnce()
{
    if (rendererApplied)
        return;

    rendererReport = loomkit::applyRendererPolicy (*this);
    // Marked as done only once a native peer exists; until then, every hierarchy or visibility
    // change tries the policy again.
    rendererApplied = getPeer() != nullptr;
}

//==============================================================================
bool TarnZividerAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // An open value box or rename field keeps its keys.
    if (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        return false;

    // Nothing fires behind the sheet.
    if (sheet != nullptr && sheet->isVisible())
    {
        // While the sheet is open, only Escape is consumed; any other key returns false, so no
        // shortcut fires.
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            sheet->close();
            return true;
        }
        return false;
    }

    // Nor behind the update card: Escape closes it.
    if (updateNotice != nullptr && updateNotice->isCardOpen())
    {
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            updateNotice->closeCard();
            return true;
        }
        return false;
    }

    // Matched on the typed character rather than the key code, so it works wherever the keyboard
    // layout puts '?'.
    if (key.getTextCharacter() == '?')
    {
        showShortcutSheet();
        return true;
    }

    // Returns whether a bound key matched; text-only rows never match.
    return shortcuts.perform (key);
}
