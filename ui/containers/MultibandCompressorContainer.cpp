/*
 * Splits a compressor display into three bands, each a child container over a lower and an upper
 * host parameter. The parent's attach hands each band a pointer to its two display values,
 * attaches it and passes on the delegate; the parent's refresh polls every band. A band repaints
 * its view when either display value differs from what it last showed, or when a listener callback
 * raised its pipe since the last refresh.
 */
#include "ui/containers/MultibandCompressorContainer.h"

#include "engine/parameters/Parameter.h"

#include <cmath>

MultibandCompressorBandContainer::MultibandCompressorBandContainer (Parameter* lower, Parameter* upper,
                                                                    std::string label)
    : UIContainer (lower, std::move (label)), lowerParameter (lower), upperParameter (upper)
{
    addAndMakeVisible (view);
}

void MultibandCompressorBandContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // view.tree doubles as the attached mark, so only the first attach takes effect.
    if (view.tree != nullptr)
        return;

    view.tree = &tree;

    // Both parameters share one pipe, and parameterChanged only raises it, so any number of
    // changes between two refreshes cause one repaint.
    for (const auto* p : { lowerParameter, upperParameter })
        if (p != nullptr)
            changes.listen (tree, hostaccess::idOf (p));

    view.lowerHostParameter = hostaccess::find (tree, lowerParameter);
    view.upperHostParameter = hostaccess::find (tree, upperParameter);
}

void MultibandCompressorBandContainer::parameterChanged (const juce::String&, float)
{
    changes.raise();
}

void MultibandCompressorBandContainer::refresh()
{
    if (displayValues != nullptr)
    {
        const float a = displayValues[0].load (std::memory_order_relaxed);
        const float b = displayValues[1].load (std::memory_order_relaxed);
        // A NaN on either side counts as a change, so a NaN level is never taken for unchanged.
        auto changed = [] (float value, float shown) { return value != shown || std::isnan (value) || std::isnan (shown); };

        if (changed (a, view.shownLevelA) || changed (b, view.shownLevelB))
        {
            view.shownLevelA = a;
            view.shownLevelB = b;
            view.repaint();
        }
    }

    if (changes.take())
        view.repaint();
}

void MultibandCompressorBandContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    view.colour = colour;
}

void MultibandCompressorBandContainer::setDimmed (bool shouldBeDimmed)
{
    view.dimmed = shouldBeDimmed;
    UIContainer::setDimmed (shouldBeDimmed);
}

void MultibandCompressorBandContainer::resized()
{
    UIContainer::resized();
    view.setBounds (contentBounds());
}

void MultibandCompressorBandContainer::containerMouseDown (const juce::MouseEvent& event)
{
    if (! isRightButton (event) || delegate == nullptr)
        return;

    std::vector<ControlDescription> descriptions;

    // Null parameters are skipped, so a band without them hands over fewer descriptions.
    for (auto* p : { lowerParameter, upperParameter })
        if (p != nullptr)
            descriptions.emplace_back (juce::String::fromUTF8 (formatDisplayName (p->name).c_str()), p);

    handOver (std::move (descriptions));
}

//==============================================================================
MultibandCompressorContainer::MultibandCompressorContainer (ParameterBase* mainParameter,
                                                            std::vector<Parameter*> extraParameters, std::string label)
    : UIContainer (mainParameter, std::move (label))
{
    static const char* const names[bandCount] = { "LOW", "MID", "HIGH" };

    auto extra = [&extraParameters] (size_t index)
    { return index < extraParameters.size() ? extraParameters[index] : nullptr; };

    for (size_t b = 0; b < static_cast<size_t> (bandCount); ++b)
    {
        // Band b takes extras 2b and 2b + 1: MID (b = 1) gets extras 2 and 3, and a list of four
        // leaves HIGH with two null parameters.
        auto band = std::make_unique<MultibandCompressorBandContainer> (extra (2 * b), extra (2 * b + 1), names[b]);
        addAndMakeVisible (*band);
        bands.push_back (std::move (band));
    }

    refreshFlag = true;
}

void MultibandCompressorContainer::attach (juce::AudioProcessorValueTreeState& tree)
{
    // Band b reads values 2b and 2b + 1: it gets them only when the slot holds that many.
    for (size_t b = 0; b < bands.size(); ++b)
    {
        // needed is 2b + 2: HIGH (b = 2) asks for six values and points at the fifth and sixth,
        // values + 4.
        const int needed = 2 * static_cast<int> (b) + 2;
        const auto* values = hostaccess::displayValues (tree, parameter, needed);
        bands[b]->displayValues = values != nullptr ? values + 2 * b : nullptr;
        bands[b]->attach (tree);
        bands[b]->delegate = delegate;
    }
}

void MultibandCompressorContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    for (auto& band : bands)
        band->setAccentColour (colour);
}

void MultibandCompressorContainer::setDimmed (bool shouldBeDimmed)
{
    UIContainer::setDimmed (shouldBeDimmed);
    for (auto& band : bands)
        band->setDimmed (shouldBeDimmed);
}

void MultibandCompressorContainer::refresh()
{
    for (auto& band : bands)
        band->refresh();
}

void MultibandCompressorContainer::resized()
{
    UIContainer::resized();

    // Each band is width / n wide, truncated: a 301 px container gives bands at x 0, 100 and 200,
    // each 100 wide.
    const auto n = static_cast<float> (bands.size());
    const auto width = static_cast<float> (getWidth());

    for (size_t i = 0; i < bands.size(); ++i)
        bands[i]->setBounds (static_cast<int> (static_cast<float> (i) * (width / n)), 0, static_cast<int> (width / n),
                             getHeight());
}
