// The update notice over a window: the chip in the header and the open card, in the Bus and
// the Channel window at their default sizes, and the chip up close.

#include "Canvas.h"

#include "loomkit/glass/GlassPainting.h"
#include "loomkit/Palette.h"
#include "ui/Atmosphere.h"
#include "ui/theme/BrandLockup.h"
#include "ui/theme/Palette.h"
#include "ui/UpdateNotice.h"

#include <cstdlib>

namespace gallery
{
namespace
{
    /** A dark window of the editor's size with its lit backdrop, the brand lockup and the
        notice laid over all of it, as the editor lays it out. */
    class WindowWithNotice final : public juce::Component
    {
    public:
        WindowWithNotice (bool busWindow, const juce::String& latest)
            : bus (busWindow)
        {
            corvan::updates::Info info;
            info.product = "Trn1";
            info.installed = JucePlugin_VersionString;
            info.latest = latest;
            info.page = "https://corvan.audio/tarn-zivider";
            notice.display (info, {});

            addAndMakeVisible (notice);
            setSize (bus ? 940 : 540, bus ? 700 : 430);
        }

        void resized() override
        {
            notice.setBounds (getLocalBounds());
            notice.setChipBounds (tarn::UpdateNotice::chipBoundsFor (bus, getWidth()));
            atmosphere.rebuild (bus ? tarn::theme::busLight : tarn::theme::channelLight,
                                bus ? juce::Point<float> (0.5f, 0.55f) : juce::Point<float> (0.5f, 0.7f),
                                getWidth(), getHeight());
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (loomkit::glass::field);
            atmosphere.paint (g, getLocalBounds().toFloat(), 1.0f);
            tarn::theme::drawBrandLockup (g, {20.0f, bus ? 12.0f : 8.0f, 100.0f, 22.0f}, 0.9f, {});

            // Where the view's header controls sit beside the chip.
            const auto chip = tarn::UpdateNotice::chipBoundsFor (bus, getWidth()).toFloat();
            const auto right =
                juce::Rectangle<float> (chip.getRight() + 12.0f, chip.getY(),
                                        (float) getWidth() - chip.getRight() - 32.0f, chip.getHeight());
            loomkit::glass::drawGlassChip (g, right, chip.getHeight() * 0.5f, false, false);
            caption (g, right.toNearestInt(), bus ? "GROUP 1" : "CHANNEL");
        }

        tarn::UpdateNotice notice;

    private:
        const bool bus;
        tarn::Atmosphere atmosphere;
    };
} // namespace

static void renderUpdateNotice (Output& out)
{
    // The gallery only draws: no check may start while it runs.
    ::setenv (corvan::updates::Checker::kDisableVariable, "1", 1);

    for (const auto bus : {true, false})
    {
        const juce::String window = bus ? "bus" : "channel";
        WindowWithNotice view (bus, "1.4.0");
        out.save (snapshot (view), "update_" + window + "_chip");

        view.notice.openCard();
        out.save (snapshot (view), "update_" + window + "_card");
    }

    // A long version in the narrowest Channel window, and the chip at three times the size.
    WindowWithNotice narrow (false, "1.4.0-beta.12");
    narrow.setSize (440, 350);
    out.save (snapshot (narrow), "update_channel_narrow_chip");
    narrow.notice.openCard();
    out.save (snapshot (narrow), "update_channel_narrow_card");

    WindowWithNotice bus (true, "1.4.0");
    const auto chip = bus.notice.getChip().getBounds().expanded (16, 10);
    const auto whole = snapshot (bus, 3.0f);
    out.save (whole.getClippedImage (chip * 3), "update_chip_3x");
}

const Registration renderUpdateNoticeScene ("70-update-notice", renderUpdateNotice);
} // namespace gallery
