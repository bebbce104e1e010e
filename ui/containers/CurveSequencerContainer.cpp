/*
 * Builds a step sequencer of stepCount CurveSequencerStep children with a grid behind them, where
 * grid.steps holds non-owning pointers to the steps. The main and extra parameters give one value
 * parameter per step. When there are exactly twice stepCount parameters, the second half are
 * per-step curve parameters and the curve area shrinks to 0.88. refresh moves the play marker from
 * livePosition, repaints dirty steps and gives each dirty step's predecessor its next value.
 * setVisibleStepCount limits the shown columns and where step 0's predecessor wraps, and a right
 * click hands the value or curve parameter under the pointer to the delegate.
 */
#include "ui/containers/CurveSequencerContainer.h"

#include "engine/parameters/Parameter.h"

#include <cmath>

CurveSequencerContainer::CurveSequencerContainer (Parameter* mainParameter, std::vector<Parameter*> extraParameters,
                                                  std::string label)
    : UIContainer (mainParameter, std::move (label))
{
    refreshFlag = true;

    std::vector<Parameter*> all { mainParameter };
    all.insert (all.end(), extraParameters.begin(), extraParameters.end());
    // at() throws std::out_of_range when there are fewer than stepCount parameters, so
    // construction fails instead of reading past the list.
    juce::ignoreUnused (all.at (stepCount - 1));

    // Any parameter count other than exactly 2 * stepCount means the sequencer has no curve
    // parameters.
    const bool withCurves = all.size() == 2 * stepCount;
    curveAreaFraction = withCurves ? 0.88f : 1.0f;

    for (int i = 0; i < stepCount; ++i)
    {
        auto* curve = withCurves ? all[static_cast<size_t> (i + stepCount)] : nullptr;
        auto step = std::make_unique<CurveSequencerStep> (i, all[static_cast<size_t> (i)], curve);
        step->delegate = this;
        step->curveAreaFraction = curveAreaFraction;
        // The grid receives only raw pointers, and ownership stays in steps.
        grid.steps.push_back (step.get());
        addAndMakeVisible (*step);
        steps.push_back (std::move (step));
    }

    grid.curveAreaFraction = curveAreaFraction;
    addAndMakeVisible (grid);
}

CurveSequencerContainer::~CurveSequencerContainer()
{
    // The grid's pointers are emptied before the members are destroyed, so the grid never holds
    // pointers to destroyed steps.
    grid.steps.clear();
}

void CurveSequencerContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    grid.tree = &state;

    for (auto& step : steps)
        step->attach (state);
}

void CurveSequencerContainer::setVisibleStepCount (int count)
{
    // The count is clamped to the range 1 to stepCount, so 0 becomes 1 and a count above stepCount
    // becomes stepCount.
    visibleStepCount = juce::jlimit (1, stepCount, count);
    grid.stepCount = visibleStepCount;
    resized();
    grid.repaint();
}

void CurveSequencerContainer::setStepsPerBeat (float newStepsPerBeat)
{
    stepsPerBeat = newStepsPerBeat;
    applyGroupColours();
}

void CurveSequencerContainer::refresh()
{
    if (! dimmed && livePosition != nullptr)
    {
        // livePosition[0] is the position in steps, including the fraction, and livePosition[1] is
        // the output value. For example, 2.25 selects step 2 with playPosition 0.25.
        const float position = livePosition[0].load (std::memory_order_relaxed);
        const float output = livePosition[1].load (std::memory_order_relaxed);
        const float whole = std::floor (position);

        // A position outside the steps, such as a negative one, leaves every marker as it was.
        if (whole >= 0.0f && whole < static_cast<float> (steps.size()))
        {
            auto* step = steps[static_cast<size_t> (whole)].get();

            // When playback moves on, the previous step gets playPosition -1 and is marked dirty
            // so its marker is redrawn away.
            if (playingStep != nullptr && playingStep != step)
            {
                playingStep->playPosition = -1.0f;
                playingStep->markDirty();
            }

            // A step is marked dirty only when its fraction or output has changed.
            if (step->playPosition != position - whole || step->playValue != output)
            {
                step->playPosition = position - whole;
                step->playValue = output;
                step->markDirty();
            }

            playingStep = step;
        }
    }

    for (auto& step : steps)
    {
        // Only steps that report themselves dirty are repainted and passed to their predecessor.
        if (! step->takeDirty())
            continue;

        step->getFooter().curveType = step->getCurveType();
        step->repaint();
        step->getFooter().repaint();
        stepValueChanged (step->index, step->getValue());
    }
}

void CurveSequencerContainer::stepValueChanged (int stepIndex, float value)
{
    if (stepIndex < 0 || stepIndex >= stepCount)
        return;

    // Step 0's predecessor wraps to the last visible step, so with 8 visible steps it is step 7.
    // Curve type 3 gives the predecessor a next value of 1 instead of the step's own value.
    const int before = stepIndex == 0 ? visibleStepCount - 1 : stepIndex - 1;
    auto& previous = *steps[static_cast<size_t> (before)];
    previous.nextValue = steps[static_cast<size_t> (stepIndex)]->getCurveType() == 3 ? 1.0f : value;
    previous.repaint();
}

void CurveSequencerContainer::applyGroupColours()
{
    const auto first = accentColour;
    const auto second = accentColour.darker (0.3f);

    // The group size is floor(stepsPerBeat), falling back to floor(4x) and then floor(16x). For
    // example, 4 gives 4, 0.5 gives 2, 0.1 gives 1, and 0 or a negative value gives 16.
    auto groupSize = static_cast<int> (std::floor (stepsPerBeat));
    if (groupSize <= 0)
        groupSize = static_cast<int> (std::floor (4.0f * stepsPerBeat));
    if (groupSize <= 0)
        groupSize = static_cast<int> (std::floor (16.0f * stepsPerBeat));
    if (groupSize <= 0)
        groupSize = 16;

    bool useFirst = true;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        auto& step = *steps[i];
        step.colour = useFirst ? first : second;
        step.getFooter().colour = step.colour;
        step.repaint();
        step.getFooter().repaint();

        // Colours alternate after each group, so with groups of 4, steps 0 to 3 take the accent
        // and steps 4 to 7 the darker shade.
        if ((i + 1) % static_cast<size_t> (groupSize) == 0)
            useFirst = ! useFirst;
    }
}

void CurveSequencerContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);

    // Each step first gets the plain accent colour, and applyGroupColours then overwrites it with
    // the alternating pair.
    for (auto& step : steps)
    {
        step->colour = colour;
        step->getFooter().colour = colour;
        step->getFooter().repaint();
    }

    applyGroupColours();
}

void CurveSequencerContainer::setDimmed (bool shouldBeDimmed)
{
    UIContainer::setDimmed (shouldBeDimmed);

    for (auto& step : steps)
    {
        step->dimmed = shouldBeDimmed;
        step->getFooter().dimmed = shouldBeDimmed;
        step->repaint();
        step->getFooter().repaint();
    }
}

void CurveSequencerContainer::resized()
{
    UIContainer::resized();

    const auto area = contentBounds();
    grid.setBounds (area);

    const float left = marginLeft();
    // Columns are sized by the visible step count, and steps past that count are hidden. Each step
    // starts at floor(column*k) and is ceil(column) wide, so neighbours overlap by under a pixel
    // instead of leaving gaps. For example, width 100 with 3 visible steps gives x = 0, 33, 66
    // plus the left margin, each 34 wide.
    const float column = static_cast<float> (area.getWidth()) / static_cast<float> (visibleStepCount);
    for (size_t k = 0; k < steps.size(); ++k)
    {
        auto& step = *steps[k];
        step.setBounds (static_cast<int> (std::floor (column * static_cast<float> (k)) + left), area.getY(),
                        static_cast<int> (std::ceil (column)), area.getHeight());
        step.setVisible (static_cast<int> (k) < visibleStepCount);
    }
}

// The container draws nothing itself, because the grid and the steps do all the painting.
void CurveSequencerContainer::paint (juce::Graphics&)
{
}

void CurveSequencerContainer::containerMouseDown (const juce::MouseEvent& event)
{
    if (! isRightButton (event) || delegate == nullptr)
        return;

    const auto inGrid = event.getEventRelativeTo (&grid).position;
    auto& step = *steps[static_cast<size_t> (grid.stepIndexAt (static_cast<int> (inGrid.x)))];
    // A click below the grid's curve area height selects the step's curve parameter, and any other
    // click selects its value parameter.
    auto* described = inGrid.y > grid.curveAreaHeight() ? step.getCurveParameter() : step.getValueParameter();

    // Without curves the curve parameter is null, and nothing is handed over.
    if (described == nullptr)
        return;

    std::vector<ControlDescription> descriptions;
    descriptions.emplace_back (juce::String::fromUTF8 (described->name.c_str()), described);
    handOver (std::move (descriptions));
}
