#pragma once

#include "loomkit/ui/ShortcutSet.h"

#include <functional>
#include <memory>
#include <vector>

namespace loomkit::ui
{
/** The window's guide to its gestures and keys: a dimmed overlay over the
    whole window with a centred card that lists the rows of a ShortcutSet by
    section. Escape or a click outside the card closes it.
*/
class ShortcutSheet final : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** The scrolling list of rows inside the card. */
    class ListComponent final : public juce::Component
    {
    public:
        ListComponent();
        ~ListComponent() override;

        void paint (juce::Graphics&) override;

        /** The rows shown, copied from the set. */
        std::vector<ShortcutSet::Row> rows;
        /** Width of the keys column; the descriptions start 14 px right of it. */
        int keyColumnWidth = 150;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListComponent)
    };

    //==============================================================================
    ShortcutSheet();
    ~ShortcutSheet() override;

    /** Creates the sheet in the holder on first use, then shows it over the whole
        parent with the set's current rows and gives it keyboard focus.
    */
    static void show (juce::Component& parent, std::unique_ptr<ShortcutSheet>& holder,
                      const ShortcutSet& set);

    /** Hides the sheet, then runs onClose. */
    void close();

    /** Run after the sheet hid itself. */
    std::function<void()> onClose;

    /** The centred card, set by the layout. */
    juce::Rectangle<int> card;

    //==============================================================================
    /** Height the rows need: 25 per row, 24 per section header, 10 before every header but the first. */
    static int contentHeight (const std::vector<ShortcutSet::Row>& rows);

    /** The card for a sheet of this size holding content of this height. */
    static juce::Rectangle<int> cardFor (int width, int height, int contentHeight);

    /** Width of the keys column that fits every row's keys, 110 to 240. */
    static int keyColumnWidthFor (const std::vector<ShortcutSet::Row>& rows);

    /** The viewport that scrolls the list. */
    juce::Viewport& getViewport() noexcept { return viewport; }
    /** The list of rows. */
    ListComponent& getList() noexcept { return list; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void parentSizeChanged() override;

private:
    juce::Viewport viewport;
    ListComponent list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShortcutSheet)
};
} // namespace loomkit::ui
