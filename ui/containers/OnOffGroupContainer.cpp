/*
 * Lays out a row-major grid of untitled child containers and forwards attach, colour, dimming and
 * refresh to each child. OnOffGroupContainer gives every parameter its own OnOffContainer.
 * BitFlagsGroupContainer gives every bit of one integer parameter a BitFlagsContainer; all of them
 * share that parameter and differ only in mask. A bit toggle reads the host's current integer and
 * changes only its own bit, so toggles of the same parameter do not overwrite each other's bits.
 */
#include "ui/containers/OnOffGroupContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

namespace
{
// Option i, or none when the options do not reach that far.
std::vector<std::string> optionAt (const std::vector<std::string>& options, size_t i)
{
    // An empty list leaves that child's texts unchanged.
    return i < options.size() ? std::vector<std::string> { options[i] } : std::vector<std::string>();
}
} // namespace

OnOffGroupContainerBase::OnOffGroupContainerBase (std::vector<Parameter*> parameters, std::string label,
                                                  std::vector<std::string>)
    : UIContainer (parameters.empty() ? nullptr : parameters.front(), std::move (label))
{
    refreshFlag = true;
}

void OnOffGroupContainerBase::addToGrid (std::unique_ptr<UIContainer> child)
{
    child->setTitleVisible (false);
    // Margins off so each child fills its whole grid cell; the grid's own gap separates the
    // children.
    child->marginLeftOn = child->marginRightOn = child->marginTopOn = child->marginBottomOn = false;
    child->resized();
    addAndMakeVisible (*child);
    children.push_back (std::move (child));
}

void OnOffGroupContainerBase::attach (juce::AudioProcessorValueTreeState& state)
{
    for (auto& child : children)
        child->attach (state);
}

void OnOffGroupContainerBase::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    for (auto& child : children)
        child->setAccentColour (colour);
}

void OnOffGroupContainerBase::setDimmed (bool shouldBeDimmed)
{
    UIContainer::setDimmed (shouldBeDimmed);
    for (auto& child : children)
        child->setDimmed (shouldBeDimmed);
}

void OnOffGroupContainerBase::refresh()
{
    for (auto& child : children)
        child->refresh();
}

void OnOffGroupContainerBase::resized()
{
    UIContainer::resized();

    const int count = static_cast<int> (children.size());
    if (count == 0 || columns <= 0)
        return;

    const int k = std::min (columns, count);
    // Worked example: five children and two columns give k = 2 and rows = 3, and child 4 lands at
    // column 0, row 2.
    const int rows = (count + k - 1) / k;
    const auto& metrics = layoutMetricsFor (*this);
    const float gap = metrics.scaledSize (metrics.marginUnit);
    const auto area = contentArea();
    const float cellWidth = area.getWidth() / static_cast<float> (k);
    const float cellHeight = area.getHeight() / static_cast<float> (rows);

    for (int j = 0; j < count; ++j)
    {
        const auto column = static_cast<float> (j % k);
        const auto row = static_cast<float> (j / k);
        auto& child = *children[static_cast<size_t> (j)];
        // Each cell is inset by half the gap on every side, so neighbouring children end a full
        // gap apart.
        child.setBounds (static_cast<int> (column * cellWidth + gap / 2.0f + area.getX()),
                         static_cast<int> (row * cellHeight + area.getY() + gap / 2.0f),
                         static_cast<int> (cellWidth - gap), static_cast<int> (cellHeight - gap));
        child.setVisible (true);
    }
}

//==============================================================================
OnOffGroupContainer::OnOffGroupContainer (std::vector<Parameter*> parameters, std::string label,
                                          std::vector<std::string> options)
    : OnOffGroupContainerBase (parameters, std::move (label), options)
{
    // Each toggle gets its own parameter and an empty label; option i, if present, names toggle i.
    for (size_t i = 0; i < parameters.size(); ++i)
        addToGrid (std::make_unique<OnOffContainer> (parameters[i], std::string(), optionAt (options, i)));
}

//==============================================================================
BitFlagsContainer::BitFlagsContainer (Parameter* parameterToShow, std::string label, std::vector<std::string> options,
                                      int bitMask)
    : OnOffContainer (parameterToShow, std::move (label), std::move (options)), mask (bitMask)
{
}

void BitFlagsContainer::parameterChanged (const juce::String&, float newValue)
{
    // Rounds before masking: a value of 5 shows masks 1 and 4 on and mask 2 off.
    state.post ((static_cast<int> (std::round (newValue)) & mask) != 0);
}

void BitFlagsContainer::toggle()
{
    hostaccess::beginUndoStep (tree);

    const bool wasOn = state.get();
    state.set (! wasOn);

    // Without a host parameter only the local state flips.
    if (hostParameter == nullptr)
        return;

    // Starts from the host's current value, not this toggle's cached state, so bits that other
    // toggles changed since the last refresh are kept; for example, a current value of 5 with mask
    // 2 off gives 7.
    const int current = static_cast<int> (std::round (hostaccess::value (hostParameter)));
    const int flipped = wasOn ? (current & ~mask) : (current | mask);

    hostaccess::Gesture gesture;
    gesture.assign (hostParameter, static_cast<float> (flipped));
}

//==============================================================================
int BitFlagsGroupContainer::bitCount (float maximum)
{
    // One toggle per bit: 1, 3, 7 and 15 give 1 to 4, and 31 gives 5 (not ceil(sqrt(31)) = 6).
    if (! (maximum >= 1.0f))
        return 0;

    // The negated test also rejects NaN. The cap of 31 keeps 1 << i within an int for every
    // toggle; a maximum of 8 gives ceil(log2 9) = 4.
    return std::min (31, static_cast<int> (std::ceil (std::log2 (static_cast<double> (maximum) + 1.0))));
}

BitFlagsGroupContainer::BitFlagsGroupContainer (Parameter* parameterToShow, std::string label,
                                                std::vector<std::string> options)
    : OnOffGroupContainerBase ({ parameterToShow }, std::move (label), options)
{
    // A null parameter gives an empty grid.
    const int count = parameterToShow != nullptr ? bitCount (parameterToShow->maximum) : 0;

    for (int i = 0; i < count; ++i)
        addToGrid (std::make_unique<BitFlagsContainer> (parameterToShow, std::string(),
                                                        optionAt (options, static_cast<size_t> (i)), 1 << i));
}
