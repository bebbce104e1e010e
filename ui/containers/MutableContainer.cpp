/*
 * Shows a list of host parameters as rows of controls whose display ranges and names come from a
 * mode map looked up by mode name. The container creates sliders, knobs, a scale selector and an
 * on/off toggle and hides those it adds; setRows decides which controls fill the rows and how tall
 * each is. Host changes are posted per parameter into their own pipes; refresh turns each pending
 * value into display units from the current mode's row spec and writes it as the value text of the
 * control in the same row. A right press describes the row under the pointer.
 */
#include "ui/containers/MutableContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/core/HostParameterAccess.h"

#include <typeinfo>

namespace
{
Parameter* parameterAt (const std::vector<Parameter*>& parameters, size_t index)
{
    // Missing places give null, so a list shorter than three leaves the extra controls without a
    // parameter.
    return index < parameters.size() ? parameters[index] : nullptr;
}
} // namespace

MutableContainer::MutableContainer (std::vector<Parameter*> parameterList, std::string label)
    : UIContainer (parameterAt (parameterList, 0), std::move (label)), parameters (std::move (parameterList))
{
    for (size_t i = 0; i < 3; ++i)
        sliders.push_back (std::make_unique<SliderContainer> (parameterAt (parameters, i), std::to_string (i + 1),
                                                              std::vector<std::string>()));
    for (size_t i = 0; i < 3; ++i)
        knobs.push_back (std::make_unique<KnobContainer> (parameterAt (parameters, i), std::to_string (i + 1),
                                                          std::vector<std::string>()));
    scaleSelector = std::make_unique<RadioContainer> (parameterAt (parameters, 1), std::string(),
                                                      std::vector<std::string> { "Chrom", "Major", "Minor" });
    scaleSelector->normalised = true;
    toggle = std::make_unique<OnOffContainer> (parameterAt (parameters, 1), std::string(),
                                               std::vector<std::string> { "ON", "OFF" });

    // children lists the controls added, hidden and recoloured here.
    children = { sliders[0].get(), sliders[1].get(), knobs[0].get(), knobs[1].get(), knobs[2].get(),
                 scaleSelector.get(), toggle.get() };

    setTitleVisible (false);
    for (auto* child : children)
    {
        addAndMakeVisible (*child);
        child->setVisible (false);
        child->setAccentColour (accentColour);
    }

    for (auto* p : parameters)
    {
        parameterIds.add (hostaccess::idOf (p));
        // parameterIds and pendingValues share indices: place i of the list has id i and pipe i.
        pendingValues.push_back (std::make_unique<ParameterPipe<>>());
    }

    // Polled on the editor's timer, so that the values waiting above are shown and not kept.
    refreshFlag = true;
}

void MutableContainer::setModeMap (const MutableModeMap* map)
{
    modeMap = map;
}

void MutableContainer::setMode (std::string newModeName)
{
    modeName = std::move (newModeName);
}

void MutableContainer::setRows (std::vector<MutableRow> newRows)
{
    rows = std::move (newRows);
    layoutRows();
}

const std::vector<MutableRowSpec>* MutableContainer::currentSpecs() const
{
    if (modeMap == nullptr)
        return nullptr;

    // An unknown mode name gives no specs, and refresh then shows no values.
    const auto found = modeMap->find (modeName);
    return found != modeMap->end() ? &found->second : nullptr;
}

int MutableContainer::pendingCount() const noexcept
{
    int count = 0;
    // Counts the parameters whose latest value still waits for refresh.
    for (const auto& pipe : pendingValues)
        if (pipe->isPending())
            ++count;
    return count;
}

void MutableContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    if (tree != nullptr)
        return;

    tree = &state;
    for (auto& slider : sliders)
        slider->attach (state);
    for (auto& knob : knobs)
        knob->attach (state);
    toggle->attach (state);
    scaleSelector->attach (state);

    // A parameter listed twice waits in the pipe of its first place.
    for (int i = 0; i < parameterIds.size(); ++i)
        hostParameters.push_back (parameterIds.indexOf (parameterIds[i]) == i
                                      ? pendingValues[static_cast<size_t> (i)]->listen (state, parameterIds[i])
                                      : state.getParameter (parameterIds[i]));
}

void MutableContainer::parameterChanged (const juce::String& parameterId, float newValue)
{
    // indexOf gives the first place of a parameter listed twice, so a later duplicate's pipe is
    // never posted to and its row gets no value text from refresh.
    const int index = parameterIds.indexOf (parameterId);
    if (index < 0)
        return;

    // The latest value of each parameter waits in its own pipe: nothing grows, nothing locks.
    pendingValues[static_cast<size_t> (index)]->post (newValue);
}

void MutableContainer::refresh()
{
    const auto* specs = currentSpecs();

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        float value = 0.0f;
        if (! pendingValues[i]->take (value))
            continue;

        // Without a layout table there is nothing to show the value with.
        if (i >= rows.size() || specs == nullptr || i >= specs->size())
            continue;

        // The display range maps the parameter's normalised value; the listener hands over the
        // plain one, which is the same only for parameters from 0 to 1.
        if (i < hostParameters.size() && hostParameters[i] != nullptr)
            value = hostParameters[i]->getNormalisableRange().convertTo0to1 (
                hostParameters[i]->getNormalisableRange().snapToLegalValue (value));

        // Without a conversion the mapping is linear: display range 0 to 100 and normalised 0.25
        // give 25, shown as "25.0" followed by the unit.
        const auto& range = (*specs)[i].range;
        float display = value;
        if (range.conversion != nullptr)
            range.conversion (range.displayMinimum, range.displayMaximum, &display, 1);
        else
            display = range.displayMinimum + (range.displayMaximum - range.displayMinimum) * value;

        // The linked row is dimmed while this parameter's host value is exactly 0.
        if (range.linkedRow >= 0 && static_cast<size_t> (range.linkedRow) < rows.size()
            && rows[static_cast<size_t> (range.linkedRow)].control != nullptr && i < hostParameters.size()
            && hostParameters[i] != nullptr)
            rows[static_cast<size_t> (range.linkedRow)].control->setDimmed (hostaccess::value (hostParameters[i]) == 0.0f);

        // Only plain sliders and knobs show a value text; the waveform knob and others keep theirs.
        auto* control = rows[i].control;
        // typeid matches the exact class only, so classes derived from SliderContainer or
        // KnobContainer are left alone.
        if (control != nullptr
            && (typeid (*control) == typeid (SliderContainer) || typeid (*control) == typeid (KnobContainer)))
        {
            auto& slider = static_cast<SliderContainer&> (*control);
            slider.getSliderLookAndFeel().fixedValueText = juce::String (display, 1) + range.unit;
            slider.repaint();
        }
    }

    // Every row is refreshed on each poll, pending value or not.
    for (auto& row : rows)
        if (row.control != nullptr)
            row.control->refresh();
}

void MutableContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    for (auto* child : children)
        child->setAccentColour (colour);
}

void MutableContainer::layoutRows()
{
    float total = 0.0f;
    for (const auto& row : rows)
        total += row.weight;

    // The negated test also stops on a NaN total, and no rows or all-zero weights leave the bounds
    // as they were.
    if (! (total > 0.0f))
        return;

    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    float above = 0.0f;

    for (const auto& row : rows)
    {
        // Weights share out the height: weights 1, 2 and 1 in 200 px put rows at 0, 50 and 150
        // with heights 50, 100 and 50.
        if (row.control != nullptr)
            row.control->setBounds (0, static_cast<int> (h * above / total), static_cast<int> (std::max (w, 0.0f)),
                                    std::max (static_cast<int> (h * row.weight / total), 0));
        above += row.weight;
    }
}

void MutableContainer::resized()
{
    UIContainer::resized();
    layoutRows();
}

void MutableContainer::paint (juce::Graphics&)
{
    // The rows draw themselves; the container has nothing of its own.
}

void MutableContainer::containerMouseDown (const juce::MouseEvent& event)
{
    if (! isRightButton (event) || delegate == nullptr)
        return;

    float total = 0.0f;
    for (const auto& row : rows)
        total += row.weight;

    // The row under the pointer.
    size_t index = 0;
    float upTo = 0.0f;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        upTo += rows[i].weight;
        // With the same rows, y = 120 passes 50 and stops at 150, choosing row 1; a pointer below
        // the last row leaves row 0.
        if (static_cast<float> (getHeight()) * upTo / total > static_cast<float> (event.y))
        {
            index = i;
            break;
        }
    }

    const auto* specs = currentSpecs();
    // Only a row with a spec in the current mode can be described.
    if (specs == nullptr || index >= specs->size())
        return;

    const auto& spec = (*specs)[index];
    std::vector<ControlDescription> descriptions;
    // The description carries the spec's name, range, default, unit and conversion together with
    // the parameter at the same place.
    descriptions.emplace_back (juce::String::fromUTF8 (spec.displayName.c_str()), parameterAt (parameters, index),
                               spec.range.displayDefault, spec.range.unit, spec.range.displayMinimum,
                               spec.range.displayMaximum, spec.range.conversionContext, spec.range.conversion);
    handOver (std::move (descriptions));
}
