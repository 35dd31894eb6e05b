// The plug-in window itself, as the host opens it: the Channel and the Bus
// window at their default, smallest and largest sizes, and with the shortcut
// sheet open.

#include "Canvas.h"

#include "group/GroupRegistry.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

namespace gallery
{
namespace
{
    /** An instance with its window open off screen, after its first frame. */
    struct OpenWindow
    {
        explicit OpenWindow (tarn::group::Role mode)
        {
            processor.setMode (mode);
            editor = std::make_unique<TarnZividerAudioProcessorEditor> (processor);
            editor->renderTick (16.0f); // off screen the reveal settles at once
        }

        tarn::group::GroupRegistry registry;
        TarnZividerAudioProcessor processor{registry};
        std::unique_ptr<TarnZividerAudioProcessorEditor> editor;
    };
} // namespace

static void renderEditor (Output& out)
{
    using Role = tarn::group::Role;
    using Editor = TarnZividerAudioProcessorEditor;

    struct Case
    {
        Role mode;
        const char* name;
        Editor::SizeRule rule;
    };
    for (const auto& c :
         {Case{Role::Channel, "channel", Editor::kChannelSize}, Case{Role::Bus, "bus", Editor::kBusSize}})
    {
        OpenWindow window (c.mode);
        auto& editor = *window.editor;
        const auto name = juce::String ("editor_") + c.name + "_";

        out.save (snapshot (editor), name + "default");
        editor.setSize (c.rule.minWidth, c.rule.minHeight);
        out.save (snapshot (editor), name + "smallest");
        editor.setSize (c.rule.maxWidth, c.rule.maxHeight);
        out.save (snapshot (editor), name + "largest");

        editor.setSize (c.rule.width, c.rule.height);
        editor.showShortcutSheet();
        out.save (snapshot (editor), name + "shortcut_sheet");
    }
}

const Registration renderEditorScene ("70-editor", renderEditor);
} // namespace gallery
