#pragma once

#include "loomkit/RendererPolicy.h"
#include "loomkit/ui/ShortcutSet.h"
#include "loomkit/ui/ShortcutSheet.h"
#include "loomkit/ui/TooltipHost.h"
#include "plugin/RenderClock.h"
#include "plugin/WindowAccent.h"
#include "ui/TarnLookAndFeel.h"
#include "ui/TarnView.h"
#include "ui/UpdateNotice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TarnZividerAudioProcessor;

/** The plug-in window. It shows one view, a Channel view or a Bus view as the
    processor's mode says, and rebuilds it when the mode changes. It owns
    what outlives a view: the product look and its accent (which crossfades
    when the mode changes), the tooltips, the keyboard shortcuts and their
    sheet, the options menu, and the one render clock that drives every poll
    and animation in the window. It never touches audio: it reads the
    processor and writes parameters through host gestures.
*/
class TarnZividerAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    /** The host families whose modifier conventions the shortcut sheet follows. */
    enum class HostKind
    {
        proTools,
        other
    };

    /** Default size and size limits of a window per mode. */
    struct SizeRule
    {
        int width, height;
        int minWidth, minHeight, maxWidth, maxHeight;
    };
    static constexpr SizeRule kChannelSize{540, 430, 440, 350, 900, 720};
    static constexpr SizeRule kBusSize{940, 700, 900, 660, 1700, 1240};

    explicit TarnZividerAudioProcessorEditor (TarnZividerAudioProcessor&);
    ~TarnZividerAudioProcessorEditor() override;

    //==============================================================================
    /** Builds the view for the processor's mode, unless it already shows that mode. */
    void rebuildForMode();

    /** Fills the shortcut set for the host this window runs in. */
    void buildShortcutSet();
    /** Fills the shortcut set with the labels of a host family. */
    void buildShortcutSet (HostKind);

    /** One frame of the window: follow the mode, move the accent, update the view. */
    void renderTick (float dtMs);

    /** Shows the shortcut sheet over the window. */
    void showShortcutSheet();

    /** Appends the OPTIONS section (tooltips, update checks, keyboard shortcuts) to a menu. */
    void addOptionsTo (juce::PopupMenu&);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress&) override;

    //==============================================================================
    /** The view shown now. */
    tarn::TarnView* getView() const noexcept { return view.get(); }
    /** The update chip and card laid over the window. */
    tarn::UpdateNotice* getUpdateNotice() const noexcept { return updateNotice.get(); }
    /** The shortcut sheet, once it was shown. */
    loomkit::ui::ShortcutSheet* getSheet() const noexcept { return sheet.get(); }
    /** The rows and key bindings of the window. */
    const loomkit::ui::ShortcutSet& getShortcuts() const noexcept { return shortcuts; }
    /** The accent and its crossfade. */
    const tarn::WindowAccent& getAccent() const noexcept { return accent; }
    /** The product look set on the window. */
    tarn::TarnLookAndFeel& getLook() noexcept { return look; }
    /** The tooltips and their options. */
    loomkit::ui::TooltipHost& getTooltips() noexcept { return tooltips; }
    /** The render clock. */
    tarn::RenderClock& getRenderClock() noexcept { return clock; }
    /** The processor mode of the view last built; -1 before the first. */
    int getLastBuiltMode() const noexcept { return lastBuiltMode; }
    /** What the renderer policy chose, once the window had a native peer. */
    const loomkit::RendererReport& getRendererReport() const noexcept { return rendererReport; }

    /** The family of the host this window runs in. */
    static HostKind currentHostKind();

private:
    //==============================================================================
    void applyAccent();
    void displayRefresh();
    void applyRendererPolicyOnce();

    void toggleChannelSolo();
    void toggleParameter (const char* parameterId);
    void toggleAB();

    //==============================================================================
    TarnZividerAudioProcessor& processor;
    tarn::TarnLookAndFeel look;
    loomkit::ui::TooltipHost tooltips;
    std::unique_ptr<tarn::TarnView> view;
    std::unique_ptr<loomkit::ui::ShortcutSheet> sheet;
    std::unique_ptr<tarn::UpdateNotice> updateNotice;
    loomkit::ui::ShortcutSet shortcuts;
    int lastBuiltMode = -1;
    tarn::WindowAccent accent;
    tarn::RenderClock clock;
    juce::VBlankAttachment vblank;
    loomkit::RendererReport rendererReport;
    bool rendererApplied = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnZividerAudioProcessorEditor)
};
