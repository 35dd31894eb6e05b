// The glass look-and-feel: its colour scheme, fonts, value text and what a
// few of its drawings put on screen.

#include "UiTestSupport.h"

#include "loomkit/BrandFont.h"
#include "loomkit/glass/GlassLookAndFeel.h"
#include "loomkit/Palette.h"

using namespace loomkit;
using glass::GlassLookAndFeel;

TEST (BrandFont, IsTheDefaultSansSerifInRegularOrBold)
{
    const auto regular = brandFont (13.0f, false);
    const auto bold = brandFont (13.0f, true);
    EXPECT_FLOAT_EQ (regular.getHeight(), 13.0f);
    EXPECT_FALSE (regular.isBold());
    EXPECT_TRUE (bold.isBold());
    EXPECT_FALSE (regular.isItalic());
    // The regular and bold faces are both expected to be the platform's default sans-serif family
    // at the requested height.
    EXPECT_EQ (regular.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    // The regular face really is the upright regular one: narrower than bold,
    // and not the oblique or light faces a family also carries.
    EXPECT_LT (regular.getStringWidthFloat ("KEYBOARD"), bold.getStringWidthFloat ("KEYBOARD"));
    // The face's style name must not contain Bold, Oblique, Italic or Light; this rules out the
    // other faces a family carries even when their widths are close.
    const auto style = regular.getTypefacePtr()->getStyle();
    EXPECT_FALSE (style.containsIgnoreCase ("Bold") || style.containsIgnoreCase ("Oblique") ||
                  style.containsIgnoreCase ("Italic") || style.containsIgnoreCase ("Light"))
        << style;
}

TEST (GlassLookAndFeel, SetsItsColourSchemeAtConstruction)
{
    GlassLookAndFeel look;
    struct Case
    {
        int id;
        juce::uint32 argb;
    };
    // Each ARGB value is exact, alpha included. A failure prints the colour id in hex, so the
    // failing case can be told apart.
    for (auto c :
         {Case{juce::ResizableWindow::backgroundColourId, 0xff050608},
          Case{juce::Label::textColourId, 0xffc4cad3}, Case{juce::Label::textWhenEditingColourId, 0xfff2f5f8},
          Case{juce::Slider::textBoxTextColourId, 0xfff2f5f8},
          Case{juce::Slider::textBoxOutlineColourId, 0x00000000},
          Case{juce::TextEditor::backgroundColourId, 0xff1b1f26},
          Case{juce::TextEditor::highlightColourId, 0x59ff4a2b},
          Case{juce::CaretComponent::caretColourId, 0xffff4a2b},
          Case{juce::TextEditor::focusedOutlineColourId, 0x00000000},
          Case{juce::ComboBox::arrowColourId, 0xff79818c},
          Case{juce::PopupMenu::highlightedBackgroundColourId, 0xe6ff4a2b},
          Case{juce::PopupMenu::highlightedTextColourId, 0xff0b0d11}})
        EXPECT_EQ (look.findColour (c.id).getARGB(), c.argb) << juce::String::toHexString (c.id);
}

TEST (GlassLookAndFeel, ControlFontsAreTheBrandFontWithTheirTracking)
{
    GlassLookAndFeel look;
    juce::TextButton button;
    juce::ComboBox combo;

    // 24 is the button height passed to the look. The button face is 10.5 bold with 0.08 tracking,
    // the combo box 10.5 with 0.06, and the popup menu 13 regular.
    const auto buttonFont = look.getTextButtonFont (button, 24);
    EXPECT_FLOAT_EQ (buttonFont.getHeight(), 10.5f);
    EXPECT_TRUE (buttonFont.isBold());
    EXPECT_FLOAT_EQ (buttonFont.getExtraKerningFactor(), 0.08f);

    const auto comboFont = look.getComboBoxFont (combo);
    EXPECT_FLOAT_EQ (comboFont.getHeight(), 10.5f);
    EXPECT_FLOAT_EQ (comboFont.getExtraKerningFactor(), 0.06f);

    const auto menuFont = look.getPopupMenuFont();
    EXPECT_FLOAT_EQ (menuFont.getHeight(), 13.0f);
    EXPECT_FALSE (menuFont.isBold());
}

TEST (GlassLookAndFeel, SliderValuesAreBoldAndTightSlidersUseTheSmallSize)
{
    GlassLookAndFeel look;
    juce::Slider normal, tight;
    // The lkTightValue property alone switches valueTypeFor from 13.5 to 10.5.
    tight.getProperties().set ("lkTightValue", true);
    normal.setLookAndFeel (&look);
    tight.setLookAndFeel (&look);

    EXPECT_FLOAT_EQ (GlassLookAndFeel::valueTypeFor (normal), 13.5f);
    EXPECT_FLOAT_EQ (GlassLookAndFeel::valueTypeFor (tight), 10.5f);

    // The value text box of each slider takes that size, bold; a free label keeps its font.
    for (auto* slider : {&normal, &tight})
    {
        slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
        // Setting a text-box style makes the slider create its value label, and the test expects
        // it to be child 0.
        auto* box = dynamic_cast<juce::Label*> (slider->getChildComponent (0));
        ASSERT_NE (box, nullptr);
        const auto font = look.getLabelFont (*box);
        EXPECT_FLOAT_EQ (font.getHeight(), GlassLookAndFeel::valueTypeFor (*slider));
        EXPECT_TRUE (font.isBold());
        EXPECT_EQ (box->findColour (juce::Label::textColourId), glass::textHi);
        EXPECT_EQ (box->findColour (juce::Label::outlineWhenEditingColourId),
                   look.accent.withAlpha ((juce::uint8) 0x99));
    }

    juce::Label free ("free", "text");
    // A label that does not belong to a slider keeps its own font height, 21, rather than taking
    // the value size.
    free.setFont (juce::Font (21.0f));
    EXPECT_FLOAT_EQ (look.getLabelFont (free).getHeight(), 21.0f);

    normal.setLookAndFeel (nullptr);
    tight.setLookAndFeel (nullptr);
}

TEST (GlassLookAndFeel, AToggledButtonIsALitPillAndADisabledOneIsFaded)
{
    GlassLookAndFeel look;
    juce::TextButton button ("ON");
    button.setLookAndFeel (&look);
    button.setBounds (0, 0, 80, 28);

    const auto centreOf = [&]
    {
        // Each call paints the button again over glass::field. Row 6 of the 28-pixel-high button
        // lies above the centred text, so the pixel shows the background alone.
        return uikit_test::snapshot (button, glass::field).getPixelAt (40, 6); // above the text
    };

    const auto off = centreOf();
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = centreOf();
    EXPECT_GT (on.getRed(), 200); // the accent pill
    EXPECT_LT (off.getRed(), 80); // a dark glass chip
    EXPECT_GT (on.getRed(), on.getBlue() + 80);

    button.setEnabled (false);
    const auto disabled = centreOf();
    // 38 % of the pill over the field: far darker than the lit pill, still reddish.
    EXPECT_LT (disabled.getRed(), on.getRed() / 2 + 10);
    // The faded pill must still lean red over blue, so it is not just a darker grey.
    EXPECT_GT (disabled.getRed(), disabled.getBlue());

    button.setLookAndFeel (nullptr);
}

TEST (GlassLookAndFeel, LinearSliderFillsWithTheAccentUpToTheThumb)
{
    GlassLookAndFeel look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setBounds (0, 0, 200, 20);

    const auto image = uikit_test::snapshot (slider, glass::field);
    // At value 0.5 on a 200-pixel track the thumb sits near the middle; x = 40 is inside the
    // accent fill, and x = 170 is in the empty groove.
    const auto filled = image.getPixelAt (40, 10);
    const auto empty = image.getPixelAt (170, 10);
    EXPECT_GT (filled.getRed(), 200);
    // The empty part is compared with meterTrack allowing a channel distance of up to 12, because
    // nearby shade lines blend into that pixel.
    EXPECT_LE (uikit_test::channelDistance (empty, glass::meterTrack),
               12); // the groove, with its shade lines nearby

    slider.setLookAndFeel (nullptr);
}

TEST (GlassLookAndFeel, ZeroSizedControlsPaintNothing)
{
    GlassLookAndFeel look;
    juce::TextButton button ("X");
    juce::Slider rotary (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    button.setLookAndFeel (&look);
    rotary.setLookAndFeel (&look);
    // Zero bounds, zero width and height, and an 8-pixel area whose radius falls below zero must
    // each draw nothing; any stray pixel in the 20 × 20 image fails the test.
    auto image = uikit_test::paintInto (20, 20,
                                        [&] (juce::Graphics& g)
                                        {
                                            look.drawButtonBackground (g, button, {}, true, false);
                                            look.drawRotarySlider (g, 0, 0, 0, 0, 0.5f, 0.0f, 4.0f, rotary);
                                            look.drawRotarySlider (g, 0, 0, 8, 8, 0.5f, 0.0f, 4.0f,
                                                                   rotary); // radius below zero
                                        });
    EXPECT_TRUE (uikit_test::isBlank (image));
    button.setLookAndFeel (nullptr);
    rotary.setLookAndFeel (nullptr);
}
