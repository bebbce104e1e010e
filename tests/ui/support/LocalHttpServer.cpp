#include "support/LocalHttpServer.h"

#include "editor/UpdateCheck.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace uitest
{
namespace
{
// Port 0 lets the system pick a free port, which getsockname reads back into port. Any failing
// step closes the socket before throwing, so no descriptor is left open.
int listenOnLoopback (int backlog, int& port)
{
    const int socketHandle = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketHandle < 0)
        throw std::runtime_error ("socket failed");

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;

    socklen_t length = sizeof (address);
    if (::bind (socketHandle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (socketHandle, backlog) != 0
        || ::getsockname (socketHandle, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        ::close (socketHandle);
        throw std::runtime_error ("cannot listen on the loopback interface");
    }

    port = ntohs (address.sin_port);
    return socketHandle;
}

juce::String loopbackAddress (int port)
{
    return "http://127.0.0.1:" + juce::String (port);
}

// poll returns 0 on time-out and -1 on error, and both give false here. On the listener, readable
// means a connection is waiting to be accepted.
bool waitReadable (int socketHandle, int timeOutMs)
{
    pollfd entry { socketHandle, POLLIN, 0 };
    return ::poll (&entry, 1, timeOutMs) > 0;
}

const char* reasonOf (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default:  return "Status";
    }
}
} // namespace

LocalHttpServer::LocalHttpServer (Handler h)
    : handler (std::move (h))
{
    listener = listenOnLoopback (16, port);
    thread = std::thread ([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    stopping = true;
    // The join must come first because serve and answer use the descriptors. The thread sees
    // stopping after at most one 20 ms poll in serve or one one-second wait in answer.
    thread.join();

    for (auto connection : stalled)
        ::close (connection);

    ::close (listener);
}

juce::String LocalHttpServer::address() const
{
    return loopbackAddress (port);
}

std::vector<std::string> LocalHttpServer::requests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return received;
}

bool LocalHttpServer::waitForRequests (size_t count, int timeOutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeOutMs);

    while (requests().size() < count)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (2);
    }

    return true;
}

// The listener is closed at once, so on return nothing is bound to the port the system handed out.
int LocalHttpServer::closedPort()
{
    int port = 0;
    ::close (listenOnLoopback (1, port));
    return port;
}

void LocalHttpServer::serve()
{
    while (! stopping)
    {
        if (! waitReadable (listener, 20))
            continue;

        const int connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            answer (connection);
    }
}

void LocalHttpServer::answer (int connection)
{
    // The head of the request: up to the blank line, or whatever came within a second.
    std::string request;
    char buffer[2048];

    // Reads until the blank line that ends the head, 64 KiB, shutdown, a second without data, or
    // the peer closing. A request body is not read.
    while (request.find ("\r\n\r\n") == std::string::npos && request.size() < 65536 && ! stopping)
    {
        if (! waitReadable (connection, 1000))
            break;

        const auto got = ::recv (connection, buffer, sizeof (buffer), 0);
        if (got <= 0)
            break;

        request.append (buffer, static_cast<size_t> (got));
    }

    // For "GET /a?b HTTP/1.1", methodEnd is 3 and targetEnd is 8, so the target is "/a?b" and "GET
    // /a?b" is recorded. A line with no space gives an empty target and is recorded whole, because
    // targetEnd is then npos.
    const auto lineEnd = request.find ("\r\n");
    const auto firstLine = request.substr (0, lineEnd);
    const auto methodEnd = firstLine.find (' ');
    const auto targetEnd = firstLine.find (' ', methodEnd == std::string::npos ? 0 : methodEnd + 1);
    const auto target = methodEnd == std::string::npos
                            ? std::string()
                            : firstLine.substr (methodEnd + 1, targetEnd - methodEnd - 1);

    const auto reply = handler (target);

    {
        const std::lock_guard<std::mutex> guard (lock);
        received.push_back (firstLine.substr (0, targetEnd));

        // A stalled connection is recorded like any other, then held open without an answer until
        // the destructor closes it.
        if (reply.stall)
        {
            stalled.push_back (connection);
            return;
        }
    }

    std::string response = "HTTP/1.1 " + std::to_string (reply.status) + " " + reasonOf (reply.status)
                           + "\r\nContent-Type: text/html\r\nContent-Length: "
                           + std::to_string (reply.body.size()) + "\r\nConnection: close\r\n";
    if (! reply.location.empty())
        response += "Location: " + reply.location + "\r\n";
    response += "\r\n" + reply.body;

    // send may write less than asked, so each pass resumes at the offset already sent.
    // MSG_NOSIGNAL makes a write to a vanished peer return an error instead of raising SIGPIPE,
    // and any error ends the loop.
    for (size_t sent = 0; sent < response.size();)
    {
        const auto wrote = ::send (connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            break;
        sent += static_cast<size_t> (wrote);
    }

    ::shutdown (connection, SHUT_WR);
    ::close (connection);
}

BlackHole::BlackHole()
{
    listener = listenOnLoopback (0, port);

    // Fill the accept queue; once it is full the system drops new SYNs instead of refusing them.
    for (int i = 0; i < 4; ++i)
    {
        // The socket is non-blocking, so connect returns without waiting; its result is not
        // checked. Each socket stays open in fillers until the destructor closes it.
        const int filler = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = htons (static_cast<uint16_t> (port));
        ::connect (filler, reinterpret_cast<sockaddr*> (&address), sizeof (address));
        fillers.push_back (filler);
    }
}

BlackHole::~BlackHole()
{
    for (auto filler : fillers)
        ::close (filler);

    ::close (listener);
}

juce::String BlackHole::address() const
{
    return loopbackAddress (port);
}

namespace
{
std::string expandVersionTokens (std::string body)
{
    int major = 0, minor = 0, patch = 0;
    // For a version 2.3.1, {newer} becomes 3.0.0 and {older} becomes 1.99.99. With major 0,
    // {older} is 0.0.0.
    parseVersion (currentVersion(), major, minor, patch);

    const std::pair<std::string, std::string> tokens[] = {
        { "{same}", currentVersion() },
        { "{newer}", std::to_string (major + 1) + ".0.0" },
        { "{older}", major > 0 ? std::to_string (major - 1) + ".99.99" : "0.0.0" },
    };

    // Each search starts again from the beginning of the body, so every occurrence of a token is
    // replaced.
    for (const auto& [token, version] : tokens)
        for (auto at = body.find (token); at != std::string::npos; at = body.find (token))
            body.replace (at, token.size(), version);

    return body;
}
} // namespace

LocalHttpServer::Handler versionPageServer (int status, std::string body, int redirects)
{
    body = expandVersionTokens (std::move (body));
    return [=] (const std::string& target) -> HttpReply
    {
        const int hop = target.rfind ("/hop/", 0) == 0 ? std::stoi (target.substr (5)) : 0;

        // With redirects 2, / is sent to /hop/1, /hop/1 to /hop/2, and /hop/2 gets the page, since
        // 2 is not below 2. The hop number is read from after the five characters of /hop/; any
        // other target counts as hop 0.
        if (hop < redirects)
            return { 302, "moved", "/hop/" + std::to_string (hop + 1), false };

        return { status, body, {}, false };
    };
}
} // namespace uitest
