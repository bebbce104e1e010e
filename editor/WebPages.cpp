/*
 * Builds the addresses of the maker's pages from a base server address and opens them in the
 * browser. serverAddress takes the base from an environment variable or else the build setting.
 * The page builders return empty for an empty server, all but versionPage. ScopedPageOpener swaps
 * a process-wide replacement opener in and restores the earlier one when it goes, and open routes
 * every address through the current one.
 */
#include "editor/WebPages.h"

#include <cstdlib>
#include <utility>

namespace webpages
{
namespace
{
std::function<void (const juce::String&)>& replacementOpener()
{
    static std::function<void (const juce::String&)> opener;
    return opener;
}
} // namespace

juce::String serverAddress()
{
    // The build's address is the maker's website (JUCE_COMPANY_WEBSITE of the plug-in target).
    const char* fromEnvironment = std::getenv (serverVariable);
    juce::String address (fromEnvironment != nullptr ? juce::String::fromUTF8 (fromEnvironment)
                                                     : juce::String (JucePlugin_ManufacturerWebsite));
    address = address.trim();

    // Trailing slashes are dropped, so pages appended with "/" never get a doubled slash.
    while (address.endsWithChar ('/'))
        address = address.dropLastCharacters (1);

    return address;
}

juce::String homePage (const juce::String& server)
{
    return server.isEmpty() ? juce::String() : server + "/";
}

juce::String installPage (const std::string& productIdentifier, const juce::String& server)
{
    if (server.isEmpty())
        return {};

    return server + "/install/?products=" + juce::String (productIdentifier);
}

juce::URL versionPage (const std::string& productIdentifier, const juce::String& server)
{
    return juce::URL (server + "/LICENSES/version.php")
        .withParameter ("product_identifier", juce::String (productIdentifier));
}

void open (const juce::String& address)
{
    if (address.isEmpty())
        return;

    if (auto& opener = replacementOpener())
    {
        opener (address);
        return;
    }

    // Launching has no error path worth reporting: a user without a browser sees nothing happen.
    juce::URL (address).launchInDefaultBrowser();
}

// std::exchange installs the new opener and keeps the old one, so nested scopes restore in reverse
// order.
ScopedPageOpener::ScopedPageOpener (std::function<void (const juce::String&)> opener)
    : previous (std::exchange (replacementOpener(), std::move (opener)))
{
}

ScopedPageOpener::~ScopedPageOpener()
{
    replacementOpener() = std::move (previous);
}
} // namespace webpages
