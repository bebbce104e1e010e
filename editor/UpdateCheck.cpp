#include "editor/UpdateCheck.h"

#include "editor/WebPages.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <system_error>
#include <tuple>
#include <vector>

std::string currentVersion()
{
    return JucePlugin_VersionString;
}

void parseVersion (const std::string& text, int& major, int& minor, int& patch)
{
    major = minor = patch = 0;

    // Once a read fails the stream stays failed, so every number after it keeps its 0.
    std::istringstream stream (text);
    stream >> major;
    stream.ignore (1);
    stream >> minor;
    stream.ignore (1);
    stream >> patch;
}

bool isNewerVersion (const std::string& answer, const std::string& current)
{
    if (answer.empty())
        return false;

    int ours[3], theirs[3];
    parseVersion (current, ours[0], ours[1], ours[2]);
    parseVersion (answer, theirs[0], theirs[1], theirs[2]);

    return std::tie (ours[0], ours[1], ours[2]) < std::tie (theirs[0], theirs[1], theirs[2]);
}

namespace
{
/** The scheme of an address with an authority ("scheme://..."), or empty. */
juce::String schemeOf (const juce::String& address)
{
    const auto end = address.indexOf ("://");
    return end > 0 ? address.substring (0, end) : juce::String();
}

/** Whether a reference names its own scheme: a letter, then letters, digits, "+", "-" or ".",
    then ":". */
bool hasScheme (const juce::String& reference)
{
    const auto colon = reference.indexOfChar (':');

    if (colon <= 0 || ! juce::CharacterFunctions::isLetter (reference[0]))
        return false;

    for (int i = 1; i < colon; ++i)
    {
        const auto c = reference[i];
        if (! (juce::CharacterFunctions::isLetterOrDigit (c) || c == '+' || c == '-' || c == '.'))
            return false;
    }

    return true;
}

bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
} // namespace

bool isWebAddress (const juce::String& address)
{
    const auto scheme = schemeOf (address);

    if (! (scheme.equalsIgnoreCase ("http") || scheme.equalsIgnoreCase ("https")))
        return false;

    // A host must follow: "http:///path" names none.
    const auto hostStart = scheme.length() + 3;
    const auto hostEnd = address.indexOfAnyOf ("/?#", hostStart);
    return (hostEnd < 0 ? address.length() : hostEnd) > hostStart;
}

juce::String redirectTarget (const juce::String& from, const juce::String& location)
{
    const auto reference = location.trim();

    if (reference.isEmpty())
        return {};

    if (hasScheme (reference))
        return reference;

    const auto scheme = schemeOf (from);

    if (reference.startsWith ("//"))
        return scheme + ":" + reference;

    const auto hostStart = scheme.length() + 3;
    auto originEnd = from.indexOfAnyOf ("/?#", hostStart);
    if (originEnd < 0)
        originEnd = from.length();

    const auto origin = from.substring (0, originEnd);
    const auto rest = from.substring (originEnd);
    auto path = rest.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);

    if (reference.startsWithChar ('/'))
        return origin + reference;

    if (path.isEmpty())
        path = "/";

    if (reference.startsWithChar ('?'))
        return origin + path + reference;

    if (reference.startsWithChar ('#'))
        return origin + rest.upToFirstOccurrenceOf ("#", false, false) + reference;

    // A relative path replaces the last segment of the path; the network layer removes any dot
    // segments.
    return origin + path.upToLastOccurrenceOf ("/", true, false) + reference;
}

//==============================================================================
namespace
{
std::atomic<int> requestsNotEnded { 0 };
} // namespace

/** What the request thread shares with its owner: it outlives the owner when the thread is
    handed over. */
struct UpdateCheck::Request
{
    juce::URL address;
    juce::WeakReference<UpdateCheck> owner; // made and read on the message thread only

    std::mutex lock;
    std::condition_variable ended;
    std::unique_ptr<juce::WebInputStream> stream; // made and cancelled under the lock
    bool cancelled = false;
    bool finished = false;

    void run();
    /** Opens a stream to the address under the lock; false when cancelled. */
    bool open (const juce::URL& url);
    /** Asks the address, following redirects to web addresses only; the answer or nothing. */
    std::string ask();
    std::string readAnswer();
    void finish();
};

void UpdateCheck::Request::run()
{
    juce::Thread::setCurrentThreadName ("Kestrove update check");

    // Only this thread makes and reads the stream; the owner's cancel makes every call return.
    if (isNewerVersion (ask()))
    {
        juce::MessageManager::callAsync ([check = owner]
        {
            if (auto* alive = check.get())
                if (alive->onNewerVersion)
                    alive->onNewerVersion();
        });
    }

    finish();
}

bool UpdateCheck::Request::open (const juce::URL& url)
{
    const std::lock_guard<std::mutex> guard (lock);

    stream.reset();

    if (cancelled)
        return false;

    // The network layer would follow a redirect to any scheme it knows (libcurl: ftp too), so
    // it follows none: every hop comes back here to be checked.
    stream = std::make_unique<juce::WebInputStream> (url, false);
    stream->withConnectionTimeout (timeOutMs);
    stream->withNumRedirectsToFollow (0);
    return true;
}

std::string UpdateCheck::Request::ask()
{
    auto url = address;

    for (int hop = 0;; ++hop)
    {
        if (! isWebAddress (url.toString (true)) || ! open (url) || ! stream->connect (nullptr))
            return {};

        const auto status = stream->getStatusCode();

        if (! isRedirect (status))
            return readAnswer();

        if (hop == maxRedirects)
            return {};

        const auto next = redirectTarget (url.toString (true), stream->getResponseHeaders()["Location"]);

        if (next.isEmpty())
            return {};

        url = juce::URL::createWithoutParsing (next);
    }
}

std::string UpdateCheck::Request::readAnswer()
{
    const auto status = stream->getStatusCode();

    if (status < 200 || status > 299)
        return {};

    juce::MemoryBlock answer;
    char buffer[1024];

    while (answer.getSize() < static_cast<size_t> (maxAnswerBytes))
    {
        const auto wanted = juce::jmin (static_cast<int> (sizeof (buffer)),
                                        maxAnswerBytes - static_cast<int> (answer.getSize()));
        const auto got = stream->read (buffer, wanted);

        if (got <= 0)
            break;

        answer.append (buffer, static_cast<size_t> (got));
    }

    // A transfer that broke off (time-out, cancel) tells nothing.
    if (stream->isError())
        return {};

    return juce::String::createStringFromData (answer.getData(), static_cast<int> (answer.getSize()))
        .toStdString();
}

void UpdateCheck::Request::finish()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stream.reset();
        finished = true;
    }

    ended.notify_all();
    --requestsNotEnded;
}

//==============================================================================
namespace
{
/** Request threads whose owner has gone before they ended. They are cancelled and end by
    themselves within the time-out; each is joined once it has ended, and all of them when JUCE
    shuts down, before the module's code can go away. */
class EndingRequests : public juce::DeletedAtShutdown
{
public:
    ~EndingRequests() override
    {
        const std::lock_guard<std::mutex> guard (lock);

        for (auto& entry : entries)
            entry.thread.join();

        clearSingletonInstance();
    }

    void add (std::thread thread, std::shared_ptr<UpdateCheck::Request> request)
    {
        const std::lock_guard<std::mutex> guard (lock);
        joinEnded();
        entries.push_back ({ std::move (thread), std::move (request) });
    }

    JUCE_DECLARE_SINGLETON (EndingRequests, false)

private:
    struct Entry
    {
        std::thread thread;
        std::shared_ptr<UpdateCheck::Request> request;
    };

    void joinEnded()
    {
        for (auto entry = entries.begin(); entry != entries.end();)
        {
            bool ended = false;
            {
                const std::lock_guard<std::mutex> requestGuard (entry->request->lock);
                ended = entry->request->finished;
            }

            if (ended)
            {
                entry->thread.join();
                entry = entries.erase (entry);
            }
            else
            {
                ++entry;
            }
        }
    }

    std::mutex lock;
    std::vector<Entry> entries;
};

JUCE_IMPLEMENT_SINGLETON (EndingRequests)

// A cancel normally ends the request at once; this long the owner waits to join it itself.
constexpr auto joinGrace = std::chrono::milliseconds (20);
} // namespace

//==============================================================================
UpdateCheck::UpdateCheck (const juce::String& server, const std::string& productIdentifier,
                          std::function<void()> callback)
    : onNewerVersion (std::move (callback)), request (std::make_shared<Request>())
{
    request->owner = this;

    if (server.isEmpty())
    {
        request->finished = true;
        return;
    }

    request->address = webpages::versionPage (productIdentifier, server);
    ++requestsNotEnded;

    try
    {
        requestThread = std::thread ([shared = request] { shared->run(); });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the editor opens without asking.
        request->finished = true;
        --requestsNotEnded;
    }
}

UpdateCheck::~UpdateCheck()
{
    if (! requestThread.joinable())
        return;

    bool ended = false;
    {
        std::unique_lock<std::mutex> guard (request->lock);
        request->cancelled = true;

        if (request->stream != nullptr)
            request->stream->cancel();

        ended = request->ended.wait_for (guard, joinGrace, [this] { return request->finished; });
    }

    if (ended)
        requestThread.join();
    else
        EndingRequests::getInstance()->add (std::move (requestThread), request);
}

bool UpdateCheck::isFinished() const
{
    const std::lock_guard<std::mutex> guard (request->lock);
    return request->finished;
}

int UpdateCheck::runningRequests()
{
    return requestsNotEnded.load();
}
