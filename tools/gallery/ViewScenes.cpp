// The Channel and Bus windows as a session shows them: real processors in a
// registry of their own, audio running through every Channel and their sum
// through the Bus, the windows driven frame by frame through their render
// tick. Each window at its default, smallest and largest size; then with a
// solo active, and with a second Bus in the group.

#include "Canvas.h"

#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "ui/BusView.h"
#include "ui/ChannelView.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace gallery
{
namespace
{
    using Processor = TarnZividerAudioProcessor;
    using Editor = TarnZividerAudioProcessorEditor;
    using Role = tarn::group::Role;

    constexpr double kSampleRate = 48000.0;
    constexpr int kBlockSize = 800; // one 60 Hz frame of audio at 48 kHz
    constexpr float kFrameMs = 1000.0f / 60.0f;

    /** What a track plays. */
    enum class Source
    {
        kick,    ///< a low thump every half second
        snare,   ///< a noisy crack on the off-beats
        hats,    ///< quiet noise ticks
        bass,    ///< a held low note
        chords,  ///< a few held notes, a little wider
        vocal,   ///< a mid tone with vibrato
        silence, ///< nothing
    };

    struct Track
    {
        const char* name;
        juce::uint32 colour;
        Source source;
        float levelDb;
        float tone = 25.0f;
        float trimDb = 0.0f;
    };

    constexpr juce::uint32 kRed = 0xffd8473f, kOrange = 0xffe08a2e, kYellow = 0xffd9c444, kGreen = 0xff5fae4e,
                           kBlue = 0xff4a7fd6, kPink = 0xffd46aa8;

    const Track kTracks[] = {
        {"Kick In", kRed, Source::kick, -3.0f, 70.0f, 0.0f},
        {"Snare Top", kOrange, Source::snare, -6.0f, 45.0f, 1.5f},
        {"Hats", kYellow, Source::hats, -18.0f, 10.0f, -4.0f},
        {"Bass DI", kGreen, Source::bass, -8.0f, 80.0f, -1.0f},
        {"Keys", kBlue, Source::chords, -14.0f, 20.0f, 0.0f},
        {"Lead Vox", kPink, Source::vocal, -7.0f, 35.0f, 2.0f},
    };

    /** One sample of a track's source at time t (seconds), for one side. */
    float sampleOf (Source source, double t, int side, juce::Random& noise)
    {
        const auto beat = std::fmod (t, 0.5);
        const auto twoPi = juce::MathConstants<double>::twoPi;
        switch (source)
        {
            case Source::kick:
                return (float) (std::exp (-beat * 18.0) *
                                std::sin (twoPi * (48.0 + 90.0 * std::exp (-beat * 30.0)) * beat));
            case Source::snare:
            {
                const auto off = std::fmod (t + 0.25, 0.5);
                return (float) (std::exp (-off * 22.0) * (0.6 * (noise.nextFloat() * 2.0f - 1.0f) +
                                                          0.4 * std::sin (twoPi * 190.0 * off)));
            }
            case Source::hats:
                return (float) (std::exp (-std::fmod (t, 0.125) * 60.0) * (noise.nextFloat() * 2.0f - 1.0f));
            case Source::bass:
                return (float) std::sin (twoPi * 55.0 * t) * 0.9f;
            case Source::chords:
                return (float) ((std::sin (twoPi * 261.6 * t) + std::sin (twoPi * 329.6 * t + side * 0.6) +
                                 std::sin (twoPi * 392.0 * t + side * 1.1)) /
                                3.0);
            case Source::vocal:
                return (float) std::sin (twoPi * (220.0 + 4.0 * std::sin (twoPi * 5.0 * t)) * t) *
                       (float) (0.7 + 0.3 * std::sin (twoPi * 0.7 * t));
            case Source::silence:
                break;
        }
        return 0.0f;
    }

    /** A host's session: Channels on tracks playing, their sum on the master
        through a Bus, every instance in one registry, some windows open. */
    class Session
    {
    public:
        Session()
        {
            bus = std::make_unique<Processor> (*registry);
            bus->setMode (Role::Bus);
            prepare (*bus);
            set (*bus, "push", 55.0f);
            set (*bus, "space", 30.0f);
            set (*bus, "width", 20.0f);
            set (*bus, "eq_low", 1.5f);
            set (*bus, "eq_air", 2.0f);
        }

        ~Session()
        {
            editors.clear();
            channels.clear();
            extraBus.reset();
            bus.reset();
        }

        void addTracks()
        {
            for (const auto& track : kTracks)
                add (track);
        }

        Processor& add (const Track& track)
        {
            channels.push_back (std::make_unique<Processor> (*registry));
            auto& p = *channels.back();
            tracks.push_back (track);

            juce::AudioProcessor::TrackProperties properties;
            properties.name = track.name;
            properties.colour = juce::Colour (track.colour);
            p.updateTrackProperties (properties);
            set (p, "tone", track.tone);
            set (p, "trim", track.trimDb);
            prepare (p);
            return p;
        }

        /** Opens an instance's window at a size. */
        Editor& open (Processor& p, int width, int height)
        {
            auto& editor = editors[&p];
            if (editor == nullptr)
                editor = std::make_unique<Editor> (p);
            editor->setSize (width, height);
            return *editor;
        }

        /** Runs frames of audio and of every open window. */
        void run (int frames)
        {
            juce::AudioBuffer<float> track (2, kBlockSize), sum (2, kBlockSize);
            juce::MidiBuffer midi;

            for (int frame = 0; frame < frames; ++frame)
            {
                sum.clear();
                for (size_t i = 0; i < channels.size(); ++i)
                {
                    const auto gain = juce::Decibels::decibelsToGain (tracks[i].levelDb);
                    for (int side = 0; side < 2; ++side)
                        for (int n = 0; n < kBlockSize; ++n)
                            track.setSample (side, n,
                                             gain * sampleOf (tracks[i].source,
                                                              (double) (position + n) / kSampleRate, side,
                                                              noise));
                    channels[i]->processBlock (track, midi);
                    for (int side = 0; side < 2; ++side)
                        sum.addFrom (side, 0, track, side, 0, kBlockSize);
                }
                position += kBlockSize;

                track.makeCopyOf (sum);
                bus->processBlock (sum, midi);
                if (extraBus != nullptr)
                    extraBus->processBlock (track, midi);

                for (auto& [processor, editor] : editors)
                    editor->renderTick (kFrameMs);
            }
        }

        /** A second Bus joins the group. */
        Processor& addSecondBus()
        {
            extraBus = std::make_unique<Processor> (*registry);
            extraBus->setMode (Role::Bus);
            prepare (*extraBus);
            return *extraBus;
        }

        static void set (Processor& p, const char* id, float value)
        {
            auto* parameter = p.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        std::unique_ptr<tarn::group::GroupRegistry> registry = std::make_unique<tarn::group::GroupRegistry>();
        std::unique_ptr<Processor> bus, extraBus;
        std::vector<std::unique_ptr<Processor>> channels;
        std::vector<Track> tracks;
        std::map<Processor*, std::unique_ptr<Editor>> editors;

    private:
        static void prepare (Processor& p)
        {
            p.setPlayConfigDetails (2, 2, kSampleRate, kBlockSize);
            p.prepareToPlay (kSampleRate, kBlockSize);
        }

        juce::Random noise{42};
        juce::int64 position = 0;
    };

    /** A window as its host shows it, scaled for a closer look. */
    void saveWindow (Output& out, Editor& editor, const juce::String& name, float scale = 1.0f)
    {
        out.save (snapshot (editor, scale), name);
    }

    struct Size
    {
        const char* name;
        int width, height;
    };
} // namespace

static void renderBusWindows (Output& out)
{
    Session session;
    session.addTracks();

    const Size sizes[] = {{"default", 940, 700}, {"min", 900, 660}, {"max", 1700, 1240}};
    for (const auto& size : sizes)
    {
        auto& editor = session.open (*session.bus, size.width, size.height);
        session.run (90);
        saveWindow (out, editor, juce::String ("view_bus_") + size.name);
    }
}

static void renderChannelWindows (Output& out)
{
    Session session;
    session.addTracks();
    auto& vocal = *session.channels[5];

    const Size sizes[] = {{"default", 540, 430}, {"min", 440, 350}, {"max", 900, 720}};
    for (const auto& size : sizes)
    {
        auto& editor = session.open (vocal, size.width, size.height);
        session.run (90);
        saveWindow (out, editor, juce::String ("view_channel_") + size.name);
    }

    // A Channel the host gave no name: the plate stands in with THIS TRACK.
    auto& unnamed = session.add ({"", 0, Source::silence, -120.0f});
    auto& editor = session.open (unnamed, 540, 430);
    session.run (30);
    saveWindow (out, editor, "view_channel_unnamed");
}

static void renderSolo (Output& out)
{
    Session session;
    session.addTracks();
    auto& vocal = *session.channels[5];
    auto& bass = *session.channels[3];

    auto& vocalWindow = session.open (vocal, 540, 430);
    auto& bassWindow = session.open (bass, 540, 430);
    auto& busWindow = session.open (*session.bus, 940, 700);
    session.run (30);

    vocal.toggleSolo();
    session.run (60);
    saveWindow (out, vocalWindow, "view_channel_solo_self");
    saveWindow (out, bassWindow, "view_channel_solo_other");
    saveWindow (out, busWindow, "view_bus_solo");
}

static void renderTwoBuses (Output& out)
{
    Session session;
    session.addTracks();
    session.addSecondBus();
    auto& editor = session.open (*session.bus, 940, 700);
    session.run (40);
    saveWindow (out, editor, "view_bus_two_buses");
}

const Registration renderBusWindowsScene ("80-views-bus", renderBusWindows);
const Registration renderChannelWindowsScene ("81-views-channel", renderChannelWindows);
const Registration renderSoloScene ("82-views-solo", renderSolo);
const Registration renderTwoBusesScene ("83-views-two-buses", renderTwoBuses);
} // namespace gallery
