#include "ui/containers/StepSequencerContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

//==============================================================================
StepSequencerStep::StepSequencerStep (Parameter* stepParameter)
    : UIContainer (stepParameter, stepParameter != nullptr ? stepParameter->name : std::string())
{
    setTitleVisible (false);

    // A step has no title, and nothing of it reaches beyond its bounds: with no child, a window
    // paints it without clipping it.
    removeChildComponent (&getTitleLabel());
    setPaintingIsUnclipped (true);
}

void StepSequencerStep::attach (juce::AudioProcessorValueTreeState& state)
{
    if (parameter == nullptr)
        return;

    hostParameter = valueChanges.listen (state, juce::String (parameter->name));
    tree = &state;
}

void StepSequencerStep::parameterChanged (const juce::String&, float)
{
    // May run on the audio thread: no component is touched here.
    valueChanges.raise();

    if (changes != nullptr)
        changes->values.store (true, std::memory_order_release);
}

void StepSequencerStep::refresh()
{
    if (advance())
        repaint();
}

bool StepSequencerStep::advance()
{
    const float shownLevel = flashLevel;

    if (triggered)
    {
        const float remaining = flashLength - (float) flashTick;
        flashLevel = juce::jlimit (0.0f, 0.8f, remaining * 0.8f / flashLength);

        if (remaining < 0.0f)
        {
            flashLevel = 0.0f;
            triggered = false;
            flashTick = 0;
        }
        else
        {
            ++flashTick;
        }
    }

    // A step that changed nothing costs the window no drawing, nor does a value change that
    // leaves the bar where it is drawn.
    const bool valueMoved = takeValueChange() || std::isnan (takenProportion);
    const float p = valueMoved ? proportion() : takenProportion;

    if (flashLevel == shownLevel && p == takenProportion)
        return false;

    takenProportion = p;
    return true;
}

void StepSequencerStep::setStepColour (juce::Colour colour)
{
    if (colour == stepColour)
        return;

    stepColour = colour;
    repaint();
}

float StepSequencerStep::proportion() const
{
    return hostaccess::normalised (hostParameter);
}

float StepSequencerStep::shownProportion() const
{
    return std::isnan (takenProportion) ? proportion() : takenProportion;
}

void StepSequencerStep::drawStill (juce::Graphics& g, const Snap& snap, float p) const
{
    const auto W = (float) getWidth(), H = (float) getHeight();

    g.setColour (stepColour.withAlpha ((juce::uint8) 0x66));
    g.fillRect (snap ({ 0.0f, (1.0f - p) * H, W, p * H }));

    g.setColour (stepColour);
    g.fillRectList (snap.outline ({ 0.0f, 0.0f, W, H }, outlineThickness));
}

void StepSequencerStep::paint (juce::Graphics& g)
{
    const float p = shownProportion();
    juce::Colour flash;

    if (flashLevel > 0.0f)
        flash = juce::Colour (0xffffffff).withAlpha ((juce::uint8) (flashLevel >= 1.0f ? 255 : juce::roundToInt (flashLevel * 255.0f)));

    look.paint (g, { stepColour.getARGB(), PicturedLook::bitsOf (p), PicturedLook::bitsOf (outlineThickness), 0 },
                [this, p] (juce::Graphics& still, const Snap& snap) { drawStill (still, snap, p); }, flash);
}

void StepSequencerStep::takeMetrics()
{
    const auto& metrics = layoutMetricsFor (this);
    outlineThickness = metrics.scaledSize (metrics.lineUnit);
}

void StepSequencerStep::resized()
{
    UIContainer::resized();

    // Every layout inside the editor follows a change of its metrics.
    takeMetrics();
}

void StepSequencerStep::parentHierarchyChanged()
{
    UIContainer::parentHierarchyChanged();
    look.hierarchyChanged();
    takeMetrics();
}

void StepSequencerStep::lookAndFeelChanged()
{
    UIContainer::lookAndFeelChanged();
    look.invalidate();
}

void StepSequencerStep::assign (float value)
{
    hostaccess::assign (hostParameter, value);
}

void StepSequencerStep::mouseDown (const juce::MouseEvent& event)
{
    // A right press only describes the step (containerMouseDown); it changes nothing.
    pressIsOurs = ! isRightButton (event) && hostParameter != nullptr;

    if (! pressIsOurs)
        return;

    hostaccess::beginUndoStep (tree);

    dragging = false;
    const auto& range = hostParameter->getNormalisableRange();
    wasOn = range.convertFrom0to1 (hostParameter->getValue()) > range.start;
    gesture.begin (hostParameter);
}

void StepSequencerStep::mouseDrag (const juce::MouseEvent& event)
{
    if (! pressIsOurs || getHeight() <= 0)
        return;

    const auto H = (float) getHeight();

    if ((float) std::abs (juce::roundToInt (event.position.y - event.mouseDownPosition.y)) / H > 0.005f)
    {
        dragging = true;
        const auto& range = hostParameter->getNormalisableRange();
        assign (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, 1.0f - event.position.y / H)));
    }
}

void StepSequencerStep::mouseUp (const juce::MouseEvent&)
{
    if (! pressIsOurs)
        return;

    pressIsOurs = false;

    if (! dragging)
    {
        const auto& range = hostParameter->getNormalisableRange();
        assign (wasOn ? range.start : range.end);
    }

    gesture.end();
}

//==============================================================================
StepSequencerContainer::StepSequencerContainer (Parameter* firstStep, std::vector<Parameter*> furtherSteps,
                                                std::string label)
    : UIContainer (firstStep, std::move (label))
{
    refreshFlag = true;
    setInterceptsMouseClicks (false, true);

    furtherSteps.insert (furtherSteps.begin(), firstStep);

    for (auto* stepParameter : furtherSteps)
    {
        auto step = std::make_unique<StepSequencerStep> (stepParameter);
        step->reportChangesTo (&changes);
        addAndMakeVisible (*step);
        steps.push_back (std::move (step));
    }
}

void StepSequencerContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    for (auto& step : steps)
    {
        step->attach (state);
        step->delegate = delegate;
    }
}

void StepSequencerContainer::refresh()
{
    // Cleared before the steps take their values, so a change arriving meanwhile is seen next tick.
    const bool valuesChanged = changes.values.load (std::memory_order_acquire)
                               && changes.values.exchange (false, std::memory_order_acquire);

    if (valuesTaken && ! valuesChanged && ! changes.flashes)
        return;

    valuesTaken = true;
    changes.flashes = false;

    // Each step that changed alone: the steps are opaque, so the window draws nothing else for
    // them, and never the steps between two that changed (the last and the first at a wrap).
    for (auto& step : steps)
    {
        if (step->advance())
            step->repaint();

        changes.flashes = changes.flashes || step->isTriggered();
    }
}

void StepSequencerContainer::parentHierarchyChanged()
{
    // Opaque on an opaque background, like its steps: a window repainting a step looks no
    // further than the row.
    UIContainer::parentHierarchyChanged();
    PicturedLook::followBackground (*this);
}

void StepSequencerContainer::paint (juce::Graphics& g)
{
    PicturedLook::paintBackground (g, *this);
    UIContainer::paint (g);
}

StepSequencerStep* StepSequencerContainer::getStep (int index) const noexcept
{
    return index >= 0 && index < (int) steps.size() ? steps[(size_t) index].get() : nullptr;
}

void StepSequencerContainer::setVisibleStepCount (int count)
{
    visibleStepCount = juce::jlimit (0, (int) steps.size(), count);
    resized();
}

int StepSequencerContainer::groupSizeFor (float x)
{
    int g = (int) std::floor (x);

    if (g == 0)
        g = (int) std::floor (4.0f * x);
    if (g == 0)
        g = (int) std::floor (16.0f * x);
    if (g <= 0)
        g = 16;

    return g;
}

void StepSequencerContainer::setStepsPerBeat (float x)
{
    stepsPerBeat = x;
    const int g = groupSizeFor (x);

    for (size_t i = 0; i < steps.size(); ++i)
        steps[i]->setStepColour (((int) i / g) % 2 == 0 ? juce::Colour (palette::white) : accentColour);
}

void StepSequencerContainer::resized()
{
    UIContainer::resized();

    const auto area = contentArea();
    const int n = std::min (visibleStepCount, (int) steps.size());
    const float s = n > 0 ? area.getWidth() / (float) n : 0.0f;

    // A step that stays where it was is neither hidden nor shown again: the window redraws only
    // the steps that moved, appeared or went.
    for (int i = 0; i < (int) steps.size(); ++i)
    {
        auto& step = *steps[(size_t) i];

        if (i < n)
            step.setBounds ((int) ((float) i * s + area.getX()), (int) area.getY(), (int) s, (int) area.getHeight());

        step.setVisible (i < n);
    }
}
