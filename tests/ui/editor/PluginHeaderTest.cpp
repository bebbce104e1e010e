/*
 * Checks the plugin header: its layout and drawn pixels at the base width, the icons it renders,
 * which of the preset browser and about box its buttons open, and the calls it makes to its
 * delegate. It also covers preset stepping and naming, randomising with undo and redo, and the
 * newer-version check against a local HTTP server. HeaderCalls counts delegate calls, LoneHeader
 * builds a header in a host of editor metrics with no server, and Ink measures light text pixels
 * in a snapshot. The version-check tests point the server variable at a local server, a closed
 * port or a listener that never accepts, and they time the editor's opening and closing.
 */
#include "support/EditorHarness.h"
#include "support/LocalHttpServer.h"
#include "support/MetricsHost.h"
#include "support/ModifiedMark.h"
#include "support/ScopedEnvironment.h"
#include "support/UiTestSupport.h"

#include "editor/PluginHeader.h"
#include "editor/WebPages.h"
#include "presets/PresetManager.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <map>

namespace
{
using Rect = juce::Rectangle<int>;

// Parses an embedded SVG resource as UTF-8 text; the result is null if the text is not well-formed
// XML.
std::unique_ptr<juce::XmlElement> parseSvg (EmbeddedResource resource)
{
    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (resource.data), resource.size));
}

/** Counts what the header asks of the editor. */
struct HeaderCalls : PluginHeaderDelegate
{
    // Only the calls these tests count are recorded; the other overrides do nothing.
    void packSelected (PresetObject*) override {}
    void presetSelected (Preset* preset) override { selected.push_back (preset); }
    void savePreset (Preset*) override {}
    void savePresetAs (juce::String, std::vector<juce::String>) override {}
    void deletePreset (Preset*) override {}
    void categoriesChanged (std::vector<juce::String>) override {}
    void searchTextChanged (juce::String) override {}
    void favouritesChanged() override {}
    void randomiseParameters() override { ++randomised; }
    void undo() override { ++undone; }
    void redo() override { ++redone; }
    void presetBrowserOpened() override { ++browserOpened; }

    // Each preset passed to presetSelected, in order; the counters below start at zero.
    std::vector<Preset*> selected;
    int randomised = 0, undone = 0, redone = 0, browserOpened = 0;
};

/** A header as the product's design builds it, alone in a parent of the editor's metrics at the
    base size, without a server to ask. */
struct LoneHeader
{
    // With withProductLogo false the header gets no product logo and shows appImage in the icon's
    // place.
    explicit LoneHeader (bool withProductLogo = true, juce::Image appImage = {})
        : productLogo (parseSvg (productLogoSvg())), makerLogo (parseSvg (makerLogoSvg()))
    {
        // The header receives raw pointers to the parsed logos; they are members declared before
        // it, so they outlive it.
        header = std::make_unique<PluginHeader> (withProductLogo ? productLogo.get() : nullptr, appImage,
                                                 juce::Image(), makerLogo.get(), std::vector<juce::String>(),
                                                 false, "dovirizadaro");
        header->delegate = &calls;
        // 790 by 32 is the header's size at the editor's base size.
        host.hold (*header, { 0, 0, 790, 32 });
    }

    // The header is released before the host and the logos it uses are destroyed.
    ~LoneHeader() { header.reset(); }

    // Declared first, so the server variable is empty before the header is built and is restored
    // only after every other member is gone.
    uitest::ScopedEnvironment noServer { webpages::serverVariable, "" };
    std::unique_ptr<juce::XmlElement> productLogo, makerLogo;
    HeaderCalls calls;
    uitest::MetricsHost host;
    std::unique_ptr<PluginHeader> header;
};

void clickCentre (juce::Component& target)
{
    uitest::click (target, target.getLocalBounds().getCentre().toFloat());
}

/** The text pixels (light on the button's dark fill) of a region, as columns of flags. */
struct Ink
{
    // Scans column by column. run counts consecutive lit pixels down a column, so tallestRun is
    // the height of the tallest vertical stroke in the region.
    Ink (const juce::Image& picture, juce::Rectangle<int> region) : area (region)
    {
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            int run = 0;
            for (int y = region.getY(); y < region.getBottom(); ++y)
            {
                // Brightness above 0.55 separates light text from the button's dark fill.
                const bool lit = picture.getPixelAt (x, y).getBrightness() > 0.55f;
                run = lit ? run + 1 : 0;
                tallestRun = std::max (tallestRun, run);

                if (lit)
                {
                    firstColumn = std::min (firstColumn, x);
                    lastColumn = std::max (lastColumn, x);
                    ++pixels;
                }
            }
        }
    }

    juce::Rectangle<int> area;
    // firstColumn starts at the largest int and lastColumn at -1, so the first lit pixel sets
    // both; they keep those values if nothing is lit.
    int tallestRun = 0, pixels = 0, firstColumn = std::numeric_limits<int>::max(), lastColumn = -1;
};
} // namespace

//==============================================================================
TEST (PluginHeader, LayoutAndTextsAtTheBaseSize)
{
    const uitest::ScopedEnvironment noServer (webpages::serverVariable, "");
    uitest::EditorHarness h;
    auto& header = h.editor->getHeader();
    // Each position below is in the header's coordinates.
    ASSERT_EQ (header.getBounds(), Rect (0, 0, 790, 32));

    // 26 is 32 minus 3 above and 3 below; the product name starts at 34, four pixels after the
    // icon's right edge at 30.
    EXPECT_EQ (header.getAppIcon().getBounds(), Rect (4, 3, 26, 26));
    EXPECT_EQ (header.getAppIcon().getName(), "APP");
    EXPECT_EQ (header.getAppIcon().getParentComponent(), &header);
    EXPECT_EQ (header.getProductNameButton().getBounds(), Rect (34, 3, 258, 26));
    EXPECT_EQ (header.getNewVersionButton().getBounds(), Rect (34, 3, 258, 26));
    EXPECT_EQ (header.getPresetGroup().getBounds(), Rect (296, 3, 197, 26));
    EXPECT_EQ (header.getDiceButton().getBounds(), Rect (508, 3, 26, 26));
    EXPECT_EQ (header.getUndoButton().getBounds(), Rect (549, 3, 26, 26));
    EXPECT_EQ (header.getRedoButton().getBounds(), Rect (575, 3, 26, 26));
    EXPECT_EQ (header.getMakerLogoButton().getBounds(), Rect (761, 3, 26, 26));
    EXPECT_EQ (header.getMakerLogoButton().getName(), JucePlugin_Manufacturer);

    // Inside the group: the arrows 15 pixels square, 5 below its top; the name between them.
    EXPECT_EQ (header.getPreviousButton().getBounds(), Rect (0, 5, 15, 15));
    // 182 is the group's width of 197 minus the arrow's 15, so the next arrow sits at the group's
    // right edge.
    EXPECT_EQ (header.getNextButton().getBounds(), Rect (182, 5, 15, 15));
    // The name starts at 17, two pixels after the previous arrow, and ends at 178, four pixels
    // before the next arrow.
    EXPECT_EQ (header.getPresetNameButton().getBounds(), Rect (17, 0, 161, 26));
    EXPECT_EQ (header.getPreviousButton().getName(), "previous");
    EXPECT_EQ (header.getNextButton().getName(), "next");

    EXPECT_EQ (header.getProductNameButton().getButtonText(), juce::String (JucePlugin_Name) + "  v" + JucePlugin_VersionString);
    EXPECT_EQ (header.getNewVersionButton().getButtonText(), "NEW VERSION AVAILABLE!");
    EXPECT_EQ (header.getPresetNameButton().getButtonText(), "DEFAULT");
    EXPECT_FALSE (header.getNewVersionButton().isVisible());

    const auto picture = uitest::snapshot (header, "header-790");
    uitest::snapshot (header, "header-790-x3", 3.0f); // for a closer look
    // The product name is bare text; the preset name a dark button with a grey outline.
    EXPECT_EQ (picture.getPixelAt (40, 16).getAlpha(), 0) << std::hex << uitest::argbAt (picture, 40, 16);
    // Sampled inside the preset name's dark fill; the next check samples row 3, the top of its
    // outline.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 296 + 22, 16), 0xff1d1d1d)) << std::hex << uitest::argbAt (picture, 318, 16);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 296 + 90, 3), 0xff808080)) << std::hex << uitest::argbAt (picture, 386, 3);
    EXPECT_GT (uitest::pixelsUnlike (picture, { 100, 6, 150, 20 }, 0x00000000), 20); // product name
    // The die, undo and redo icons are white strokes on the header.
    for (const auto* button : { &header.getDiceButton(), &header.getUndoButton(), &header.getRedoButton() })
        EXPECT_GT (uitest::pixelsUnlike (picture, button->getBounds(), 0x00000000), 10) << button->getBounds().toString();

    uitest::snapshot (*h.editor, "editor-with-header-790x330");
}

TEST (PluginHeader, IconsAreSquareWhiteStrokes)
{
    // The rendered image takes the 100 passed as its size in both directions.
    const auto die = PluginHeader::renderIcon (DicePath().createPath (0.0f, 0.0f, 100.0f, 100.0f), 100.0f, 1.0f);
    ASSERT_EQ (die.getWidth(), 100);
    ASSERT_EQ (die.getHeight(), 100);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (die, 50, 50), 0xffffffffu)); // the middle pip
    EXPECT_EQ (uitest::argbAt (die, 18, 50), 0xffffffffu);        // on the square's left edge
    EXPECT_EQ (die.getPixelAt (25, 50).getAlpha(), 0);            // inside the square
    EXPECT_EQ (die.getPixelAt (5, 5).getAlpha(), 0);

    // The undo arrow's 5-pixel bow at its lowest point, (50, 70); redo's tip mirrors undo's.
    auto undo = UndoPath().createPath (0.0f, 0.0f, 100.0f, 100.0f);
    const auto undoImage = PluginHeader::renderIcon (undo, 100.0f, 1.5f);
    EXPECT_EQ (uitest::argbAt (undoImage, 50, 70), 0xffffffffu);
    EXPECT_EQ (undoImage.getPixelAt (50, 66).getAlpha(), 0);
    EXPECT_EQ (undoImage.getPixelAt (50, 74).getAlpha(), 0);
}

TEST (PluginHeader, WithoutProductLogoTheAppImageTakesTheIconPlace)
{
    juce::Image appImage (juce::Image::ARGB, 64, 64, true);
    appImage.clear (appImage.getBounds(), juce::Colour (0xff54bd61));
    LoneHeader lone (false, appImage);
    auto& header = *lone.header;

    auto& icon = header.getAppIcon();
    EXPECT_NE (dynamic_cast<juce::ImageButton*> (&icon), nullptr);
    EXPECT_EQ (icon.getParentComponent(), &header);
    EXPECT_EQ (icon.getBounds(), Rect (4, 3, 26, 26));
    EXPECT_EQ (header.getProductNameButton().getBounds(), Rect (34, 3, 258, 26));

    const auto picture = uitest::snapshot (header, "header-app-image");
    // (17, 16) is the centre of the icon's 26-pixel square at (4, 3), where the plain green image
    // shows.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 17, 16), 0xff54bd61));

    // The logo button stays out of the header.
    for (auto* child : header.getChildren())
        EXPECT_NE (child->getName(), "APP");

    uitest::OnDesktop window (lone.host);
    // The app image acts as the icon: a click on it opens the about box.
    clickCentre (icon);
    EXPECT_TRUE (header.getAboutBox().isVisible());
}

//==============================================================================
TEST (PluginHeader, BrowserAndAboutBoxExcludeEachOther)
{
    LoneHeader lone;
    auto& header = *lone.header;
    auto& browser = header.getPresetBrowser();
    auto& about = header.getAboutBox();
    uitest::OnDesktop window (lone.host);

    // Each step clicks target and then checks both overlays and the running count of browser
    // openings.
    struct Step { juce::Component* target; bool browserShown, aboutShown; int openings; };
    const Step steps[] = {
        { &header.getAppIcon(), false, true, 0 },
        { &header.getPresetNameButton(), true, false, 1 },      // closes the about box, reports the opening
        { &header.getPresetNameButton(), false, false, 1 },     // closing reports nothing
        { &header.getProductNameButton(), false, true, 1 },
        { &header.getProductNameButton(), false, false, 1 },
        { &header.getPresetNameButton(), true, false, 2 },
        { &header.getProductNameButton(), false, true, 2 },     // closes the browser
        { &header.getPresetNameButton(), true, false, 3 },
        { &header.getAppIcon(), false, true, 3 },
    };

    int index = 0;
    for (const auto& step : steps)
    {
        clickCentre (*step.target);
        EXPECT_EQ (browser.isVisible(), step.browserShown) << index;
        EXPECT_EQ (about.isVisible(), step.aboutShown) << index;
        EXPECT_EQ (lone.calls.browserOpened, step.openings) << index;
        ++index;
    }

    // Without a delegate the toggles still work.
    header.delegate = nullptr;
    // Opening the browser by call, with no delegate, still closes the about box left open by the
    // last step.
    header.togglePresetBrowser();
    EXPECT_FALSE (header.getAboutBox().isVisible());
    EXPECT_TRUE (browser.isVisible());
}

TEST (PluginHeader, DiceUndoAndRedoAskTheDelegate)
{
    LoneHeader lone;
    auto& header = *lone.header;
    uitest::OnDesktop window (lone.host);

    // In a fresh header undo and redo start disabled, and a click on a disabled button reaches no
    // delegate.
    EXPECT_FALSE (header.getUndoButton().isEnabled());
    EXPECT_FALSE (header.getRedoButton().isEnabled());
    clickCentre (header.getUndoButton()); // disabled: nothing
    EXPECT_EQ (lone.calls.undone, 0);

    header.getUndoButton().setEnabled (true);
    header.getRedoButton().setEnabled (true);
    // Each click asks the delegate once, so two redo clicks count two.
    clickCentre (header.getDiceButton());
    clickCentre (header.getUndoButton());
    clickCentre (header.getRedoButton());
    clickCentre (header.getRedoButton());
    EXPECT_EQ (lone.calls.randomised, 1);
    EXPECT_EQ (lone.calls.undone, 1);
    EXPECT_EQ (lone.calls.redone, 2);

    header.delegate = nullptr;
    clickCentre (header.getDiceButton()); // no delegate: no crash, nothing asked
    EXPECT_EQ (lone.calls.randomised, 1);
}

//==============================================================================
namespace
{
// Names of the given presets, in list order.
juce::StringArray namesOf (const std::vector<Preset*>& presets)
{
    juce::StringArray names;
    for (auto* preset : presets)
        names.add (preset->name);
    return names;
}
} // namespace

TEST (PluginHeader, PreviousAndNextStepThroughTheListAndWrap)
{
    const uitest::ScopedEnvironment noServer (webpages::serverVariable, "");
    uitest::EditorHarness h;
    auto& header = h.editor->getHeader();
    auto& manager = *h.processor.presetManager;
    uitest::OnDesktop window (*h.editor);

    // The steps below need at least three presets, with DEFAULT first and loaded, DEEP second and
    // ZAP last.
    const auto names = namesOf (header.getPresetList());
    ASSERT_GE (names.size(), 3) << names.joinIntoString (", ");
    ASSERT_EQ (names[0], "DEFAULT");
    ASSERT_EQ (names[1], "DEEP") << names.joinIntoString (", ");
    ASSERT_EQ (names[names.size() - 1], "ZAP") << names.joinIntoString (", ");
    ASSERT_EQ (manager.getLoadedPreset()->name, "DEFAULT");

    // Name of the loaded preset, or an empty string when none is loaded.
    auto loaded = [&] { return manager.getLoadedPreset() != nullptr ? manager.getLoadedPreset()->name : juce::String(); };

    clickCentre (header.getNextButton());
    EXPECT_EQ (loaded(), "DEEP");
    EXPECT_EQ (header.getPresetNameButton().getButtonText(), "DEEP");

    clickCentre (header.getPreviousButton());
    EXPECT_EQ (loaded(), "DEFAULT");
    // From the first row, previous wraps to the last.
    clickCentre (header.getPreviousButton()); // wraps to the last
    EXPECT_EQ (loaded(), "ZAP");
    EXPECT_EQ (header.getPresetNameButton().getButtonText(), "ZAP");
    clickCentre (header.getNextButton());     // wraps to the first
    EXPECT_EQ (loaded(), "DEFAULT");

    // A selected preset outside the list: next takes the first row, previous the last.
    auto* deep = header.getPresetList()[1];
    auto* zap = header.getPresetList().back();
    // A two-row list that leaves out DEFAULT, which stays loaded.
    header.setPresetList ({ deep, zap });
    header.selectNextPreset();
    EXPECT_EQ (loaded(), "DEEP");
    // Loading through the manager puts DEFAULT back, outside the list.
    manager.loadPreset (manager.getPresets().front()); // DEFAULT again, not in the list
    header.selectPreviousPreset();
    EXPECT_EQ (loaded(), "ZAP");

    // An empty list selects nothing.
    header.setPresetList ({});
    header.selectNextPreset();
    header.selectPreviousPreset();
    EXPECT_EQ (loaded(), "ZAP");
}

TEST (PluginHeader, ModifiedPresetShowsAStarBeforeItsName)
{
    const uitest::ScopedEnvironment noServer (webpages::serverVariable, "");
    uitest::EditorHarness h;
    auto& editorHeader = h.editor->getHeader();
    // Marking the manager modified and showing the name again adds a star in front of it.
    h.processor.presetManager->markModified();
    editorHeader.updatePresetName ("DEFAULT");
    EXPECT_EQ (editorHeader.getPresetNameButton().getButtonText(), "*DEFAULT");
    // The star appears only on the button; the shown name keeps the plain text.
    EXPECT_EQ (editorHeader.getShownPresetName(), "DEFAULT");
    restoreModifiedMark (h.processor, false);
    editorHeader.updatePresetName ("DEFAULT");
    EXPECT_EQ (editorHeader.getPresetNameButton().getButtonText(), "DEFAULT");
}

TEST (PluginHeader, ALongNameStaysOneLineAtTheHeaderFontSizeAndOtherScriptsShow)
{
    LoneHeader lone;
    auto& header = *lone.header;
    auto& button = header.getPresetNameButton();
    // The text area inside the outline, in the header's coordinates.
    const auto textArea = button.getBounds().translated (header.getPresetGroup().getX(), header.getPresetGroup().getY())
                              .reduced (4, 3);

    // A short name gives the reference letter height.
    header.updatePresetName ("DEFAULT");
    const Ink shortName (uitest::snapshot (header, "header-short-name"), textArea);

    // Numbered repeats cut to 130 characters, far wider than the 161-pixel button.
    juce::String longName;
    while (longName.length() < 130)
        longName << "LONG KICK NAME " << longName.length() << " ";
    longName = longName.substring (0, 130);
    header.updatePresetName (longName);
    const auto picture = uitest::snapshot (header, "header-long-name");
    uitest::snapshot (header, "header-long-name-x3", 3.0f);
    const Ink longInk (picture, textArea);

    // As tall as a short name's letters, not two squeezed lines; cut at the button's edges.
    EXPECT_GE (longInk.tallestRun, shortName.tallestRun - 1);
    // It must also be at least 35% of the button's 26 pixels, which truncates to 9.
    EXPECT_GE (longInk.tallestRun, (int) (0.35f * (float) button.getHeight()));
    // Ink within 8 pixels of the left edge and within 12 of the right shows that the text reaches
    // both edges.
    EXPECT_LT (longInk.firstColumn - textArea.getX(), 8);
    EXPECT_LT (textArea.getRight() - longInk.lastColumn, 12);

    // CJK, a check mark and Latin letters with diacritics; more than 60 lit pixels and full-height
    // strokes show they are drawn.
    header.updatePresetName (juce::CharPointer_UTF8 ("低音 ✓ é ß"));
    const Ink otherScripts (uitest::snapshot (header, "header-non-ascii-name"), textArea);
    uitest::snapshot (header, "header-non-ascii-name-x3", 3.0f);
    EXPECT_GT (otherScripts.pixels, 60);
    EXPECT_GE (otherScripts.tallestRun, shortName.tallestRun - 1);
}

//==============================================================================
TEST (PluginHeader, DiceRandomisesWithinTheRangesAndUndoRestoresEveryValue)
{
    const uitest::ScopedEnvironment noServer (webpages::serverVariable, "");
    uitest::EditorHarness h;
    auto& header = h.editor->getHeader();
    uitest::OnDesktop window (*h.editor);
    // A fixed seed makes the drawn values repeat from run to run.
    h.processor.kernel->seedRandom (20240611u);
    // Flushing the state and clearing the history first leaves the dice as the only undo step.
    h.processor.parameterState.copyState();
    h.processor.undoManager.clearUndoHistory();

    auto& list = *h.processor.kernel->getParameterList();
    const auto exclusions = list.getRandomiseExclusions();
    std::map<juce::String, float> before;
    for (auto* parameter : list.all)
        before[juce::String (parameter->name)] = h.parameterValue (juce::String (parameter->name));

    clickCentre (header.getDiceButton());
    h.processor.parameterState.copyState(); // the tree's flush records the undo step

    int changed = 0, randomisable = 0;
    std::map<juce::String, float> randomised;
    for (auto* parameter : list.all)
    {
        const juce::String id (parameter->name);
        const float value = h.parameterValue (id);
        randomised[id] = value;
        // Exclusions are matched by the parameter's id, not its name.
        const bool excluded = std::find (exclusions.begin(), exclusions.end(), (std::int64_t) parameter->id) != exclusions.end();

        if (excluded)
        {
            EXPECT_EQ (value, before[id]) << id;
            continue;
        }

        ++randomisable;
        changed += value != before[id] ? 1 : 0;
        EXPECT_GE (value, parameter->minimum) << id;
        EXPECT_LE (value, parameter->maximum) << id;
    }

    // On/off parameters may draw their old value; nearly everything else moves.
    EXPECT_GT (changed, randomisable / 2) << changed << " of " << randomisable;

    // The undo button is enabled only after a tick has passed.
    h.tick();
    ASSERT_TRUE (header.getUndoButton().isEnabled());
    clickCentre (header.getUndoButton());
    // Messages are pumped so the undone values reach the parameters before they are read.
    uitest::pumpMessages (20);

    // Undo must restore each value exactly, the excluded ones included.
    for (const auto& [id, value] : before)
        EXPECT_EQ (h.parameterValue (id), value) << id;

    h.tick();
    ASSERT_TRUE (header.getRedoButton().isEnabled());
    // Redo must bring back every value the dice drew.
    clickCentre (header.getRedoButton());
    uitest::pumpMessages (20);

    for (const auto& [id, value] : randomised)
        EXPECT_EQ (h.parameterValue (id), value) << id;
}

//==============================================================================
namespace
{
// Times are printed; the only bound is the check's time-out, which an editor that waited for a
// stalled server would need (a loaded machine makes any tighter limit flaky). An editor that
// waited for it to open also shows as a check already ended when it opens.

struct ServerCase
{
    // name becomes the test's suffix; status and body are the served reply, redirects is the
    // number of redirects in front of it, and newer says whether the notice must show.
    const char* name;
    int status;
    const char* body;
    int redirects;
    bool newer;
};

class HeaderUpdateCheck : public ::testing::TestWithParam<ServerCase> {};

// Closes the harness's editor and times only the building of a new one, so the editor built when
// the harness was created is not timed.
double timedOpen (uitest::EditorHarness& h)
{
    h.close();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    h.open();
    return uitest::millisecondsSince (start);
}

double timedClose (uitest::EditorHarness& h)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    h.close();
    return uitest::millisecondsSince (start);
}
} // namespace

TEST_P (HeaderUpdateCheck, NoticeShowsOnlyForANewerVersionAndTheEditorNeverWaits)
{
    const auto& c = GetParam();
    uitest::LocalHttpServer server (uitest::versionPageServer (c.status, c.body, c.redirects));
    const uitest::ScopedEnvironment serverAddress (webpages::serverVariable, server.address().toRawUTF8());

    uitest::EditorHarness h; // opened once before the timing, so the process is warm
    const auto openMs = timedOpen (h);
    auto& header = h.editor->getHeader();
    // Right after building the notice is hidden, so the editor did not wait for the answer.
    EXPECT_FALSE (header.getNewVersionButton().isVisible());

    // Waits up to ten seconds for the check to end, then pumps more messages so its result reaches
    // the notice button.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return header.isUpdateCheckFinished(); }, 10000));
    uitest::pumpMessages (30);
    EXPECT_EQ (header.getNewVersionButton().isVisible(), c.newer);

    const auto closeMs = timedClose (h);
    std::cout << "[ timing   ] " << c.name << ": editor built in " << openMs << " ms, closed in " << closeMs << " ms\n";
}

// A 404 reply and a newer body behind six redirects both expect no notice; the lambda names each
// case after its name field.
INSTANTIATE_TEST_SUITE_P (Answers, HeaderUpdateCheck, ::testing::Values (
    ServerCase { "Newer", 200, "{newer}", 0, true },
    ServerCase { "Same", 200, "{same}", 0, false },
    ServerCase { "Older", 200, "{older}\n", 0, false },
    ServerCase { "NotFound", 404, "404 page not found", 0, false },
    ServerCase { "SixRedirects", 200, "{newer}", 6, false }),
    [] (const auto& test) { return std::string (test.param.name); });

TEST (HeaderUpdateCheck, ClosedPortShowsNoNotice)
{
    // Points the check at the loopback port that closedPort returns.
    const auto address = "http://127.0.0.1:" + juce::String (uitest::LocalHttpServer::closedPort());
    const uitest::ScopedEnvironment serverAddress (webpages::serverVariable, address.toRawUTF8());

    uitest::EditorHarness h;
    const auto openMs = timedOpen (h);
    auto& header = h.editor->getHeader();

    ASSERT_TRUE (uitest::pumpUntil ([&] { return header.isUpdateCheckFinished(); }, 10000));
    uitest::pumpMessages (30);
    EXPECT_FALSE (header.getNewVersionButton().isVisible());

    std::cout << "[ timing   ] closed port: editor built in " << openMs << " ms\n";
}

TEST (HeaderUpdateCheck, ClosingTheEditorDuringAStalledRequestReturnsAtOnce)
{
    // Labelled below as accepting and never answering; BlackHole is labelled as never accepting.
    uitest::LocalHttpServer server ([] (const std::string&) { return uitest::HttpReply { 200, {}, {}, true }; });
    uitest::BlackHole blackHole;

    const std::pair<const char*, juce::String> servers[] = { { "accepts, never answers", server.address() },
                                                             { "never accepts", blackHole.address() } };

    for (const auto& [name, address] : servers)
    {
        const uitest::ScopedEnvironment serverAddress (webpages::serverVariable, address.toRawUTF8());

        uitest::EditorHarness h;
        const auto openMs = timedOpen (h);
        // Right after building the check has not ended, so building did not wait for the server.
        EXPECT_FALSE (h.editor->getHeader().isUpdateCheckFinished()) << name;
        uitest::pumpMessages (300); // well inside the wait for the server
        EXPECT_FALSE (h.editor->getHeader().isUpdateCheckFinished()) << name;
        EXPECT_FALSE (h.editor->getHeader().getNewVersionButton().isVisible()) << name;

        const auto closeMs = timedClose (h);
        // A close that waited for the stalled server would take the rest of the time-out.
        EXPECT_LT (closeMs, UpdateCheck::timeOutMs) << name;
        std::cout << "[ timing   ] " << name << ": editor built in " << openMs << " ms, closed in " << closeMs << " ms\n";
    }

    // The answering server saw at least one request, so the check did start.
    EXPECT_GE (server.requests().size(), 1u);

    // The cancelled requests end by themselves within the time-out.
    EXPECT_TRUE (uitest::pumpUntil ([] { return UpdateCheck::runningRequests() == 0; }, 10000));
}

TEST (HeaderUpdateCheck, NoticeOpensTheInstallPageAndTheMakerLogoTheHomePage)
{
    uitest::LocalHttpServer server (uitest::versionPageServer (200, "{newer}"));
    const auto base = server.address();
    const uitest::ScopedEnvironment serverAddress (webpages::serverVariable, base.toRawUTF8());

    juce::StringArray opened;
    // Records each page the header opens, in order, instead of opening it.
    const webpages::ScopedPageOpener recorder ([&] (const juce::String& page) { opened.add (page); });

    uitest::EditorHarness h;
    auto& header = h.editor->getHeader();
    // The notice shows once the newer version is known.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return header.getNewVersionButton().isVisible(); }, 10000));

    const auto picture = uitest::snapshot (header, "header-790-new-version");
    // The notice's fill at (40, 16), where the plain header draws nothing.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 40, 16), 0xffff6759)) << std::hex << uitest::argbAt (picture, 40, 16);
    EXPECT_GT (uitest::pixelsUnlike (picture, { 100, 6, 150, 20 }, 0xffff6759), 20); // its text

    uitest::OnDesktop window (*h.editor);
    clickCentre (header.getNewVersionButton());
    clickCentre (header.getMakerLogoButton());

    // The notice opens the install page with the string given to the header as the products query;
    // the maker logo opens the server's root.
    EXPECT_EQ (opened, juce::StringArray (base + "/install/?products=dovirizadaro", base + "/"));
    EXPECT_FALSE (header.getAboutBox().isVisible()); // the notice covers the product name
}
