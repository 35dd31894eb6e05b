// View backdrops with and without room dim, tooltips and the shortcut sheet.

#include "Canvas.h"

#include "loomkit/glass/GlassPainting.h"
#include "loomkit/Palette.h"
#include "loomkit/ui/GlassTooltipWindow.h"
#include "loomkit/ui/ShortcutSheet.h"
#include "ui/Atmosphere.h"
#include "ui/theme/BrandLockup.h"
#include "ui/theme/Palette.h"
#include "ui/RoomDimVeil.h"

namespace gallery
{
namespace
{
    /** A stand-in for a view: its baked backdrop with a few knob wells, the brand
        lockup, a placeholder for the lane rack and the room dim veil.
    */
    class ViewStandIn final : public juce::Component
    {
    public:
        // Every difference between the bus and channel views flows from this flag: rack height,
        // atmosphere light and point, the lockup label, and the count and size of the knob wells.
        ViewStandIn (bool busView, int width, int height)
            : bus (busView)
        {
            // The knob wells are drawn through this callback and not in paint(). The lambda
            // captures this, which holds because the atmosphere is a member and dies with the
            // view.
            atmosphere.onBakeOverlay = [this] (juce::Graphics& g) { bakeOverlay (g); };
            // As a child, the veil paints after paint(), so it covers the backdrop, the lockup and
            // the rack placeholder.
            addAndMakeVisible (veil);
            // Changing the size from zero runs resized(), so a new view has its rack, veil bounds
            // and atmosphere ready before any snapshot.
            setSize (width, height);
        }

        void setDim (float amount)
        {
            veil.setAmount (amount);
            atmosphere.setDim (amount);
        }

        void resized() override
        {
            const auto w = getWidth(), h = getHeight();
            // The rack is inset 20 px on each side and takes a share of the height. A channel view
            // at 540x430 gives 500 by 146 (0.34 x 430 = 146.2, truncated); a bus view at 940x700
            // gives 900 by 252.
            rack = bus ? juce::Rectangle<int> (20, 52, w - 40, (int) (0.36f * (float) h))
                       : juce::Rectangle<int> (20, 52, w - 40, (int) (0.34f * (float) h));
            veil.setBounds (getLocalBounds());
            veil.setHole (rack);
            // The rebuild takes the current w and h, so it has to run on every resize.
            atmosphere.rebuild (bus ? tarn::theme::busLight : tarn::theme::channelLight,
                                bus ? juce::Point<float> (0.5f, 0.55f) : juce::Point<float> (0.5f, 0.7f), w,
                                h);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (loomkit::glass::field);
            atmosphere.paint (g, getLocalBounds().toFloat(), 1.0f);

            tarn::theme::drawBrandLockup (g, {20.0f, 14.0f, 260.0f, 24.0f}, 0.9f,
                                          bus ? "TARN ZIVIDER  BUS" : "TARN ZIVIDER");

            // Placeholder of the lane rack: the veil leaves this bright.
            g.setColour (loomkit::glass::glassBg);
            g.fillRoundedRectangle (rack.toFloat(), 10.0f);
            g.setColour (loomkit::glass::lineSoft);
            // The outline is inset by half its 1 px width so the stroke stays inside the filled
            // shape.
            g.drawRoundedRectangle (rack.toFloat().reduced (0.5f), 10.0f, 1.0f);
            caption (g, rack, "lane rack placeholder (stays bright under room dim)");
        }

    private:
        // Each well gets a slot of its side plus 24 px, the row of slots is centred, and each well
        // sits 12 px into its slot. A channel view at 540x430 has three wells of side 104 in slots
        // of 128. The first slot starts at (540 - 384) / 2 = 78, so the wells land at x = 90, 218
        // and 346, with y = 430 - 156 = 274.
        void bakeOverlay (juce::Graphics& g)
        {
            const auto w = (float) getWidth(), h = (float) getHeight();
            const auto count = bus ? 8 : 3;
            const auto wellSide = bus ? 86.0f : 104.0f;
            // A bus view at 940x700 has two rows of four wells of side 86. The first row starts at
            // 700 - 223.6 = 476.4 and the second 106 px lower, ending at 668.4, inside the view.
            const auto rowY = bus ? h - 2.6f * wellSide : h - 1.5f * wellSide;
            const auto rows = bus ? 2 : 1;
            // Both well counts divide evenly (8 / 2 and 3 / 1), so no well is dropped.
            const auto perRow = count / rows;
            for (int row = 0; row < rows; ++row)
                for (int i = 0; i < perRow; ++i)
                {
                    const auto x =
                        (w - (float) perRow * (wellSide + 24.0f)) * 0.5f + (float) i * (wellSide + 24.0f);
                    loomkit::glass::paintKnobWell (
                        g, {x + 12.0f, rowY + (float) row * (wellSide + 20.0f), wellSide, wellSide});
                }
        }

        const bool bus;
        tarn::Atmosphere atmosphere;
        tarn::RoomDimVeil veil;
        // Set in resized() and read by paint() and the veil's hole.
        juce::Rectangle<int> rack;
    };

    /** The editor's gestures and keys, as its window lists them (outside Pro Tools). */
    loomkit::ui::ShortcutSet editorShortcuts()
    {
        loomkit::ui::ShortcutSet set;
        // Gesture entries carry an empty KeyPress and an empty action, so the sheet lists them by
        // their text alone.
        const auto gesture = [&set] (const char* keys, const char* description)
        {
            set.add ({}, juce::String (juce::CharPointer_UTF8 (keys)),
                     juce::String (juce::CharPointer_UTF8 (description)), {});
        };
        // Letter entries carry a real KeyPress and a lambda that does nothing.
        const auto key = [&set] (char letter, const char* description)
        { set.add (juce::KeyPress (letter), juce::String (juce::CharPointer_UTF8 (description)), [] {}); };

        set.currentSection = "CONTROLS";
        gesture ("Drag", "Adjust");
        gesture ("SHIFT + drag", "Fine adjust, 10x finer");
        gesture ("Wheel", "Step on the parameter grid");
        gesture ("SHIFT + wheel", "Fine steps");
        gesture ("Double-click", "Reset to default; value box: type an exact value");
        gesture ("CMD + click", "Reset to default");
        gesture ("ARROWS", "Nudge one grid step; SHIFT = fine");

        set.currentSection = "TARN ZIVIDER";
        gesture ("Drag a lane trim", "Ride that Channel's trim from the Bus, anchored");
        gesture ("ALT + wheel", "Over lane trim: 0.5 dB; SHIFT = 0.1 dB");
        gesture ("Double-click a trim", "Reset that lane's trim to 0 dB");
        gesture ("Double-click a lane name", "Rename the lane; ENTER commits, ESC cancels");
        gesture ("Wheel over the rack", "Scroll the lanes");
        gesture ("TRACKS: UP / DOWN", "Select a lane; LEFT / RIGHT adjusts trim, SHIFT fine");
        gesture ("TRACKS: ENTER / F2", "Enter exact trim / rename the selected lane");
        gesture ("TRACKS: SPACE", "Solo the selected lane in its group");
        key ('s', "Solo this Channel in its group (Channel window)");
        key ('m', "Mute this Channel (Channel window)");
        key ('a', "Toggle A/B (Bus window)");
        key ('b', "Toggle bypass");
        // Added as a gesture, so this entry carries no KeyPress.
        gesture ("?", "Open this shortcut sheet");
        return set;
    }
} // namespace

// Saves eight images: each view kind at each of two sizes, undimmed and fully dimmed. A fresh view
// per image builds its atmosphere for that size, and the names come out like
// backdrop_bus_940x700_dim.
static void renderBackdrops (Output& out)
{
    for (auto bus : {false, true})
    {
        for (auto size : {juce::Point<int> (540, 430), juce::Point<int> (940, 700)})
        {
            for (auto dim : {0.0f, 1.0f})
            {
                ViewStandIn view (bus, size.x, size.y);
                view.setDim (dim);
                out.save (snapshot (view), juce::String (bus ? "backdrop_bus_" : "backdrop_channel_") +
                                               juce::String (size.x) + "x" + juce::String (size.y) +
                                               (dim > 0.0f ? "_dim" : ""));
            }
        }
    }
}

static void renderTooltips (Output& out)
{
    ViewStandIn view (false, 540, 430);
    loomkit::ui::GlassTooltipWindow tip (&view, 700);
    const auto group =
        juce::String (juce::CharPointer_UTF8 ("GROUP \xe2\x80\x94 this Bus's console (1-8); Channels in the "
                                              "group appear above. The menu also holds OPTIONS"));
    const auto mute = juce::String (
        juce::CharPointer_UTF8 ("MUTE \xe2\x80\x94 cuts this Channel's own audio; 10 ms fade, click-free"));
    const auto untitled =
        juce::String ("A tooltip without a title is set entirely in the regular style, wrapped "
                      "by words to the same width as every other tooltip of the window.");

    // name becomes the saved image name, and pointer is in the view's own coordinates.
    struct Case
    {
        const char* name;
        juce::String text;
        juce::Point<int> pointer;
    };
    // The pointers sit near the top left, 40 px from the right and 30 px from the bottom edge, and
    // lower in the middle of the 540x430 view.
    for (const auto& c :
         {Case{"tooltip_title_wrapped", group, {120, 90}}, Case{"tooltip_lower_right", mute, {500, 400}},
          Case{"tooltip_no_title", untitled, {300, 330}}})
    {
        // The tip takes a screen position, so the view-local pointer is converted first.
        tip.displayTip (view.localPointToGlobal (c.pointer), c.text);
        auto image = snapshot (view);
        // The dot is drawn into the captured image, not the view, so it never appears in a later
        // capture.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre (c.pointer.toFloat()));
        out.save (image, c.name);
    }
}

// The set is built once. The smaller size uses a channel view and the larger one a bus view, since
// only its width exceeds 600; each size is saved unscrolled and scrolled.
static void renderShortcutSheets (Output& out)
{
    const auto set = editorShortcuts();
    for (auto size : {juce::Point<int> (540, 430), juce::Point<int> (940, 700)})
    {
        ViewStandIn view (size.x > 600, size.x, size.y);
        std::unique_ptr<loomkit::ui::ShortcutSheet> sheet;
        loomkit::ui::ShortcutSheet::show (view, sheet, set);
        out.save (snapshot (view), "shortcuts_" + juce::String (size.x) + "x" + juce::String (size.y));

        // The same sheet scrolled to its end.
        sheet->getViewport().setViewPosition (0, sheet->getList().getHeight());
        out.save (snapshot (view),
                  "shortcuts_" + juce::String (size.x) + "x" + juce::String (size.y) + "_scrolled");
    }

    // An empty set: the smallest card.
    ViewStandIn view (false, 540, 430);
    std::unique_ptr<loomkit::ui::ShortcutSheet> sheet;
    loomkit::ui::ShortcutSheet::show (view, sheet, {});
    out.save (snapshot (view), "shortcuts_empty");
}

// These objects are built during static initialisation, each tying a scene name to its render
// function.
const Registration renderBackdropsScene ("40-backdrops", renderBackdrops);
const Registration renderTooltipsScene ("50-tooltips", renderTooltips);
const Registration renderShortcutSheetsScene ("60-shortcut-sheets", renderShortcutSheets);
} // namespace gallery
