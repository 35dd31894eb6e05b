// The update notice in a window: the chip and the card, "Download" and "Later", where clicks
// go, and two windows sharing one checker.

#include "UpdateTestSupport.h"

#include "controls/ControlsTestSupport.h"

#include "corvan/updates/Service.h"
#include "ui/theme/Palette.h"
#include "ui/UpdateNotice.h"

using corvan::updates::Checker;
using tarn::UpdateNotice;
using namespace updates_test;

namespace
{
// Builds a successful answer that offers version, with a release page and a Linux download.
std::string offering (const std::string& version,
                      const std::string& page = "https://corvan.audio/tarn-zivider")
{
    return answer (R"({"latest":")" + version + R"(","page":")" + page +
                   R"(","download":{"linux":"https://corvan.audio/dl/linux"}})");
}

/** A stand-in for the editor: a view under the notice, both filling the window. */
struct EditorStandIn
{
    // bus chooses the 940 by 700 window and anything else the 540 by 430 one. The notice covers
    // the whole editor and is added after the view, so it lies on top of it.
    explicit EditorStandIn (const UpdateNotice::Config& config, bool bus = true)
        : notice (config)
    {
        editor.setSize (bus ? 940 : 540, bus ? 700 : 430);
        editor.setVisible (true);
        view.setBounds (editor.getLocalBounds());
        notice.setBounds (editor.getLocalBounds());
        notice.setChipBounds (UpdateNotice::chipBoundsFor (bus, editor.getWidth()));
        editor.addAndMakeVisible (view);
        editor.addAndMakeVisible (notice);
        // Records each address instead of opening a browser. Returning true reports the opening as
        // successful.
        notice.onOpenAddress = [this] (const juce::String& address)
        {
            opened.add (address);
            return true;
        };
    }

    /** The component a click at this point of the window reaches. */
    juce::Component* clickTarget (juce::Point<int> point) { return editor.getComponentAt (point); }

    juce::Component editor, view;
    UpdateNotice notice;
    juce::StringArray opened;
};

/** The notice's configuration for a session's server. */
UpdateNotice::Config configFor (const Session& session)
{
    // The configuration is the product code, the installed version and the address of this
    // session's loopback server.
    return {"Trn1", kInstalled, session.server.url()};
}

/** Polls a notice once and waits for the check it starts. */
void pollAndWait (UpdateNotice& notice, const Session& session)
{
    notice.poll();
    ASSERT_TRUE (waitForCheck (*session.checker));
}

/** A test with a session of its own; it must not start a second one while this one lives. */
struct NoticeTest : ::testing::Test, Session
{
    UpdateNotice::Config config = configFor (*this);

    // Forwards to the free pollAndWait with this fixture's own session.
    void pollAndWait (UpdateNotice& notice) { ::pollAndWait (notice, *this); }
};
} // namespace

TEST (UpdateNoticeLayout, ChipPlacesOfTheTwoWindows)
{
    struct Case
    {
        bool bus;
        int width;
        juce::Rectangle<int> expected;
    };

    // The bus chip is always 160 by 20 at y 12 and sits 318 pixels from the right edge: 940 - 318
    // = 622 and 1700 - 318 = 1382. The other chip starts at x 128 and grows with the window, 378
    // pixels narrower than it: 540 gives 162, 900 gives 522 and 440 gives 70.
    for (const auto& c : {Case{true, 940, {622, 12, 160, 20}}, Case{true, 1700, {1382, 12, 160, 20}},
                          Case{false, 540, {128, 10, 162, 18}}, Case{false, 900, {128, 10, 522, 18}},
                          Case{false, 440, {128, 10, 70, 18}}})
        EXPECT_EQ (UpdateNotice::chipBoundsFor (c.bus, c.width), c.expected) << c.bus << " " << c.width;
}

TEST (UpdateNoticeLayout, TheProductAsksAsTrn1WithItsOwnVersionAtTheMakersService)
{
    const auto config = UpdateNotice::productConfig();
    EXPECT_EQ (config.product, "Trn1");
    // The version is the plugin's build version string. The endpoint must be an https address
    // ending in "/api/updates".
    EXPECT_EQ (config.version, JucePlugin_VersionString);
    EXPECT_EQ (config.endpoint, corvan::updates::kEndpoint);
    EXPECT_TRUE (config.endpoint.startsWith ("https://"));
    EXPECT_TRUE (config.endpoint.endsWith ("/api/updates"));
}

TEST_F (NoticeTest, ANewerVersionShowsTheChipAndTheCard)
{
    server.respondWith (offering ("1.4.0"));
    EditorStandIn window (config);
    EXPECT_FALSE (window.notice.isChipShown()) << "nothing known yet";

    pollAndWait (window.notice);
    ASSERT_TRUE (window.notice.isChipShown());
    EXPECT_EQ (window.notice.getChip().getButtonText(), "UPDATE 1.4.0");
    EXPECT_EQ (window.notice.getChip().getBounds(), UpdateNotice::chipBoundsFor (true, 940));
    EXPECT_FALSE (window.notice.isCardOpen());

    window.notice.getChip().triggerClick();
    // triggerClick() delivers the click asynchronously, so the message loop runs briefly before
    // the card is looked at.
    uikit_test::runMessageLoopFor (20);
    ASSERT_TRUE (window.notice.isCardOpen());
    EXPECT_EQ (window.notice.getSentence(), "Version 1.4.0 is available. You have 1.3.12.");
    EXPECT_EQ (window.notice.getDownloadButton().getButtonText(), "Download 1.4.0");
    EXPECT_EQ (window.notice.getLaterButton().getButtonText(), "Later");
    // The card is centred in the 940 by 700 window, within a pixel of (470, 350).
    EXPECT_TRUE (window.notice.getCardBounds().getCentre().getDistanceFrom ({470, 350}) <= 1);
}

TEST (UpdateNoticeVersions, NoChipForTheSameOrAnOlderVersion)
{
    // Versions compare part by part as numbers, not as text. "1.3.9" is older than "1.3.12"
    // because 9 < 12, and "1.3" is older as a shorter prefix.
    for (const auto* version : {"1.3.12", "1.3.9", "1.3"})
    {
        Session session (offering (version));
        EditorStandIn window (configFor (session));
        pollAndWait (window.notice, session);
        EXPECT_EQ (session.checker->getInfo().latest, version);
        EXPECT_FALSE (window.notice.isChipShown()) << version;
        // With no newer version, openCard() does nothing.
        window.notice.openCard();
        EXPECT_FALSE (window.notice.isCardOpen()) << version;
    }
}

TEST_F (NoticeTest, ClicksPassThroughExceptOnTheChipAndTheOpenCard)
{
    server.respondWith (offering ("1.4.0"));
    EditorStandIn window (config);
    const juce::Point<int> elsewhere (100, 300);

    EXPECT_EQ (window.clickTarget (elsewhere), &window.view) << "no chip yet";
    // While the chip is hidden, even its place passes clicks through to the view.
    EXPECT_EQ (window.clickTarget ({700, 20}), &window.view) << "the chip's place is the view's while hidden";

    pollAndWait (window.notice);
    EXPECT_EQ (window.clickTarget ({700, 20}), &window.notice.getChip());
    EXPECT_EQ (window.clickTarget (elsewhere), &window.view);

    window.notice.openCard();
    auto* layer = window.clickTarget (elsewhere);
    // Once the card is open, a layer over the whole window takes clicks that would otherwise reach
    // the view.
    EXPECT_NE (layer, &window.view) << "the open card's dimmed layer takes every click";
    // The button's centre is converted from screen coordinates to the editor's, the coordinates
    // clickTarget expects.
    EXPECT_EQ (window.clickTarget (window.notice.getDownloadButton().getScreenBounds().getCentre() -
                                   window.editor.getScreenPosition()),
               &window.notice.getDownloadButton());

    // A click outside the card closes it; then clicks reach the view again.
    ASSERT_NE (layer, nullptr);
    // MouseHand builds mouse events aimed at the layer.
    tarn::test::MouseHand hand (*layer);
    layer->mouseDown (hand.press (elsewhere.toFloat()));
    EXPECT_FALSE (window.notice.isCardOpen());
    EXPECT_EQ (window.clickTarget (elsewhere), &window.view);

    // A click inside the card does not.
    window.notice.openCard();
    layer->mouseDown (hand.press (window.notice.getCardBounds().getCentre().toFloat()));
    EXPECT_TRUE (window.notice.isCardOpen());

    window.notice.getCloseButton().triggerClick();
    uikit_test::runMessageLoopFor (20);
    EXPECT_FALSE (window.notice.isCardOpen());

    window.notice.openCard();
    // Escape closes the card, and keyPressed reports the key as handled.
    EXPECT_TRUE (layer->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (window.notice.isCardOpen());
}

TEST (UpdateNoticeDownload, OpensTheReleasePageOrTheMakersDownloadsPage)
{
    struct Case
    {
        const char* page;
        const char* opened;
    };

    // Only a web address from the service is opened as given. An empty page, a file: or
    // javascript: address, and a bare path each fall back to kDownloadsPage.
    for (const auto& c :
         {Case{"https://corvan.audio/tarn-zivider/1.4.0", "https://corvan.audio/tarn-zivider/1.4.0"},
          Case{"", corvan::updates::kDownloadsPage},
          Case{"file:///etc/passwd", corvan::updates::kDownloadsPage},
          Case{"javascript:alert(1)", corvan::updates::kDownloadsPage},
          Case{"/usr/bin/xterm", corvan::updates::kDownloadsPage}})
    {
        Session session (offering ("1.4.0", c.page));
        EditorStandIn window (configFor (session));
        pollAndWait (window.notice, session);
        window.notice.openCard();

        window.notice.getDownloadButton().triggerClick();
        uikit_test::runMessageLoopFor (20);
        EXPECT_EQ (window.opened, juce::StringArray (c.opened)) << c.page;
        // Download closes the card but leaves the chip in place.
        EXPECT_FALSE (window.notice.isCardOpen());
        EXPECT_TRUE (window.notice.isChipShown())
            << "the chip stays until the update is installed or set aside";
    }
}

TEST_F (NoticeTest, LaterSetsTheVersionAsideUntilANewerOneArrives)
{
    server.respondWith (offering ("1.4.0"));

    {
        EditorStandIn window (config);
        pollAndWait (window.notice);
        window.notice.openCard();
        window.notice.getLaterButton().triggerClick();
        uikit_test::runMessageLoopFor (20);

        EXPECT_FALSE (window.notice.isCardOpen());
        EXPECT_FALSE (window.notice.isChipShown());
        // Later stores the set-aside version under a fifth key.
        EXPECT_EQ (home.storedValue ("updates.Trn1.dismissed"), "1.4.0");

        // The card still offers the version when opened some other way.
        window.notice.openCard();
        EXPECT_TRUE (window.notice.isCardOpen());
    }

    // Another window, later: still set aside.
    EditorStandIn window (config);
    EXPECT_FALSE (window.notice.isChipShown());

    // A day later the service offers 1.4.1: the chip returns.
    server.respondWith (offering ("1.4.1"));
    // The wall clock moves one interval, so the next poll asks the service again.
    clocks.wall = clocks.wall.load() + corvan::updates::kCheckIntervalMs;
    pollAndWait (window.notice);
    EXPECT_TRUE (window.notice.isChipShown());
    EXPECT_EQ (window.notice.getChip().getButtonText(), "UPDATE 1.4.1");
    // The five keys are the four result keys plus the one Later added.
    EXPECT_EQ (home.storedKeys(),
               juce::StringArray ({"updates.Trn1.checkedAt", "updates.Trn1.dismissed",
                                   "updates.Trn1.download", "updates.Trn1.latest", "updates.Trn1.page"}));
}

TEST_F (NoticeTest, TwoWindowsStartOneRequestAndBothShowItsAnswer)
{
    server.respondWith (
        [] (const Request&)
        {
            // The 200 ms delay keeps the request running while the windows poll, so the polls
            // overlap it.
            juce::Thread::sleep (200); // a slow service: both windows poll while it runs
            return offering ("1.4.0");
        });

    // Both notices use the same shared checker, so polls from either window meet the same running
    // check.
    EditorStandIn bus (config, true), channel (config, false);
    bus.notice.poll();
    channel.notice.poll();
    bus.notice.poll();
    ASSERT_TRUE (waitForCheck (*checker));
    channel.notice.poll();
    bus.notice.poll();
    uikit_test::runMessageLoopFor (30);

    // Five polls across two windows produce a single request.
    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_TRUE (bus.notice.isChipShown());
    EXPECT_TRUE (channel.notice.isChipShown());
    // The smaller window's chip is 540 - 378 = 162 pixels wide.
    EXPECT_EQ (channel.notice.getChip().getBounds(), juce::Rectangle<int> (128, 10, 162, 18));
}

TEST_F (NoticeTest, TheChipIsALitPillInTheBusAccentAndTheCardDimsTheWindow)
{
    server.respondWith (offering ("1.4.0"));
    EditorStandIn window (config);
    pollAndWait (window.notice);

    const auto background = juce::Colour (0xff202020);
    auto image = uikit_test::snapshot (window.editor, background);
    const auto chip = window.notice.getChip().getBounds();
    // Samples 12 pixels into the chip at its vertical centre, inside the pill.
    const auto pillPixel = image.getPixelAt (chip.getX() + 12, chip.getCentreY());
    EXPECT_GT (pillPixel.getRed(), 200) << pillPixel.toDisplayString (true);
    // The pill's hue must lie within 0.05 of the theme's busLight.
    EXPECT_LT (std::abs (pillPixel.getHue() - tarn::theme::busLight.getHue()), 0.05f)
        << pillPixel.toDisplayString (true);
    EXPECT_EQ (image.getPixelAt (300, 300), background) << "nothing drawn outside the chip";

    window.notice.openCard();
    image = uikit_test::snapshot (window.editor, background);
    // This is the colour the open card's veil should leave over the plain background.
    const auto veiled = background.overlaidWith (juce::Colour (0x8c000000));
    // A pixel near the bottom-left corner, away from the card, must be within 1 per channel of the
    // veiled colour.
    EXPECT_LE (uikit_test::channelDistance (image.getPixelAt (10, 690), veiled), 1);
    // A point 60 pixels below the card's top is painted by the card, not just veiled.
    EXPECT_NE (image.getPixelAt (window.notice.getCardBounds().getCentreX(),
                                 window.notice.getCardBounds().getY() + 60),
               veiled);
}
