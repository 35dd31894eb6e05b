// The lane rack against real processors that publish their meters: the Bus
// window's Tracks rack with 1, 8 and 40 lanes, and a Channel window's group
// rack with 12 columns.

#include "Canvas.h"

#include "loomkit/Palette.h"
#include "plugin/PluginProcessor.h"
#include "ui/LaneRack.h"
#include "ui/TarnLookAndFeel.h"

#include <cmath>
#include <memory>
#include <vector>

namespace gallery
{
namespace
{
    using Processor = TarnZividerAudioProcessor;
    using Role = tarn::group::Role;

    constexpr double kSampleRate = 48000.0;
    constexpr int kBlockSize = 512;
    constexpr int kFrames = 48;

    /** The rack sizes the windows give it at their default sizes. */
    constexpr juce::Point<int> kTracksOneLane{908, 200}, kTracksFull{908, 266}, kGroupRack{512, 256};

    /** How one Channel of a scene is set up. */
    struct Strip
    {
        const char* trackName = ""; ///< the host's track name ("" for none)
        const char* label = "";     ///< the user's label ("" for none)
        juce::uint32 colour = 0;    ///< host track colour, 0 for none
        float inputDb = -18.0f;     ///< peak of the sine it is fed
        float trimDb = 0.0f;
        float tone = 25.0f; ///< percent
        bool muted = false, soloed = false, bypassed = false, prepared = true;
    };

    /** Host track colours of the kind DAWs hand out. */
    constexpr juce::uint32 kRed = 0xffd8473f, kOrange = 0xffe08a2e, kYellow = 0xffd9c444, kGreen = 0xff5fae4e,
                           kTeal = 0xff3fa9a0, kBlue = 0xff4a7fd6, kPurple = 0xff8c5fd0, kPink = 0xffd46aa8;

    /** A console of real processors in a registry of its own. */
    class Console
    {
    public:
        Console()
        {
            bus = std::make_unique<Processor> (*registry);
            bus->setMode (Role::Bus);
            prepare (*bus);
        }

        ~Console()
        {
            channels.clear();
            bus.reset();
        }

        Processor& add (const Strip& strip)
        {
            channels.push_back (std::make_unique<Processor> (*registry));
            auto& p = *channels.back();
            strips.push_back (strip);

            juce::AudioProcessor::TrackProperties track;
            track.name = strip.trackName;
            track.colour = juce::Colour (strip.colour);
            p.updateTrackProperties (track);
            p.setLabel (strip.label);

            set (p, "trim", strip.trimDb);
            set (p, "tone", strip.tone);
            set (p, "mute", strip.muted ? 1.0f : 0.0f);
            set (p, "bypass", strip.bypassed ? 1.0f : 0.0f);
            if (strip.soloed)
                p.toggleSolo();
            if (strip.prepared)
                prepare (p);
            return p;
        }

        /** Runs a few blocks of a sine through every prepared processor, so their meters publish. */
        void play()
        {
            juce::AudioBuffer<float> buffer (2, kBlockSize);
            juce::MidiBuffer midi;

            for (size_t i = 0; i < channels.size(); ++i)
            {
                if (!strips[i].prepared)
                    continue;

                const auto peak = juce::Decibels::decibelsToGain (strips[i].inputDb);
                const auto step = 0.02f + 0.003f * (float) i;

                for (int block = 0; block < 12; ++block)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int n = 0; n < kBlockSize; ++n)
                            buffer.setSample (ch, n,
                                              peak * std::sin (step * (float) (block * kBlockSize + n)));
                    channels[i]->processBlock (buffer, midi);
                }
            }

            buffer.clear();
            bus->processBlock (buffer, midi);
        }

        static void set (Processor& p, const char* id, float value)
        {
            auto* parameter = p.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        std::unique_ptr<tarn::group::GroupRegistry> registry = std::make_unique<tarn::group::GroupRegistry>();
        std::unique_ptr<Processor> bus;
        std::vector<std::unique_ptr<Processor>> channels;
        std::vector<Strip> strips;

    private:
        static void prepare (Processor& p)
        {
            p.setPlayConfigDetails (2, 2, kSampleRate, kBlockSize);
            p.prepareToPlay (kSampleRate, kBlockSize);
        }
    };

    /** A rack of a viewer, laid out, with its meters and fades settled. */
    struct RackOnBoard
    {
        RackOnBoard (Processor& viewer, LaneRack::Orientation orientation, juce::Point<int> size)
            : rack (viewer, orientation)
        {
            rack.setLookAndFeel (&look);
            rack.setSize (size.x, size.y);
            settle (kFrames);
        }

        ~RackOnBoard() { rack.setLookAndFeel (nullptr); }

        void settle (int frames)
        {
            for (int i = 0; i < frames; ++i)
                rack.update();
        }

        tarn::TarnLookAndFeel look;
        LaneRack rack;
    };

    /** Racks stacked on the window's ground colour, each with a caption under it. */
    juce::Image board (std::vector<std::pair<juce::Image, juce::String>> racks, float scale)
    {
        constexpr int kMargin = 16, kCaption = 26;
        int width = 0, height = kMargin;
        for (auto& [image, text] : racks)
        {
            width = juce::jmax (width, juce::roundToInt ((float) image.getWidth() / scale));
            height += juce::roundToInt ((float) image.getHeight() / scale) + kCaption;
        }

        juce::Image out (juce::Image::ARGB, juce::roundToInt ((float) (width + 2 * kMargin) * scale),
                         juce::roundToInt ((float) (height + kMargin) * scale), true);
        juce::Graphics g (out);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (loomkit::glass::field);

        auto y = kMargin;
        for (auto& [image, text] : racks)
        {
            const auto w = juce::roundToInt ((float) image.getWidth() / scale);
            const auto h = juce::roundToInt ((float) image.getHeight() / scale);
            g.drawImage (image, juce::Rectangle<int> (kMargin, y, w, h).toFloat());
            caption (g, {kMargin, y + h + 2, w, kCaption - 6}, text);
            y += h + kCaption;
        }

        return out;
    }

    /** A mix of eight tracks: drums, bass, guitars, a vocal. */
    std::vector<Strip> eightTracks()
    {
        std::vector<Strip> s (8);
        s[0] = {"Kick In", "", kRed, -4.0f, 0.0f, 70.0f};
        s[1] = {"Snare Top", "", kOrange, -8.0f, 2.5f, 45.0f};
        s[2] = {"Hats", "", kYellow, -20.0f, -6.0f, 10.0f};
        s[2].bypassed = true;
        s[3] = {"Bass DI", "BASS", kGreen, -10.0f, -1.5f, 90.0f};
        s[4] = {"Gtr L", "", kBlue, -14.0f, -3.0f, 25.0f};
        s[5] = {"Gtr R", "", kBlue, -14.0f, -3.0f, 25.0f};
        s[5].muted = true;
        s[6] = {"Lead Vox", "", kPink, -9.0f, 1.0f, 35.0f};
        s[7] = {"", "", 0, -30.0f, 0.0f, 0.0f}; // a track the host gave no name or colour
        return s;
    }
} // namespace

static void renderTracksRacks (Output& out)
{
    // No lane, then one: the Bus window at its default size.
    {
        Console console;
        RackOnBoard one (*console.bus, LaneRack::Orientation::Tracks, kTracksOneLane);
        const auto empty = snapshot (one.rack);

        console.add ({"Mix Bus Send", "", kTeal, -6.0f, -2.0f, 60.0f});
        console.play();
        one.settle (kFrames);
        out.save (board ({{empty, "Tracks, no Channel in the group"},
                          {snapshot (one.rack), "Tracks, 1 lane (908 x 200, scale 2.0)"}},
                         1.0f),
                  "rack_tracks_1");
    }

    // Eight lanes: a live mix with a refused trim entry, then with two lanes
    // soloed and a rename open.
    {
        Console console;
        for (const auto& strip : eightTracks())
            console.add (strip);
        console.play();

        constexpr float kScale = 2.0f;
        RackOnBoard eight (*console.bus, LaneRack::Orientation::Tracks, kTracksFull);
        eight.rack.beginTrimEntry (0);
        eight.rack.getTrimEditor().setText ("13 dB", false);
        eight.rack.commitTrimEntry();
        eight.settle (1);
        const auto refused = snapshot (eight.rack, kScale);
        eight.rack.cancelTrimEntry();

        console.channels[6]->toggleSolo(); // the vocal
        console.channels[3]->toggleSolo(); // and the bass
        console.play();
        eight.settle (kFrames);
        eight.rack.beginRename (4);
        eight.rack.getRenameEditor().setText ("Gtr L Crunch", false);
        const auto soloed = snapshot (eight.rack, kScale);

        out.save (
            board ({{refused, "Tracks, 8 lanes: \"13 dB\" refused in KICK IN's trim entry; HATS bypassed, "
                              "GTR R muted, last track unnamed"},
                    {soloed, "the same with BASS and LEAD VOX soloed, GTR L being renamed"}},
                   kScale),
            "rack_tracks_8");
    }

    // Forty lanes: the rack shrinks to 0.6 and scrolls.
    {
        static const char* const names[] = {
            "Kick In",   "Kick Out",   "Snare Top", "Snare Bot", "Hats",    "Tom 1",   "Tom 2",
            "Floor Tom", "OH L",       "OH R",      "Room L",    "Room R",  "Bass DI", "Bass Amp",
            "Gtr 1",     "Gtr 2",      "Gtr 3",     "Acoustic",  "Piano L", "Piano R", "Organ",
            "Synth Pad", "Synth Lead", "Strings",   "Brass",     "Perc",    "Shaker",  "Tamb",
            "Lead Vox",  "Dbl Vox",    "BV 1",      "BV 2",      "BV 3",    "BV 4",    "Choir",
            "FX Return", "Verb",       "Delay",     "Click",     "Ref Mix"};
        static const juce::uint32 colours[] = {kRed, kOrange, kYellow, kGreen, kTeal, kBlue, kPurple, kPink};

        Console console;
        for (int i = 0; i < 40; ++i)
        {
            Strip strip{names[i],
                        "",
                        colours[i / 5],
                        -6.0f - (float) ((i * 7) % 30),
                        (float) ((i * 5) % 13) - 6.0f,
                        (float) ((i * 23) % 100)};
            strip.muted = i == 9 || i == 38;
            strip.bypassed = i == 11;
            strip.prepared = i != 39;
            console.add (strip);
        }
        console.play();

        RackOnBoard forty (*console.bus, LaneRack::Orientation::Tracks, kTracksFull);
        const auto top = snapshot (forty.rack);
        forty.rack.revealLane (28);
        forty.settle (1);
        out.save (board ({{top, "Tracks, 40 lanes (scale 0.6), top; OH R and Click muted, Room R bypassed, "
                                "Ref Mix not playing"},
                          {snapshot (forty.rack), "scrolled to Lead Vox"}},
                         1.0f),
                  "rack_tracks_40");
    }
}

static void renderGroupRack (Output& out)
{
    Console console;
    console.set (*console.bus, "allsat", 130.0f);
    std::vector<Processor*> channels;
    for (const auto& strip : eightTracks())
        channels.push_back (&console.add (strip));
    for (const auto& strip :
         {Strip{"Keys", "", kPurple, -12.0f, 0.0f, 20.0f}, Strip{"Pad", "", kPurple, -22.0f, -4.0f, 5.0f},
          Strip{"Room Mics", "", kTeal, -16.0f, 0.0f, 55.0f}})
        channels.push_back (&console.add (strip));
    console.play();

    // Bass DI's own window.
    RackOnBoard group (*channels[3], LaneRack::Orientation::GroupRack, kGroupRack);
    const auto settled = snapshot (group.rack, 2.0f);

    // A twelfth Channel joins: its column fades in with a halo.
    console.add ({"Tambourine", "", kYellow, -14.0f, 0.0f, 40.0f});
    console.play();
    group.settle (8);

    const auto joining = snapshot (group.rack, 2.0f);

    // LEAD VOX soloed: the others fall silent and sink.
    channels[6]->toggleSolo();
    console.play();
    group.settle (kFrames);

    out.save (board ({{settled, "Group rack of BASS (its own window), 11 columns, All Saturation 130 %"},
                      {joining, "a twelfth Channel joins and fades in"},
                      {snapshot (group.rack, 2.0f), "LEAD VOX soloed"}},
                     2.0f),
              "rack_group_12");
}

const Registration renderTracksRacksScene ("70-lane-rack-tracks", renderTracksRacks);
const Registration renderGroupRackScene ("71-lane-rack-group", renderGroupRack);
} // namespace gallery
