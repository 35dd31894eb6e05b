// What the hand does to a Tracks rack: presses, drags, double-clicks, the
// wheel and the keyboard. A GroupRack only scrolls with the wheel.

#include "ui/LaneRack.h"

#include "loomkit/ui/Detent.h"
#include "loomkit/ui/GridStepping.h"
#include "loomkit/ui/HostModifiers.h"
#include "plugin/PluginProcessor.h"
#include "plugin/params/ParameterIds.h"

using tarn::rack::TrackRow;

namespace
{
/** Scroll distance of one unit of wheel delta, in pixels. */
constexpr float kWheelScrollPixels = 120.0f;
} // namespace

bool LaneRack::isPlainLeft (const juce::ModifierKeys& mods) noexcept
{
    // Shift and Alt still count as plain. Alt+wheel trimming and Shift fine steps rely on this.
    return !mods.isCtrlDown() && !mods.isCommandDown() && !mods.isRightButtonDown();
}

// Clears every press, drag and wheel state, then ends any open trim gesture. Ending that gesture
// may delete the rack, so the result says whether `this` still lives. Callers must stop touching
// members when it is false.
bool LaneRack::cancelInteraction()
{
    juce::Component::SafePointer<LaneRack> safe (this);
    dragIndex = -1;
    dragTarget = {};
    soloPressTarget = {};
    wheelStepper.reset();
    wheelTarget = {};
    trimGesture.endNow();
    return safe != nullptr;
}

//==============================================================================
void LaneRack::mouseDown (const juce::MouseEvent& e)
{
    if (!isTracks() || !isEnabled() || !e.mods.isLeftButtonDown() || !isPlainLeft (e.mods))
        return;

    juce::Component::SafePointer<LaneRack> safe (this);
    // A press anywhere first accepts a pending rename, before the trim entry is dealt with.
    commitRename();

    // A refused trim text keeps its editor open and swallows the press.
    if (isTrimEntryOpen() && !commitTrimEntry() && (safe == nullptr || isTrimEntryOpen()))
        return;

    // Committing the trim entry may have deleted the rack.
    if (safe == nullptr)
        return;

    const auto index = laneIndexAt (e.position);
    grabKeyboardFocus();

    // Any earlier drag or solo press is dropped before the new press is judged. A press between
    // lanes still takes the keyboard focus.
    if (!cancelInteraction() || index < 0)
        return;

    const auto target = lanes[(size_t) index].target;

    // Skips a lane whose target is no longer current in the registry.
    if (!registry().targetIsCurrent (target))
        return;

    focusTarget = target;
    const auto row = TrackRow::of (getLaneBounds (index));

    // The solo box lies inside the name area and the value box inside the trim zone. A
    // double-click's second press does not start a drag, because its click count is 2;
    // `mouseDoubleClick` handles it instead.
    if (row.soloBox.contains (e.position))
    {
        soloPressTarget = target;
    }
    else if (row.valueBox.contains (e.position))
    {
        beginTrimEntry (index);
    }
    else if (row.faderArea.contains (e.position) && e.getNumberOfClicks() == 1)
    {
        if (!trimGesture.begin (target))
            return;

        dragIndex = index;
        dragTarget = target;
        // The drag starts from the value the opened gesture holds, not from the painted thumb.
        dragValue = trimGesture.lastValue();
        dragLastX = e.position.x;
    }

    repaint();
}

void LaneRack::mouseDrag (const juce::MouseEvent& e)
{
    if (!isTracks() || dragIndex < 0 || !isPlainLeft (e.mods))
        return;

    // The lanes may have been rebuilt, or the gesture closed elsewhere, during the drag. The drag
    // is dropped when the lane at `dragIndex` no longer holds its target.
    if (!juce::isPositiveAndBelow (dragIndex, lanes.size()) ||
        lanes[(size_t) dragIndex].target != dragTarget || !trimGesture.isOpenFor (dragTarget))
    {
        cancelInteraction();
        return;
    }

    // The whole fader length is the whole trim range.
    const auto length = TrackRow::faderLengthFor (geometry().content().getWidth());
    // Rows span the content's width, so this is the row's fader length, for example 78 px for 400
    // px. A length of 1 px or less would make each pixel worth more than the whole range.
    if (length <= 1.0f)
        return;

    // Relative moves let a press anywhere on the fader area adjust the trim without jumping the
    // thumb to the pointer.
    const auto dx = e.position.x - dragLastX;
    dragLastX = e.position.x;

    if (dx == 0.0f)
        return;

    const auto& spec = trimSpec();
    const auto fine = loomkit::ui::isFineHeld (e.mods, loomkit::ui::hostModifiers());
    const auto limit = tarn::id::kTrimLimitDb;
    // Example: moving 10 px on a 78 px fader changes the trim by 20 × limit / 78 dB. With fine
    // held, that change is multiplied by the spec's fine factor.
    const auto factor = fine ? (float) spec.fineDrag : 1.0f;

    // dragValue stays unsnapped, so a detent holds the trim only until the
    // hand has moved past it and never accumulates.
    dragValue = juce::jlimit (-limit, limit, dragValue + 2.0f * limit / length * dx * factor);
    // Fine drags skip the detent, so they can set values next to it.
    const auto value = fine ? dragValue : (float) loomkit::ui::detent::apply (dragValue, spec);
    trimGesture.set (value);
}

void LaneRack::mouseUp (const juce::MouseEvent& e)
{
    if (!isTracks())
        return;

    // The solo target is kept before `cancelInteraction` clears it.
    const auto soloTarget = soloPressTarget;

    if (!cancelInteraction())
        return;

    if (!soloTarget.isEmpty() && isPlainLeft (e.mods))
    {
        // The lane is looked up again by target, so a release after the lanes moved still finds
        // the pressed lane. Solo toggles only when the release lands in that lane's solo box.
        const auto index = indexFor (soloTarget);

        if (index >= 0 && TrackRow::of (getLaneBounds (index)).soloBox.contains (e.position))
        {
            // Toggles from the slot's current solo flag, not from the painted state.
            const auto soloed = registry().slot ((int) soloTarget.slot).solo.load() != 0;
            registry().setTargetSolo (soloTarget, !soloed);
        }
    }

    repaint();
}

void LaneRack::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (!isTracks() || !isEnabled() || !isPlainLeft (e.mods))
        return;

    const auto index = laneIndexAt (e.position);
    if (index < 0)
        return;

    const auto row = TrackRow::of (getLaneBounds (index));
    const auto target = lanes[(size_t) index].target;

    // A double-click on the fader resets the trim to its default in one complete gesture. Any open
    // trim entry is closed first.
    if (row.faderArea.contains (e.position))
    {
        juce::Component::SafePointer<LaneRack> safe (this);

        if (!cancelInteraction())
            return;

        cancelTrimEntry();

        if (trimGesture.begin (target))
        {
            trimGesture.set ((float) trimSpec().defaultValue);

            // Setting the trim may delete the rack, so the gesture is ended only while the rack
            // lives.
            if (safe != nullptr)
                trimGesture.endNow();
        }
    }
    else if (row.nameArea.contains (e.position) && !row.soloBox.contains (e.position))
    {
        beginRename (index);
    }
}

void LaneRack::mouseExit (const juce::MouseEvent&)
{
    // While a drag is running, the pointer may leave the rack without ending the gesture.
    if (dragIndex >= 0)
        return;

    wheelStepper.reset();
    trimGesture.endNow();
}

void LaneRack::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // While either editor is open, the wheel neither scrolls nor trims.
    if (!isEnabled() || !isPlainLeft (e.mods) || isRenameOpen() || isTrimEntryOpen())
        return;

    if (isTracks() && e.mods.isAltDown())
    {
        const auto index = laneIndexAt (e.position);

        if (index >= 0 && TrackRow::of (getLaneBounds (index)).trimZone.contains (e.position))
        {
            const auto target = lanes[(size_t) index].target;

            // Moving to another lane drops the wheel stepper's leftover delta, so it is not spent
            // on the new lane.
            if (target != wheelTarget)
            {
                wheelStepper.reset();
                wheelTarget = target;
            }

            const auto steps = wheelStepper.step (wheel, e.eventTime);

            // A wheel move too small for a whole step keeps the open gesture alive.
            if (steps != 0)
                nudgeTrim (index, steps, e.mods.isShiftDown());
            else if (trimGesture.isOpenFor (target))
                trimGesture.touch();

            return;
        }
    }

    // Moves `scrollTarget`, not the shown scroll. Example: a `deltaY` of 0.1 moves 12 px towards
    // the first lane, clamped to the scroll range.
    scrollTarget = geometry().clampScroll (scrollTarget - (wheel.deltaX + wheel.deltaY) * kWheelScrollPixels,
                                           (int) lanes.size(), scale);
}

//==============================================================================
void LaneRack::nudgeTrim (int index, int steps, bool fine)
{
    // A drag owns the trim until the release.
    if (steps == 0 || dragIndex >= 0 || !juce::isPositiveAndBelow (index, lanes.size()))
        return;

    const auto target = lanes[(size_t) index].target;

    // Reuses an open gesture for this target or opens one. If the gesture cannot open, nothing
    // changes.
    if (!trimGesture.isOpenFor (target) && !trimGesture.begin (target, false))
        return;

    // Stepping from the value the gesture holds: the Channel's own trim when it
    // has just opened, so a nudge never starts from a stale display.
    const auto limit = (double) tarn::id::kTrimLimitDb;
    auto value = (double) trimGesture.lastValue();

    // Each step is one grid step in the sign's direction, clamped to ± the limit each time.
    // Example: -3 steps are three single steps down.
    for (int i = 0; i < std::abs (steps); ++i)
        value = loomkit::ui::stepOnGrid (value, steps > 0 ? 1 : -1, trimSpec(), fine, -limit, limit);

    juce::Component::SafePointer<LaneRack> safe (this);

    // `set` may delete the rack, and the gesture is touched only when the value was taken.
    if (trimGesture.set ((float) value) && safe != nullptr)
        trimGesture.touch();
}

//==============================================================================
bool LaneRack::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Returning false leaves modified keys, and all keys while an editor is open, to other
    // components.
    if (!isTracks() || !isEnabled() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown() ||
        isRenameOpen() || isTrimEntryOpen())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey)
    {
        cancelInteraction();
        return true;
    }

    // Up and Down work even when no lane has focus, so they can pick the first lane.
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        return handleUpDown (code == juce::KeyPress::upKey ? -1 : 1);

    // The keys below act on the focused lane and are ignored without one.
    const auto current = indexFor (focusTarget);

    if (current < 0)
        return false;

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        nudgeTrim (current, code == juce::KeyPress::leftKey ? -1 : 1, mods.isShiftDown());
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        beginTrimEntry (current);
        return true;
    }

    if (code == juce::KeyPress::F2Key)
    {
        beginRename (current);
        return true;
    }

    if (code == juce::KeyPress::spaceKey)
    {
        // Space toggles solo from the slot's current flag, like a click on the solo box.
        const auto target = lanes[(size_t) current].target;
        const auto soloed = registry().slot ((int) target.slot).solo.load() != 0;
        registry().setTargetSolo (target, !soloed);
        repaint();
        return true;
    }

    return false;
}

bool LaneRack::handleUpDown (int direction)
{
    if (lanes.empty())
        return false;

    // A false result means the rack was deleted, so the key is reported as used without touching
    // members.
    if (!cancelInteraction())
        return true;

    const auto current = indexFor (focusTarget);
    // Example: with no focused lane the first lane is chosen. From lane 0, Up stays at 0, and from
    // the last lane, Down stays there.
    const auto next = current < 0 ? 0 : juce::jlimit (0, (int) lanes.size() - 1, current + direction);
    focusTarget = lanes[(size_t) next].target;
    revealLane (next);
    repaint();
    return true;
}

void LaneRack::focusGained (FocusChangeType)
{
    // A focus target that no longer matches any lane falls back to the first lane.
    if (indexFor (focusTarget) < 0 && !lanes.empty())
        focusTarget = lanes.front().target;

    repaint();
}

void LaneRack::focusLost (FocusChangeType)
{
    // Repaints only while the rack still exists after its gesture ended.
    if (cancelInteraction())
        repaint();
}
