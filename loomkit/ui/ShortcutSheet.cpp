/*
 * Shows the shortcut rows of a ShortcutSet as a dimmed overlay with a centred, scrolling card,
 * grouped under section headers. show() creates the sheet in the caller's holder on first use,
 * copies in the rows and lays it out. resized() derives the content height from the rows, builds
 * the card from it, fits the viewport between the card's title and footer bands and sizes the list
 * to match. contentHeight() and ListComponent::paint() apply the same header, gap and row spacing,
 * so a change to one must be made in the other. Escape or a click outside the card hides the sheet
 * and runs onClose.
 */
#include "loomkit/ui/ShortcutSheet.h"

#include "loomkit/BrandFont.h"
#include "loomkit/Palette.h"

#include <cmath>

namespace loomkit::ui
{
namespace
{
    constexpr int kRowHeight = 25;
    constexpr int kHeaderHeight = 24;
    constexpr int kSectionGap = 10;
    constexpr int kCardChrome = 76; // title band, footer band and breathing room
    // The floor wins over the 80% cap below, so a very short window still gets a card at least 97
    // px tall.
    constexpr int kMinCardHeight = 97;
    // Content taller than this share of the sheet's height scrolls inside the viewport instead of
    // growing the card.
    constexpr float kMaxCardShare = 0.8f;
    // The sheet width is clamped to 340..680 and 60 is taken off, so the card is 280 to 620 px
    // wide.
    constexpr int kMinCardSpan = 340, kMaxCardSpan = 680, kCardSideRoom = 60;
    constexpr int kSideMargin = 22, kTitleBand = 40, kFooterBand = 32;
    constexpr int kScrollBarThickness = 8;
    constexpr int kMinKeyColumn = 110, kMaxKeyColumn = 240;
    constexpr int kDescriptionGap = 14;
    constexpr float kTokenGap = 4.0f;
    constexpr float kCapPadding = 12.0f;

    juce::Font plainKeyFont()
    {
        return brandFont (11.5f, false);
    }
    juce::Font capKeyFont()
    {
        return brandFont (9.5f, true).withExtraKerningFactor (0.08f);
    }

    /** Words of a keys text, split at every space (empty words kept). */
    juce::StringArray tokensOf (const juce::String& keysText)
    {
        // "Ctrl + drag" gives ["Ctrl", "+", "drag"], and "A  B" gives ["A", "", "B"]; empty text
        // still gives one empty token, which counts a gap in the width sums.
        juce::StringArray tokens;
        auto rest = keysText;
        for (;;)
        {
            const auto space = rest.indexOfChar (' ');
            if (space < 0)
                break;
            tokens.add (rest.substring (0, space));
            rest = rest.substring (space + 1);
        }
        tokens.add (rest);
        return tokens;
    }

    /** Gesture words ("drag", "+", "click") are plain text; key names are drawn as key caps. */
    bool isPlainToken (const juce::String& token)
    {
        // Only tokens without a lowercase ASCII letter, such as "A" or "ESC", become caps; "Ctrl"
        // is plain because it has lowercase letters.
        return token.isEmpty() || token == "+" || token.containsAnyOf ("abcdefghijklmnopqrstuvwxyz");
    }

    float tokenWidth (const juce::String& token)
    {
        // The sum must match what paint() draws: the cap text width plus 12 px of padding, or the
        // plain text width, before the 4 px gap that the callers add.
        return isPlainToken (token) ? plainKeyFont().getStringWidthFloat (token)
                                    : capKeyFont().getStringWidthFloat (token) + kCapPadding;
    }
} // namespace

//==============================================================================
ShortcutSheet::ListComponent::ListComponent() = default;
ShortcutSheet::ListComponent::~ListComponent() = default;

void ShortcutSheet::ListComponent::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto headerFont = brandFont (9.5f, true).withExtraKerningFactor (0.18f);
    const auto descriptionFont = brandFont (13.0f, false);
    const auto plainFont = plainKeyFont();
    const auto capFont = capKeyFont();
    float y = 0.0f;
    juce::String previousSection;

    for (const auto& row : rows)
    {
        // A header is drawn whenever the section differs from the previous row's, so a section
        // that comes back later gets a second header; rows with an empty section at the start get
        // no header at all.
        if (row.section != previousSection)
        {
            previousSection = row.section;
            // The gap goes only before headers that follow earlier content, which is the same y ==
            // 0 test that contentHeight() uses.
            if (y > 0.0f)
                y += (float) kSectionGap;

            const auto title = row.section.toUpperCase();
            const auto titleWidth = headerFont.getStringWidthFloat (title);
            g.setColour (glass::textDim);
            g.setFont (headerFont);
            g.drawText (title,
                        juce::Rectangle<float> (0.0f, y, juce::jmin (width, titleWidth + 2.0f),
                                                (float) kHeaderHeight),
                        juce::Justification::centredLeft, false);

            // The rule starts 10 px after the title (the 2 px text slack plus an 8 px gap), is
            // drawn halfway down the header, and is skipped when less than 1 px of width is left.
            const auto ruleStart = titleWidth + 2.0f + 8.0f;
            if (width - ruleStart > 1.0f)
            {
                g.setColour (glass::lineSoft);
                g.fillRect (juce::Rectangle<float> (ruleStart, y + 11.5f, width - ruleStart, 1.0f));
            }

            y += (float) kHeaderHeight;
        }

        float x = 0.0f;
        for (const auto& token : tokensOf (row.keysText))
        {
            if (isPlainToken (token))
            {
                const auto w = plainFont.getStringWidthFloat (token);
                g.setColour (glass::textDim);
                g.setFont (plainFont);
                g.drawText (token, juce::Rectangle<float> (x, y, w + 2.0f, (float) kRowHeight),
                            juce::Justification::centredLeft, false);
                x += w + kTokenGap;
            }
            else
            {
                const auto chipWidth = capFont.getStringWidthFloat (token) + kCapPadding;
                // The chip is 17 px tall and starts 3.5 px down the 25 px row. The outline below
                // is inset by half a pixel, so its 1 px stroke stays inside the fill.
                const auto chipRect = juce::Rectangle<float> (x, y + 3.5f, chipWidth, 17.0f);
                g.setColour (glass::chip);
                g.fillRoundedRectangle (chipRect, 4.0f);
                g.setColour (glass::line);
                g.drawRoundedRectangle (juce::Rectangle<float> (x + 0.5f, y + 4.0f, chipWidth - 1.0f, 16.0f),
                                        4.0f, 1.0f);
                g.setColour (glass::textMid);
                g.setFont (capFont);
                g.drawText (token, chipRect, juce::Justification::centred, false);
                x += chipWidth + kTokenGap;
            }
        }

        // Every row's description starts at the same x, so descriptions line up in a column. Text
        // that is too long ends with an ellipsis, because the last drawText argument is true.
        const auto descriptionLeft = (float) (keyColumnWidth + kDescriptionGap);
        g.setColour (glass::textMid);
        g.setFont (descriptionFont);
        g.drawText (row.description,
                    juce::Rectangle<float> (descriptionLeft, y, juce::jmax (0.0f, width - descriptionLeft),
                                            (float) kRowHeight),
                    juce::Justification::centredLeft, true);

        y += (float) kRowHeight;
    }
}

//==============================================================================
ShortcutSheet::ShortcutSheet()
{
    setTitle ("Keyboard shortcuts");
    setDescription ("The plugin's shortcut and gesture guide");
    setWantsKeyboardFocus (true);
    // The card's soft shadow is costly to draw; a live window animates under
    // the sheet every frame, so the sheet keeps its picture in an image.
    setBufferedToImage (true);
    setTooltip (juce::String (juce::CharPointer_UTF8 (
        "KEYBOARD SHORTCUTS \xe2\x80\x94 gesture and key guide; Esc or click outside closes")));

    // Only the vertical bar is shown; the list is sized to the viewport's width, so it never needs
    // to scroll sideways.
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (kScrollBarThickness);
    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::thumbColourId, glass::textFaint);
    // A transparent track and background leave only the thumb drawn over the card.
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0x00000000));
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
    // false means the viewport does not delete the list, which is a member of the sheet.
    viewport.setViewedComponent (&list, false);
    addAndMakeVisible (viewport);
}

ShortcutSheet::~ShortcutSheet() = default;

void ShortcutSheet::show (juce::Component& parent, std::unique_ptr<ShortcutSheet>& holder,
                          const ShortcutSet& set)
{
    if (holder == nullptr)
    {
        holder = std::make_unique<ShortcutSheet>();
        // The sheet is added hidden and kept in the holder, so later calls reuse it and only
        // replace its rows.
        parent.addChildComponent (*holder);
    }

    auto& sheet = *holder;
    sheet.setBounds (parent.getLocalBounds());
    sheet.list.rows = set.getRows();
    // setBounds() lays the sheet out again only when its size changes, and the rows may have
    // changed, so layout is forced here. It is skipped while the parent has no width;
    // parentSizeChanged() lays the sheet out later.
    if (sheet.getWidth() > 0)
        sheet.resized();

    sheet.setVisible (true);
    // The sheet is raised above its siblings without focus, and the next line takes focus so
    // Escape reaches keyPressed().
    sheet.toFront (false);
    sheet.grabKeyboardFocus();
}

void ShortcutSheet::close()
{
    // Hiding keeps the sheet alive in its holder for the next show().
    setVisible (false);
    if (onClose)
        onClose();
}

//==============================================================================
int ShortcutSheet::contentHeight (const std::vector<ShortcutSet::Row>& rows)
{
    // Sections A, A, B give 24 + 25 + 25 + 10 + 24 + 25 = 133.
    int y = 0;
    juce::String previousSection;
    for (const auto& row : rows)
    {
        if (row.section != previousSection)
        {
            previousSection = row.section;
            y += y == 0 ? kHeaderHeight : kSectionGap + kHeaderHeight;
        }
        y += kRowHeight;
    }
    return y;
}

juce::Rectangle<int> ShortcutSheet::cardFor (int width, int height, int content)
{
    // A sheet of 1000 x 600 with content 133 gives a width of 620 and a height of max(min(209,
    // 480), 97) = 209, at (190, 195).
    const auto cardWidth = juce::jlimit (kMinCardSpan, kMaxCardSpan, width) - kCardSideRoom;
    const auto wanted = content + kCardChrome;
    const auto cardHeight =
        juce::jmax (juce::jmin (wanted, (int) (kMaxCardShare * (float) height)), kMinCardHeight);
    return {(width - cardWidth) / 2, (height - cardHeight) / 2, cardWidth, cardHeight};
}

int ShortcutSheet::keyColumnWidthFor (const std::vector<ShortcutSet::Row>& rows)
{
    float widest = 0.0f;
    for (const auto& row : rows)
    {
        float sum = 0.0f;
        for (const auto& token : tokensOf (row.keysText))
            sum += tokenWidth (token) + kTokenGap;
        widest = juce::jmax (widest, sum);
    }
    return juce::jlimit (kMinKeyColumn, kMaxKeyColumn, (int) std::ceil (widest));
}

//==============================================================================
void ShortcutSheet::resized()
{
    // The order matters: the content height drives the card, the card bounds the viewport, and the
    // viewport's width sizes the list.
    const auto content = contentHeight (list.rows);
    card = cardFor (getWidth(), getHeight(), content);

    viewport.setBounds (card.getX() + kSideMargin, card.getY() + kTitleBand,
                        card.getWidth() - 2 * kSideMargin, card.getHeight() - kTitleBand - kFooterBand);
    list.keyColumnWidth = keyColumnWidthFor (list.rows);
    // For a 620 px card the viewport is 576 wide and the list 576 - 8 - 2 = 566. The extra 4 px of
    // height equals what kCardChrome adds beyond the two bands, so content that fits the card does
    // not scroll.
    list.setSize (juce::jmax (viewport.getWidth() - kScrollBarThickness, 52) - 2, content + 4);
}

void ShortcutSheet::parentSizeChanged()
{
    // setBounds() calls resized() when the size changes, so the card stays centred as the window
    // resizes.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void ShortcutSheet::paint (juce::Graphics& g)
{
    // The whole sheet, not just the card, is dimmed with black at alpha 0x8c.
    g.fillAll (juce::Colour (0x8c000000));

    const auto cardArea = card.toFloat();
    juce::Path shape;
    shape.addRoundedRectangle (cardArea, 10.0f);
    // The shadow is drawn before the card fill so that the nearly opaque fill covers the inner
    // part of the shadow.
    juce::DropShadow (juce::Colour (0x80000000), 22, {0, 8}).drawForPath (g, shape);

    g.setGradientFill (juce::ColourGradient (
        glass::bar.brighter (0.05f).withAlpha ((juce::uint8) 0xfb), cardArea.getCentreX(), cardArea.getY(),
        glass::glassBg.withAlpha ((juce::uint8) 0xfb), cardArea.getCentreX(), cardArea.getBottom(), false));
    g.fillPath (shape);

    {
        // The 1 px top highlight is clipped to the rounded shape so it does not stick out at the
        // corners; the saved state brings back the clip afterwards.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);
        g.setColour (glass::textHi.withAlpha ((juce::uint8) 0x0e));
        g.fillRect (juce::Rectangle<float> (cardArea.getX() + 6.0f, cardArea.getY() + 0.8f,
                                            juce::jmax (0.0f, cardArea.getWidth() - 12.0f), 1.0f));
    }

    g.setColour (glass::line);
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // The title and footer use the same 22 px side margin as the viewport, so the text lines up
    // with the list.
    const auto textWidth = juce::jmax (0, card.getWidth() - 2 * kSideMargin);
    g.setColour (glass::textDim);
    g.setFont (brandFont (11.0f, true).withExtraKerningFactor (0.22f));
    g.drawText ("KEYBOARD SHORTCUTS",
                juce::Rectangle<int> (card.getX() + kSideMargin, card.getY() + 14, textWidth, 26),
                juce::Justification::centredLeft, true);

    g.setColour (glass::textFaint);
    g.setFont (brandFont (9.5f, true).withExtraKerningFactor (0.1f));
    g.drawText (
        "ESC OR CLICK OUTSIDE TO CLOSE",
        juce::Rectangle<int> (card.getX() + kSideMargin, card.getBottom() - kFooterBand, textWidth, 18),
        juce::Justification::centredLeft, true);
}

bool ShortcutSheet::keyPressed (const juce::KeyPress& key)
{
    // Escape with a modifier returns false, so that key press goes on to other key listeners.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !key.getModifiers().isAnyModifierKeyDown())
    {
        close();
        return true;
    }

    return false;
}

void ShortcutSheet::mouseDown (const juce::MouseEvent& event)
{
    // Clicks inside the card leave the sheet open; clicks on the dimmed area close it.
    if (!card.contains (event.getPosition()))
        close();
}
} // namespace loomkit::ui
