#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

/** The module's own version, "major.minor.patch", from the build settings. */
std::string currentVersion();

/** Reads the three integers of a version from text: a number, any one character, a number, any
    one character, a number, white space before each number skipped. A number the text does not
    supply (it ends, or holds no number there) is 0. */
void parseVersion (const std::string& text, int& major, int& minor, int& patch);

/** Whether the version that a version page answered is newer than the given one: the three
    numbers compared in order. An empty answer is not newer. */
bool isNewerVersion (const std::string& answer, const std::string& current = currentVersion());

/** Whether an address may be asked: plain http or https (any case) with a host. Everything else,
    ftp:// and file:// included, is never handed to the network layer. */
bool isWebAddress (const juce::String& address);

/** Where a redirect leads: its Location taken as it stands when it names a scheme, otherwise
    resolved against the address that answered (which must be a web address). Empty when there
    is no Location. */
juce::String redirectTarget (const juce::String& from, const juce::String& location);

/** Asks the maker's server, on a thread of its own, for the current version of a product, and
    reports on the message thread when it is newer than this module's.

    Construction only starts the request; nothing waits for it. Redirects are followed here, hop by
    hop, and only to http or https addresses, as is the first address; only a 2xx answer counts;
    every failure means no newer version and is not reported. Destruction cancels a request still in
    flight and never waits for the server; the callback never runs after it. Build and destroy
    it on the message thread. */
class UpdateCheck
{
public:
    /** Starts the request to server's version page for productIdentifier; onNewerVersion is
        called on the message thread when the answer names a newer version. With an empty
        server nothing is asked. */
    UpdateCheck (const juce::String& server, const std::string& productIdentifier,
                 std::function<void()> onNewerVersion);

    /** Cancels the request and joins its thread. When the network layer is inside a wait that a
        cancel cannot cut short (libcurl's poll on Linux: up to the time-out), the thread is
        handed over, cancelled, to be joined as soon as it has ended and at the latest when JUCE
        shuts down; it touches nothing of this object any more. */
    ~UpdateCheck();

    /** The request has ended: answered, failed, cancelled or never made. A newer version's
        callback has been posted by then. */
    bool isFinished() const;

    /** Request threads of all checks that have not ended yet, handed-over ones included. */
    static int runningRequests();

    /** How long the request may take to connect and how long the answer may stall (libcurl
        rounds it up to whole seconds). */
    static constexpr int timeOutMs = 2500;

    /** Redirects followed before the request fails. */
    static constexpr int maxRedirects = 5;

    /** The most of an answer that is read: the version stands at its start. */
    static constexpr int maxAnswerBytes = 4096;

    struct Request;

    UpdateCheck (const UpdateCheck&) = delete;
    UpdateCheck& operator= (const UpdateCheck&) = delete;

private:
    std::function<void()> onNewerVersion;
    std::shared_ptr<Request> request;
    std::thread requestThread;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateCheck)
};
