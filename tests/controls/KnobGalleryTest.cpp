// Pictures of the knob for a person to look at: both layouts, idle, dragged,
// hovered and with a refused typed value. Written to $TARN_GALLERY_DIR as
// knob-gallery.png when that variable is set (xvfb-run gives the hovered and
// dragged states a real pointer; without a display they are skipped).

#include "loomkit/ui/ValueEntryColours.h"
#include "ui/widgets/ExactKnob.h"
#include "ui/widgets/KnobFeels.h"

#include "ControlsTestSupport.h"
#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace tarn::test;
using tarn::widgets::ExactKnob;

namespace
{
/** One knob on its own window-sized backdrop, so that a pointer can reach it. */
class KnobStage final : public juce::Component
{
public:
    KnobStage (ParameterHost& host, const char* id, const char* label, bool beside, juce::Rectangle<int> size)
        : knob (host.state, id, label, 0.0,
                beside ? tarn::widgets::percentFeel (100.0) : tarn::widgets::decibelFeel (0.0), beside)
    {
        // The stage is the knob's size plus kMargin on every side: the OUTPUT row's 120 x 168 knob
        // gives a 136 x 184 stage, and the MIX row's 200 x 64 knob gives 216 x 80.
        setSize (size.getWidth() + 2 * kMargin, size.getHeight() + 2 * kMargin);
        // withPosition keeps the row's size but moves the knob to (8, 8), which leaves the same
        // margin on all four sides.
        knob.setBounds (size.withPosition (kMargin, kMargin));
        addAndMakeVisible (knob);
    }

    // Every pixel is filled, so each snapshot's margin has a fixed dark backdrop.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff0b0d11)); }

    juce::Point<float> sliderCentre()
    {
        // The slider's bounds are relative to the knob, so the knob's position is added to give
        // stage coordinates. The stage is the top-level component, so these are also the peer
        // coordinates that pointer() hands on.
        return knob.getSlider().getBounds().toFloat().getCentre() + knob.getPosition().toFloat();
    }

    // Renders the whole stage through paint(), margin included. It works both when the stage is on
    // the desktop and when it was never added.
    juce::Image picture() { return createComponentSnapshot (getLocalBounds()); }

    static constexpr int kMargin = 8;
    ExactKnob knob;
};

bool haveDisplay()
{
    // Only checks that the variable is set; it does not open a connection to the display.
    return std::getenv ("DISPLAY") != nullptr;
}

/** Moves the real pointer of the stage's window (hover), or presses and drags it. */
void pointer (juce::Component& stage, juce::Point<float> pos, bool buttonDown)
{
    auto* peer = stage.getPeer();
    // A fatal assertion here returns only from this helper; the calling test carries on.
    ASSERT_NE (peer, nullptr);
    const auto mods =
        buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    // Set globally so that anything reading the current modifiers during the event sees the button
    // state. The test clears it again once the drag is done.
    juce::ModifierKeys::currentModifiers = mods;
    // A press at one point followed by further calls with the button down arrives as a drag. Calls
    // without the button are plain moves, which give the hover state.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, mods,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

TEST (KnobGallery, BothLayoutsIdleDraggedHoveredAndRefused)
{
    struct Row
    {
        const char* id;
        const char* label;
        bool beside;
        juce::Rectangle<int> size;
    };
    // The OUTPUT row uses the decibel feel and the MIX row, with beside set, the percent feel.
    const Row rows[] = {{tarn::id::trim, "OUTPUT", false, {0, 0, 120, 168}},
                        {tarn::id::mix, "MIX", true, {0, 0, 200, 64}}};
    // Captions in the order the pictures are pushed onto each line. Every line ends up with
    // exactly four entries, so a picture's index is also its column.
    const char* columns[] = {"idle", "hovered", "dragged", "refused"};

    // pictures[r][c] matches rows[r] and columns[c] when the sheet is drawn.
    std::vector<std::vector<juce::Image>> pictures;
    const auto onScreen = haveDisplay();
    // Constructed only when a display is present, and held until the test ends.
    std::optional<tarn::test::WindowManagerAtoms> atoms;

    if (onScreen)
        atoms.emplace();

    for (const auto& row : rows)
    {
        // A fresh host for each row, so the drag and the refused edit of one row never change the
        // next row's starting value.
        ParameterHost host;
        KnobStage stage (host, row.id, row.label, row.beside, row.size);
        std::vector<juce::Image> line;

        if (onScreen)
        {
            // Putting the stage on the desktop gives it the peer that pointer() needs.
            stage.addToDesktop (0);
            stage.setVisible (true);
        }

        line.push_back (stage.picture());

        if (onScreen)
        {
            pointer (stage, stage.sliderCentre(), false);
            // Gives the hover repaint and any pending messages time to arrive before the snapshot.
            runMessageLoopFor (30);
            line.push_back (stage.picture());

            // Press at the centre, then six moves of 6 px each downwards, 36 px in all.
            pointer (stage, stage.sliderCentre(), true);
            for (int i = 1; i <= 6; ++i)
                pointer (stage, stage.sliderCentre() + juce::Point<float> (0.0f, 6.0f * (float) i), true);
            runMessageLoopFor (30);
            line.push_back (stage.picture());
            // Release at the end of the drag, then move the pointer off the stage to (-50, -50),
            // so the refused picture is not taken in a hovered state.
            pointer (stage, stage.sliderCentre() + juce::Point<float> (0.0f, 36.0f), false);
            pointer (stage, {-50.0f, -50.0f}, false);
            juce::ModifierKeys::currentModifiers = {};
        }
        else
        {
            // The hovered cell stays an invalid image. The sheet draws "(needs a display)" in its
            // place.
            line.push_back ({});
            // Without a pointer, the dragged state is made by setting the slider to 60 % of its
            // maximum synchronously.
            stage.knob.getSlider().setValue (stage.knob.getSlider().getMaximum() * 0.6,
                                             juce::sendNotificationSync);
            line.push_back (stage.picture());
        }

        auto& box = stage.knob.getValueEntry();
        // Opens the entry, types text the dB or percent parser cannot read, then presses Return.
        // The message loop runs after each step so the editor's messages arrive.
        box.beginEdit();
        box.getEditor().setText ("loud", true);
        runMessageLoopFor (10);
        box.getEditor().keyPressed (key (juce::KeyPress::returnKey));
        runMessageLoopFor (10);
        ASSERT_TRUE (box.isErrorShown());
        line.push_back (stage.picture());

        // What a person should see: the refused value's red outline only in the last
        // picture, and the knob's arc moved by the drag.
        EXPECT_EQ (pixelsNear (line[0], loomkit::ui::valueEntryColours::error), 0);
        EXPECT_GT (pixelsNear (line[3], loomkit::ui::valueEntryColours::error), 50);
        // Without a display, line[2] is the value set in code, so this check holds in both modes.
        EXPECT_FALSE (uikit_test::sameImage (line[0], line[2]));

        pictures.push_back (line);
    }

    const auto* dir = std::getenv ("TARN_GALLERY_DIR");

    // When the variable is unset, the test ends after its checks and no file is written.
    if (dir == nullptr)
        return;

    // One sheet: a row per layout, a column per state, each cell captioned.
    constexpr int captionHeight = 16, gap = 12;
    // Cells take their size from each row's idle picture, because the empty hovered image has no
    // size. OUTPUT: 12 + 4 x (136 + 12) = 604. MIX: 12 + 4 x (216 + 12) = 924. Height: 12 + (16 +
    // 184 + 12) + (16 + 80 + 12) = 332. So the sheet is 924 x 332.
    int width = gap, height = gap;
    std::vector<int> rowHeights;

    for (auto& line : pictures)
    {
        int w = gap, h = 0;
        for (auto& p : line)
        {
            w += juce::jmax (p.getWidth(), line[0].getWidth()) + gap;
            h = juce::jmax (h, line[0].getHeight());
        }
        width = juce::jmax (width, w);
        rowHeights.push_back (h);
        height += captionHeight + h + gap;
    }

    juce::Image sheet (juce::Image::ARGB, width, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff050608));
    g.setFont (12.0f);
    int y = gap;

    for (size_t r = 0; r < pictures.size(); ++r)
    {
        int x = gap;

        for (size_t c = 0; c < pictures[r].size(); ++c)
        {
            const auto cellWidth = pictures[r][0].getWidth();
            g.setColour (juce::Colour (0xffc4cad3));
            g.drawText (juce::String (rows[r].label) + " " + columns[c], x, y, cellWidth, captionHeight,
                        juce::Justification::centredLeft);

            // The invalid hovered image from a run without a display takes this else branch.
            if (pictures[r][c].isValid())
                g.drawImageAt (pictures[r][c], x, y + captionHeight);
            else
                g.drawText ("(needs a display)", x, y + captionHeight, cellWidth, rowHeights[r],
                            juce::Justification::centred);

            x += cellWidth + gap;
        }

        y += captionHeight + rowHeights[r] + gap;
    }

    const auto file = juce::File (dir).getChildFile ("knob-gallery.png");
    // Creates the directory in case the variable names one that does not exist yet.
    file.getParentDirectory().createDirectory();
    // The old file is removed first because a JUCE FileOutputStream on an existing file writes at
    // its end.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
}
} // namespace
