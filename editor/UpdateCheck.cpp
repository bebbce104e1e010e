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
    std::string readAnswer();
    void finish();
};

void UpdateCheck::Request::run()
{
    juce::Thread::setCurrentThreadName ("Kestrove update check");

    {
        const std::lock_guard<std::mutex> guard (lock);

        if (! cancelled)
        {
            stream = std::make_unique<juce::WebInputStream> (address, false);
            stream->withConnectionTimeout (timeOutMs);
            stream->withNumRedirectsToFollow (maxRedirects);
        }
    }

    // Only this thread reads the stream; the owner's cancel makes every call return.
    if (stream != nullptr && isNewerVersion (readAnswer()))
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

std::string UpdateCheck::Request::readAnswer()
{
    if (! stream->connect (nullptr))
        return {};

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
