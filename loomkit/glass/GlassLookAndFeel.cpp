/*
 * Paints the kit's dark glass look by overriding LookAndFeel_V4 drawing for buttons, combo boxes,
 * slider value labels and linear and rotary sliders, while the constructor fills the colour table
 * from the palette. Most draw methods open a DisabledFade first, so everything drawn after it goes
 * into one transparency layer that is composited at kDisabledOpacity when the component is
 * disabled. Both slider kinds draw their thumb or knob body through drawCapSprite, which asks
 * capCache for a sprite keyed by diameter, accent tint and the context's physical pixel scale.
 * accent and accentLight are read at paint time, but the caret and highlight colours set in the
 * constructor are literals that do not follow them.
 */
#include "loomkit/glass/GlassLookAndFeel.h"

#include "loomkit/BrandFont.h"
#include "loomkit/glass/GlassChip.h"
#include "loomkit/glass/GradientStops.h"
#include "loomkit/Palette.h"

#include <cmath>

namespace loomkit::glass
{
namespace
{
    // Value text sizes picked by valueTypeFor: the tight size for components whose
    // kTightValueProperty is true, the other for everything else.
    constexpr float kTightValueSize = 10.5f;
    constexpr float kValueSize = 13.5f;
    constexpr float kControlTextSize = 10.5f;
    constexpr float kPopupMenuTextSize = 13.0f;
    // Shared by the combo chip and its focus ring, so the ring follows the chip's corners exactly.
    constexpr float kComboRadius = 8.0f;
    constexpr float kGrooveThickness = 5.0f;
    // 21 ticks give 20 equal steps, so the i % 5 test in drawKnobTicks brightens ticks 0, 5, 10,
    // 15 and 20, including both ends.
    constexpr int kKnobTicks = 21;

    /** Everything painted inside is faded when the component is disabled. */
    struct DisabledFade
    {
        // Whether to fade is decided once, here. The destructor checks the same stored flag, so
        // begin and end stay paired even if the component's enabled state changes while painting.
        // Construct it before any early return so the layer is closed on every path.
        DisabledFade (juce::Graphics& graphics, const juce::Component& component)
            : g (graphics)
            , active (!component.isEnabled())
        {
            if (active)
                g.beginTransparencyLayer (GlassLookAndFeel::kDisabledOpacity);
        }

        ~DisabledFade()
        {
            if (active)
                g.endTransparencyLayer();
        }

        juce::Graphics& g;
        const bool active;
    };

} // namespace

GlassLookAndFeel::GlassLookAndFeel()
{
    // Fully transparent: hides the slider text box and the editor and combo outlines rather than
    // leaving V4 defaults.
    const auto transparent = juce::Colour (0x00000000);

    setColour (juce::ResizableWindow::backgroundColourId, field);

    setColour (juce::Label::textColourId, textMid);
    setColour (juce::Label::textWhenEditingColourId, textHi);

    setColour (juce::Slider::textBoxTextColourId, textHi);
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);

    setColour (juce::TextEditor::backgroundColourId, chip);
    setColour (juce::TextEditor::textColourId, textHi);
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0x59ff4a2b));
    setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffff4a2b));
    setColour (juce::TextEditor::outlineColourId, transparent);
    setColour (juce::TextEditor::focusedOutlineColourId, transparent);

    setColour (juce::ComboBox::backgroundColourId, chip);
    setColour (juce::ComboBox::textColourId, textMid);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::arrowColourId, textDim);

    setColour (juce::PopupMenu::backgroundColourId, chip);
    setColour (juce::PopupMenu::textColourId, textMid);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xe6ff4a2b));
    setColour (juce::PopupMenu::highlightedTextColourId, textOnLight);

    // Dialogs (the presets menu's questions and notices) in the window's own glass.
    setColour (juce::AlertWindow::backgroundColourId, bar);
    setColour (juce::AlertWindow::textColourId, textHi);
    setColour (juce::AlertWindow::outlineColourId, line);
}

GlassLookAndFeel::~GlassLookAndFeel() = default;

//==============================================================================
void GlassLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool down)
{
    // Constructed before the empty-shape check, so its destructor closes the layer on that early
    // return too.
    const DisabledFade fade (g, button);

    // The 2 px inset leaves room for the focus ring, which is drawn at the component's own edge
    // outside the chip.
    const auto shape = button.getLocalBounds().toFloat().reduced (2.0f);
    if (shape.isEmpty())
        return;

    // Half the height gives fully round ends, a pill. For a 24 px high button the shape is 20 px
    // high with radius 10.
    const auto radius = shape.getHeight() * 0.5f;

    // The backgroundColour argument is ignored. Toggled-on buttons get the accent pill, inset
    // another 0.6 px; all others get the glass chip.
    if (button.getToggleState())
        drawWetPill (g, shape.reduced (0.6f), accent, accentLight, radius, down);
    else
        drawGlassChip (g, shape, radius, highlighted, down);

    if (button.hasKeyboardFocus (false))
    {
        // Drawn 0.6 px in so the 1.2 px stroke stays inside the bounds, with radius + 1.4 so it
        // runs parallel to the pill 2 px inside it; for the 24 px button above the ring radius is
        // 11.4.
        g.setColour (accent.withAlpha ((juce::uint8) 0xa6));
        g.drawRoundedRectangle (0.6f, 0.6f, (float) button.getWidth() - 1.2f,
                                (float) button.getHeight() - 1.2f, radius + 1.4f, 1.2f);
    }
}

juce::Font GlassLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // Fixed size whatever the button height, so tall buttons do not get larger text.
    return brandFont (kControlTextSize, true).withExtraKerningFactor (0.08f);
}

void GlassLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const DisabledFade fade (g, button);

    g.setFont (getTextButtonFont (button, button.getHeight()));
    // 4 px margins on both sides; jmax keeps the width at zero rather than negative on buttons
    // narrower than 8 px.
    const auto area = juce::Rectangle<int> (4, 0, juce::jmax (0, button.getWidth() - 8), button.getHeight());
    const auto text = button.getButtonText();

    if (button.getToggleState())
    {
        // Text pressed into the lit pill: a dark shadow one pixel lower, then dark text.
        g.setColour (accent.darker (0.55f).withAlpha ((juce::uint8) 0x8c));
        // The shadow must be drawn before the main text so the text covers all but its lower edge.
        g.drawFittedText (text, area.translated (0, 1), juce::Justification::centred, 1);
        g.setColour (textOnLight);
    }
    else
    {
        g.setColour (highlighted ? textHi : textMid);
    }

    // Limited to one line; drawFittedText squeezes or truncates text that does not fit the area.
    g.drawFittedText (text, area, juce::Justification::centred, 1);
}

juce::Font GlassLookAndFeel::getPopupMenuFont()
{
    return brandFont (kPopupMenuTextSize, false);
}

//==============================================================================
void GlassLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int,
                                     int, int, juce::ComboBox& box)
{
    // The 0.8 px inset keeps the 1 px focus ring, which is stroked on these bounds, inside the
    // component. The button rectangle arguments are unused; the arrow sits a fixed distance from
    // the right edge.
    const auto bounds = juce::Rectangle<float> ((float) width, (float) height).reduced (0.8f);
    // isMouseOver (true) also counts the pointer over child components, so the chip stays
    // highlighted over the box's own label.
    drawGlassChip (g, bounds, kComboRadius, box.isMouseOver (true), isButtonDown);

    if (box.hasKeyboardFocus (true))
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0xa6));
        g.drawRoundedRectangle (bounds, kComboRadius, 1.0f);
    }

    // Centre of the chevron, 14.8 px in from the right. The V below is 8 px wide and 4.5 px tall
    // and is stroked in textDim directly rather than the ComboBox::arrowColourId set in the
    // constructor.
    const juce::Point<float> c ((float) width - 14.8f, (float) height * 0.5f + 0.5f);
    juce::Path chevron;
    chevron.startNewSubPath (c.x - 4.0f, c.y - 2.0f);
    chevron.lineTo (c.x, c.y + 2.5f);
    chevron.lineTo (c.x + 4.0f, c.y - 2.0f);
    g.setColour (textDim);
    g.strokePath (chevron,
                  juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font GlassLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return brandFont (kControlTextSize, true).withExtraKerningFactor (0.06f);
}

//==============================================================================
juce::Slider* GlassLookAndFeel::owningSlider (const juce::Label& label)
{
    // Null for a label without a parent or whose parent is not a Slider, which is how slider value
    // boxes are told from other labels.
    return dynamic_cast<juce::Slider*> (label.getParentComponent());
}

void GlassLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Ordinary labels and a value box being edited fall back to V4, so the text editor is drawn
    // normally while typing.
    if (owningSlider (label) == nullptr || label.isBeingEdited())
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    const auto font = getLabelFont (label);
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    // Labels fade themselves with a lower alpha on textHi instead of a DisabledFade layer.
    g.setColour (label.isEnabled() ? textHi : textHi.withAlpha ((juce::uint8) 0x66));
    g.setFont (font);
    // Allows as many lines as whole font heights fit in the area, at least one: a 30 px area with
    // a 13.5 px font allows 2.
    g.drawFittedText (label.getText(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

juce::Font GlassLookAndFeel::getLabelFont (juce::Label& label)
{
    // Slider value boxes take the component-specific value size; every other label keeps the font
    // it was given.
    if (auto* slider = owningSlider (label))
        return brandFont (valueTypeFor (*slider), true);

    return label.getFont();
}

float GlassLookAndFeel::valueTypeFor (const juce::Component& component)
{
    // A missing property reads as false, so components without it get the larger size.
    const auto tight =
        static_cast<bool> (component.getProperties().getWithDefault (kTightValueProperty, false));
    return tight ? kTightValueSize : kValueSize;
}

//==============================================================================
void GlassLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float minSliderPos, float maxSliderPos,
                                         juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto horizontal = style == juce::Slider::LinearHorizontal;
    // Only plain horizontal and vertical styles are drawn here; two- and three-value and bar
    // styles go to V4 unchanged.
    if (!horizontal && style != juce::Slider::LinearVertical)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                          style, slider);
        return;
    }

    const DisabledFade fade (g, slider);
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    const auto length = horizontal ? bounds.getWidth() : bounds.getHeight();
    const auto cross = horizontal ? bounds.getHeight() : bounds.getWidth();
    // The groove is 8 px shorter than the track, 4 px at each end, but never under 8 px: a 100 px
    // wide horizontal slider gets a 92 px groove.
    const auto grooveLength = juce::jmax (8.0f, length - 8.0f);
    const auto groove =
        horizontal ? juce::Rectangle<float> (grooveLength, kGrooveThickness).withCentre (bounds.getCentre())
                   : juce::Rectangle<float> (kGrooveThickness, grooveLength).withCentre (bounds.getCentre());
    const juce::Colour black (0xff000000), white (0xffffffff);

    g.setColour (meterTrack);
    g.fillRoundedRectangle (groove, 2.5f);
    {
        // The saved state restores the clip at the end of this block, so the value fill and cap
        // drawn later are not clipped to the groove.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path grooveShape;
        grooveShape.addRoundedRectangle (groove, 2.5f);
        g.reduceClipRegion (grooveShape);
        g.setColour (black.withAlpha ((juce::uint8) 0x73));
        // Inside the groove's clip, a dark 1.2 px band along the top (or left) edge and a faint
        // light 1 px band along the bottom (or right) edge give it a sunken look.
        g.fillRect (horizontal ? groove.withHeight (1.2f) : groove.withWidth (1.2f));
        g.setColour (white.withAlpha ((juce::uint8) 0x0f));
        g.fillRect (horizontal ? groove.withTrimmedTop (groove.getHeight() - 1.0f)
                               : groove.withTrimmedLeft (groove.getWidth() - 1.0f));
    }

    // The value fill runs from the low end of the groove (left, or bottom) to the thumb.
    const auto fill = horizontal
                          ? groove.withRight (juce::jlimit (groove.getX(), groove.getRight(), sliderPos))
                          : groove.withTop (juce::jlimit (groove.getY(), groove.getBottom(), sliderPos));
    // Skips the fill at 1 px or less, as at the slider's minimum, where a rounded 2.5 px rectangle
    // would not draw cleanly.
    if ((horizontal ? fill.getWidth() : fill.getHeight()) > 1.0f)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x33));
        // A translucent halo 2 px larger on every side, drawn before the solid gradient fill over
        // it.
        g.fillRoundedRectangle (fill.expanded (2.0f), 4.5f);

        // The gradient starts at the low end and ends at the thumb: bottom to top for vertical
        // sliders, left to right for horizontal.
        const auto start = horizontal ? fill.getTopLeft() : fill.getBottomLeft();
        const auto end = horizontal ? fill.getTopRight() : fill.getTopLeft();
        g.setGradientFill (juce::ColourGradient (accent, start, accentLight, end, false));
        g.fillRoundedRectangle (fill, 2.5f);
    }

    // Cap diameter from the cross size: 12 under 16 px, cross - 4 between 16 and 24 (20 px gives
    // 16), else 20.
    const auto capSize = cross < 16.0f ? 12 : (cross < 24.0f ? juce::roundToInt (cross) - 4 : 20);
    // The thumb uses sliderPos unclamped, while the fill above is clamped to the groove.
    const auto thumb = horizontal ? juce::Point<float> (sliderPos, bounds.getCentreY())
                                  : juce::Point<float> (bounds.getCentreX(), sliderPos);
    drawCapSprite (g, thumb, capSize, physicalPixelScale (g));
}

void GlassLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                         float startAngle, float endAngle, juce::Slider& slider)
{
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    // Half the smaller side less a 4.5 px margin for the glow arc: a 60 x 80 area gives radius
    // 25.5.
    const auto radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f - 4.5f;
    // Written as !(radius > 0) so a NaN radius also returns, before the fade layer is opened.
    if (!(radius > 0.0f))
        return;

    const DisabledFade fade (g, slider);
    const auto centre = bounds.getCentre();
    // 1.32 times the arc radius, at least 10: radius 25.5 gives 33.66, rounded to 34, so capRadius
    // is 17.
    const auto capSize = juce::jmax (10, juce::roundToInt (1.32f * radius));
    const auto capRadius = (float) capSize * 0.5f;
    // pos is clamped so the value arc and pointer stay between the start and end angles.
    const auto valueAngle = startAngle + juce::jlimit (0.0f, 1.0f, pos) * (endAngle - startAngle);

    // Drawing order matters: cap, ticks, track arc, value arc, then pointer, each painted over the
    // layers before it.
    drawCapSprite (g, centre, capSize, physicalPixelScale (g));

    drawKnobTicks (g, centre, capRadius, radius, startAngle, endAngle);

    const juce::PathStrokeType arcStroke (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, endAngle, true);
    g.setColour (line.withAlpha ((juce::uint8) 0xe6));
    g.strokePath (track, arcStroke);

    // Skips the value arc when pos is almost zero, where it would leave only a rounded dot at the
    // start.
    if (pos > 0.004f)
    {
        juce::Path value;
        value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, valueAngle, true);
        // A wide faint 9 px stroke under a solid 3 px stroke makes the value arc glow.
        g.setColour (accent.withAlpha ((juce::uint8) 0x29));
        g.strokePath (
            value, juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (accent);
        g.strokePath (
            value, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The pointer brightens only while the mouse is over or dragging an enabled knob.
    const auto lit = slider.isMouseOverOrDragging() && slider.isEnabled();
    drawKnobPointer (g, centre, capRadius, valueAngle, textHi.withAlpha ((juce::uint8) (lit ? 0xf5 : 0xb8)));
}

void GlassLookAndFeel::drawKnobTicks (juce::Graphics& g, juce::Point<float> centre, float capRadius,
                                      float radius, float startAngle, float endAngle)
{
    // No ticks when the ring between cap and arc is under 10.5 px: in the example above, 25.5 - 17
    // = 8.5, so none are drawn.
    if (radius - capRadius < 10.5f)
        return;

    const auto inner = capRadius + 2.5f;
    // Ticks start 2.5 px outside the cap and end 5.8 px past it, or 5 px inside the arc if that is
    // nearer.
    const auto outer = juce::jmin (radius - 5.0f, capRadius + 5.8f);
    for (int i = 0; i < kKnobTicks; ++i)
    {
        // i = 0 lands on startAngle and i = 20 on endAngle, spacing the ticks evenly including
        // both ends.
        const auto angle = startAngle + (float) i * (endAngle - startAngle) / (float) (kKnobTicks - 1);
        g.setColour (textFaint.withAlpha ((juce::uint8) (i % 5 == 0 ? 0x8c : 0x52)));
        g.drawLine (
            {centre.getPointOnCircumference (inner, angle), centre.getPointOnCircumference (outer, angle)},
            1.0f);
    }
}

void GlassLookAndFeel::drawKnobPointer (juce::Graphics& g, juce::Point<float> centre, float capRadius,
                                        float angle, juce::Colour colour)
{
    g.setColour (colour);
    // The pointer runs from 45% to 88% of the cap radius, staying inside the cap's edge.
    g.drawLine ({centre.getPointOnCircumference (0.45f * capRadius, angle),
                 centre.getPointOnCircumference (0.88f * capRadius, angle)},
                2.0f);
}

juce::Label* GlassLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    const auto transparent = juce::Colour (0x00000000);
    const auto editingOutline = accent.withAlpha ((juce::uint8) 0x99);

    // Colours set on the label itself take precedence over the look-and-feel table, so the box
    // stays transparent until edited and shows the chip with an accent outline while editing.
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, textHi);
    label->setColour (juce::Label::backgroundColourId, transparent);
    label->setColour (juce::Label::outlineColourId, transparent);
    label->setColour (juce::Label::backgroundWhenEditingColourId, chip);
    label->setColour (juce::Label::outlineWhenEditingColourId, editingOutline);
    label->setColour (juce::TextEditor::backgroundColourId, chip);
    label->setColour (juce::TextEditor::textColourId, textHi);
    label->setColour (juce::TextEditor::outlineColourId, editingOutline);
    label->setColour (juce::TextEditor::focusedOutlineColourId, editingOutline);
    return label;
}

//==============================================================================
juce::Image GlassLookAndFeel::capSpriteFor (int size, float scale)
{
    // Keyed by the current accent through capTintKey, so changing accent gives sprites in the new
    // tint.
    return capCache.get (size, capTintKey (accent), scale);
}

void GlassLookAndFeel::drawCapSprite (juce::Graphics& g, juce::Point<float> centre, int size, float scale)
{
    const auto sprite = capSpriteFor (size, scale);
    // If the cache returns an invalid image the thumb or knob body is skipped and the rest still
    // draws.
    if (!sprite.isValid())
        return;

    // Drawn at one image pixel per physical pixel, so the sprite is never resampled.
    const auto drawn = (float) sprite.getWidth() / scale;
    g.drawImage (sprite, juce::Rectangle<float> (drawn, drawn).withCentre (centre),
                 juce::RectanglePlacement::stretchToFit);
}
} // namespace loomkit::glass
