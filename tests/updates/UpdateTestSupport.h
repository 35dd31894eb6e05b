#pragma once

// Helpers shared by the update checker's tests: a small HTTP server on the loopback address
// that each test starts and stops itself (no test ever reaches the network), a temporary home
// with checks allowed, and a wait for a check to end.

#include "uikit/UiTestSupport.h"

#include "corvan/updates/Checker.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace updates_test
{
/** One request as the server received it. */
struct Request
{
    /** "GET /api/updates?product=... HTTP/1.1" */
    std::string line;
    /** The header lines, as sent. */
    std::string headers;

    /** The path and query of the request line. */
    std::string target() const
    {
        const auto first = line.find (' ');
        const auto last = line.rfind (' ');
        return first == std::string::npos || last <= first ? std::string()
                                                           : line.substr (first + 1, last - first - 1);
    }
};

/** A whole HTTP response with a body and its length. */
inline std::string httpResponse (int status, const std::string& body,
                                 const std::string& contentType = "application/json")
{
    return "HTTP/1.1 " + std::to_string (status) + (status == 200 ? " OK" : " Status") +
           "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string (body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

/** A JSON answer of status 200. */
inline std::string answer (const std::string& json)
{
    return httpResponse (200, json);
}

/** An HTTP server on 127.0.0.1 with a port of the system's choosing, serving one connection at a
    time from a thread of its own until it is destroyed. Its responder turns each request into
    the bytes sent back; the response kHang keeps the connection open without a word until the
    client gives up or the server stops. */
class LoopbackServer final
{
public:
    using Responder = std::function<std::string (const Request&)>;
    static inline const std::string kHang = "<hang>";

    explicit LoopbackServer (Responder responderToUse = {})
        : responder (std::move (responderToUse))
    {
        listener = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);

        if (listener < 0 || ::bind (listener, reinterpret_cast<sockaddr*> (&address), length) != 0 ||
            ::listen (listener, 8) != 0 ||
            ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0)
            ADD_FAILURE() << "the loopback server could not listen";

        port = ntohs (address.sin_port);
        thread = std::thread ([this] { serve(); });
    }

    /** A server that answers every request with the same bytes. */
    explicit LoopbackServer (const std::string& response)
        : LoopbackServer ([response] (const Request&) { return response; })
    {
    }

    ~LoopbackServer()
    {
        stopping = true;
        thread.join();
        ::close (listener);
    }

    /** Replaces what the server answers. */
    void respondWith (Responder newResponder)
    {
        const std::lock_guard<std::mutex> hold (mutex);
        responder = std::move (newResponder);
    }

    /** Answers every request with the same bytes. */
    void respondWith (const std::string& response)
    {
        respondWith ([response] (const Request&) { return response; });
    }

    /** The address of a path on this server. */
    juce::String url (const std::string& path = "/api/updates") const
    {
        return "http://127.0.0.1:" + juce::String (port) + path;
    }

    /** How many requests arrived so far. */
    int requestCount() const { return count.load(); }

    /** The requests that arrived so far. */
    std::vector<Request> requests() const
    {
        const std::lock_guard<std::mutex> hold (mutex);
        return received;
    }

private:
    /** Waits until the socket is readable, the server stops or the time runs out. */
    bool waitReadable (int socket, int timeoutMs) const
    {
        for (int waited = 0; waited < timeoutMs && !stopping; waited += 20)
        {
            pollfd entry{socket, POLLIN, 0};

            if (::poll (&entry, 1, 20) > 0)
                return true;
        }

        return false;
    }

    void serve()
    {
        while (!stopping)
        {
            if (!waitReadable (listener, 1 << 30))
                continue;

            const auto client = ::accept (listener, nullptr, nullptr);

            if (client >= 0)
            {
                handle (client);
                ::close (client);
            }
        }
    }

    void handle (int client)
    {
        std::string text;
        char buffer[2048];

        while (text.find ("\r\n\r\n") == std::string::npos && waitReadable (client, 3000))
        {
            const auto got = ::recv (client, buffer, sizeof (buffer), 0);

            if (got <= 0)
                return;

            text.append (buffer, static_cast<std::size_t> (got));
        }

        const auto lineEnd = text.find ("\r\n");
        Request request{text.substr (0, lineEnd),
                        text.substr (lineEnd == std::string::npos ? 0 : lineEnd + 2)};
        Responder respond;

        {
            const std::lock_guard<std::mutex> hold (mutex);
            received.push_back (request);
            respond = responder;
        }

        ++count;
        const auto response = respond ? respond (request) : httpResponse (404, "");

        if (response == kHang)
        {
            // Say nothing until the client hangs up or the server stops.
            while (waitReadable (client, 1 << 30))
                if (::recv (client, buffer, sizeof (buffer), 0) <= 0)
                    return;

            return;
        }

        for (std::size_t sent = 0; sent < response.size();)
        {
            const auto n = ::send (client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);

            if (n <= 0)
                return;

            sent += static_cast<std::size_t> (n);
        }
    }

    Responder responder;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> count{0};
    mutable std::mutex mutex;
    std::vector<Request> received;
    std::thread thread;
};

/** A loopback port on which nothing listens: connecting is refused. */
inline int closedPort()
{
    LoopbackServer probe;
    const auto url = probe.url ("");
    return url.fromLastOccurrenceOf (":", false, false).getIntValue();
}

//==============================================================================
/** A temporary home with update checks allowed (the test environment switches them off) and
    the loopback address exempt from any proxy. */
struct ScopedUpdateHome
{
    uikit_test::ScopedTemporaryHome home;
    uikit_test::ScopedEnv checksAllowed{corvan::updates::Checker::kDisableVariable, std::nullopt};
    uikit_test::ScopedEnv noProxy{"no_proxy", std::string ("127.0.0.1,localhost")};
    uikit_test::ScopedEnv noProxyUpper{"NO_PROXY", std::string ("127.0.0.1,localhost")};

    /** The names of the keys in the settings file on disk. */
    juce::StringArray storedKeys() const
    {
        juce::StringArray names;

        if (const auto xml = juce::parseXML (home.settingsFile()))
            for (auto* value : xml->getChildIterator())
                names.add (value->getStringAttribute ("name"));

        names.sort (false);
        return names;
    }

    /** A value in the settings file on disk; empty when it is not there. */
    juce::String storedValue (const juce::String& name) const
    {
        if (const auto xml = juce::parseXML (home.settingsFile()))
            if (auto* value = xml->getChildByAttribute ("name", name))
                return value->getStringAttribute ("val");

        return {};
    }
};

/** Runs the message loop until no check is running (at most the time given), then a little
    longer, so that change messages arrive. True when the check ended. */
inline bool waitForCheck (const corvan::updates::Checker& checker, int timeoutMs = 15000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (checker.isBusy() && juce::Time::getMillisecondCounter() < end)
        uikit_test::runMessageLoopFor (5);

    uikit_test::runMessageLoopFor (30);
    return !checker.isBusy();
}

/** Clocks the tests move by hand. */
struct ManualClocks
{
    std::atomic<juce::int64> wall{1700000000000};
    std::atomic<juce::int64> steady{5000000};

    /** Timing with these clocks and the given limits. */
    corvan::updates::Checker::Timing timing (int connectTimeoutMs = 2000, int deadlineMs = 8000)
    {
        corvan::updates::Checker::Timing t;
        t.connectTimeoutMs = connectTimeoutMs;
        t.deadlineMs = deadlineMs;
        t.wallClockMs = [this] { return wall.load(); };
        t.steadyClockMs = [this] { return steady.load(); };
        return t;
    }
};

/** The version this plug-in reports, as the tests configure it. */
inline constexpr const char* kInstalled = "1.3.12";

/** One process's worth of update checking: a temporary home, hand-moved clocks, a loopback
    server and the process's checker, created here so that it reads this home. Nothing else may
    hold a checker meanwhile, or this one would be that one. */
struct Session
{
    explicit Session (const std::string& response = {})
        : server (response)
    {
        checker->setTiming (clocks.timing());
        checker->configure ("Trn1", kInstalled, server.url());
    }

    /** Starts a check and waits for its end; false when none started. */
    bool checkNow()
    {
        if (!checker->startCheckIfDue())
            return false;

        EXPECT_TRUE (waitForCheck (*checker));
        return true;
    }

    ScopedUpdateHome home;
    ManualClocks clocks;
    LoopbackServer server;
    juce::SharedResourcePointer<corvan::updates::Checker> checker;
};
} // namespace updates_test
