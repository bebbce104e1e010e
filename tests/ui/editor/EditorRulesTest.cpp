/*
 * Tests an Editor built from a small PluginDesign, RulesDesign, which supplies one page holding
 * one section, plus one dim rule and one switch rule. The tests check that the rules are applied
 * when the editor opens, and again only at the timer tick after a parameter changes. They also
 * check that the design's refresh rate sets the editor's timer, that the design base and
 * ContainerDescriptor keep their defaults, and that a Page shares its area among rows. Parameters
 * go through set(), so each change reaches the processor as a host's would.
 */
#include "support/UiTestSupport.h"

#include "editor/Editor.h"
#include "editor/Section.h"
#include "engine/processor/KestroveProcessor.h"
#include "resources/Resources.h"

#include <gtest/gtest.h>

namespace
{
// Container and parameter ids used by the design and its rules; ghostMode gets a descriptor but,
// as the test checks, no container.
constexpr int ghostMode = 29, midiNotes = 35, kickPeak = 36, sourcePeak = 37, step01 = 1;

/** Two meters stacked in one cell and the step sequencer, with a dim rule on "GhostMode" and a
    switch rule on "MidiNotes" between the meters. */
class RulesDesign : public PluginDesign
{
public:
    RulesDesign()
    {
        logo = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (makerLogoSvg().data), makerLogoSvg().size));
        // Two columns weighted 1 and 3; the IdListMap stacks sourcePeak in kickPeak's cell, so
        // both get the same bounds, and the colour becomes the accent of the section's containers
        // and descriptors, including the descriptor of id 3.
        section = std::make_unique<Section> (
            std::vector<SectionColumn> { { { { kickPeak, 1.0f, 0.0f, 1.0f } }, 1.0f },
                                         { { { step01, 1.0f, 0.5f, 1.0f } }, 3.0f } },
            "rules", juce::Colour (0xff54bd61), IdListMap { { kickPeak, { sourcePeak } } }, false, true);
        page = std::make_unique<Page> (std::vector<PageEntry> { { section.get(), 1.0f, 0, 1.0f } }, "");

        // The test expects step01 to be dimmed while GhostMode is 0 and undimmed once it is 1.
        dim = std::make_unique<DimRule> (std::vector<DimCondition> { DimCondition (ghostMode, {}) },
                                         std::vector<int> { step01 }, true);
        // The MidiNotes value picks the group to show: 0 shows kickPeak, 1 shows sourcePeak, and a
        // value with no group (3) hides both.
        switcher = std::make_unique<SwitchRule> (midiNotes, std::vector<std::vector<int>> { { kickPeak }, { sourcePeak } });
    }

    std::vector<Page*> getPages() override { return { page.get() }; }
    ContainerDescriptorMap getControlDescriptors() override
    {
        ContainerDescriptorMap map;
        map.emplace (kickPeak, ContainerDescriptor ("", 14));
        map.emplace (sourcePeak, ContainerDescriptor ("", 14));
        map.emplace (step01, ContainerDescriptor ("STEPS", 18, { 2, 3, 4 }));
        // A descriptor whose type code builds nothing, so getContainer (ghostMode) stays null.
        map.emplace (ghostMode, ContainerDescriptor ("NOTHING", 99)); // a code that builds nothing
        return map;
    }
    const juce::XmlElement* getMakerLogo() override { return logo.get(); }
    std::vector<DimRule*> getDimRules() override { return { dim.get() }; }
    std::vector<SwitchRule*> getSwitchRules() override { return { switcher.get() }; }
    // The test expects 60 to give a 16 ms timer, 3 to give 333 ms and 0 to leave the timer
    // stopped: 1000 divided by the rate, rounded down.
    int getRefreshRate() override { return rate; }

    int rate = 60;
    std::unique_ptr<juce::XmlElement> logo;
    std::unique_ptr<Section> section;
    std::unique_ptr<Page> page;
    std::unique_ptr<DimRule> dim;
    std::unique_ptr<SwitchRule> switcher;
};

void set (KestroveProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameterState.getParameter (id);
    // The value is in the parameter's own range, so it is converted to the 0 to 1 range that
    // setValueNotifyingHost takes.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

TEST (EditorRules, AppliedAtOpeningAndOnTheTickAfterAChange)
{
    KestroveProcessor processor;
    set (processor, "GhostMode", 0.0f);
    set (processor, "MidiNotes", 1.0f);

    Editor editor (processor, std::make_unique<RulesDesign>(), std::make_unique<ContainerBuilder>());
    editor.startListening();
    auto* steps = editor.getContainer (step01);
    auto* kick = editor.getContainer (kickPeak);
    auto* source = editor.getContainer (sourcePeak);
    ASSERT_NE (steps, nullptr);
    EXPECT_EQ (editor.getContainer (ghostMode), nullptr);

    // These values were set before the editor was built, so they show what the opening applied.
    EXPECT_TRUE (steps->isDimmed());       // ghost off: no condition holds
    EXPECT_FALSE (kick->isVisible());      // MIDI on: group 1
    EXPECT_TRUE (source->isVisible());
    EXPECT_EQ (kick->getBounds(), source->getBounds()); // stacked in one cell
    EXPECT_EQ (source->getAccentColour(), juce::Colour (0xff54bd61));
    EXPECT_EQ (editor.getDesign().descriptors[sourcePeak].colour, juce::Colour (0xff54bd61));
    EXPECT_EQ (editor.getDesign().descriptors[3].colour, juce::Colour (0xff54bd61)); // an extra id
    EXPECT_EQ (dynamic_cast<Section&> (*editor.getDesign().pages[0]->getEntries()[0].section).getTitleLabel().getText(), "RULES");

    set (processor, "GhostMode", 1.0f);
    set (processor, "MidiNotes", 0.0f);
    EXPECT_TRUE (steps->isDimmed()); // the listener changes no component
    EXPECT_FALSE (kick->isVisible());

    // The tick is where the pending parameter changes reach the components.
    editor.timerCallback();
    EXPECT_FALSE (steps->isDimmed());
    EXPECT_TRUE (kick->isVisible());
    EXPECT_FALSE (source->isVisible());

    // A value outside the groups hides them all.
    editor.parameterChanged ("MidiNotes", 3.0f);
    // parameterChanged is called directly with a value outside both groups; as before, the rule is
    // applied only on the tick.
    editor.timerCallback();
    EXPECT_FALSE (kick->isVisible());
    EXPECT_FALSE (source->isVisible());
}

TEST (EditorRules, RefreshRateSetsTheTimer)
{
    const std::pair<int, int> cases[] = { { 60, 16 }, { 3, 333 }, { 0, 0 } };

    for (const auto& [rate, interval] : cases)
    {
        KestroveProcessor processor;
        auto design = std::make_unique<RulesDesign>();
        design->rate = rate;
        Editor editor (processor, std::move (design), std::make_unique<ContainerBuilder>());
        EXPECT_EQ (editor.isTimerRunning(), interval > 0) << rate;
        EXPECT_EQ (editor.getTimerInterval(), interval) << rate;
    }
}

// "None" maps to the dark colour; other names, including lowercase "none" and the empty string,
// map to the light one.
TEST (PluginDesignBase, TextColourAndDefaults)
{
    RulesDesign design;
    EXPECT_EQ (design.getTextColour ("None"), juce::Colour (0xff1d1d1d));
    for (const auto* name : { "none", "", "Kick" })
        EXPECT_EQ (design.getTextColour (name), juce::Colour (0xffeee2df)) << name;

    const ContainerDescriptor none;
    EXPECT_EQ (none.containerType, -1);
    EXPECT_EQ (none.borderLines, (std::vector<bool> { false, false }));
    EXPECT_EQ (design.getPresetCategories().size(), 0u);
    EXPECT_FALSE (design.hasPresetPacks());
    EXPECT_EQ (design.getProductLogo(), nullptr);
    EXPECT_FALSE (design.getAboutImage().isValid());
}

// Each entry is a component, a width weight, a row and a height weight: row 0's weight 1 against
// row 1's 0.35 splits 297 into 220 and 77, and a and b share 790 as 2 to 1, giving 526 and 263.
TEST (PageLayout, RowsSpanTheWidthAndShareTheHeight)
{
    juce::Component a, b, c;
    Page page ({ { &a, 2.0f, 0, 1.0f }, { &b, 1.0f, 0, 1.0f }, { &c, 3.0f, 1, 0.35f } }, "");
    page.setSize (790, 297);

    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 526, 220));
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (526, 0, 263, 220));
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (0, 220, 790, 77));
}
} // namespace
