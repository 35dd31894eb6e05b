/*
 * Shows an update notice over the plug-in editor: a transparent layer with a pill-shaped chip,
 * visible while the shared checker reports an available update whose version was not set aside,
 * and a full-window card opened from that chip. The constructor configures the shared checker,
 * listens for its change messages and starts a timer. Each tick polls while the notice is showing
 * and otherwise only refreshes; both paths end in display(), which does nothing when neither the
 * info nor the dismissed version has changed. The card's buttons call back into download(),
 * later() and closeCard(). closeCard() hands keyboard focus back to the parent editor when the
 * card held it.
 */
#include "ui/UpdateNotice.h"

#include "corvan/updates/BrowserLauncher.h"
#include "corvan/updates/SafeAddress.h"
#include "corvan/updates/Service.h"
#include "corvan/updates/Version.h"
#include "loomkit/BrandFont.h"
#include "loomkit/glass/GlassChip.h"
#include "loomkit/Palette.h"
#include "ui/theme/Palette.h"

namespace tarn
{
namespace
{
    // Sent to the update service as Config.product through productConfig().
    constexpr const char* kProductCode = "Trn1";

    // Top and bottom of the vertical gradient of each lit pill; the bottom is busLight brightened
    // by 0.35.
    const juce::Colour kPillTop = theme::busLight;
    const juce::Colour kPillBottom = theme::busLight.brighter (0.35f);
    // Filled across the whole card layer before the card is drawn, so the editor shows dimmed
    // behind the card.
    const juce::Colour kVeil{0x8c000000};

    constexpr float kChipInset = 1.1f;
    constexpr float kButtonInset = 1.2f;
    // The card is at most kCardWidth wide, and kCardSideRoom is taken off the layer's width and
    // height in total: a 300 px wide editor gives a 260 px card.
    constexpr int kCardWidth = 368, kCardSideRoom = 40;
    constexpr int kCardPadding = 22, kHeadingTop = 20, kHeadingHeight = 14;
    // The sentence starts 44 px below the card's top and takes one or two 18 px lines, followed by
    // a 20 px gap above the buttons.
    constexpr int kSentenceTop = 44, kSentenceLineHeight = 18, kSentenceLines = 2, kSentenceGap = 20;
    // drawFittedText may squeeze the chip's text horizontally to 75 % before it shortens it.
    constexpr float kChipMinTextScale = 0.75f;
    // "Later" keeps a fixed width, while "Download" never gets narrower than 132 px unless the
    // card itself is narrower.
    constexpr int kButtonHeight = 28, kButtonGap = 10, kLaterWidth = 84, kMinDownloadWidth = 132;
    constexpr int kCloseSize = 22, kCloseInset = 12;
    constexpr float kCardRadius = 10.0f;

    juce::Font chipFont()
    {
        return loomkit::brandFont (9.5f, true);
    }
    juce::Font headingFont()
    {
        return loomkit::brandFont (9.5f, true).withExtraKerningFactor (0.2f);
    }
    juce::Font sentenceFont()
    {
        return loomkit::brandFont (13.0f, false);
    }
    juce::Font buttonFont()
    {
        return loomkit::brandFont (10.5f, true).withExtraKerningFactor (0.08f);
    }

    /** A lit pill in the Bus accent, sunk while pressed. */
    void drawAccentPill (juce::Graphics& g, juce::Rectangle<float> area, float inset, bool pressed)
    {
        const auto pill = area.reduced (inset);
        // A corner radius of half the height gives the pill fully round ends.
        loomkit::glass::drawWetPill (g, pill, kPillTop, kPillBottom, pill.getHeight() * 0.5f, pressed);
    }
} // namespace

//==============================================================================
/** "UPDATE <version>" as a lit pill. */
class UpdateNotice::Chip final : public juce::Button
{
public:
    Chip()
        : juce::Button ("UPDATE")
    {
        // The chip acts on release, so a press dragged off the chip does nothing.
        setTriggeredOnMouseDown (false);
    }

    void paintButton (juce::Graphics& g, bool, bool down) override
    {
        drawAccentPill (g, getLocalBounds().toFloat(), kChipInset, down);
        g.setColour (loomkit::glass::textOnLight);
        g.setFont (chipFont());
        // The 6 px side inset keeps the text off the rounded ends, and the text stays on a single
        // line.
        g.drawFittedText (getButtonText(), getLocalBounds().reduced (6, 0), juce::Justification::centred, 1,
                          kChipMinTextScale);
    }
};

/** A card button: the lit accent pill for the main action, a glass chip for the other. */
class UpdateNotice::CardButton final : public juce::Button
{
public:
    CardButton (const juce::String& name, bool isMainAction)
        : juce::Button (name)
        , main (isMainAction)
    {
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto area = getLocalBounds().toFloat();

        // The main action draws a lit pill with dark text; the other button draws a glass chip
        // whose text brightens on hover.
        if (main)
        {
            drawAccentPill (g, area, kButtonInset, down);
            g.setColour (loomkit::glass::textOnLight);
        }
        else
        {
            const auto shape = area.reduced (kButtonInset);
            loomkit::glass::drawGlassChip (g, shape, shape.getHeight() * 0.5f, highlighted, down);
            g.setColour (highlighted ? loomkit::glass::textHi : loomkit::glass::textMid);
        }

        g.setFont (buttonFont());
        // The final true makes over-long labels end in an ellipsis instead of being cut off.
        g.drawText (getButtonText(), getLocalBounds().reduced (8, 0), juce::Justification::centred, true);
    }

    /** The width the button's text needs, with room for the pill's ends. */
    int preferredWidth() const
    {
        // The 36 px covers the 8 px text inset on each side plus the rounded ends, so a 90 px
        // label asks for 126 px.
        return juce::roundToInt (buttonFont().getStringWidthFloat (getButtonText())) + 36;
    }

private:
    const bool main;
};

/** The card's close control: a thin cross. */
class UpdateNotice::CloseButton final : public juce::Button
{
public:
    CloseButton()
        : juce::Button ("Close")
    {
        setTitle ("Close");
    }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto area = getLocalBounds().toFloat();

        // A filled disc appears on hover and turns more opaque while pressed.
        if (highlighted || down)
        {
            g.setColour (loomkit::glass::chipHi.withAlpha (down ? 0.9f : 0.6f));
            g.fillEllipse (area.reduced (1.0f));
        }

        // The cross is always 8 × 8 px and centred, whatever size the button has.
        const auto cross = area.withSizeKeepingCentre (8.0f, 8.0f);
        g.setColour (highlighted ? loomkit::glass::textHi : loomkit::glass::textDim);
        g.drawLine ({cross.getTopLeft(), cross.getBottomRight()}, 1.4f);
        g.drawLine ({cross.getBottomLeft(), cross.getTopRight()}, 1.4f);
    }
};

//==============================================================================
/** The layer of the open card: it dims the whole window, draws the centred card and takes
    every click, so that a click outside the card closes it. */
class UpdateNotice::Card final : public juce::Component
{
public:
    // The card only calls back into its owner. The owner holds the card through a unique_ptr, so
    // the reference stays valid for the card's whole life.
    explicit Card (UpdateNotice& ownerNotice)
        : owner (ownerNotice)
        , downloadButton ("Download", true)
        , laterButton ("Later", false)
    {
        setTitle ("Update available");
        // Needed so that Escape reaches keyPressed while the card is open.
        setWantsKeyboardFocus (true);

        downloadButton.onClick = [this] { owner.download(); };
        laterButton.onClick = [this] { owner.later(); };
        closeButton.onClick = [this] { owner.closeCard(); };

        addAndMakeVisible (laterButton);
        addAndMakeVisible (downloadButton);
        addAndMakeVisible (closeButton);
    }

    // resized() runs here because the Download label's width and the sentence's line count both
    // change the layout.
    void setVersion (const juce::String& latest, const juce::String& sentenceText)
    {
        downloadButton.setButtonText ("Download " + latest);
        sentence = sentenceText;
        resized();
        repaint();
    }

    // Example: on a 600 × 400 layer with a sentence wider than 324 px, the card gets 2 lines, a
    // height of 44 + 36 + 20 + 28 + 22 = 150 and a width of 368, centred; a one-line sentence
    // gives a height of 132.
    juce::Rectangle<int> cardArea() const
    {
        // jmax keeps the width at zero or more when the window is narrower than kCardSideRoom.
        const auto width = juce::jmax (0, juce::jmin (kCardWidth, getWidth() - kCardSideRoom));
        // Only the sentence's single-line width is compared with the text width, and the result is
        // capped at kSentenceLines; paint draws at most that many lines.
        const auto lines = sentenceFont().getStringWidthFloat (sentence) > (float) (width - 2 * kCardPadding)
                               ? kSentenceLines
                               : 1;
        const auto wanted =
            kSentenceTop + lines * kSentenceLineHeight + kSentenceGap + kButtonHeight + kCardPadding;
        const auto height = juce::jmax (0, juce::jmin (wanted, getHeight() - kCardSideRoom));
        return getLocalBounds().withSizeKeepingCentre (width, height);
    }

    void resized() override
    {
        const auto area = cardArea();
        const auto buttonsTop = area.getBottom() - kCardPadding - kButtonHeight;
        // The Download width is clamped between min(132, card width) and card width − 44 − 84 −
        // 10. On a 368 px card, a preferred width of 170 stays 170 and 260 becomes 230.
        const auto downloadWidth =
            juce::jlimit (juce::jmin (kMinDownloadWidth, area.getWidth()),
                          juce::jmax (0, area.getWidth() - 2 * kCardPadding - kLaterWidth - kButtonGap),
                          downloadButton.preferredWidth());

        // Download is aligned right inside the padding, and Later sits kButtonGap to its left.
        downloadButton.setBounds (area.getRight() - kCardPadding - downloadWidth, buttonsTop, downloadWidth,
                                  kButtonHeight);
        laterButton.setBounds (downloadButton.getX() - kButtonGap - kLaterWidth, buttonsTop, kLaterWidth,
                               kButtonHeight);
        // The close control sits in the top-right corner, one pixel higher than its side inset.
        closeButton.setBounds (area.getRight() - kCloseInset - kCloseSize, area.getY() + kCloseInset - 1,
                               kCloseSize, kCloseSize);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (kVeil);

        const auto area = cardArea();
        const auto shape = area.toFloat();
        juce::Path outline;
        outline.addRoundedRectangle (shape, kCardRadius);
        // The shadow is drawn before the fill, so only its outer part shows around the card.
        juce::DropShadow (juce::Colour (0x80000000), 22, {0, 8}).drawForPath (g, outline);

        // A vertical gradient from the brightened bar colour at the top to the glass background at
        // the bottom, both nearly opaque.
        g.setGradientFill (juce::ColourGradient (
            loomkit::glass::bar.brighter (0.05f).withAlpha ((juce::uint8) 0xfb), shape.getCentreX(),
            shape.getY(), loomkit::glass::glassBg.withAlpha ((juce::uint8) 0xfb), shape.getCentreX(),
            shape.getBottom(), false));
        g.fillPath (outline);

        {
            // A faint glow of the accent behind the heading, and the glass's top highlight.
            juce::Graphics::ScopedSaveState state (g);
            // Clipping to the outline keeps the glow and the highlight inside the rounded corners.
            g.reduceClipRegion (outline);
            // The final true makes the gradient radial, centred 40 px in from the card's left edge
            // at its top, and fading out over 90 px.
            g.setGradientFill (juce::ColourGradient (theme::busLight.withAlpha (0.10f), shape.getX() + 40.0f,
                                                     shape.getY(), theme::busLight.withAlpha (0.0f),
                                                     shape.getX() + 40.0f, shape.getY() + 90.0f, true));
            g.fillRect (shape);
            g.setColour (loomkit::glass::textHi.withAlpha ((juce::uint8) 0x0e));
            // A 1 px highlight inset 6 px on each side; jmax keeps its width at zero or more on
            // very narrow cards.
            g.fillRect (juce::Rectangle<float> (shape.getX() + 6.0f, shape.getY() + 0.8f,
                                                juce::jmax (0.0f, shape.getWidth() - 12.0f), 1.0f));
        }

        g.setColour (loomkit::glass::line);
        g.strokePath (outline, juce::PathStrokeType (1.0f));

        const auto textWidth = juce::jmax (0, area.getWidth() - 2 * kCardPadding);
        g.setColour (theme::busLight);
        g.setFont (headingFont());
        // The heading's width leaves room for the close control at the right.
        g.drawText ("UPDATE AVAILABLE",
                    juce::Rectangle<int> (area.getX() + kCardPadding, area.getY() + kHeadingTop,
                                          juce::jmax (0, textWidth - kCloseSize), kHeadingHeight),
                    juce::Justification::centredLeft, true);

        g.setColour (loomkit::glass::textHi);
        g.setFont (sentenceFont());
        // The sentence wraps to at most two lines with no horizontal squeeze (scale 1.0).
        g.drawFittedText (sentence,
                          juce::Rectangle<int> (area.getX() + kCardPadding, area.getY() + kSentenceTop,
                                                textWidth, kSentenceLines * kSentenceLineHeight),
                          juce::Justification::topLeft, kSentenceLines, 1.0f);
    }

    void mouseDown (const juce::MouseEvent& event) override
    {
        // The layer takes every click, so a click on the veil closes the card, while clicks inside
        // the card reach its buttons or are swallowed.
        if (!cardArea().contains (event.getPosition()))
            owner.closeCard();
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // Only a bare Escape closes the card; every other key returns false, so it passes on to
        // the parent components.
        if (key.getKeyCode() == juce::KeyPress::escapeKey && !key.getModifiers().isAnyModifierKeyDown())
        {
            owner.closeCard();
            return true;
        }

        return false;
    }

    // These members are reached directly by UpdateNotice's button getters and by getCardBounds().
    UpdateNotice& owner;
    CardButton downloadButton, laterButton;
    CloseButton closeButton;
    juce::String sentence;
};

//==============================================================================
UpdateNotice::Config UpdateNotice::productConfig()
{
    // JucePlugin_VersionString comes from the plug-in's build settings.
    return {kProductCode, JucePlugin_VersionString, corvan::updates::kEndpoint};
}

// In a Bus window the chip's right edge sits 158 px from the editor's right edge. In a Channel
// window the chip's width is max(W, 448) − 378, so at least 70 px; W = 800 gives 422.
juce::Rectangle<int> UpdateNotice::chipBoundsFor (bool busWindow, int editorWidth)
{
    if (busWindow)
        return {editorWidth - 318, 12, 160, 20};

    return {128, 10, juce::jmax (editorWidth, 448) - 378, 18};
}

UpdateNotice::UpdateNotice()
    : UpdateNotice (productConfig())
{
}

UpdateNotice::UpdateNotice (const Config& config)
    : onOpenAddress (corvan::updates::openInBrowser)
    , chip (std::make_unique<Chip>())
    , card (std::make_unique<Card> (*this))
{
    // The layer itself takes no clicks, but its children do, so the editor receives every click
    // outside the chip and the open card.
    setInterceptsMouseClicks (false, true);
    setTitle ("Update notice");

    chip->onClick = [this] { openCard(); };
    // Both children start hidden; display() shows the chip and openCard() shows the card.
    addChildComponent (*chip);
    addChildComponent (*card);

    // The checker is a SharedResourcePointer, so every notice in the process shares it and each
    // constructor configures it again.
    checker->configure (config.product, config.version, config.endpoint);
    checker->addChangeListener (this);
    // Refreshing before the first tick puts the chip into the right state as soon as the notice is
    // built.
    refresh();
    startTimer (corvan::updates::kPollIntervalMs);
}

UpdateNotice::~UpdateNotice()
{
    // Stopping the timer and unregistering before the members go keeps callbacks away from a
    // notice being destroyed.
    stopTimer();
    checker->removeChangeListener (this);
}

//==============================================================================
void UpdateNotice::setChipBounds (juce::Rectangle<int> bounds)
{
    chip->setBounds (bounds);
}

void UpdateNotice::resized()
{
    // The card layer always covers the whole notice, so cardArea() is centred in the editor and a
    // click anywhere can close the card.
    card->setBounds (getLocalBounds());
}

void UpdateNotice::poll()
{
    // The checker decides whether a check is due; refresh() then shows whatever the checker
    // currently knows.
    checker->startCheckIfDue();
    refresh();
}

void UpdateNotice::refresh()
{
    display (checker->getInfo(), checker->getDismissedVersion());
}

void UpdateNotice::display (const corvan::updates::Info& info, const juce::String& dismissedVersion)
{
    // displayedOnce makes the first call always apply its state, even when it equals the
    // default-constructed fields.
    if (displayedOnce && info == shown && dismissedVersion == dismissed)
        return;

    displayedOnce = true;
    shown = info;
    dismissed = dismissedVersion;

    const auto available = corvan::updates::isUpdateAvailable (shown);
    chip->setButtonText ("UPDATE " + shown.latest);
    chip->setTooltip (juce::String (juce::CharPointer_UTF8 ("UPDATE \xe2\x80\x94 version ")) + shown.latest +
                      " is available; click for details");
    // The chip shows only while an update is available and its version differs from the one set
    // aside.
    chip->setVisible (available && dismissed != shown.latest);
    // The card's texts are updated even while the card is closed, so they are current when it
    // opens.
    card->setVersion (shown.latest, getSentence());

    // An open card closes as soon as no update is available any more.
    if (!available)
        closeCard();

    repaint();
}

bool UpdateNotice::isChipShown() const
{
    return chip->isVisible();
}

bool UpdateNotice::isCardOpen() const
{
    return card->isVisible();
}

void UpdateNotice::openCard()
{
    // A click on the chip does nothing when no update is available.
    if (!corvan::updates::isUpdateAvailable (shown))
        return;

    card->setBounds (getLocalBounds());
    card->setVisible (true);
    // toFront(false) raises the card above the chip without taking focus; focus is grabbed only
    // when the card is actually on screen.
    card->toFront (false);

    if (card->isShowing())
        card->grabKeyboardFocus();
}

void UpdateNotice::closeCard()
{
    // Hand the keyboard back to the editor, whose shortcuts it serves.
    const auto hadFocus = card->hasKeyboardFocus (true);
    // Focus is recorded before hiding, because hiding the card takes the focus away from it.
    card->setVisible (false);

    // Focus goes back to the editor only when the card held it and the editor is on screen.
    if (hadFocus)
        if (auto* editor = getParentComponent(); editor != nullptr && editor->isShowing())
            editor->grabKeyboardFocus();
}

void UpdateNotice::download()
{
    // The address comes from corvan::updates::addressToOpen applied to the page the checker
    // reported.
    const auto address = corvan::updates::addressToOpen (shown.page);

    // When onOpenAddress has been cleared, the button only closes the card.
    if (onOpenAddress)
        onOpenAddress (address);

    closeCard();
}

void UpdateNotice::later()
{
    // The checker stores the dismissal. The direct display() call below hides the chip at once,
    // without waiting for the checker's change message.
    checker->dismiss (shown.latest);
    closeCard();
    display (shown, shown.latest);
}

//==============================================================================
juce::Button& UpdateNotice::getChip() noexcept
{
    return *chip;
}

juce::Button& UpdateNotice::getDownloadButton() noexcept
{
    return card->downloadButton;
}

juce::Button& UpdateNotice::getLaterButton() noexcept
{
    return card->laterButton;
}

juce::Button& UpdateNotice::getCloseButton() noexcept
{
    return card->closeButton;
}

juce::Rectangle<int> UpdateNotice::getCardBounds() const
{
    // The card's area is moved into the notice's coordinates by the layer's position.
    return card->isVisible() ? card->cardArea() + card->getPosition() : juce::Rectangle<int>();
}

juce::String UpdateNotice::getSentence() const
{
    // With latest "2.1" and installed "2.0" this reads "Version 2.1 is available. You have 2.0."
    return "Version " + shown.latest + " is available. You have " + shown.installed + ".";
}

//==============================================================================
void UpdateNotice::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Each change message from the shared checker redraws from its current state.
    refresh();
}

void UpdateNotice::timerCallback()
{
    // While the window is hidden, ticks only refresh and never ask the checker to start a check.
    if (isShowing())
        poll();
    else
        refresh();
}
} // namespace tarn
