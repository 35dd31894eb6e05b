#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/Atmosphere.h"
#include "ui/RoomDimVeil.h"

#include <functional>

namespace tarn
{
/** The common base of the two editor views, the Channel view and the Bus view.

    The editor owns exactly one view and calls update() once per frame; the
    view polls the processor and the registry itself and moves its own
    animations. The base keeps what both views share: the options menu slot,
    the wake (the parts of a freshly opened window rise into place in
    staggered stages), the room dim veil over everything but the lane rack,
    and the baked backdrop (the atmosphere).
*/
class TarnView : public juce::Component
{
public:
    /** How far the wake has got. */
    enum WakeState
    {
        wakeAwake = 0,   ///< fully shown
        wakePending = 1, ///< hidden, waiting for the first frame
        wakeRunning = 2  ///< rising into place
    };

    /** What a stage of the wake gives the controls on it. */
    struct StageValue
    {
        float alpha = 1.0f;  ///< the controls' component alpha
        float offset = 0.0f; ///< how far below their place they sit, in px
    };

    /** The shortest time the backdrop takes to fade in, in ms. */
    static constexpr float kMinAtmosphereWakeMs = 520.0f;
    /** The backdrop waits this share of its time before it fades in. */
    static constexpr float kAtmosphereDelayShare = 0.3f;
    /** A room dim change smaller than this is not shown. */
    static constexpr float kDimStep = 0.004f;

    TarnView();
    ~TarnView() override;

    //==============================================================================
    /** Adds the OPTIONS section to a menu the view opens; filled by the editor. */
    std::function<void (juce::PopupMenu&)> optionsMenu;

    //==============================================================================
    /** Delay between two wake stages, in ms. */
    float wakeStagger = 40.0f;
    /** Length of one stage's rise, in ms. */
    float wakeDuration = 280.0f;
    /** Distance a control rises during its stage, in px. */
    float wakeRise = 8.0f;
    /** 0 awake, 1 pending, 2 running (WakeState). */
    int wakeState = wakeAwake;
    /** Number of stages the view uses. */
    int wakeStages = 1;
    /** Time since the wake started running, in ms. */
    float wakeElapsed = 0.0f;

    /** The alpha and offset of wake stage k (0, 1, 2, ...). */
    StageValue stageValue (int stage) const noexcept;

    /** How much of the backdrop the wake shows (0..1): it fades in after the controls start rising. */
    float wakeAtmosphereLevel() const noexcept;

    /** The time the wake runs in total, in ms. */
    float wakeLengthMs() const noexcept;

    /** The wake's step of a frame: a pending wake starts when the view is
        showing and a running one moves on by the frame time; once its time is
        up, or whenever the view is hidden, the view is fully shown. Pushes the
        stage values and repaints while a wake is under way.
    */
    void stepWake (float dtMs, bool showing);

    //==============================================================================
    // What the editor and the views override, in this order.

    /** One frame: poll the processor and the registry, move the animations. */
    virtual void update (float dtMs) = 0;

    /** Ends a local trim gesture (a Bus started riding this Channel's trim); the base has none. */
    virtual void cancelLocalTrimGesture() {}

    /** Ends every local control gesture; true when the caller may go on (the view still exists). */
    virtual bool endLocalControls() { return true; }

    /** The control a tooltip preview points at; the base has none. */
    virtual juce::Component* tooltipPreviewTarget() { return nullptr; }

    /** Pushes the wake's stage values onto the child controls. */
    virtual void applyWake() = 0;

    /** Paints the view's own static marks into the baked backdrop; the base paints none. */
    virtual void bakeAtmosphereOverlay (juce::Graphics&) {}

    //==============================================================================
    /** Draws the baked backdrop over the view at the wake's level, faded by room dim;
        re-bakes first when the display's pixel scale changed.
    */
    void paintAtmosphere (juce::Graphics& g);

    /** Bakes the backdrop for the view's current size, lit in a colour from a
        centre given as fractions of the width and height.
    */
    void rebuildAtmosphere (juce::Colour light, juce::Point<float> centre);

    /** Leaves out of the clip what an opaque area of a child (in its own
        coordinates) covers: the view's paint would be hidden there anyway. */
    void excludeOpaqueChild (juce::Graphics& g, juce::Component& child,
                             const juce::RectangleList<int>& opaque);

    /** The view's ground: the field colour, then the backdrop. */
    void paintBackdrop (juce::Graphics& g);

    /** The brand lockup in an area of the top bar, risen and faded with the first wake stage. */
    void paintBrandLockup (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& subtitle);

    /** The baked backdrop. */
    const Atmosphere& getAtmosphere() const noexcept { return atmosphere; }
    /** The room dim veil. */
    const RoomDimVeil& getVeil() const noexcept { return veil; }
    /** The room dim level last applied. */
    float getLastDim() const noexcept { return atmosphere.getDim(); }

protected:
    /** Starts the wake pending (every control hidden, low) with a number of stages. */
    void startWake (int stages);

    /** The wake's step of a frame for this view (see stepWake); both views run it first in update(). */
    void advanceWake (float dtMs) { stepWake (dtMs, isShowing()); }

    /** Room dim of a frame from the lane rack's solo glow (0..1): darkens the
        veil and fades the backdrop when the level moved by a visible step.
    */
    void applyRoomDim (float soloGlow);

    /** Puts a stage value on a control: its alpha and a translation down by its offset. */
    static void applyStage (juce::Component& control, StageValue value);

    /** Lets every knob go (ending its host gesture), in order; false when
        ending one deleted this view, which the caller must then not touch. */
    template <typename Knobs>
    bool endKnobInteractions (const Knobs& knobsToEnd)
    {
        const juce::Component::SafePointer<TarnView> safe (this);
        for (auto* knob : knobsToEnd)
        {
            knob->endInteraction();
            if (safe == nullptr)
                return false;
        }
        return true;
    }

    /** Adds the veil as the topmost child; views call it after adding their controls. */
    void addVeilOnTop();

    /** Lays the veil over the whole view with a hole that stays bright. */
    void layOutVeil (juce::Rectangle<int> hole);

private:
    RoomDimVeil veil;
    Atmosphere atmosphere; // also keeps the room dim level last applied

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnView)
};
} // namespace tarn
