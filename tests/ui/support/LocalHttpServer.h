#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace uitest
{
/** What the local server answers to one request. */
struct HttpReply
{
    int status = 200;
    std::string body;
    std::string location; ///< sent as the Location header when not empty
    bool stall = false;   ///< read the request and never answer (the connection stays open)
};

/** A tiny HTTP/1.1 server on the loopback interface, on a port of the system's choosing, that
    answers every request with what the handler says and records the request lines. One
    connection at a time; every answer closes its connection. */
class LocalHttpServer
{
public:
    using Handler = std::function<HttpReply (const std::string& target)>;

    explicit LocalHttpServer (Handler handler);
    ~LocalHttpServer();

    /** "http://127.0.0.1:<port>" */
    juce::String address() const;

    /** The request lines received so far without the protocol, e.g. "GET /path?query". */
    std::vector<std::string> requests() const;

    /** Waits until at least count requests have arrived; false after the time-out. */
    bool waitForRequests (size_t count, int timeOutMs) const;

    /** A loopback port that nothing listens on: connecting to it is refused. */
    static int closedPort();

    LocalHttpServer (const LocalHttpServer&) = delete;
    LocalHttpServer& operator= (const LocalHttpServer&) = delete;

private:
    void serve();
    void answer (int connection);

    Handler handler;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    mutable std::mutex lock;
    std::vector<std::string> received;
    std::vector<int> stalled;
    std::thread thread;
};

/** A handler for the maker's version page: answers with a status and body after a number of
    redirects through /hop/1, /hop/2, ... In the body, "{same}" stands for this build's version,
    "{newer}" for one above it and "{older}" for one below it, so no test names the version. */
LocalHttpServer::Handler versionPageServer (int status, std::string body, int redirects = 0);

/** A loopback address whose connections never complete: a listener whose queue is full, so the
    system drops every further SYN, as a black-holed server does. */
class BlackHole
{
public:
    BlackHole();
    ~BlackHole();

    juce::String address() const;

    BlackHole (const BlackHole&) = delete;
    BlackHole& operator= (const BlackHole&) = delete;

private:
    int listener = -1;
    int port = 0;
    std::vector<int> fillers;
};
} // namespace uitest
