#include "support/TextFields.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A field's place in a box in a window, all shown but the box. */
struct Placed
{
    Placed()
    {
        place.makeField = []
        {
            auto field = std::make_unique<juce::TextEditor>();
            field->setColour (juce::TextEditor::backgroundColourId, juce::Colours::red);
            return field;
        };
        place.onTextChange = [this] { reports.push_back (place.getText()); };
        window.setName ("window");
        box.setName ("box");
        place.setName ("place");
        box.addAndMakeVisible (place);
        window.addChildComponent (box);
        window.setVisible (true);
        place.setBounds (5, 6, 70, 20);
    }

    juce::Component window, box;
    TransientTextField place;
    std::vector<juce::String> reports;
};

TEST (TransientTextField, HoldsAFieldOnlyWhileItAndEveryComponentAroundItAreVisible)
{
    Placed p;
    p.place.setText ("kept", false);
    p.place.applyFontToAllText (juce::Font (21.0f));
    EXPECT_EQ (p.place.getField(), nullptr);
    EXPECT_TRUE (uitest::textEditorsIn (p.window).empty());

    p.box.setVisible (true);
    ASSERT_NE (p.place.getField(), nullptr);
    {
        auto& field = *p.place.getField();
        EXPECT_EQ (field.getParentComponent(), &p.place);
        EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (0, 0, 70, 20));
        EXPECT_EQ (field.getText(), "kept");
        EXPECT_EQ (field.getFont().getHeight(), 21.0f);
        EXPECT_EQ (field.findColour (juce::TextEditor::backgroundColourId), juce::Colours::red);
    }

    // Hidden at any level it goes, with what was typed, and comes back with it.
    for (juce::Component* hidden : { &p.window, &p.box, static_cast<juce::Component*> (&p.place) })
    {
        uitest::fieldOf (p.place).setText ("typed " + hidden->getName(), false);
        hidden->setVisible (false);
        EXPECT_EQ (p.place.getField(), nullptr);
        EXPECT_TRUE (uitest::textEditorsIn (p.window).empty());
        EXPECT_EQ (p.place.getText(), "typed " + hidden->getName());

        p.place.applyFontToAllText (juce::Font (12.0f));
        hidden->setVisible (true);
        EXPECT_EQ (uitest::textEditorsIn (p.window).size(), 1u);
        EXPECT_EQ (uitest::fieldOf (p.place).getText(), "typed " + hidden->getName());
        EXPECT_EQ (uitest::fieldOf (p.place).getFont().getHeight(), 12.0f);
        p.place.applyFontToAllText (juce::Font (21.0f));
        EXPECT_EQ (uitest::fieldOf (p.place).getFont().getHeight(), 21.0f);
    }

    // A place taken out of its box follows where it is.
    p.box.removeChildComponent (&p.place);
    EXPECT_NE (p.place.getField(), nullptr);
    p.window.addAndMakeVisible (p.place);
    p.window.setVisible (false);
    EXPECT_EQ (p.place.getField(), nullptr);
}

TEST (TransientTextField, ReportsEveryChangeOnceAsTheFieldDoesAlsoOneItsFieldHadNoTimeToReport)
{
    Placed p;
    p.box.setVisible (true);

    // Typed: reported from a posted message, as JUCE's field does.
    uitest::fieldOf (p.place).insertTextAtCaret ("ab");
    EXPECT_TRUE (p.reports.empty());
    uitest::pumpMessages (20);
    EXPECT_EQ (p.reports, std::vector<juce::String> { "ab" });

    // Typed, and the box closed before the field could report it.
    uitest::fieldOf (p.place).insertTextAtCaret ("c");
    p.box.setVisible (false);
    uitest::pumpMessages (20);
    EXPECT_EQ (p.reports, (std::vector<juce::String> { "ab", "abc" }));

    // Set with the box closed: reported the same way; the same text or a quiet one is not.
    p.reports.clear();
    p.place.setText ("abcd");
    EXPECT_TRUE (p.reports.empty());
    p.place.setText ("abcd");
    uitest::pumpMessages (20);
    EXPECT_EQ (p.reports, std::vector<juce::String> { "abcd" });
    p.place.setText ("quiet", false);
    p.box.setVisible (true);
    p.place.setText ("quiet too", false);
    p.box.setVisible (false);
    uitest::pumpMessages (20);
    EXPECT_EQ (p.reports, std::vector<juce::String> { "abcd" });
    EXPECT_EQ (p.place.getText(), "quiet too");
}
} // namespace
