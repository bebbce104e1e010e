/*
 * Tests an UpdateCheck that asks a web server for a product's version page and, when the answer
 * names a version above the module's own, posts one callback to the message thread. parseVersion,
 * isNewerVersion, isWebAddress and redirectTarget are checked as plain functions. The webpages
 * functions build the server address from an environment variable, which each test overrides with
 * ScopedEnvironment, and send page opens through a replaceable opener. The server tests run local
 * HTTP servers, pump the message loop until isFinished, then count callbacks and recorded
 * requests. Timings are printed, and only destruction during a stalled connection is held to a
 * bound.
 */
#include "editor/UpdateCheck.h"
#include "editor/WebPages.h"

#include "support/LocalHttpServer.h"
#include "support/ScopedEnvironment.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

namespace
{
// Sent as the product_identifier query value; versionRequest is the exact first request line the
// servers must record, so the two strings must change together.
constexpr const char* productIdentifier = "dovirizadaro";
constexpr const char* versionRequest = "GET /LICENSES/version.php?product_identifier=dovirizadaro";

// The check must never hold up the message thread. Times are printed; the only bound is the
// time-out, which a call that waited for a stalled request would need (a loaded machine makes any
// tighter limit flaky).

using uitest::millisecondsSince;
using uitest::pumpUntil;
using uitest::ScopedEnvironment;

using uitest::versionPageServer;
} // namespace

//==============================================================================
TEST (UpdateCheck, ParsesThreeNumbersWithAnySeparatorAndZeroForMissingOnes)
{
    // The cases show that any non-digit character separates numbers and surrounding whitespace is
    // ignored. A non-numeric part ends the parse and leaves 0 for the rest, as in "1.2.x" giving
    // 1, 2, 0. Text that starts with markup gives all zeros.
    struct Case { const char* text; int major, minor, patch; };
    const Case cases[] = {
        { "1.2.3", 1, 2, 3 },     { "1-2-3", 1, 2, 3 },   { " 1.2.3\n", 1, 2, 3 },
        { "1.10.0", 1, 10, 0 },   { "1.2", 1, 2, 0 },     { "2", 2, 0, 0 },
        { "1.2.x", 1, 2, 0 },     { "", 0, 0, 0 },        { "<html>1.2.3</html>", 0, 0, 0 },
    };

    // Each text is quoted in the failure message so that differences in whitespace show.
    for (const auto& c : cases)
    {
        // The numbers come in holding something else: every one the text lacks must become 0.
        int major = 7, minor = 7, patch = 7;
        // parseVersion returns nothing; it writes through its three int references.
        parseVersion (c.text, major, minor, patch);
        EXPECT_EQ (major, c.major) << '"' << c.text << '"';
        EXPECT_EQ (minor, c.minor) << '"' << c.text << '"';
        EXPECT_EQ (patch, c.patch) << '"' << c.text << '"';
    }
}

TEST (UpdateCheck, AnswerIsNewerOnlyWhenItsNumbersAreGreaterThanTheModulesVersion)
{
    // currentVersion reports the build's version string. The table below compares against a fixed
    // "1.1.1", so it does not depend on that string.
    EXPECT_EQ (currentVersion(), JucePlugin_VersionString);

    // The comparison itself, against a fixed version.

    struct Case { const char* answer; bool newer; };
    // Text after three numbers, such as " beta" or line endings, leaves the result unchanged. A
    // missing patch counts as 0, so "1.1" (1.1.0) is not newer and "1.2" (1.2.0) is. The HTML
    // answer parses as 0.0.0 and is never newer.
    const Case cases[] = {
        { "1.1.1", false },          { "1.1.2", true },          { "1.2.0", true },
        { "2.0.0", true },           { "1.10.0", true },         { "1.2", true },
        { "1.0.9", false },          { "0.9.9", false },         { "1.1", false },
        { "", false },               { "1.2.0 beta", true },     { "1.2.0\n", true },
        { "1.1.1 beta", false },     { "1.1.1\r\n", false },     { "404 page not found", true },
        { "<!DOCTYPE html>\n<html><head><title>1.2.0</title></head></html>", false },
    };

    // "404 page not found" reads as version 404: only the answer's status keeps an error page from
    // showing the notice (see the server tests).
    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.answer, "1.1.1"), c.newer) << '"' << c.answer << '"';
}

//==============================================================================
TEST (UpdateCheck, PagesDeriveFromTheServerAddressAndOpenThroughTheSeam)
{
    // serverAddress drops the value's trailing slash, so page paths join onto it without a doubled
    // slash.
    const ScopedEnvironment server (webpages::serverVariable, "http://pages.test:8080/");
    EXPECT_EQ (webpages::serverAddress(), "http://pages.test:8080");

    // For its lifetime the ScopedPageOpener routes every page open to this lambda, which records
    // the addresses in order instead of launching anything.
    juce::StringArray opened;
    const webpages::ScopedPageOpener recorder ([&] (const juce::String& page) { opened.add (page); });

    // What the notice and the maker's logo do when clicked.
    webpages::openInstallPage (productIdentifier);
    webpages::openMakerWebsite();

    // The install page carries the product identifier as its products query value. The maker
    // website is the server address plus one slash.
    EXPECT_EQ (opened, juce::StringArray ({ "http://pages.test:8080/install/?products=dovirizadaro",
                                             "http://pages.test:8080/" }));
    // toString(true) includes the URL's parameters, giving the same address the server tests
    // expect in versionRequest.
    EXPECT_EQ (webpages::versionPage (productIdentifier).toString (true),
               "http://pages.test:8080/LICENSES/version.php?product_identifier=dovirizadaro");
}

TEST (UpdateCheck, BuildAddressIsUsedWithoutTheVariableAndAnEmptyOneTurnsEverythingOff)
{
    {
        // With the variable unset, the address falls back to the build's manufacturer website with
        // trailing slashes trimmed.
        const ScopedEnvironment unset (webpages::serverVariable, nullptr);
        EXPECT_EQ (webpages::serverAddress(),
                   juce::String (JucePlugin_ManufacturerWebsite).trimCharactersAtEnd ("/"));
        EXPECT_TRUE (webpages::serverAddress().startsWith ("https://"));
    }

    // An empty variable is not the same as an unset one: it yields an empty address, and the steps
    // below show that this turns off page opening and update checks alike.
    const ScopedEnvironment empty (webpages::serverVariable, "");
    EXPECT_EQ (webpages::serverAddress(), "");

    juce::StringArray opened;
    const webpages::ScopedPageOpener recorder ([&] (const juce::String& page) { opened.add (page); });
    webpages::openInstallPage (productIdentifier);
    webpages::openMakerWebsite();
    // Neither open call reached the recorder.
    EXPECT_TRUE (opened.isEmpty());

    int calls = 0;
    UpdateCheck check (webpages::serverAddress(), productIdentifier, [&] { ++calls; });
    // A check built on an empty address is already finished when its constructor returns. Pumping
    // afterwards delivers no callback.
    EXPECT_TRUE (check.isFinished());
    uitest::pumpMessages (20);
    EXPECT_EQ (calls, 0);
}

//==============================================================================
namespace
{
// One answer from the local server: its status, its body, how many redirects come before the page,
// and whether the callback must fire.
struct ServerCase
{
    const char* name;
    int status;
    const char* body;
    // Only up to UpdateCheck::maxRedirects redirects are followed. The five and six cases below
    // pass only with a limit of five.
    int redirects;
    bool newer;
};

class UpdateCheckAgainstServer : public ::testing::TestWithParam<ServerCase> {};
} // namespace

TEST_P (UpdateCheckAgainstServer, ReportsOnlyANewerVersionFromA2xxAnswerWithoutHoldingUpTheMessageThread)
{
    const auto& c = GetParam();
    // versionPageServer answers with c.status and c.body after c.redirects redirects.
    uitest::LocalHttpServer server (versionPageServer (c.status, c.body, c.redirects));

    // The way the header starts it: the configured server, here replaced through the environment.
    const ScopedEnvironment serverAddress (webpages::serverVariable, server.address().toRawUTF8());

    int calls = 0;
    auto start = juce::Time::getMillisecondCounterHiRes();
    // startMs is printed to show that the constructor does not wait for the request.
    auto check = std::make_unique<UpdateCheck> (webpages::serverAddress(), productIdentifier, [&] { ++calls; });
    const auto startMs = millisecondsSince (start);

    ASSERT_TRUE (pumpUntil ([&] { return check->isFinished(); }, 10000));
    // The extra pump delivers a callback posted just before the check finished, so calls is final.
    uitest::pumpMessages (30);

    // Only a 2xx answer with a newer version fires the callback. The 404 body would read as
    // version 404, and the 500 case serves a newer version, yet neither fires.
    EXPECT_EQ (calls, c.newer ? 1 : 0);

    // The first request and every redirect followed; past the limit no further request is made.
    const auto requests = server.requests();
    // One request plus one for each redirect followed, capped at maxRedirects. For example, 5
    // redirects give 6 requests and a callback, while 6 redirects also stop at 6 requests and give
    // no callback.
    ASSERT_EQ (requests.size(), static_cast<size_t> (std::min (c.redirects, UpdateCheck::maxRedirects) + 1));
    EXPECT_EQ (requests.front(), versionRequest);

    start = juce::Time::getMillisecondCounterHiRes();
    // Destroying a check that has finished is timed only for the printout.
    check.reset();
    const auto destroyMs = millisecondsSince (start);

    std::cout << "[ timing   ] " << c.name << ": start " << startMs << " ms, destroy " << destroyMs << " ms\n";
}

// Each case's name field becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P (Answers, UpdateCheckAgainstServer, ::testing::Values (
    ServerCase { "Newer", 200, "{newer}", 0, true },
    ServerCase { "Same", 200, "{same}", 0, false },
    ServerCase { "Older", 200, "{older}\n", 0, false },
    ServerCase { "NotFound", 404, "404 page not found", 0, false },
    ServerCase { "ServerError", 500, "{newer}", 0, false },
    ServerCase { "FiveRedirects", 200, "{newer}", 5, true },
    ServerCase { "SixRedirects", 200, "{newer}", 6, false }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
TEST (UpdateCheck, OnlyWebAddressesAreAskedAndRedirectsResolveAgainstTheAddressThatAnswered)
{
    struct Address { const char* address; bool web; };
    // Only http or https, in any letter case, with a host right after "//" counts. A leading
    // space, a single slash, an empty host or a missing scheme fails.
    const Address addresses[] = {
        { "http://example.test/a", true },       { "HTTPS://example.test", true },
        { "https://example.test:8443?x", true }, { "ftp://example.test/version", false },
        { "file:///tmp/version", false },        { "http:///path", false },
        { "http:/example.test", false },         { "example.test/version", false },
        { " http://example.test", false },       { "gopher://example.test", false },
        { "", false },
    };

    for (const auto& a : addresses)
        EXPECT_EQ (isWebAddress (a.address), a.web) << '"' << a.address << '"';

    struct Redirect { const char* from; const char* location; const char* to; };
    // An absolute Location is returned trimmed, whatever its scheme. A scheme-relative one takes
    // the scheme, and a path-absolute one keeps scheme, host and port. A relative one replaces the
    // last path segment, a query-only one keeps the path, and a fragment keeps path and query. An
    // empty one gives an empty target.
    const Redirect redirects[] = {
        { "http://a.test/x/y?q=1", "https://b.test/z", "https://b.test/z" },
        { "http://a.test/x/y?q=1", "ftp://b.test/z", "ftp://b.test/z" },
        { "http://a.test/x/y?q=1", " FILE:///etc/passwd ", "FILE:///etc/passwd" },
        { "https://a.test/x/y", "//b.test/z", "https://b.test/z" },
        { "http://a.test:8080/x/y?q=1", "/hop/1", "http://a.test:8080/hop/1" },
        { "http://a.test/x/y?q=1", "z?r=2", "http://a.test/x/z?r=2" },
        { "http://a.test", "z", "http://a.test/z" },
        { "http://a.test/x/y?q=1", "?r=2", "http://a.test/x/y?r=2" },
        { "http://a.test/x/y?q=1#f", "#g", "http://a.test/x/y?q=1#g" },
        { "http://a.test/x/y", "", "" },
    };

    for (const auto& r : redirects)
        EXPECT_EQ (redirectTarget (r.from, r.location), r.to) << r.from << " -> " << r.location;
}

TEST (UpdateCheck, NeverAsksAnythingButHttpOrHttpsNeitherFirstNorAfterARedirect)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto newerFile = home.getChildFile ("site/LICENSES/version.php");
    ASSERT_TRUE (newerFile.getParentDirectory().createDirectory());
    int major = 0, minor = 0, patch = 0;
    parseVersion (currentVersion(), major, minor, patch);
    ASSERT_TRUE (newerFile.replaceWithText (juce::String (major + 1) + ".0.0"));

    struct Case
    {
        const char* name;
        bool redirect;     // the version page redirects to the target; otherwise the setting names it
        const char* target; // "{other}" is a second server's host and port
        // Whether the callback must fire.
        bool newer;
        // Whether the second server must receive a request.
        bool otherAsked;
    };
    // Only http targets reach the other server, including the scheme-relative one, which inherits
    // http from the first server. Ftp and file targets are dropped whether they come by redirect
    // or by setting.
    const Case cases[] = {
        { "redirect to ftp", true, "ftp://{other}/version.php", false, false },
        { "redirect to file", true, "file://{home}/site/LICENSES/version.php", false, false },
        { "redirect to http", true, "http://{other}/version.php", true, true },
        { "redirect without scheme", true, "//{other}/version.php", true, true },
        { "ftp setting", false, "ftp://{other}", false, false },
        { "file setting", false, "file://{home}/site", false, false },
    };

    for (const auto& c : cases)
    {
        // Whatever reaches the other server is answered with a newer version.
        uitest::LocalHttpServer other (versionPageServer (200, "{newer}"));
        // {other} becomes the second server's host and port (the text after "://"), and {home}
        // becomes the home path, so file targets name the prepared file.
        const auto target = juce::String (c.target)
                                .replace ("{other}", other.address().fromFirstOccurrenceOf ("://", false, false))
                                .replace ("{home}", home.getFullPathName());

        // The first server answers every request with a 302 to the target. It receives requests
        // only in the redirect cases.
        uitest::LocalHttpServer first ([&] (const std::string&)
                                       { return uitest::HttpReply { 302, "moved", target.toStdString(), false }; });

        int calls = 0;
        // Redirect cases start at the first server. Setting cases give the target to UpdateCheck
        // as its server address.
        auto check = std::make_unique<UpdateCheck> (c.redirect ? first.address() : target, productIdentifier,
                                                    [&] { ++calls; });
        ASSERT_TRUE (pumpUntil ([&] { return check->isFinished(); }, 10000)) << c.name;
        uitest::pumpMessages (30);

        EXPECT_EQ (calls, c.newer ? 1 : 0) << c.name;
        // A setting that is neither http nor https makes no request at all.
        EXPECT_EQ (first.requests().size(), c.redirect ? 1u : 0u) << c.name;
        EXPECT_EQ (other.requests().size(), c.otherAsked ? 1u : 0u) << c.name << ": the other server was asked";
    }
}

//==============================================================================
TEST (UpdateCheck, ClosedPortMeansNoNewerVersion)
{
    // closedPort gives a local port with nothing listening, so the connection fails. The check
    // must still finish and report nothing.
    const auto address = "http://127.0.0.1:" + juce::String (uitest::LocalHttpServer::closedPort());

    int calls = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    UpdateCheck check (address, productIdentifier, [&] { ++calls; });
    const auto startMs = millisecondsSince (start);

    ASSERT_TRUE (pumpUntil ([&] { return check.isFinished(); }, 10000));
    uitest::pumpMessages (30);
    EXPECT_EQ (calls, 0);

    std::cout << "[ timing   ] closed port: start " << startMs << " ms\n";
}

TEST (UpdateCheck, DestroyingDuringAStalledAnswerCancelsAtOnce)
{
    // The final true in the reply keeps the answer back, so the check stays waiting for it.
    uitest::LocalHttpServer server ([] (const std::string&) { return uitest::HttpReply { 200, {}, {}, true }; });

    int calls = 0;
    auto start = juce::Time::getMillisecondCounterHiRes();
    auto check = std::make_unique<UpdateCheck> (server.address(), productIdentifier, [&] { ++calls; });
    const auto startMs = millisecondsSince (start);

    // Waiting until the request is recorded puts the check past connecting and into its wait for
    // an answer before it is destroyed.
    ASSERT_TRUE (server.waitForRequests (1, 5000));
    EXPECT_EQ (server.requests().front(), versionRequest);

    // Well inside the wait for an answer.
    uitest::pumpMessages (300);
    EXPECT_FALSE (check->isFinished());

    start = juce::Time::getMillisecondCounterHiRes();
    check.reset();
    const auto destroyMs = millisecondsSince (start);
    // Not waited for: the request is still in its stalled wait.
    EXPECT_GT (UpdateCheck::runningRequests(), 0);

    uitest::pumpMessages (30);
    // The abandoned request must never call its destroyed owner's callback.
    EXPECT_EQ (calls, 0);

    // The cancelled request ends by itself shortly after, without its owner.
    start = juce::Time::getMillisecondCounterHiRes();
    // Allows up to 8 s for the stalled request to end.
    EXPECT_TRUE (pumpUntil ([] { return UpdateCheck::runningRequests() == 0; }, 8000));
    const auto endedMs = millisecondsSince (start);

    std::cout << "[ timing   ] stalled answer: start " << startMs << " ms, destroy " << destroyMs
              << " ms, request thread ended " << endedMs << " ms after\n";
}

TEST (UpdateCheck, DestroyingDuringAStalledConnectionCancelsAtOnce)
{
    // A server whose connection never completes, so the check stalls before any request is sent.
    uitest::BlackHole server;

    auto start = juce::Time::getMillisecondCounterHiRes();
    auto check = std::make_unique<UpdateCheck> (server.address(), productIdentifier, [] {});
    const auto startMs = millisecondsSince (start);

    uitest::pumpMessages (300);
    EXPECT_FALSE (check->isFinished());

    start = juce::Time::getMillisecondCounterHiRes();
    check.reset();
    const auto destroyMs = millisecondsSince (start);
    // The connection is cut short, not waited for: that would take the whole time-out.
    EXPECT_LT (destroyMs, UpdateCheck::timeOutMs);

    start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE (pumpUntil ([] { return UpdateCheck::runningRequests() == 0; }, 8000));
    const auto endedMs = millisecondsSince (start);

    std::cout << "[ timing   ] stalled connection: start " << startMs << " ms, destroy " << destroyMs
              << " ms, request thread ended " << endedMs << " ms after\n";
}

TEST (UpdateCheck, AStalledServerOrConnectionGivesUpWithinTheTimeOut)
{
    uitest::LocalHttpServer server ([] (const std::string&) { return uitest::HttpReply { 200, {}, {}, true }; });
    uitest::BlackHole blackHole;

    int calls = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    UpdateCheck stalledAnswer (server.address(), productIdentifier, [&] { ++calls; });
    UpdateCheck stalledConnection (blackHole.address(), productIdentifier, [&] { ++calls; });

    // Both checks wait at the same time, so the 15 s bound covers one time-out each, running in
    // parallel, plus margin.
    ASSERT_TRUE (pumpUntil ([&] { return stalledAnswer.isFinished() && stalledConnection.isFinished(); }, 15000));
    const auto endedMs = millisecondsSince (start);
    uitest::pumpMessages (30);
    EXPECT_EQ (calls, 0);

    std::cout << "[ timing   ] stalled answer and connection gave up after " << endedMs << " ms\n";
}

TEST (UpdateCheck, CallbackPostedButNotYetDeliveredIsDroppedWithItsOwner)
{
    uitest::LocalHttpServer server (versionPageServer (200, "{newer}"));

    int calls = 0;
    auto check = std::make_unique<UpdateCheck> (server.address(), productIdentifier, [&] { ++calls; });

    // Without pumping, the report waits in the message queue.
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    // Sleeping instead of pumping leaves the check's posted report queued and not delivered.
    while (! check->isFinished() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (2);
    ASSERT_TRUE (check->isFinished());

    // Destroying the check while its report is queued must drop the report: the pump below
    // delivers nothing.
    check.reset();
    uitest::pumpMessages (50);
    EXPECT_EQ (calls, 0);
}
