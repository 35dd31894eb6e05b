// Both windows repaint only what changed each frame. What a window shows
// after painting just its dirty areas, frame after frame, must be what a
// full repaint of the same moment shows: levels moving on every lane, a mute,
// a solo (with its room dim) and a rename along the way.

#include "ViewTestSupport.h"

#include "tests/support/RecordingPeer.h"

namespace
{
using namespace tarn::test;

/** A window holding a view on a recording peer. */
class RecordedWindow final : public juce::Component
{
public:
    explicit RecordedWindow (juce::Component& view)
    {
        setSize (view.getWidth(), view.getHeight());
        addAndMakeVisible (view);
        setOpaque (true);
        setVisible (true);
        addToDesktop (0);
        shown = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
        paintAll (shown);
        peer().dirty.clear();
    }

    ~RecordedWindow() override
    {
        removeFromDesktop();
        deleteAllChildren();
    }

    juce::ComponentPeer* createNewPeer (int flags, void*) override
    {
        return new RecordingPeer (*this, flags);
    }

    RecordingPeer& peer() { return *static_cast<RecordingPeer*> (getPeer()); }

    /** Paints what was marked dirty since the last call into the shown picture. */
    void paintDirty() { tarn::test::paintDirtyAreas (*this, shown); }

    /** The whole window painted afresh. */
    juce::Image paintedAfresh()
    {
        juce::Image image (juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType());
        paintAll (image);
        return image;
    }

    /** Pixels where the two pictures differ by more than a trace in any channel. */
    int pixelsApartFrom (const juce::Image& truth) const
    {
        const juce::Image::BitmapData a (shown, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (truth, juce::Image::BitmapData::readOnly);
        int apart = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
                const auto gap =
                    juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()));
                apart += gap > kTrace ? 1 : 0;
            }
        return apart;
    }

    /** A difference no one sees: a level that moved less than a visible step since it was painted. */
    static constexpr int kTrace = 12;

    juce::Image shown;

private:
    void paintAll (juce::Image& image)
    {
        juce::Graphics g (image);
        paintEntireComponent (g, true);
    }
};

class PartialRepaint : public ConsoleFixture
{
protected:
    static constexpr int kChannels = 12;

    void SetUp() override
    {
        bus = &add (Role::Bus);
        for (int i = 0; i < kChannels; ++i)
        {
            auto& channel = add();
            juce::AudioProcessor::TrackProperties track;
            track.name = "Track " + juce::String (i + 1);
            track.colour = juce::Colour::fromHSV ((float) i / (float) kChannels, 0.6f, 0.8f, 1.0f);
            channel.updateTrackProperties (track);
            channels.push_back (&channel);
        }
    }

    void setMute (Processor& p, bool on)
    {
        auto* parameter = p.parameters.getParameter ("mute");
        parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    /** Plays a frame, moves the view and checks the painted picture against a fresh one. */
    void runSession (TarnView& view)
    {
        // The view's window owns it from here on.
        auto owned = std::find_if (views.begin(), views.end(), [&] (auto& v) { return v.get() == &view; });
        owned->release();
        views.erase (owned);
        RecordedWindow window (view);

        for (int frame = 0; frame < 150; ++frame)
        {
            for (size_t i = 0; i < channels.size(); ++i)
            {
                const auto level = 0.5f + 0.45f * std::sin (0.09f * (float) (frame + 7 * (int) i));
                play (*channels[i], frame > 120 && i % 2 == 0 ? 0.0f : level);
            }
            play (*bus, 0.3f);

            if (frame == 20)
                setMute (*channels[2], true);
            if (frame == 35)
                channels[3]->toggleSolo();
            if (frame == 55)
            {
                juce::AudioProcessor::TrackProperties track;
                track.name = "Renamed";
                channels[4]->updateTrackProperties (track);
            }
            if (frame == 80)
                channels[3]->toggleSolo();
            if (frame == 100)
                setMute (*channels[2], false);

            view.update (kFrameMs);
            window.paintDirty();

            ASSERT_EQ (window.pixelsApartFrom (window.paintedAfresh()), 0) << "frame " << frame;
        }
    }

    Processor* bus = nullptr;
    std::vector<Processor*> channels;
};
} // namespace

TEST_F (PartialRepaint, TheChannelWindowShowsWhatAFullRepaintShows)
{
    runSession (openChannel (*channels[5]));
}

TEST_F (PartialRepaint, TheBusWindowShowsWhatAFullRepaintShows)
{
    runSession (openBus (*bus));
}
