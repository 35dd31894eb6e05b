// The product widgets in their states: mode switch, group chip, FLOOD and
// power switches, the pre-master meter, the PUSH glow and the LEVEL and PHASE
// cells, each on the window's dark field (and on the panels the Bus view
// puts them on), at 1x and 2x.

#include "Canvas.h"

#include "loomkit/glass/GlassPainting.h"
#include "loomkit/Palette.h"
#include "ui/TarnLookAndFeel.h"
#include "ui/widgets/BusMeter.h"
#include "ui/widgets/FloodSwitch.h"
#include "ui/widgets/GroupChip.h"
#include "ui/widgets/LevelCell.h"
#include "ui/widgets/ModeSwitch.h"
#include "ui/widgets/ModulePower.h"
#include "ui/widgets/PhaseCell.h"
#include "ui/widgets/PushGlow.h"

#include <functional>
#include <memory>
#include <vector>

namespace gallery
{
namespace
{
    // Gap around the sheet's edge and between columns; gridCell and every sheet size below add it
    // once per column.
    constexpr int kMargin = 12;
    // Band under each cell for its caption; the caption is drawn 2 px below the cell and 26 px
    // high, leaving 2 px spare at the foot of the band.
    constexpr int kCaptionHeight = 30;

    /** A dark field that holds widgets in cells, each with a caption below it. */
    struct Sheet final : juce::Component
    {
        // Cells and owned widgets are not paired by index: draw() adds a cell with no widget,
        // while place() adds one of each.
        struct Cell
        {
            juce::Rectangle<int> area;
            juce::String caption;
            // Painted behind any widget in the cell; for a draw() cell it is the whole picture,
            // and it may be empty.
            std::function<void (juce::Graphics&, juce::Rectangle<int>)> underlay;
        };

        std::vector<Cell> cells;
        // Holds each placed widget for the sheet's lifetime, since addAndMakeVisible only adds a
        // child and does not take ownership.
        std::vector<std::unique_ptr<juce::Component>> owned;

        // Runs before the child widgets paint, so underlays such as panels end up behind the live
        // widgets placed over them.
        void paint (juce::Graphics& g) override
        {
            g.fillAll (loomkit::glass::field);
            for (auto& cell : cells)
            {
                // A place() call without an underlay leaves this empty, and only the caption is
                // drawn.
                if (cell.underlay)
                    cell.underlay (g, cell.area);
                caption (g, cell.area.withY (cell.area.getBottom() + 2).withHeight (kCaptionHeight - 4),
                         cell.caption);
            }
        }

        /** Places a widget in a cell of the given area (the widget keeps its size, centred). */
        template <typename Widget>
        Widget& place (std::unique_ptr<Widget> widget, juce::Rectangle<int> area, const juce::String& text,
                       std::function<void (juce::Graphics&, juce::Rectangle<int>)> underlay = {})
        {
            // The reference is taken before the move below, after which widget no longer points to
            // anything.
            auto& ref = *widget;
            // Only the position changes, so the widget must already have its size (see sized); an
            // unsized widget would sit as an empty rectangle at the cell's centre.
            widget->setBounds (widget->getBounds().withCentre (area.getCentre()));
            addAndMakeVisible (*widget);
            owned.push_back (std::move (widget));
            // The cell records the given area, not the widget's bounds, so underlay and caption
            // follow the area even when the widget is smaller or is moved later.
            cells.push_back ({area, text, std::move (underlay)});
            return ref;
        }

        /** A cell painted by a function instead of a live widget (hover and focus need a pointer and a
         * window). */
        void draw (juce::Rectangle<int> area, const juce::String& text,
                   std::function<void (juce::Graphics&, juce::Rectangle<int>)> painter)
        {
            // No component is created, so the painter is the cell's only content and runs on each
            // paint of the sheet.
            cells.push_back ({area, text, std::move (painter)});
        }

        // Writes each sheet twice: at 1x under the name, and at twice the scale under the name
        // with "@2x".
        void save (Output& out, const juce::String& name)
        {
            out.save (snapshot (*this), name);
            out.save (snapshot (*this, 2.0f), name + "@2x");
        }
    };

    /** The cell at a column and row of a grid of equal cells (each followed by its caption). */
    juce::Rectangle<int> gridCell (int column, int row, int width, int height, int top = kMargin)
    {
        // Columns step by width plus margin, rows by height plus caption band; for width 150 and
        // height 40, cell (2, 1) is at x = 12 + 2 × 162 = 336, y = 12 + 70 = 82.
        return {kMargin + column * (width + kMargin), top + row * (height + kCaptionHeight), width, height};
    }

    template <typename Widget>
    std::unique_ptr<Widget> sized (int width, int height)
    {
        // The widget type must be default-constructible; the size set here is what place() keeps
        // when it centres the widget.
        auto widget = std::make_unique<Widget>();
        widget->setSize (width, height);
        return widget;
    }

    /** A panel of the Bus view (EQ body, dynamics row, meter): dark bar colour, radius 12. */
    void panel (juce::Graphics& g, juce::Rectangle<int> area)
    {
        g.setColour (loomkit::glass::bar);
        g.fillRoundedRectangle (area.toFloat(), 12.0f);
        // The highlight is laid over the fill with the same 12 px radius, so it follows the
        // panel's rounded edge.
        loomkit::glass::paintInnerHighlight (g, area.toFloat(), 12.0f, 0.06f);
    }

    /** A cell of the Bus view's row (PHASE, LEVEL): glass background, radius 9, a soft outline. */
    void cellPanel (juce::Graphics& g, juce::Rectangle<int> area)
    {
        const auto r = area.toFloat();
        g.setColour (loomkit::glass::glassBg);
        g.fillRoundedRectangle (r, 9.0f);
        g.setColour (loomkit::glass::lineSoft);
        // Insetting by half a pixel keeps the 1 px stroke, which is centred on the path, inside
        // the filled area.
        g.drawRoundedRectangle (r.reduced (0.5f), 9.0f, 1.0f);
        loomkit::glass::paintInnerHighlight (g, r, 9.0f, 0.05f);
    }
} // namespace

//==============================================================================
static void renderTopBar (Output& out)
{
    using tarn::widgets::GroupChip;
    using tarn::widgets::ModeSwitch;

    // Declared before the sheet, so it outlives it; children placed on the sheet use this
    // look-and-feel through their parent.
    tarn::TarnLookAndFeel look;
    Sheet sheet;
    sheet.setLookAndFeel (&look);
    constexpr int kCellWidth = 150, kCellHeight = 40;
    // Five columns and four rows of 150 × 40 cells: 12 + 5 × 162 = 822 px wide, 12 + 4 × 70 = 292
    // px high.
    sheet.setSize (kMargin + 5 * (kCellWidth + kMargin), kMargin + 4 * (kCellHeight + kCaptionHeight));

    // The mode switch as the Channel view sizes it (132 x 24) and as the Bus view does (132 x 30).
    struct SwitchCase
    {
        float position;
        const char* text;
    };
    const SwitchCase slides[]{{0.0f, "CHANNEL side"},
                              {0.3f, "sliding, 0.3"},
                              {0.5f, "sliding, 0.5"},
                              {0.7f, "sliding, 0.7"},
                              {1.0f, "BUS side"}};
    for (int i = 0; i < 5; ++i)
    {
        auto widget = sized<ModeSwitch> (132, 24);
        // busSide flips at 0.5, so the mid-way slide already counts as the BUS side while the knob
        // sits at 0.5.
        widget->busSide = slides[i].position >= 0.5f;
        widget->knobPosition = slides[i].position;
        sheet.place (std::move (widget), gridCell (i, 0, kCellWidth, kCellHeight),
                     juce::String ("mode switch, ") + slides[i].text);
    }

    const SwitchCase focusCases[]{{0.0f, "focused, CHANNEL"}, {1.0f, "focused, BUS"}};
    // Focus is drawn by calling the static painter with its focus flag set, as a 132 × 24 switch
    // centred in the cell.
    for (int i = 0; i < 2; ++i)
        sheet.draw (
            gridCell (i, 1, kCellWidth, kCellHeight), juce::String ("mode switch ") + focusCases[i].text,
            [position = focusCases[i].position] (juce::Graphics& g, juce::Rectangle<int> area)
            { ModeSwitch::paintSwitch (g, area.withSizeKeepingCentre (132, 24).toFloat(), position, true); });
    for (int i = 0; i < 2; ++i)
    {
        auto widget = sized<ModeSwitch> (132, 30);
        widget->busSide = i == 1;
        // The knob sits fully at the side busSide names: 0 for CHANNEL, 1 for BUS.
        widget->knobPosition = (float) i;
        sheet.place (std::move (widget), gridCell (2 + i, 1, kCellWidth, kCellHeight),
                     i == 0 ? "132 x 30 (Bus view), CHANNEL" : "132 x 30 (Bus view), BUS");
    }
    {
        auto widget = sized<ModeSwitch> (132, 24);
        // Only the enabled flag changes; position and side keep their defaults.
        widget->setEnabled (false);
        sheet.place (std::move (widget), gridCell (4, 1, kCellWidth, kCellHeight), "disabled (drawn alike)");
    }

    // The group chip: 86 x 24 (Channel view) and 86 x 30 (Bus view).
    for (int i = 0; i < 2; ++i)
    {
        auto chip = sized<GroupChip> (86, i == 0 ? 24 : 30);
        // Groups 1 and 8 cover a one-digit label at both chip heights.
        chip->shownGroup = i == 0 ? 1 : 8;
        sheet.place (std::move (chip), gridCell (i, 2, kCellWidth, kCellHeight),
                     i == 0 ? "group chip, GROUP 1" : "group chip 86 x 30, GROUP 8");
    }
    struct ChipCase
    {
        int group;
        bool lit, focused;
        const char* text;
    };
    const ChipCase chips[]{{3, true, false, "group chip, hover"},
                           {5, false, true, "group chip, focused"},
                           {2, true, true, "group chip, hover and focus"}};
    // paintChip takes the group, the lit flag (captioned as hover) and the focus flag, each case
    // centred as an 86 × 24 chip.
    for (int i = 0; i < 3; ++i)
        sheet.draw (gridCell (2 + i, 2, kCellWidth, kCellHeight), chips[i].text,
                    [c = chips[i]] (juce::Graphics& g, juce::Rectangle<int> area) {
                        GroupChip::paintChip (g, area.withSizeKeepingCentre (86, 24).toFloat(), c.group,
                                              c.lit, c.focused);
                    });

    // As the top bar sets them: chip 8 px left of the switch.
    sheet.draw (
        juce::Rectangle<int> (kMargin, gridCell (0, 3, kCellWidth, kCellHeight).getY(), 2 * kCellWidth,
                              kCellHeight),
        "top bar: chip and switch side by side",
        [] (juce::Graphics& g, juce::Rectangle<int> area)
        {
            // Centres the 24 px row; the chip ends at x + 20 + 86 = x + 106 and the switch begins
            // at x + 114.
            const auto y = (float) area.getCentreY() - 12.0f;
            GroupChip::paintChip (g, {(float) area.getX() + 20.0f, y, 86.0f, 24.0f}, 2, false, false);
            ModeSwitch::paintSwitch (g, {(float) area.getX() + 114.0f, y, 132.0f, 24.0f}, 0.0f, false);
        });

    sheet.save (out, "widgets-top-bar");
    // Cleared before return so the sheet holds no pointer to the look-and-feel when both leave
    // scope.
    sheet.setLookAndFeel (nullptr);
}

//==============================================================================
static void renderSwitches (Output& out)
{
    using tarn::widgets::FloodSwitch;
    using tarn::widgets::ModulePower;

    Sheet sheet;
    constexpr int kCellWidth = 120, kCellHeight = 40;
    // Six states across, FLOOD on row 0 and power on row 1: 804 × 152 px.
    sheet.setSize (kMargin + 6 * (kCellWidth + kMargin), kMargin + 2 * (kCellHeight + kCaptionHeight));

    struct State
    {
        bool on, highlighted, down;
        const char* text;
    };
    // The six combinations of on, hover and pressed that each switch row shows, left to right.
    const State states[]{{false, false, false, "off"},        {false, true, false, "off, hover"},
                         {false, true, true, "off, pressed"}, {true, false, false, "on"},
                         {true, true, false, "on, hover"},    {true, true, true, "on, pressed"}};

    // A switch of the given size on a Bus view panel, drawn in a state.
    const auto drawSwitch = [] (auto makeButton, int width, int height, State state)
    {
        // Captures by value, so the returned painter keeps the factory, size and state after this
        // lambda returns.
        return [=] (juce::Graphics& g, juce::Rectangle<int> area)
        {
            panel (g, area);
            // A fresh button on each paint is never added to a parent; it is sized and centred,
            // painted once and destroyed when the painter returns.
            auto button = makeButton();
            button->setToggleState (state.on, juce::dontSendNotification);
            button->setBounds (area.withSizeKeepingCentre (width, height));
            juce::Graphics::ScopedSaveState saved (g);
            // paintButton draws in the button's own coordinates, so the origin moves to its
            // top-left; the saved state puts the origin back afterwards.
            g.setOrigin (button->getPosition());
            // Calling paintButton directly passes hover and press as flags, so these states need
            // no pointer or window.
            button->paintButton (g, state.highlighted, state.down);
        };
    };

    for (int i = 0; i < 6; ++i)
    {
        sheet.draw (gridCell (i, 0, kCellWidth, kCellHeight), juce::String ("FLOOD ") + states[i].text,
                    drawSwitch ([] { return std::make_unique<FloodSwitch>(); }, 56, 17, states[i]));
        sheet.draw (gridCell (i, 1, kCellWidth, kCellHeight), juce::String ("power ") + states[i].text,
                    drawSwitch ([] { return std::make_unique<ModulePower>(); }, 18, 18, states[i]));
    }

    sheet.save (out, "widgets-switches");
}

//==============================================================================
static void renderBusMeters (Output& out)
{
    using tarn::widgets::BusMeter;

    struct MeterCase
    {
        float left, right, preMaster, peak, scale;
        int height;
        const char* text;
    };
    const MeterCase cases[]{
        {-120.0f, -120.0f, -120.0f, -120.0f, 0.875f, 276, "silence"},
        {-48.0f, -50.0f, -46.3f, -44.0f, 0.875f, 276, "-48 / -50, peak -44"},
        {-18.0f, -21.0f, -16.4f, -12.0f, 0.875f, 276, "-18 / -21, peak -12"},
        {-6.0f, -7.5f, -5.2f, -3.1f, 0.875f, 276, "-6 / -7.5, peak -3.1"},
        {0.0f, -0.4f, -0.2f, 0.0f, 0.875f, 276, "0 / -0.4, peak 0"},
        {-12.0f, -14.0f, -11.8f, -9.6f, 0.72f, 230, "scale 0.72"},
        {-12.0f, -14.0f, -11.8f, -9.6f, 1.15f, 420, "scale 1.15"},
    };

    Sheet sheet;
    constexpr int kCellWidth = 156;
    // Tall enough for the 420 px meter, which starts at y = 22, plus its caption band.
    sheet.setSize (kMargin + 7 * (kCellWidth + kMargin), kMargin + 430 + 10 + kCaptionHeight);

    for (int i = 0; i < 7; ++i)
    {
        const auto& c = cases[i];
        auto meter = sized<BusMeter> (kCellWidth, c.height);
        // Drawn value and target are set equal for each channel and the pre-master reading.
        meter->shownLeft = meter->targetLeft = c.left;
        meter->shownRight = meter->targetRight = c.right;
        meter->shownPreMaster = meter->targetPreMaster = c.preMaster;
        meter->heldPeak = c.peak;
        meter->scale = c.scale;

        // The panel starts 10 px above the meter, as in the Bus view.
        const juce::Rectangle<int> area (kMargin + i * (kCellWidth + kMargin), kMargin + 10, kCellWidth,
                                         c.height);
        // The area matches the meter's size, so centring leaves it exactly on the area.
        auto& placed = sheet.place (std::move (meter), area, c.text,
                                    [] (juce::Graphics& g, juce::Rectangle<int> r)
                                    { panel (g, r.withTrimmedTop (-10)); });
        // Pins the meter's top-left to the area's, whatever place() did, so the panel's 10 px lead
        // above it holds.
        placed.setTopLeftPosition (area.getPosition());
    }

    sheet.save (out, "widgets-bus-meter");
}

//==============================================================================
static void renderPushGlows (Output& out)
{
    using tarn::widgets::PushGlow;

    struct GlowCase
    {
        float activity, flood;
        const char* text;
    };
    // Activity and flood mix go 0 to 1; the last five cases sweep the flood mix at full activity,
    // then show FLOOD at lower activity.
    const GlowCase cases[]{{0.005f, 0.0f, "activity 0.005 (nothing)"}, {0.3f, 0.0f, "PUSH, activity 0.3"},
                           {1.0f, 0.0f, "PUSH, activity 1"},           {1.0f, 0.25f, "to FLOOD, 0.25"},
                           {1.0f, 0.5f, "to FLOOD, mid-way"},          {1.0f, 0.75f, "to FLOOD, 0.75"},
                           {1.0f, 1.0f, "FLOOD, activity 1"},          {0.3f, 1.0f, "FLOOD, activity 0.3"}};

    constexpr int kCellWidth = 180, kCellHeight = 150;
    Sheet sheet;
    sheet.setSize (kMargin + 4 * (kCellWidth + kMargin), kMargin + 2 * (kCellHeight + kCaptionHeight));

    for (int i = 0; i < 8; ++i)
    {
        auto glow = sized<PushGlow> (kCellWidth, kCellHeight);
        glow->activity = glow->activityTarget = cases[i].activity;
        glow->floodMix = glow->floodTarget = cases[i].flood;
        // i % 4 and i / 4 lay eight cases in four columns and two rows; case 5 lands in column 1,
        // row 1.
        sheet.place (std::move (glow), gridCell (i % 4, i / 4, kCellWidth, kCellHeight), cases[i].text,
                     [] (juce::Graphics& g, juce::Rectangle<int> r) { panel (g, r.reduced (12, 10)); });
    }

    sheet.save (out, "widgets-push-glow");
}

//==============================================================================
static void renderCells (Output& out)
{
    using tarn::widgets::LevelCell;
    using tarn::widgets::PhaseCell;

    constexpr int kCellWidth = 219, kCellHeight = 78;
    Sheet sheet;
    sheet.setSize (kMargin + 5 * (kCellWidth + kMargin), kMargin + 2 * (kCellHeight + kCaptionHeight));

    struct LevelCase
    {
        float shown, peak;
        const char* text;
    };
    const LevelCase levels[]{{-120.0f, -120.0f, "LEVEL silence"},
                             {-40.0f, -36.0f, "LEVEL -40, peak -36"},
                             {-18.0f, -12.0f, "LEVEL -18, peak -12"},
                             {-6.0f, -3.0f, "LEVEL -6, peak -3"},
                             {0.0f, 0.0f, "LEVEL 0, peak 0"}};
    for (int i = 0; i < 5; ++i)
    {
        auto cell = sized<LevelCell> (kCellWidth, kCellHeight);
        // Drawn level and target match; heldPeak is set on its own, at or above the level in each
        // case.
        cell->shown = cell->target = levels[i].shown;
        cell->heldPeak = levels[i].peak;
        sheet.place (std::move (cell), gridCell (i, 0, kCellWidth, kCellHeight), levels[i].text, cellPanel);
    }

    struct PhaseCase
    {
        float fast, slow;
        const char* text;
    };
    const PhaseCase phases[]{{1.0f, 1.0f, "PHASE +1 (mono)"},
                             {0.62f, 0.8f, "PHASE +0.62, slow +0.80"},
                             {0.0f, 0.15f, "PHASE 0, slow +0.15"},
                             {-0.3f, 0.1f, "PHASE -0.30, slow +0.10"},
                             {-1.0f, -0.6f, "PHASE -1, slow -0.60"}};
    for (int i = 0; i < 5; ++i)
    {
        auto cell = sized<PhaseCell> (kCellWidth, kCellHeight);
        // Target and fast value match; the slow value differs so both readings show at once.
        cell->target = cell->fastValue = phases[i].fast;
        cell->slowValue = phases[i].slow;
        sheet.place (std::move (cell), gridCell (i, 1, kCellWidth, kCellHeight), phases[i].text, cellPanel);
    }

    sheet.save (out, "widgets-cells");
}

// Each registration pairs a scene name with its render function.
const Registration renderTopBarScene ("70-widgets-top-bar", renderTopBar);
const Registration renderSwitchesScene ("71-widgets-switches", renderSwitches);
const Registration renderBusMetersScene ("72-widgets-bus-meter", renderBusMeters);
const Registration renderPushGlowsScene ("73-widgets-push-glow", renderPushGlows);
const Registration renderCellsScene ("74-widgets-cells", renderCells);
} // namespace gallery
