#pragma once

#include "group/MemberIdentity.h"
#include "loomkit/ui/FeelSpec.h"
#include "loomkit/ui/WheelStepper.h"
#include "ui/LaneRackFonts.h"
#include "ui/LaneRackGeometry.h"
#include "ui/LaneRackTrimGesture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

class TarnZividerAudioProcessor;

/** The console made visible: one lane per Channel of the viewer's group, each
    showing the Channel's name, track colour, level, warmth (its TONE times
    the group's ALL SATURATION), trim, mute, solo and bypass, live.

    As a GroupRack (the Channel window) the lanes are columns and only the
    wheel does anything: it scrolls. As Tracks (the Bus window) the lanes are
    rows, and each can be selected, its trim dragged, nudged with Alt+wheel
    or the arrow keys, typed exactly, reset, its Channel renamed and soloed;
    every trim change reaches the Channel's host as automation of its own
    trim, in gestures that always close.

    The rack reads the registry of its processor and acts on other instances
    only through the registry. It runs on the message thread; the hosting
    view calls update() once per frame. Any call into another instance may
    end with the host deleting the rack, so every handler that calls out
    checks that the rack still exists before it goes on.
*/
class LaneRack final : public juce::Component, public juce::SettableTooltipClient
{
public:
    using Orientation = tarn::rack::Orientation;
    using TrimGesture = tarn::rack::TrimGesture;
    using Target = tarn::group::Target;

    /** One Channel as the rack shows it. */
    struct Lane
    {
        /** Registry slot index. */
        uint32_t slot = 0;
        /** The slot's occupancy counter when the lane was built. */
        uint32_t generation = 0;
        /** The Channel's Target when the lane was built. */
        Target target;
        /** Display name: the Channel's name, or "CH " and the lane's position. */
        juce::String name;
        /** Host track colour as ARGB, 0 for none. */
        uint32_t colour = 0;
        /** The lane is the viewing instance itself. */
        bool isSelf = false;
        /** Copied from the slot every frame; dimmed = bypassed or not prepared. */
        bool muted = false, soloed = false, dimmed = false;
        /** Smoothed meter position 0..1. */
        float level = 0.0f;
        /** Smoothed warmth 0..1. */
        float warmth = 0.0f;
        /** Trim shown, dB. */
        float trimDb = 0.0f;
        /** Fade-in of a new lane 0..1. */
        float appear = 0.0f;
        /** Smoothed dimmed 0..1. */
        float dimFade = 0.0f;

        /** The name as drawn (upper case), made once per rebuild. */
        juce::String shownName;
        /** The trim as drawn, remade only when its hundredths change. */
        juce::String trimText;
        int trimTextCentis = -1000000;

        /** What the rack last marked for painting of this lane: its looks
            apart from the level, and its level bar. */
        struct Shown
        {
            float alpha = -1.0f, trimDb = 0.0f, appear = 0.0f;
            bool muted = false, soloed = false;
            uint32_t cool = 0, hot = 0;

            bool operator== (const Shown&) const noexcept;
        };
        Shown shown;
        juce::Rectangle<float> shownBar;

        /** A column's name (shadow and letters) painted once into an image, and
            the lane area and alpha it was painted for. */
        juce::Image nameImage;
        juce::Rectangle<float> nameImageArea;
        float nameImageAlpha = -1.0f;
    };

    LaneRack (TarnZividerAudioProcessor& processor, Orientation orientation);
    /** Ends every gesture and closes both editors. */
    ~LaneRack() override;

    //==============================================================================
    /** Reads the registry and advances the smoothing; once per frame. */
    void update();
    /** Rebuilds the lanes from the registry. */
    void rebuildLanes();

    /** The lane trim's feel: 0.5 / 0.1 dB steps, detents at whole dB and a 0.35 dB
        centre zone, reset to 0 dB. */
    static const loomkit::ui::FeelSpec& trimSpec();

    //==============================================================================
    /** The lane under a point, or -1. */
    int laneIndexAt (juce::Point<float> point) const;
    /** The lane showing this Target, or -1. */
    int indexFor (const Target& target) const;
    /** Scrolls at once, just enough to show the lane wholly. */
    void revealLane (int index);
    /** Moves a lane's trim by grid steps inside a nudge gesture that closes
        400 ms after the last nudge. */
    void nudgeTrim (int lane, int steps, bool fine);

    /** Opens the exact trim entry over a lane's value. */
    void beginTrimEntry (int lane);
    /** Applies the typed trim: false when the text was refused (the editor stays
        open) or the Channel is gone. */
    bool commitTrimEntry();
    /** Closes the trim entry without applying it. */
    void cancelTrimEntry();
    /** Shows or clears the trim entry's error state. */
    void showTrimError (bool shouldShow);

    /** Opens the rename editor over a lane's name. */
    void beginRename (int lane);
    /** Gives the Channel the typed name and closes the editor. */
    void commitRename();
    /** Closes the rename editor without renaming. */
    void cancelRename();

    /** Ends a drag, a held solo press and any trim gesture; false when the rack
        no longer exists afterwards. */
    bool cancelInteraction();
    /** Paints the backdrop image for the current size and display scale. */
    void bakeBackdrop();

    //==============================================================================
    /** Fade levels set by the hosting view, multiplied into what the rack draws. */
    void setWake (float newWake);
    void setOpacity (float newOpacity);

    //==============================================================================
    Orientation getOrientation() const noexcept { return orientation; }
    const std::vector<Lane>& getLanes() const noexcept { return lanes; }
    float getScale() const noexcept { return scale; }
    float getScroll() const noexcept { return scroll; }
    float getScrollTarget() const noexcept { return scrollTarget; }
    /** The furthest the lanes scroll at the current size. */
    float getMaxScroll() const;
    float getSoloGlow() const noexcept { return soloGlow; }
    /** The keyboard-selected lane, or -1. */
    int getFocusIndex() const { return indexFor (focusTarget); }
    /** True while a trim drag holds a gesture. */
    bool isDragging() const noexcept { return dragIndex >= 0; }
    /** A lane's rectangle at the current scale and scroll. */
    juce::Rectangle<float> getLaneBounds (int index) const;
    /** Where the lanes sit at the current size. */
    tarn::rack::LaneGeometry geometry() const;
    /** The rejected trim text, empty when none. */
    const juce::String& getErrorText() const noexcept { return errorText; }
    juce::TextEditor& getTrimEditor() noexcept { return trimEditor; }
    juce::TextEditor& getRenameEditor() noexcept { return renameEditor; }
    /** The parts of the rack its plate covers wholly (none while it fades):
        what lies under them in the hosting view need not be painted. */
    juce::RectangleList<int> getOpaqueArea() const;
    /** The baked backdrop (invalid when the rack has no size). */
    const juce::Image& getBackdrop() const noexcept { return backdrop; }

    //==============================================================================
    /** @internal */
    void paint (juce::Graphics&) override;
    /** @internal */
    void resized() override;
    /** @internal */
    void mouseDown (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDrag (const juce::MouseEvent&) override;
    /** @internal */
    void mouseUp (const juce::MouseEvent&) override;
    /** @internal */
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** @internal */
    void mouseExit (const juce::MouseEvent&) override;
    /** @internal */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    /** @internal */
    bool keyPressed (const juce::KeyPress&) override;
    /** @internal */
    void focusGained (FocusChangeType) override;
    /** @internal */
    void focusLost (FocusChangeType) override;
    /** @internal */
    void visibilityChanged() override;

    //==============================================================================
    /** The rack's texts. */
    static const juce::String groupRackName, groupRackTooltip, tracksName, tracksTooltip;
    static const juce::String emptyGroupText;
    static const juce::String trimEditorName, trimEditorTooltip, invalidTrimText;
    /** The trim editor's outline while its text is refused. */
    static const juce::Colour trimErrorColour;

private:
    //==============================================================================
    // Model (LaneRack.cpp)
    bool isTracks() const noexcept { return orientation == Orientation::Tracks; }
    void readLanes();
    void layOutLanes();
    void placeEditors();
    tarn::group::GroupRegistry& registry() const;

    //==============================================================================
    // Editors (LaneRackEditors.cpp)
    void setUpEditors();
    bool isTrimEntryOpen() const;
    bool isRenameOpen() const;
    void closeTrimEntry();
    void closeRename();
    void closeEditors();
    /** Ends the interaction, closes both editors and reveals the lane; false when no editor may open. */
    bool prepareEditorFor (int lane);
    /** Shows an editor over an area with its text all selected and the keyboard in it. */
    void openEditor (juce::TextEditor& editor, juce::Rectangle<float> area, const juce::String& text);
    /** Closes an editor; when it held the keyboard focus, the rack takes it back. */
    void closeKeepingFocus (juce::TextEditor& editor, void (LaneRack::*close)());

    //==============================================================================
    // Input (LaneRackInput.cpp)
    /** A plain left press: no Ctrl/Command and no right button. */
    static bool isPlainLeft (const juce::ModifierKeys& mods) noexcept;
    bool handleUpDown (int direction);

    //==============================================================================
    // Painting (LaneRackPainting.cpp)
    /** Marks for painting what the frame changed: the whole rack when its
        layout, scroll, fades or focus moved, otherwise each lane whose looks
        changed and each level bar that moved by a visible amount. */
    void markChangedAreas();
    Lane::Shown shownStateOf (const Lane&) const;
    /** A lane's level bar in a lane's area; empty when none is drawn. */
    juce::Rectangle<float> levelBarArea (const Lane&, juce::Rectangle<float> area) const;
    /** Paints the plate; true when the rows' still parts came with it (see rowsPlate). */
    bool paintPlate (juce::Graphics&, juce::Rectangle<float> bounds);
    /** True when the rows can be painted from rowsPlate: Tracks rows, all settled. */
    bool canBakeRows() const;
    /** Remakes rowsPlate when a visible row's still looks changed. */
    void refreshRowsPlate();
    /** True when the areas being painted reach a rounded corner of the plate. */
    static bool touchesCorners (const juce::Graphics&, juce::Rectangle<float> bounds);
    void excludeOpaqueLaneMiddles (juce::Graphics&) const;
    float laneAlpha (const Lane& lane) const noexcept;
    void paintLane (juce::Graphics&, Lane& lane, juce::Rectangle<float> area, bool focused) const;
    void paintLaneBody (juce::Graphics&, const Lane& lane, juce::Rectangle<float> area) const;
    /** A row's parts that change only with its looks: chip, name, solo box, meter track, fader line. */
    void paintStillRowParts (juce::Graphics&, const Lane& lane, juce::Rectangle<float> area) const;
    /** A row's parts that move with the music and the trim: level bar, MUTED, thumb, value, focus ring. */
    void paintMovingRowParts (juce::Graphics&, const Lane& lane, juce::Rectangle<float> area,
                              bool focused) const;
    void paintColumn (juce::Graphics&, Lane& lane, juce::Rectangle<float> area) const;
    void paintColumnName (juce::Graphics&, const Lane& lane, juce::Rectangle<float> area, float alpha) const;
    /** True when the rack's pixels land on whole device pixels, so that images made for it can be copied 1:1.
     */
    bool paintsOnWholePixels (juce::Graphics&) const;
    void paintScrollBar (juce::Graphics&) const;
    void paintSoloLabel (juce::Graphics&) const;

    //==============================================================================
    TarnZividerAudioProcessor& processor;
    const Orientation orientation;

    std::vector<Lane> lanes;
    uint64_t seenGeneration = ~uint64_t{0};
    int seenGroup = -1;

    float scroll = 0.0f, scrollTarget = 0.0f;
    float scale = 1.0f;
    float soloGlow = 0.0f;
    float wake = 1.0f, opacity = 1.0f;
    float backdropScale = 1.0f;
    juce::Image backdrop;
    /** The opaque plate with the backdrop on it, as one image while the rack is
        fully shown, and the backdrop level (0..255) it was made with. */
    juce::Image plate;
    int plateBackdropLevel = -1;
    /** While the rows are settled in a fully shown Tracks rack: the plate with
        every visible row's still parts painted on it, so that a frame copies
        them instead of drawing them; the looks and plate level it was made
        for, and a scratch list to compare the current looks in. */
    struct RowLook
    {
        size_t index = 0;
        juce::Rectangle<float> area;
        float alpha = 0.0f;
        uint32_t colour = 0;
        bool isSelf = false, soloed = false;
        juce::String name;
        bool operator== (const RowLook&) const noexcept;
    };
    juce::Image rowsPlate;
    int rowsPlateLevel = -1;
    std::vector<RowLook> rowsPlateLooks, rowLooks;
    /** The plate's outline at the current size. */
    juce::Path plateOutline;

    /** What the whole rack last showed; any change repaints all of it. */
    struct ShownRack
    {
        float scroll = 0.0f, scale = 0.0f, soloGlow = 0.0f, wake = 0.0f, opacity = 0.0f;
        int focusIndex = -1;
        size_t lanes = 0;

        bool operator== (const ShownRack&) const noexcept;
    };
    ShownRack shownRack;
    bool wholeRackChanged = true;

    Target focusTarget;
    int dragIndex = -1;
    Target dragTarget;
    float dragValue = 0.0f;
    float dragLastX = 0.0f;
    Target soloPressTarget;
    Target renameTarget;
    Target entryTarget;
    juce::String entryText, errorText;
    /** The text the rename editor opened with; committing it unchanged renames nothing. */
    juce::String renameStartText;
    loomkit::ui::WheelStepper wheelStepper;
    Target wheelTarget;
    TrimGesture trimGesture;

    /** The group's members as a rebuild snapshots them. */
    std::array<tarn::group::MemberIdentity, tarn::group::kNumSlots> snapshot;

    juce::TextEditor renameEditor, trimEditor;
    const tarn::rack::LaneFonts fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneRack)
};
