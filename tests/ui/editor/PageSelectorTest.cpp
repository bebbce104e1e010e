/*
 * Checks the page selector on its own and inside the editor. The lone tests cover how its buttons
 * share the row, which button is on, and what clicks report to a delegate. The editor tests cover
 * how the editor shows the chosen page and keeps its index in the processor when the editor is
 * rebuilt. PageCalls records each reported index, PagesDesign builds a design of one-slider pages,
 * and the helpers read toggle states and page visibility in order, so each check compares one
 * vector. Each editor test empties the web server variable before building an editor.
 */
#include "support/EditorHarness.h"
#include "support/ScopedEnvironment.h"
#include "support/UiTestSupport.h"

#include "editor/Editor.h"
#include "editor/PageSelector.h"
#include "editor/Section.h"
#include "editor/WebPages.h"
#include "engine/processor/KestroveProcessor.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

// Records each index the selector reports, in call order, so a test can compare the whole
// sequence, repeats included.
struct PageCalls : PageSelectorDelegate
{
    void pageSelected (int index) override { reported.push_back (index); }
    std::vector<int> reported;
};

/** One section with one slider per page, each page named and coloured after its position. */
class PagesDesign : public PluginDesign
{
public:
    // pageCount must be at most three, since the colour, name and slider id tables each hold three
    // entries and are indexed by page.
    PagesDesign (int pageCount, int designWidth)
    {
        width = designWidth;
        logo = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (makerLogoSvg().data), makerLogoSvg().size));

        const juce::uint32 colours[] = { 0xff00b8f8, 0xffffa600, 0xff54bd61 };
        const char* names[] = { "KICK", "DUCKER", "STRIP" };

        for (int i = 0; i < pageCount; ++i)
        {
            // Each section holds one column with one slider, and its page holds only that section;
            // both take the page's name.
            sections.push_back (std::make_unique<Section> (
                std::vector<SectionColumn> { { { { sliderIds[i], 1.0f, 0.0f, 1.0f } }, 1.0f } },
                names[i], juce::Colour (colours[i]), IdListMap {}, false, true));
            // The page keeps a raw pointer into sections; ownedPages is declared after sections,
            // so pages are destroyed before the sections they point to.
            ownedPages.push_back (std::make_unique<Page> (std::vector<PageEntry> { { sections.back().get(), 1.0f, 0, 1.0f } },
                                                          names[i]));
        }
    }

    std::vector<Page*> getPages() override
    {
        std::vector<Page*> result;
        for (auto& page : ownedPages)
            result.push_back (page.get());
        return result;
    }

    // Makes one descriptor per page, keyed by that page's slider id and labelled with its
    // zero-based position, e.g. LEVEL 0 for id 22 and LEVEL 1 for id 23.
    ContainerDescriptorMap getControlDescriptors() override
    {
        ContainerDescriptorMap map;
        for (size_t i = 0; i < ownedPages.size(); ++i)
            map.emplace (sliderIds[i], ContainerDescriptor ("LEVEL " + std::to_string (i), 0));
        return map;
    }

    const juce::XmlElement* getMakerLogo() override { return logo.get(); }

    static constexpr int sliderIds[] = { 22, 23, 24 };
    std::unique_ptr<juce::XmlElement> logo;
    std::vector<std::unique_ptr<Section>> sections;
    std::vector<std::unique_ptr<Page>> ownedPages;
};

// Toggle states in button order, so one comparison shows which button is on and that no other is.
std::vector<bool> toggleStates (PageSelector& selector)
{
    std::vector<bool> states;
    for (auto& button : selector.getButtons())
        states.push_back (button->getToggleState());
    return states;
}

// Visibility of the design's pages in order; the tests expect only the chosen page to be visible.
std::vector<bool> pagesShown (Editor& editor)
{
    std::vector<bool> shown;
    for (auto* page : editor.getDesign().pages)
        shown.push_back (page->isVisible());
    return shown;
}

void clickCentre (juce::Component& target)
{
    uitest::click (target, target.getLocalBounds().getCentre().toFloat());
}
} // namespace

//==============================================================================
TEST (PageSelector, ButtonsFillTheRowInsideAOnePixelBorder)
{
    PageCalls calls;
    PageSelector selector;
    selector.delegate = &calls;
    // 302 wide leaves 300 inside the one-pixel border, which gives 100 per button; 24 high leaves
    // 22.
    selector.setSize (302, 24);
    // Index 1 starts on; setting it this way does not count as a selection.
    selector.setPages ({ "A", "B", "C" }, 1);

    ASSERT_EQ (selector.getButtons().size(), 3u);
    EXPECT_EQ (selector.getButtons()[0]->getBounds(), Rect (1, 1, 100, 22));
    EXPECT_EQ (selector.getButtons()[1]->getBounds(), Rect (101, 1, 100, 22));
    EXPECT_EQ (selector.getButtons()[2]->getBounds(), Rect (201, 1, 100, 22));
    EXPECT_EQ (selector.getButtons()[1]->getButtonText(), "B");
    EXPECT_EQ (toggleStates (selector), (std::vector<bool> { false, true, false }));
    EXPECT_TRUE (calls.reported.empty()); // the remembered page is not reported

    // Uneven widths: positions accumulate, each button as wide as the truncated share.
    selector.setSize (9, 10);
    // Width 9 leaves 7, and 7 / 3 truncates to 2, so the buttons start at 1, 3 and 5; height 10
    // leaves 8.
    EXPECT_EQ (selector.getButtons()[1]->getBounds(), Rect (3, 1, 2, 8));
    EXPECT_EQ (selector.getButtons()[2]->getBounds(), Rect (5, 1, 2, 8));
    selector.setSize (1, 1);
    // Width 1 leaves -1, whose share truncates to 0, so each button starts at 1 with no size.
    EXPECT_EQ (selector.getButtons()[2]->getBounds(), Rect (1, 1, 0, 0));
}

TEST (PageSelector, ClicksReportTheirPageAlsoWhenAlreadyOn)
{
    PageCalls calls;
    PageSelector selector;
    selector.delegate = &calls;
    selector.setSize (302, 24);
    selector.setPages ({ "A", "B" }, 7); // outside the pages: none on
    EXPECT_EQ (toggleStates (selector), (std::vector<bool> { false, false }));

    uitest::OnDesktop window (selector);
    // A second click on the button that is already on still reports its index, so the delegate
    // sees 1 twice.
    clickCentre (*selector.getButtons()[1]);
    clickCentre (*selector.getButtons()[1]);
    clickCentre (*selector.getButtons()[0]);
    EXPECT_EQ (calls.reported, (std::vector<int> { 1, 1, 0 }));
    EXPECT_EQ (toggleStates (selector), (std::vector<bool> { true, false }));

    // Without a delegate a click still switches the buttons and reports nothing.
    selector.delegate = nullptr;
    clickCentre (*selector.getButtons()[1]);
    EXPECT_EQ (toggleStates (selector), (std::vector<bool> { false, true }));
    EXPECT_EQ (calls.reported.size(), 3u);
}

//==============================================================================
TEST (EditorPageSelector, TheProductsOnePageHasNone)
{
    // An empty server variable keeps the editor from asking a server while it is built.
    const uitest::ScopedEnvironment noServer (webpages::serverVariable, "");
    uitest::EditorHarness h;
    // The harness builds the single-page design; the selector is then neither added to the editor
    // nor given buttons.
    EXPECT_EQ (h.editor->getPageSelector().getParentComponent(), nullptr);
    EXPECT_TRUE (h.editor->getPageSelector().getButtons().empty());
}

TEST (EditorPageSelector, TwoPagesOpenOnTheRememberedPage)
{
    const uitest::ScopedEnvironment noServer (webpages::serverVariable, "");
    KestroveProcessor processor;
    // The editor reads this index when it is built and opens on that page.
    processor.editorPageIndex = 1;

    Editor editor (processor, std::make_unique<PagesDesign> (2, 790), std::make_unique<ContainerBuilder>());
    auto& selector = editor.getPageSelector();
    ASSERT_EQ (selector.getParentComponent(), &editor);
    EXPECT_EQ (toggleStates (selector), (std::vector<bool> { false, true }));
    EXPECT_EQ (pagesShown (editor), (std::vector<bool> { false, true }));
    EXPECT_EQ (processor.editorPageIndex, 1);

    // The selector's band lies between the header and the pages; the overlays cover it.
    const auto& metrics = editor.getLayoutMetrics();
    // The band's height is fractional. Its bounds are 22 high from y 32, and the page below starts
    // at 55.
    EXPECT_NEAR (metrics.pageSelectorHeight, 22.916668f, 1e-4f);
    EXPECT_EQ (selector.getBounds(), Rect (0, 32, 790, 22));
    EXPECT_EQ (editor.getDesign().pages[1]->getBounds(), Rect (0, 55, 790, 275));
    // The preset browser spans from the selector's top to the editor's bottom, covering both the
    // band and the page.
    EXPECT_EQ (editor.getHeader().getPresetBrowser().getBounds(), Rect (0, 32, 790, 298));
    EXPECT_EQ (selector.getButtons()[0]->getButtonText(), "KICK");
    EXPECT_EQ (selector.getButtons()[1]->getButtonText(), "DUCKER");

    const auto picture = uitest::snapshot (editor, "editor-two-pages");
    // The page that is on: a cream block; the other a faint blue gradient over the dark ground,
    // away from the text.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 400 + 20, 32 + 11), 0xffeee2df)) << std::hex << uitest::argbAt (picture, 420, 43);
    // The first button, which is off, sampled at the same height near its left edge, away from its
    // text.
    const auto off = juce::Colour (uitest::argbAt (picture, 20, 32 + 11));
    EXPECT_LT (off.getRed(), 0x30) << off.toDisplayString (true);
    EXPECT_GT (off.getBlue(), off.getRed() + 0x10) << off.toDisplayString (true);
}

TEST (EditorPageSelector, AClickShowsThePageAndAReopenedEditorKeepsIt)
{
    const uitest::ScopedEnvironment noServer (webpages::serverVariable, "");
    KestroveProcessor processor;

    // At width 302 the buttons are 100 wide, as in the lone selector; here the editor's layout
    // makes them 20 high.
    auto editor = std::make_unique<Editor> (processor, std::make_unique<PagesDesign> (3, 302), std::make_unique<ContainerBuilder>());
    ASSERT_EQ (editor->getWidth(), 302);
    auto* selector = &editor->getPageSelector();
    ASSERT_EQ (selector->getButtons().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (selector->getButtons()[(size_t) i]->getBounds(), Rect (1 + 100 * i, 1, 100, 20)) << i;
    EXPECT_EQ (pagesShown (*editor), (std::vector<bool> { true, false, false }));

    {
        uitest::OnDesktop window (*editor);
        clickCentre (*selector->getButtons()[2]);
        EXPECT_EQ (pagesShown (*editor), (std::vector<bool> { false, false, true }));
        EXPECT_EQ (processor.editorPageIndex, 2);
        EXPECT_EQ (toggleStates (*selector), (std::vector<bool> { false, false, true }));

        // Clicking the page already shown keeps it shown and leaves the index at 1.
        clickCentre (*selector->getButtons()[1]);
        clickCentre (*selector->getButtons()[1]);
        EXPECT_EQ (pagesShown (*editor), (std::vector<bool> { false, true, false }));
        EXPECT_EQ (processor.editorPageIndex, 1);
    }

    // Once the editor is destroyed, only the processor's index carries the chosen page into the
    // next editor.
    editor.reset();
    editor = std::make_unique<Editor> (processor, std::make_unique<PagesDesign> (3, 302), std::make_unique<ContainerBuilder>());
    selector = &editor->getPageSelector();
    EXPECT_EQ (toggleStates (*selector), (std::vector<bool> { false, true, false }));
    EXPECT_EQ (pagesShown (*editor), (std::vector<bool> { false, true, false }));
    uitest::snapshot (*editor, "editor-three-pages-302");
}
