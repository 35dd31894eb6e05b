#pragma once

#include "corvan/updates/Checker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarn
{
/** The update notice of one plug-in window: a transparent layer over the whole editor that
    shows the update chip ("UPDATE " and the new version) where the editor's layout puts it and,
    once the chip is clicked, the update card over the dimmed window. Clicks pass through to the
    editor everywhere except on the chip and, while it is open, the card's layer.

    The notice configures the process's one update checker, asks it every 333 ms (while the
    window is showing) to start a check when one is due, and refreshes on every tick and on
    every change message of the checker. The editor creates it last (so it lies on top), gives
    it the editor's full bounds and calls setChipBounds from its layout.
*/
class UpdateNotice final : public juce::Component, private juce::ChangeListener, private juce::Timer
{
public:
    /** What the notice asks the checker about, and where. */
    struct Config
    {
        /** The product code sent to the service. */
        juce::String product;
        /** The version of the running plug-in. */
        juce::String version;
        /** The update service's address. */
        juce::String endpoint;
    };

    /** This plug-in: product "Trn1", its own version, the maker's update service. */
    static Config productConfig();

    /** The chip's place in the editor: Bus window (W - 318, 12, 160, 20); Channel window
        (128, 10, max (W, 448) - 378, 18); W being the editor's width. */
    static juce::Rectangle<int> chipBoundsFor (bool busWindow, int editorWidth);

    UpdateNotice();
    explicit UpdateNotice (const Config& config);
    ~UpdateNotice() override;

    //==============================================================================
    /** Places the chip, in the notice's (the editor's) coordinates. */
    void setChipBounds (juce::Rectangle<int> bounds);

    /** Starts a check when one is due, then refreshes: the work of one timer tick. */
    void poll();

    /** Shows what the checker knows now and the version the user set aside. */
    void refresh();

    /** Shows this state: the chip while an update is available and its version was not set
        aside; the card's texts follow the version. refresh() passes the checker's state. */
    void display (const corvan::updates::Info& info, const juce::String& dismissedVersion);

    //==============================================================================
    /** True while the chip shows. */
    bool isChipShown() const;
    /** True while the card is open. */
    bool isCardOpen() const;

    /** Opens the card over the dimmed window (what a click on the chip does). */
    void openCard();
    /** Closes the card. */
    void closeCard();

    /** "Download": opens the release page (the maker's downloads page when the service named no
        web address), then closes the card. */
    void download();
    /** "Later": sets the offered version aside, so the chip hides until a newer one arrives. */
    void later();

    /** Opens an address in the browser; replaceable (tests). The default hands it to the
        user's browser without a shell. */
    std::function<bool (const juce::String& address)> onOpenAddress;

    //==============================================================================
    /** The chip. */
    juce::Button& getChip() noexcept;
    /** The card's buttons: "Download <version>", "Later" and the close control. */
    juce::Button& getDownloadButton() noexcept;
    juce::Button& getLaterButton() noexcept;
    juce::Button& getCloseButton() noexcept;
    /** The card's area, in the notice's coordinates; empty while closed. */
    juce::Rectangle<int> getCardBounds() const;

    /** The sentence the card shows: "Version X is available. You have Y." */
    juce::String getSentence() const;

    void resized() override;

private:
    class Chip;
    class CardButton;
    class CloseButton;
    class Card;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    juce::SharedResourcePointer<corvan::updates::Checker> checker;
    corvan::updates::Info shown;
    juce::String dismissed;
    bool displayedOnce = false;
    std::unique_ptr<Chip> chip;
    std::unique_ptr<Card> card;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateNotice)
};
} // namespace tarn
