// The update checker against a server on the loopback address: what it asks, which answers it
// keeps, how failures and time-outs end, when it asks again, and what it writes.

#include "UpdateTestSupport.h"

#include "corvan/updates/Service.h"

using corvan::updates::Checker;
using corvan::updates::Info;
using namespace updates_test;

namespace
{
// This answer offers downloads for three platforms. The checks below expect only the Linux one to
// be kept, since the request names platform=linux.
constexpr const char* kFullAnswer = R"({"latest":"1.4.0","page":"https://corvan.audio/tarn-zivider/1.4.0",
    "download":{"mac":"https://corvan.audio/dl/mac.dmg","win":"https://corvan.audio/dl/win.exe",
                "linux":"https://corvan.audio/dl/linux.tar.gz"}})";

// These are the only keys a successful check may leave in the settings, listed in the order
// storedKeys() is compared against.
const juce::StringArray kResultKeys{"updates.Trn1.checkedAt", "updates.Trn1.download", "updates.Trn1.latest",
                                    "updates.Trn1.page"};

/** A test with a session of its own; it must not start a second one while this one lives. */
struct CheckerTest : ::testing::Test, Session
{
};

/** Counts the checker's change messages. */
struct ChangeCounter final : juce::ChangeListener
{
    // Counts every change message, so a test can check that one successful check announces itself
    // exactly once.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST_F (CheckerTest, AsksForThisProductPlatformAndVersionAsJson)
{
    server.respondWith (answer (kFullAnswer));
    ASSERT_TRUE (checkNow());

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    // The query carries the product code, the platform and the installed version kInstalled, which
    // is "1.3.12" here.
    EXPECT_EQ (requests[0].line, "GET /api/updates?product=Trn1&platform=linux&version=1.3.12 HTTP/1.1");
    EXPECT_NE (requests[0].headers.find ("Accept: application/json\r\n"), std::string::npos)
        << requests[0].headers;
}

TEST_F (CheckerTest, KeepsASuccessfulAnswerInMemoryAndSettingsAndAnnouncesIt)
{
    ChangeCounter changes;
    checker->addChangeListener (&changes);
    server.respondWith (answer (kFullAnswer));
    ASSERT_TRUE (checkNow());
    checker->removeChangeListener (&changes);

    // The fields are product, installed version, latest version, release page, this platform's
    // download and the check time. The check time is the manual wall clock's value when the check
    // ran.
    const Info expected{"Trn1",
                        "1.3.12",
                        "1.4.0",
                        "https://corvan.audio/tarn-zivider/1.4.0",
                        "https://corvan.audio/dl/linux.tar.gz",
                        clocks.wall.load()};
    EXPECT_EQ (checker->getInfo(), expected);
    EXPECT_EQ (changes.count, 1);

    // Exactly the four result keys, nothing else.
    EXPECT_EQ (home.storedKeys(), kResultKeys);
    EXPECT_EQ (home.storedValue ("updates.Trn1.latest"), "1.4.0");
    EXPECT_EQ (home.storedValue ("updates.Trn1.page"), "https://corvan.audio/tarn-zivider/1.4.0");
    EXPECT_EQ (home.storedValue ("updates.Trn1.download"), "https://corvan.audio/dl/linux.tar.gz");
    EXPECT_EQ (home.storedValue ("updates.Trn1.checkedAt"), juce::String (clocks.wall.load()));
}

TEST (UpdateCheck, EveryKindOfAnswerTheServiceMaySend)
{
    struct Case
    {
        const char* name;
        std::string response;
        const char* latest; // nullptr: the check fails
    };

    // Pads spaces inside the object so the body is exactly size bytes and stays valid JSON. Only
    // its length decides whether it passes the cap.
    const auto large = [] (std::size_t size)
    {
        const std::string start = R"({"latest":"1.4.0")", end = "}";
        return start + std::string (size - start.size() - end.size(), ' ') + end;
    };

    for (const auto& c : {
             Case{"full answer", answer (kFullAnswer), "1.4.0"},
             Case{"this platform's version member", answer (R"({"linuxVersion":"1.4.2"})"), "1.4.2"},
             Case{"version member", answer (R"({"version":"1.4.3"})"), "1.4.3"},
             Case{"answer at the cap", answer (large (corvan::updates::kMaxBodyBytes)), "1.4.0"},
             Case{"empty latest, no other version", answer (R"({"latest":"","page":"https://x.example"})"),
                  nullptr},
             Case{"not found", httpResponse (404, R"({"latest":"1.4.0"})"), nullptr},
             Case{"server error", httpResponse (500, R"({"latest":"1.4.0"})"), nullptr},
             Case{"not JSON", httpResponse (200, "<html>maintenance</html>", "text/html"), nullptr},
             Case{"not an object", answer (R"(["1.4.0"])"), nullptr},
             Case{"empty body", answer (""), nullptr},
             Case{"body over the cap", answer (large (corvan::updates::kMaxBodyBytes + 1)), nullptr},
             Case{"body far over the cap", answer (large (400000)), nullptr},
             Case{"cut off",
                  "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"latest\":\"1.4",
                  nullptr},
             Case{"no HTTP at all", "SSH-2.0-OpenSSH\r\n", nullptr},
         })
    {
        Session session (c.response); // a new home and process: no 24-hour wait from the case before
        ASSERT_TRUE (session.checkNow()) << c.name;
        EXPECT_EQ (session.server.requestCount(), 1) << c.name;
        const auto info = session.checker->getInfo();

        // For a successful answer, latest holds the parsed version and all four result keys are
        // written.
        if (c.latest != nullptr)
        {
            EXPECT_EQ (info.latest, c.latest) << c.name;
            EXPECT_EQ (session.home.storedKeys(), kResultKeys) << c.name;
        }
        else
        {
            // A failed check leaves nothing visible: no version, checkedAt 0 and no stored keys.
            // It also starts the failure backoff, so a second check at the same moment is refused.
            EXPECT_EQ (info.latest, "") << c.name << ": nothing is shown";
            EXPECT_EQ (info.checkedAt, 0) << c.name;
            EXPECT_TRUE (session.home.storedKeys().isEmpty()) << c.name << ": nothing is stored";
            EXPECT_FALSE (session.checker->startCheckIfDue()) << c.name << ": the backoff applies";
        }
    }
}

TEST_F (CheckerTest, ARefusedConnectionIsAFailure)
{
    // closedPort() gives a port nothing listens on, so the connection is refused and counts as a
    // failed check.
    checker->configure ("Trn1", kInstalled,
                        "http://127.0.0.1:" + juce::String (closedPort()) + "/api/updates");
    ASSERT_TRUE (checkNow());
    EXPECT_EQ (checker->getInfo().latest, "");
    EXPECT_TRUE (home.storedKeys().isEmpty());
    EXPECT_FALSE (checker->startCheckIfDue());
}

TEST (UpdateCheck, FollowsTwoRedirectsButNoMore)
{
    // "/hopN" redirects to "/hop(N-1)", and "/hop0" redirects to the real path. So "/hop1" costs
    // two redirects (hop1 to hop0 to /api/updates) and "/hop2" costs three.
    const auto redirecting = [] (const Request& request)
    {
        const auto target = request.target();

        if (target.rfind ("/hop", 0) == 0)
        {
            // The checker appends its query after the number, so the number is cut at the '?'.
            const auto left = std::stoi (target.substr (4, target.find ('?') - 4));
            const auto next = left > 0 ? "/hop" + std::to_string (left - 1) : std::string ("/api/updates");
            return "HTTP/1.1 302 Found\r\nLocation: " + next +
                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }

        return answer (kFullAnswer);
    };

    for (const auto& [start, latest] :
         {std::pair{"/hop1", "1.4.0"}, std::pair{"/hop2", ""}}) // 2 and 3 redirects
    {
        Session session;
        session.server.respondWith (redirecting);
        session.checker->configure ("Trn1", kInstalled, session.server.url (start));
        ASSERT_TRUE (session.checkNow());
        // Two redirects reach the answer. The third is refused, so the check fails and latest
        // stays empty.
        EXPECT_EQ (session.checker->getInfo().latest, latest) << start;
    }
}

TEST_F (CheckerTest, AServerThatNeverAnswersIsCancelledAtTheDeadline)
{
    // The first value is the transfer's own give-up time and the second the check's deadline, both
    // in milliseconds: 5000 and 300 here.
    checker->setTiming (clocks.timing (5000, 300));
    server.respondWith (LoopbackServer::kHang);

    const auto start = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (checkNow());
    const auto elapsed = juce::Time::getMillisecondCounter() - start;

    EXPECT_EQ (server.requestCount(), 1);
    EXPECT_EQ (checker->getInfo().latest, "");
    // The transfer's own give-up time would be 5 s; only the deadline ends it sooner.
    EXPECT_LT (elapsed, 4000u);
    EXPECT_FALSE (checker->startCheckIfDue()) << "the backoff applies";
}

TEST (UpdateCheck, TheLastHolderGoingAwayEndsARunningRequestPromptly)
{
    // The server is declared outside the session so it outlives the checker and its request count
    // can still be read afterwards.
    LoopbackServer server (LoopbackServer::kHang);
    const auto start = juce::Time::getMillisecondCounter();

    {
        Session session;
        // The deadline is a minute, so only the checker's destruction can end this request before
        // the 4000 ms limit below.
        session.checker->setTiming (session.clocks.timing (5000, 60000));
        session.checker->configure ("Trn1", kInstalled, server.url());
        ASSERT_TRUE (session.checker->startCheckIfDue());

        // Waits, for at most 5 s, until the request reaches the server. That way the session is
        // destroyed while the request is in flight.
        while (server.requestCount() == 0 && juce::Time::getMillisecondCounter() - start < 5000)
            juce::Thread::sleep (5);
    }

    EXPECT_EQ (server.requestCount(), 1);
    // The transfer's own give-up time would be 5 s and the deadline a minute.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 4000u);
}

TEST_F (CheckerTest, AfterFailuresWaitsOneTwoFourMinutesAndSoOnPlusJitter)
{
    server.respondWith (httpResponse (503, ""));
    constexpr juce::int64 minute = 60000;

    // Eleven failures in a row reach past the 360-minute cap, which the ninth doubling would
    // exceed.
    for (int failure = 0; failure < 11; ++failure)
    {
        const auto requestsBefore = server.requestCount();
        ASSERT_TRUE (checkNow()) << "attempt " << failure;
        ASSERT_EQ (server.requestCount(), requestsBefore + 1);

        // This is the base wait after this failure, excluding jitter. Failure 0 waits 1 minute and
        // failure 3 waits 8. From failure 9 on, 512 minutes would be due, so the cap of 360
        // applies.
        const auto backoff = juce::jmin (minute << juce::jmin (failure, 9), 360 * minute);
        const auto failedAt = clocks.steady.load();

        // The steady clock drives the backoff. One millisecond before the base wait, no check
        // starts, even if the jitter came out as zero.
        clocks.steady = failedAt + backoff - 1;
        EXPECT_FALSE (checker->startCheckIfDue()) << "before the backoff after failure " << failure + 1;
        // This is past the base wait plus its largest jitter of a quarter, so the next checkNow()
        // is sure to be due.
        clocks.steady = failedAt + backoff + backoff / 4 + 1;
    }

    // One success resets the count: the next failure waits one minute again.
    server.respondWith (answer (kFullAnswer));
    ASSERT_TRUE (checkNow());
    EXPECT_EQ (checker->getInfo().latest, "1.4.0");

    server.respondWith (httpResponse (503, ""));
    // A success holds off checks by the wall clock for kCheckIntervalMs, so the wall clock moves a
    // day. The failure wait below runs on the steady clock instead.
    clocks.wall = clocks.wall.load() + corvan::updates::kCheckIntervalMs;
    ASSERT_TRUE (checkNow());
    const auto failedAt = clocks.steady.load();
    // The success reset the failure count, so one minute plus the largest jitter is enough for the
    // next check to be due.
    clocks.steady = failedAt + minute + minute / 4 + 1;
    EXPECT_TRUE (checker->startCheckIfDue());
    EXPECT_TRUE (waitForCheck (*checker));
}

TEST (UpdateSchedule, ASuccessHoldsOffTheNextCheckForADayEvenAfterARestart)
{
    ScopedUpdateHome home;
    ManualClocks clocks;
    LoopbackServer server (answer (kFullAnswer));
    const auto checkedAt = clocks.wall.load();

    // All holders of a SharedResourcePointer share one Checker, which is destroyed with the last
    // holder. Each call after the previous holder is gone therefore builds a fresh checker that
    // reads its state back from the settings, like a new process.
    const auto startProcess = [&]
    {
        juce::SharedResourcePointer<Checker> checker;
        checker->setTiming (clocks.timing());
        checker->configure ("Trn1", kInstalled, server.url());
        return checker;
    };

    // One process: a success at 10:00 is stored with its time.
    {
        auto checker = startProcess();
        ASSERT_TRUE (checker->startCheckIfDue());
        ASSERT_TRUE (waitForCheck (*checker));
        EXPECT_EQ (home.storedValue ("updates.Trn1.checkedAt"), juce::String (checkedAt));
    }

    // The next process, the same day: the stored time holds it off until 10:00 the next day.
    auto checker = startProcess();
    EXPECT_EQ (checker->getInfo().latest, "1.4.0") << "the last answer is read back";
    EXPECT_EQ (checker->getInfo().checkedAt, checkedAt);

    // An interval of 1 ms, an hour and one millisecond short of the interval are all held off.
    for (const juce::int64 later :
         {juce::int64 (1), juce::int64 (3600000), juce::int64 (corvan::updates::kCheckIntervalMs - 1)})
    {
        clocks.wall = checkedAt + later;
        EXPECT_FALSE (checker->startCheckIfDue()) << later << " ms after the success";
    }

    // At exactly kCheckIntervalMs after the success, the check is due: the boundary counts as
    // elapsed.
    clocks.wall = checkedAt + corvan::updates::kCheckIntervalMs;
    EXPECT_TRUE (checker->startCheckIfDue());
    EXPECT_TRUE (waitForCheck (*checker));
    EXPECT_EQ (server.requestCount(), 2);
}

TEST (UpdateSchedule, ASuccessTimeInTheFutureDoesNotStopChecks)
{
    // The clock was set back after a success, or the stored time is damaged: waiting until the
    // clock catches up could mean never checking again.
    ScopedUpdateHome home;
    ManualClocks clocks;
    LoopbackServer server (answer (kFullAnswer));
    // Writes the settings file by hand with a checkedAt 1000 ms ahead of the wall clock.
    home.home.settingsFile().getParentDirectory().createDirectory();
    home.home.settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  "
                                              "<VALUE name=\"updates.Trn1.checkedAt\" val=\"" +
                                              juce::String (clocks.wall.load() + 1000) +
                                              "\"/>\n</PROPERTIES>\n");

    juce::SharedResourcePointer<Checker> checker;
    checker->setTiming (clocks.timing());
    checker->configure ("Trn1", kInstalled, server.url());
    EXPECT_EQ (checker->getInfo().checkedAt, clocks.wall.load() + 1000);
    // A stored time ahead of the clock counts as due rather than as a wait, and the new success
    // then replaces it with the current time.
    EXPECT_TRUE (checker->startCheckIfDue());
    EXPECT_TRUE (waitForCheck (*checker));
    EXPECT_EQ (checker->getInfo().checkedAt, clocks.wall.load());
}

TEST_F (CheckerTest, ChecksAreOffWhileTheVariableIsSetOrTheSettingSaysSo)
{
    server.respondWith (answer (kFullAnswer));

    // Checks are off while the variable is set at all, even to "0" or to an empty value.
    for (const std::string value : {"1", "0", ""})
    {
        uikit_test::ScopedEnv off (Checker::kDisableVariable, value);
        EXPECT_FALSE (checker->areChecksEnabled()) << '"' << value << '"';
        EXPECT_FALSE (checker->startCheckIfDue()) << '"' << value << '"';
    }

    // The user setting checkForUpdates set to false stops the check before any request reaches the
    // server, and setting it back to true allows it again.
    loomkit::ui::Settings settings;
    settings.setValue (loomkit::ui::settingsKeys::checkForUpdates, false);
    EXPECT_FALSE (checker->startCheckIfDue());
    EXPECT_EQ (server.requestCount(), 0);

    settings.setValue (loomkit::ui::settingsKeys::checkForUpdates, true);
    EXPECT_TRUE (checkNow());
    EXPECT_EQ (server.requestCount(), 1);
}

TEST_F (CheckerTest, NothingIsAskedWithoutAProductAndVersion)
{
    server.respondWith (answer (kFullAnswer));
    // An empty product code or an empty installed version each keep the checker from starting a
    // request.
    checker->configure ("", kInstalled, server.url());
    EXPECT_FALSE (checker->startCheckIfDue());
    checker->configure ("Trn1", "", server.url());
    EXPECT_FALSE (checker->startCheckIfDue());
    EXPECT_EQ (server.requestCount(), 0);
}

TEST (UpdateSettings, WithoutASettingsFileResultsLiveInMemoryOnly)
{
    ScopedUpdateHome home;
    ManualClocks clocks;
    LoopbackServer server (answer (kFullAnswer));
    // A plain file where the settings folder should be: no settings file can exist.
    const auto settingsFolder = home.home.settingsFile().getParentDirectory();
    // A plain file is placed at the settings folder's path, so the folder, and with it the
    // settings file, cannot be created.
    settingsFolder.getParentDirectory().createDirectory();
    settingsFolder.replaceWithText ("in the way");

    juce::SharedResourcePointer<Checker> checker;
    checker->setTiming (clocks.timing());
    checker->configure ("Trn1", kInstalled, server.url());
    ASSERT_TRUE (checker->areChecksEnabled()) << "missing settings leave checks on";
    ASSERT_TRUE (checker->startCheckIfDue());
    ASSERT_TRUE (waitForCheck (*checker));

    EXPECT_EQ (checker->getInfo().latest, "1.4.0");
    // The success time is kept in memory, so the interval still refuses a second check even though
    // nothing could be written.
    EXPECT_FALSE (checker->startCheckIfDue()) << "the 24-hour rule holds in memory";
    EXPECT_FALSE (home.home.settingsFile().exists());
}
