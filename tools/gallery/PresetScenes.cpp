// The presets box of the Bus window, open with factory and user presets, and the dialogs of
// saving a preset: the name dialog, a refused name with its reason, the replace question.
//
// The pop-up is drawn here without a window, item by item, through the look-and-feel calls a
// JUCE pop-up window makes. Dialogs are real juce::AlertWindows, which JUCE cannot build
// without a display: without one, this program runs itself again on a private Xvfb (with
// TARN_GALLERY_PRESET_DIALOGS naming the folder), and only that run draws the dialogs.

#include "Canvas.h"

#include "corvan/presets/MenuTexts.h"
#include "corvan/presets/PresetComboBox.h"
#include "corvan/presets/UserPresetMenu.h"
#include "loomkit/Palette.h"
#include "plugin/PluginProcessor.h"
#include "plugin/presets/FactoryPrograms.h"
#include "ui/TarnLookAndFeel.h"
#include "ui/theme/BrandLockup.h"

#include <cstdlib>
#include <iterator>
#include <iostream>
#include <vector>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#if !JUCE_MODAL_LOOPS_PERMITTED
namespace juce
{
// The message manager's own one-step dispatcher; JUCE declares it only inside its sources.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
#endif

extern char** environ;

namespace gallery
{
namespace
{
    constexpr const char* kDialogFolderVariable = "TARN_GALLERY_PRESET_DIALOGS";
    constexpr int kWidth = 940;
    constexpr int kHeight = 610;
    const juce::Rectangle<int> kBoxBounds{378, 8, 190, 28}; // the Bus view's place for it at 940 x 700

    /** Where the dialogs go: set only in the run on the virtual display. */
    juce::String dialogFolder()
    {
        const auto* folder = std::getenv (kDialogFolderVariable);
        return folder != nullptr ? juce::String (folder) : juce::String();
    }

    /** A bare X server lacks the window-manager atoms that JUCE looks up (without creating
        them) when it connects, and refuses windows that then carry atom 0. In the run on the
        virtual display they are created here, before main and so before JUCE connects; the
        connection stays open so that the server keeps them. */
    const bool windowManagerAtomsCreated = []
    {
        if (std::getenv (kDialogFolderVariable) == nullptr)
            return false;

        auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (library == nullptr)
            return false;

        auto openDisplay = reinterpret_cast<void* (*) (const char*)> (::dlsym (library, "XOpenDisplay"));
        auto internAtom =
            reinterpret_cast<unsigned long (*) (void*, const char*, int)> (::dlsym (library, "XInternAtom"));
        auto* connection = openDisplay != nullptr ? openDisplay (nullptr) : nullptr;

        if (connection == nullptr || internAtom == nullptr)
            return false;

        for (auto* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
              "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
              "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE",
              "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_CLOSE",
              "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"})
            internAtom (connection, name, 0);

        return true;
    }();

    void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (!juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    //==============================================================================
    /** The top bar of a Bus window with the presets box in its place, and a processor, a store
        in a temporary folder and the menu the box serves. */
    class PresetStage final : public juce::Component
    {
    public:
        PresetStage()
            : processor (registry)
            , menu (adapterFor (processor, folder))
        {
            setLookAndFeel (&look);
            look.accent = loomkit::colours::accent;

            for (int i = 0; i < tarn::presets::kNumPrograms; ++i)
                box.addItem (tarn::presets::kPresets[i].name, i + 1);

            box.setTextWhenNothingSelected ("PRESETS");
            box.menu = &menu;
            box.baseId = 10000;
            box.setBounds (kBoxBounds);
            addAndMakeVisible (box);
            menu.owner = this;
            setSize (kWidth, kHeight);
        }

        ~PresetStage() override
        {
            setLookAndFeel (nullptr);
            folder.deleteRecursively();
        }

        void saveUserPresets()
        {
            for (auto* name :
                 {"Glue 2 dB", "Late Night Master", "Drum Room Crush", "vocal air", "Wide Mix Print"})
                menu.saveAs (name, false);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (loomkit::glass::field);
            g.setColour (loomkit::glass::bar);
            g.fillRect (0, 0, getWidth(), 44);
            g.setColour (loomkit::glass::lineSoft);
            g.drawHorizontalLine (44, 0.0f, (float) getWidth());
            tarn::theme::drawBrandLockup (g, {16.0f, 10.0f, 160.0f, 24.0f}, 0.9f, "TARN ZIVIDER  BUS");
        }

        tarn::TarnLookAndFeel look;
        tarn::group::GroupRegistry registry;
        TarnZividerAudioProcessor processor;
        const juce::File folder{juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("tarn-gallery-presets", {}, false)};
        corvan::presets::UserPresetMenu menu;
        corvan::presets::PresetComboBox box;

    private:
        static corvan::presets::Adapter adapterFor (TarnZividerAudioProcessor& p, const juce::File& where)
        {
            auto adapter = p.makeUserPresetAdapter();
            adapter.directories = {where.getFullPathName().toStdString()};
            return adapter;
        }
    };

    //==============================================================================
    /** A pop-up menu laid out and painted as JUCE's pop-up window does: one column, each item
        at its ideal height, the background and the items drawn by the look-and-feel. */
    struct PaintedMenu
    {
        PaintedMenu (juce::LookAndFeel& lookToUse, const juce::PopupMenu& menuToPaint,
                     const juce::PopupMenu::Options& optionsToUse)
            : look (lookToUse)
            , menu (menuToPaint)
            , options (optionsToUse)
        {
            border = look.getPopupMenuBorderSizeWithOptions (options);
            int widest = options.getStandardItemHeight();
            int y = border;

            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                int w = 80, h = 16;

                if (item.isSectionHeader)
                {
                    look.getIdealPopupMenuItemSizeWithOptions (item.text, false, -1, w, h, options);
                    h += h / 2;
                    w += w / 4;
                }
                else
                {
                    look.getIdealPopupMenuItemSizeWithOptions (
                        item.text, item.isSeparator, options.getStandardItemHeight(), w, h, options);
                }

                rows.push_back ({&item, y, h});
                widest = juce::jmax (widest, w);
                y += h;
            }

            width = juce::jmax (widest + 2 * border, options.getMinimumWidth());
            height = y + border;
        }

        /** The item's area, by its text, inside the menu. */
        juce::Rectangle<int> areaOf (const juce::String& text) const
        {
            for (const auto& row : rows)
                if (row.item->text == text)
                    return {0, row.y, width, row.height};

            return {};
        }

        void paint (juce::Graphics& g, juce::Point<int> topLeft, const juce::String& highlighted) const
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (topLeft);
            g.reduceClipRegion (0, 0, width, height);
            look.drawPopupMenuBackgroundWithOptions (g, width, height, options);

            for (const auto& row : rows)
            {
                const juce::Rectangle<int> area (0, row.y, width, row.height);
                juce::Graphics::ScopedSaveState itemState (g);
                g.reduceClipRegion (area);
                g.setOrigin (area.getPosition());

                if (row.item->isSectionHeader)
                    look.drawPopupMenuSectionHeaderWithOptions (g, area.withZeroOrigin().reduced (border, 0),
                                                                row.item->text, options);
                else
                    look.drawPopupMenuItemWithOptions (
                        g, area.withZeroOrigin(), !row.item->isSeparator && row.item->text == highlighted,
                        *row.item, options);
            }
        }

        struct Row
        {
            const juce::PopupMenu::Item* item;
            int y, height;
        };

        juce::LookAndFeel& look;
        const juce::PopupMenu& menu;
        const juce::PopupMenu::Options& options;
        std::vector<Row> rows;
        int border = 0, width = 0, height = 0;
    };

    /** The options JUCE's combo box gives its pop-up. */
    juce::PopupMenu::Options comboOptions (juce::ComboBox& box)
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return box.getLookAndFeel().getOptionsForComboBoxPopupMenu (box, *label);

        return juce::PopupMenu::Options().withTargetComponent (&box);
    }

    /** The stage with the box's pop-up open below the box; with a submenu, that submenu open
        beside its item. */
    juce::Image openBox (PresetStage& stage, const juce::String& highlighted,
                         const juce::String& openSubmenu = {})
    {
        auto image = snapshot (stage);
        juce::Graphics g (image);
        const auto popup = stage.box.buildPopupMenu();
        const auto options = comboOptions (stage.box);
        const PaintedMenu painted (stage.look, popup, options);
        const auto origin = stage.box.getBounds().getBottomLeft().translated (0, 2);
        painted.paint (g, origin, openSubmenu.isNotEmpty() ? openSubmenu : highlighted);

        for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
        {
            if (it.getItem().text == openSubmenu && it.getItem().subMenu != nullptr)
            {
                // As JUCE opens a submenu: the parent's options without its minimum width.
                const auto subOptions = options.withMinimumWidth (0).withTargetComponent (nullptr);
                const PaintedMenu sub (stage.look, *it.getItem().subMenu, subOptions);
                const auto at =
                    origin + painted.areaOf (openSubmenu).getTopRight().translated (-2, -sub.border);
                sub.paint (g, at, highlighted);
            }
        }

        return image;
    }
} // namespace

static void renderPresetBox (Output& out)
{
    if (dialogFolder().isNotEmpty())
        return; // the run on the virtual display draws only the dialogs

    {
        PresetStage stage;
        stage.box.setSelectedId (4, juce::dontSendNotification);
        out.save (openBox (stage, tarn::presets::kPresets[6].name), "presets_box_open_no_user_presets");
    }

    PresetStage stage;
    stage.saveUserPresets();
    stage.menu.currentName = "Late Night Master";
    stage.box.setText (stage.menu.currentName, juce::dontSendNotification);
    out.save (openBox (stage, "Drum Room Crush"), "presets_box_open");
    out.save (openBox (stage, "vocal air", corvan::presets::menuTexts::renameMenu),
              "presets_box_open_rename");
}

//==============================================================================
namespace
{
    /** The stage, then the newest dialog of its menu centred over it, as the host shows it. */
    juce::Image withDialog (PresetStage& stage)
    {
        pumpMessages (60);
        auto image = snapshot (stage);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black.withAlpha (0.35f)); // only to set the dialog apart here

        for (auto it = stage.menu.windows.rbegin(); it != stage.menu.windows.rend(); ++it)
        {
            if (auto* dialog = it->getComponent())
            {
                const auto picture = dialog->createComponentSnapshot (dialog->getLocalBounds());
                const auto at = stage.getLocalBounds().getCentre() - picture.getBounds().getCentre();
                g.drawImageAt (picture, at.x, at.y);
                break;
            }
        }

        return image;
    }

    juce::AlertWindow* newestDialog (PresetStage& stage)
    {
        for (auto it = stage.menu.windows.rbegin(); it != stage.menu.windows.rend(); ++it)
            if (auto* dialog = it->getComponent())
                return dialog;

        return nullptr;
    }

    void typeIntoNewestDialog (PresetStage& stage, const juce::String& text)
    {
        if (auto* dialog = newestDialog (stage))
        {
            if (auto* field = dialog->getTextEditor (corvan::presets::menuTexts::nameField))
            {
                field->setText (text, false);
                field->moveCaretToEnd();
            }
        }
    }

    void clickInNewestDialog (PresetStage& stage, const juce::String& button)
    {
        if (auto* dialog = newestDialog (stage))
            dialog->triggerButtonClick (button);

        pumpMessages (60);
    }

    constexpr const char* kDialogImages[] = {"presets_save_dialog_refused_name",
                                             "presets_save_refused_notice", "presets_replace_question"};

    /** This program again, on a private Xvfb, drawing the dialogs into folder; the other
        scenes of that run draw into a temporary folder that is removed afterwards. Answers how
        many dialog images it wrote. */
    int renderDialogsOnVirtualDisplay (const juce::File& folder)
    {
        for (auto* name : kDialogImages)
            folder.getChildFile (juce::String (name) + ".png").deleteFile();

        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getNonexistentChildFile ("tarn-gallery-run", {}, false);
        std::vector<std::string> args{"xvfb-run",
                                      "-a",
                                      "-s",
                                      "-screen 0 1280x800x24 -nolisten tcp",
                                      self.getFullPathName().toStdString(),
                                      temporary.getFullPathName().toStdString()};
        std::vector<std::string> variables;

        for (auto** entry = environ; *entry != nullptr; ++entry)
            variables.emplace_back (*entry);

        variables.push_back (std::string (kDialogFolderVariable) + "=" +
                             folder.getFullPathName().toStdString());
        std::vector<char*> argv, envp;

        for (auto& arg : args)
            argv.push_back (arg.data());

        for (auto& variable : variables)
            envp.push_back (variable.data());

        argv.push_back (nullptr);
        envp.push_back (nullptr);

        pid_t child = -1;
        int status = 0;

        if (::posix_spawnp (&child, "xvfb-run", nullptr, nullptr, argv.data(), envp.data()) == 0)
            ::waitpid (child, &status, 0);

        temporary.deleteRecursively();
        int written = 0;

        for (auto* name : kDialogImages)
            written += folder.getChildFile (juce::String (name) + ".png").existsAsFile() ? 1 : 0;

        return written;
    }
} // namespace

static void renderSaveDialogs (Output& out)
{
    const auto folder = dialogFolder();

    if (folder.isEmpty())
    {
        const auto written = renderDialogsOnVirtualDisplay (out.folder);
        out.written += written;

        if (written != (int) std::size (kDialogImages))
        {
            std::cerr << "presets: the dialogs need a virtual display; is xvfb (xvfb-run) installed?\n";
            out.failed = true;
        }

        return;
    }

    if (!windowManagerAtomsCreated)
    {
        std::cerr << "presets: could not prepare the virtual display\n";
        std::exit (1);
    }

    Output dialogs;
    dialogs.folder = juce::File (folder);

    PresetStage stage;
    stage.saveUserPresets();
    stage.menu.currentName = "Late Night Master";
    stage.box.setText (stage.menu.currentName, juce::dontSendNotification);

    stage.menu.promptSave();
    pumpMessages (60);
    typeIntoNewestDialog (stage, "...");
    dialogs.save (withDialog (stage), "presets_save_dialog_refused_name");

    clickInNewestDialog (stage, "Save");
    dialogs.save (withDialog (stage), "presets_save_refused_notice");
    clickInNewestDialog (stage, "OK");

    stage.menu.promptSave();
    pumpMessages (60);
    typeIntoNewestDialog (stage, "late night master");
    clickInNewestDialog (stage, "Save");
    dialogs.save (withDialog (stage), "presets_replace_question");
    clickInNewestDialog (stage, "Cancel");

    if (dialogs.failed)
        std::exit (1);
}

const Registration renderPresetBoxScene ("70-presets-box", renderPresetBox);
const Registration renderSaveDialogsScene ("71-presets-dialogs", renderSaveDialogs);
} // namespace gallery
