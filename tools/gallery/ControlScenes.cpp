// Chips, pills, buttons, boxes, sliders and the product knob.

#include "Canvas.h"

#include "loomkit/glass/GlassPainting.h"
#include "loomkit/Palette.h"
#include "ui/theme/ColourBlends.h"
#include "ui/TarnLookAndFeel.h"

namespace gallery
{
namespace
{
    // Renders two gallery scenes, each saved at 1x and 2x scale. The first is a board of glass
    // painting primitives, real buttons, a combo box and sliders under the glass look-and-feel.
    // The second is a grid of rotary knobs under the product look-and-feel. A Board paints the
    // ground fill and the captions, and the controls are its children, so they paint over both.
    // Each knob is painted on its own straight into the image, because a look-and-feel holds only
    // one accent. Cells are kCell pixels wide, and rows take whatever height the caller gives.
    constexpr int kCell = 150;

    /** A plain board in the window's ground colour that holds controls and captions. */
    struct Board final : juce::Component
    {
        // Pairs of area and text, painted in paint() after the fill and so beneath every child
        // component.
        std::vector<std::pair<juce::Rectangle<int>, juce::String>> captions;

        void paint (juce::Graphics& g) override
        {
            g.fillAll (loomkit::glass::field);
            for (auto& [area, text] : captions)
                caption (g, area, text);
        }
    };

    // Cells start at a 10 px margin; for example, column 2, row 1, height 70 gives x = 10 + 300 =
    // 310, y = 10 + 70 = 80, 150 x 70.
    juce::Rectangle<int> cellAt (int column, int row, int height)
    {
        return {10 + column * kCell, 10 + row * height, kCell, height};
    }
} // namespace

static void renderControls (Output& out)
{
    loomkit::glass::GlassLookAndFeel look;
    Board board;
    board.setLookAndFeel (&look);
    // Width is 10 + 750 + 10 = 770 for five columns. Height is 10 + 280 + 60 + 10 = 360; the extra
    // 60 px holds the vertical slider and its caption, which reach below row 3.
    board.setSize (10 + 5 * kCell + 10, 10 + 4 * 70 + 60 + 10);

    // The painting primitives themselves, drawn by the board after its fill.
    struct PrimitiveRow
    {
        juce::String name;
        std::function<void (juce::Graphics&, juce::Rectangle<float>)> draw;
    };
    // Each entry is a name and a drawing call, filling the five columns of row 0 (chips) and row 1
    // (pills). A corner radius of half the height makes the ends fully round.
    const std::vector<PrimitiveRow> chips{
        {"chip",
         [] (auto& g, auto r) { loomkit::glass::drawGlassChip (g, r, r.getHeight() / 2, false, false); }},
        {"chip highlighted",
         [] (auto& g, auto r) { loomkit::glass::drawGlassChip (g, r, r.getHeight() / 2, true, false); }},
        {"chip down",
         [] (auto& g, auto r) { loomkit::glass::drawGlassChip (g, r, r.getHeight() / 2, false, true); }},
        {"wet pill", [&look] (auto& g, auto r)
         { loomkit::glass::drawWetPill (g, r, look.accent, look.accentLight, r.getHeight() / 2, false); }},
        {"wet pill pressed", [&look] (auto& g, auto r)
         { loomkit::glass::drawWetPill (g, r, look.accent, look.accentLight, r.getHeight() / 2, true); }},
    };
    const std::vector<PrimitiveRow> pills{
        {"pill channelLight",
         [] (auto& g, auto r)
         {
             loomkit::glass::drawWetPill (g, r, tarn::theme::channelLight,
                                          tarn::theme::lighten (tarn::theme::channelLight), r.getHeight() / 2,
                                          false);
         }},
        {"pill busLight",
         [] (auto& g, auto r)
         {
             loomkit::glass::drawWetPill (g, r, tarn::theme::busLight, tarn::theme::busLight.brighter (0.35f),
                                          r.getHeight() / 2, false);
         }},
        {"pill busLight pressed",
         [] (auto& g, auto r)
         {
             loomkit::glass::drawWetPill (g, r, tarn::theme::busLight, tarn::theme::busLight.brighter (0.35f),
                                          r.getHeight() / 2, true);
         }},
        {"chip radius 4", [] (auto& g, auto r) { loomkit::glass::drawGlassChip (g, r, 4.0f, false, false); }},
        {"chip radius 4 down",
         [] (auto& g, auto r) { loomkit::glass::drawGlassChip (g, r, 4.0f, true, true); }},
    };

    // Holds pointers into chips and pills. Those vectors are declared before this object, so they
    // are destroyed after it and the pointers stay valid while it paints.
    struct Primitives final : juce::Component
    {
        std::vector<std::pair<juce::Rectangle<float>, const PrimitiveRow*>> items;
        void paint (juce::Graphics& g) override
        {
            for (auto& [r, item] : items)
                item->draw (g, r);
        }
    } primitives;
    // A child covering the whole board, so its paint comes after the board's fill and captions;
    // clicks pass through it.
    primitives.setBounds (board.getLocalBounds());
    primitives.setInterceptsMouseClicks (false, false);
    board.addAndMakeVisible (primitives);

    for (size_t i = 0; i < chips.size(); ++i)
    {
        const auto cell = cellAt ((int) i, 0, 70);
        // For cell (0, 0) this is (35, 30, 100, 24): reduced by 25 and 20 on each side to 100 x
        // 30, then cut to 24 px high. The caption takes the cell's last 22 px.
        primitives.items.push_back ({cell.reduced (25, 20).withHeight (24).toFloat(), &chips[i]});
        board.captions.push_back ({cell.withTrimmedTop (48), chips[i].name});
    }
    for (size_t i = 0; i < pills.size(); ++i)
    {
        const auto cell = cellAt ((int) i, 1, 70);
        primitives.items.push_back ({cell.reduced (25, 20).withHeight (24).toFloat(), &pills[i]});
        board.captions.push_back ({cell.withTrimmedTop (48), pills[i].name});
    }

    // Real buttons, drawn by the look-and-feel.
    juce::OwnedArray<juce::TextButton> buttons;
    const juce::StringArray buttonNames{"BUTTON", "ON", "DISABLED", "ON DISABLED", "A / B"};
    for (int i = 0; i < buttonNames.size(); ++i)
    {
        auto* button = buttons.add (new juce::TextButton (buttonNames[i]));
        button->setClickingTogglesState (true);
        // The toggle and enabled states follow the names: index 1 is on, index 2 is disabled,
        // index 3 is both, and index 4 is plain.
        button->setToggleState (i == 1 || i == 3, juce::dontSendNotification);
        button->setEnabled (i != 2 && i != 3);
        const auto cell = cellAt (i, 2, 70);
        button->setBounds (cell.reduced (25, 16).withHeight (30));
        board.addAndMakeVisible (button);
        board.captions.push_back ({cell.withTrimmedTop (48), "TextButton " + buttonNames[i].toLowerCase()});
    }

    // A combo box and linear sliders.
    juce::ComboBox combo;
    // Item ids start at 1, so id 1 selects "Factory: Glue".
    combo.addItemList ({"Factory: Glue", "Factory: Wide"}, 1);
    combo.setSelectedId (1, juce::dontSendNotification);
    combo.setBounds (cellAt (0, 3, 70).reduced (12, 18).withHeight (28));
    board.addAndMakeVisible (combo);
    board.captions.push_back ({cellAt (0, 3, 70).withTrimmedTop (48), "ComboBox"});

    juce::OwnedArray<juce::Slider> sliders;
    const float values[]{0.0f, 0.3f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        auto* slider =
            sliders.add (new juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox));
        slider->setRange (0.0, 1.0);
        slider->setValue (values[i], juce::dontSendNotification);
        const auto cell = cellAt (1 + i, 3, 70);
        // Only the third slider (value 1.0) is 28 px high; the caption states the height, for
        // example "linear 0.3, 20 px".
        slider->setBounds (cell.reduced (10, 18).withHeight (i == 2 ? 28 : 20));
        board.addAndMakeVisible (slider);
        board.captions.push_back ({cell.withTrimmedTop (48), "linear " + juce::String (values[i], 1) +
                                                                 (i == 2 ? ", 28 px" : ", 20 px")});
    }

    auto* vertical = sliders.add (new juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox));
    vertical->setRange (0.0, 1.0);
    vertical->setValue (0.65, juce::dontSendNotification);
    // Placed by hand rather than by cellAt: x = 610 + 60 = 670, y = 220, 30 x 110. It runs past
    // row 3 into the board's extra height, and its caption sits at y = 342.
    vertical->setBounds (cellAt (4, 3, 70).getX() + 60, 10 + 3 * 70, 30, 110);
    board.addAndMakeVisible (vertical);
    board.captions.push_back (
        {juce::Rectangle<int> (cellAt (4, 3, 70).getX(), 10 + 3 * 70 + 112, kCell, 14), "vertical 0.65"});

    // The 2x snapshot of the 770 x 360 board is 1540 x 720.
    out.save (snapshot (board), "controls");
    out.save (snapshot (board, 2.0f), "controls@2x");
    board.setLookAndFeel (nullptr);
}

//==============================================================================
static void renderKnobs (Output& out)
{
    tarn::TarnLookAndFeel look;
    Board board;
    board.setLookAndFeel (&look);

    struct KnobCase
    {
        juce::String name;
        double minimum, maximum, value;
        juce::Colour accent;
        double warm, flood;
    };
    const auto channel = tarn::theme::channelLight;
    const auto bus = tarn::theme::busLight;
    // Fields in order: minimum, maximum, value, accent, warm, flood. There are twelve cases,
    // filling three rows of four.
    const std::vector<KnobCase> cases{
        {"unipolar 0 %", 0, 100, 0, channel, 0, 0},       {"unipolar 25 %", 0, 100, 25, channel, 0, 0},
        {"unipolar 60 %", 0, 100, 60, channel, 0, 0},     {"unipolar 100 %", 0, 100, 100, channel, 0, 0},
        {"bipolar at centre", -12, 12, 0, channel, 0, 0}, {"bipolar -6 dB", -12, 12, -6, channel, 0, 0},
        {"bipolar +9 dB", -12, 12, 9, bus, 0, 0},         {"bus 60 %", 0, 100, 60, bus, 0, 0},
        {"PUSH warm 0.5", 0, 100, 60, bus, 0.5, 0},       {"PUSH warm 1", 0, 100, 60, bus, 1.0, 0},
        {"FLOOD 0.5 (mid-way)", 0, 100, 60, bus, 0, 0.5}, {"FLOOD 1 (full)", 0, 100, 60, bus, 0, 1.0},
    };

    constexpr int kColumns = 4, kKnobCell = 170, kRowHeight = 170;
    // Rows are ceil(12 / 4) = 3, so the board is 700 x 520, with no margin below the last row.
    board.setSize (10 + kColumns * kKnobCell + 10,
                   10 + (int) ((cases.size() + kColumns - 1) / kColumns) * kRowHeight);

    // Each knob's accent is its window's; the look-and-feel holds one, so each
    // knob is painted on its own into the board image.
    for (auto scale : {1.0f, 2.0f})
    {
        // The board has no captions or children here, so this paints only the ground. The added
        // transform lets the knobs below use 1x coordinates at either scale.
        auto image = snapshot (board, scale);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        for (size_t i = 0; i < cases.size(); ++i)
        {
            const auto& c = cases[i];
            // For example, i = 5 gives column 1, row 1, so the cell is (180, 180, 170, 170).
            const auto cell =
                juce::Rectangle<int> (10 + (int) (i % kColumns) * kKnobCell,
                                      10 + (int) (i / kColumns) * kRowHeight, kKnobCell, kRowHeight);
            // Setting the shared look's accent here only affects this knob because the knob is
            // painted before the next case changes it.
            look.accent = c.accent;
            look.accentLight = tarn::theme::lighten (c.accent);

            juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
            knob.setLookAndFeel (&look);
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 18);
            knob.setRange (c.minimum, c.maximum, 0.1);
            knob.setValue (c.value, juce::dontSendNotification);
            // A 270 degree sweep from 225 to 495 degrees; with stopAtEnd true, a drag does not
            // wrap around.
            knob.setRotaryParameters (juce::degreesToRadians (225.0f), juce::degreesToRadians (495.0f), true);
            knob.getProperties().set (tarn::TarnLookAndFeel::kPushWarmProperty, c.warm);
            knob.getProperties().set (tarn::TarnLookAndFeel::kPushFloodProperty, c.flood);
            // The knob is 120 x 140, centred in the cell's width, with its top 4 px below the cell
            // top; the caption starts 146 px down.
            knob.setBounds (cell.withSizeKeepingCentre (120, 140).withY (cell.getY() + 4));
            paintComponentAt (g, knob);
            caption (g, cell.withTrimmedTop (146), c.name);
            // Detaches the local look-and-feel before the knob leaves scope at the end of this
            // iteration.
            knob.setLookAndFeel (nullptr);
        }

        out.save (image, scale > 1.0f ? "knobs@2x" : "knobs");
    }
    board.setLookAndFeel (nullptr);
}

// These names set the run order within the gallery: "10-controls" runs before "20-knobs".
const Registration renderControlsScene ("10-controls", renderControls);
const Registration renderKnobsScene ("20-knobs", renderKnobs);
} // namespace gallery
