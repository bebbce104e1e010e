#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

/** The maker's web pages: the server they live on, the addresses derived from it, and the one
    place where a page is handed to the user's web browser. */
namespace webpages
{
/** The environment variable that replaces the build's server address (tests point it at a
    local server; set but empty, it turns the update check and the pages off). */
inline constexpr const char* serverVariable = "KESTROVE_WEBSITE";

/** The maker's web server, without a trailing slash: the environment variable when it is set,
    otherwise the address the module was built with. Empty means no server. */
juce::String serverAddress();

/** The maker's home page: the root of the server ("" without a server). */
juce::String homePage (const juce::String& server = serverAddress());

/** The install page of a product: the server followed by "/install/?products=" and the
    identifier as plain text ("" without a server). */
juce::String installPage (const std::string& productIdentifier,
                          const juce::String& server = serverAddress());

/** The version page of a product, the identifier added as the URL parameter
    "product_identifier". */
juce::URL versionPage (const std::string& productIdentifier,
                       const juce::String& server = serverAddress());

/** Opens an address in the user's web browser, or hands it to the opener of a live
    ScopedPageOpener. An empty address opens nothing. Message thread. */
void open (const juce::String& address);

/** Opens the install page of a product. */
inline void openInstallPage (const std::string& productIdentifier) { open (installPage (productIdentifier)); }

/** Opens the maker's home page. */
inline void openMakerWebsite() { open (homePage()); }

/** While it lives, pages are handed to the given function instead of the web browser, so that
    tests see the address without a browser starting. Message thread. */
class ScopedPageOpener
{
public:
    explicit ScopedPageOpener (std::function<void (const juce::String&)> opener);
    ~ScopedPageOpener();

    ScopedPageOpener (const ScopedPageOpener&) = delete;
    ScopedPageOpener& operator= (const ScopedPageOpener&) = delete;

private:
    std::function<void (const juce::String&)> previous;
};
} // namespace webpages
