#pragma once

#include "ui/containers/OnOffContainer.h"
#include "ui/core/UIContainer.h"

#include <memory>
#include <string>
#include <vector>

class Parameter;

/** A grid of untitled child containers, two columns filled row by row. Attach, colour, dimming
    and refresh pass to every child. */
class OnOffGroupContainerBase : public UIContainer
{
public:
    OnOffGroupContainerBase (std::vector<Parameter*> parameters, std::string label, std::vector<std::string> options);

    void attach (juce::AudioProcessorValueTreeState& state) override;
    void setAccentColour (juce::Colour colour) override;
    void setDimmed (bool shouldBeDimmed) override;
    void refresh() override;
    void resized() override;

    int getNumChildContainers() const noexcept { return static_cast<int> (children.size()); }
    UIContainer& getChildContainer (int index) { return *children.at (static_cast<size_t> (index)); }

    /** Columns of the grid (at most this many; fewer when there are fewer children). */
    int columns = 2;

protected:
    /** Adds a child without title or margins, shown in the grid. */
    void addToGrid (std::unique_ptr<UIContainer> child);

    /** Owned, in parameter or bit order. */
    std::vector<std::unique_ptr<UIContainer>> children;
};

/** A grid of on/off toggles, one per parameter; option i names toggle i. */
class OnOffGroupContainer : public OnOffGroupContainerBase
{
public:
    OnOffGroupContainer (std::vector<Parameter*> parameters, std::string label, std::vector<std::string> options);
};

/** One bit of an integer parameter as an on/off toggle. */
class BitFlagsContainer : public OnOffContainer
{
public:
    BitFlagsContainer (Parameter* parameter, std::string label, std::vector<std::string> options, int bitMask);

    /** Any thread: the state of this container's bit. */
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    /** Flips this container's bit of the parameter's value, as one undo step. */
    void toggle() override;

    int getMask() const noexcept { return mask; }

private:
    int mask;
};

/** A grid of toggles, one per bit of an integer parameter whose maximum sets the bit count. */
class BitFlagsGroupContainer : public OnOffGroupContainerBase
{
public:
    BitFlagsGroupContainer (Parameter* parameter, std::string label, std::vector<std::string> options);

    /** One toggle per bit of the maximum: ceil(log2(maximum + 1)), at most 31. */
    static int bitCount (float maximum);
};
