#include "ui/containers/CurveSequencerContainer.h"

#include "engine/parameters/Parameter.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** The half-cosine ease from 0 to 1 at t from 0 to 1. */
float ease (float t)
{
    return std::sin (t * pi - pi / 2.0f) * 0.5f + 0.5f;
}
} // namespace

//==============================================================================
CurveSequencerStepFooter::CurveSequencerStepFooter()
{
    setInterceptsMouseClicks (false, false);
}

juce::Path CurveSequencerStepFooter::createIcon (int curveType, float width, float height)
{
    const float top = 0.25f * height;
    const float bottom = 0.75f * height;
    const float iconWidth = std::min (0.5f * height * 1.5f, 0.5f * width);
    const float l = (width - iconWidth) / 2.0f;
    const float r = l + iconWidth;
    const float q = iconWidth / 5.0f;
    const float m = 0.5f * height;

    juce::Path icon;

    switch (curveType)
    {
        case 0:
            icon.startNewSubPath (l, bottom);
            icon.lineTo (l, top);
            icon.lineTo (r, top);
            icon.lineTo (r, bottom);
            break;
        case 1:
            icon.addCentredArc (l, m, q, q, 0.0f, 0.0f, -pi, true);
            icon.addCentredArc (r, m, q, q, 0.0f, 0.0f, pi, true);
            icon.startNewSubPath (r, m);
            icon.lineTo (l, m);
            break;
        case 2:
            icon.startNewSubPath (l, bottom);
            icon.lineTo (r, top);
            break;
        case 3:
            icon.startNewSubPath (l, top);
            icon.lineTo (r, bottom);
            break;
        case 4:
            icon.addCentredArc (l, bottom, q, q, 0.0f, 0.0f, -pi, true);
            icon.addCentredArc (r, top, q, q, 0.0f, 0.0f, pi, true);
            icon.startNewSubPath (l, bottom);
            for (int i = 0; i <= 10; ++i)
            {
                const float t = static_cast<float> (i) / 10.0f;
                icon.lineTo ((r - l) * t + l, (top - bottom) * ease (t) + bottom);
            }
            icon.lineTo (r, top);
            break;
        default:
            break;
    }

    return icon;
}

void CurveSequencerStepFooter::paint (juce::Graphics& g)
{
    g.fillAll (dimmed ? colour.withAlpha (static_cast<juce::uint8> (0x33)) : colour);

    g.setColour (juce::Colour (palette::white));
    g.strokePath (createIcon (curveType, static_cast<float> (getWidth()), static_cast<float> (getHeight())),
                  juce::PathStrokeType (layoutMetricsFor (this).getLineThickness()));
}

//==============================================================================
CurveSequencerStep::CurveSequencerStep (int stepIndex, Parameter* valueParameterToUse, Parameter* curveParameterToUse)
    : index (stepIndex),
      valueParameter (valueParameterToUse),
      curveParameter (curveParameterToUse),
      valueId (hostaccess::idOf (valueParameterToUse)),
      curveId (hostaccess::idOf (curveParameterToUse))
{
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (footer);

    if (valueParameter != nullptr)
        valueRange = std::make_unique<ParameterRange> (*valueParameter);
    if (curveParameter != nullptr)
        curveRange = std::make_unique<ParameterRange> (*curveParameter);
}

void CurveSequencerStep::attach (juce::AudioProcessorValueTreeState& state)
{
    if (changes.getTree() != nullptr)
        return;

    valueHostParameter = changes.listen (state, valueId);
    curveHostParameter = changes.listen (state, curveId);

    if (valueHostParameter != nullptr)
        setValue (hostaccess::value (valueHostParameter));
    if (curveHostParameter != nullptr)
        setCurveType (static_cast<int> (std::round (hostaccess::value (curveHostParameter))));

    markDirty();
}

void CurveSequencerStep::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == valueId)
        setValue (newValue);
    else if (curveId.isNotEmpty() && parameterID == curveId)
        setCurveType (static_cast<int> (std::round (newValue)));

    markDirty();
}

std::pair<float, float> CurveSequencerStep::curveEnds() const
{
    const float v = getValue();

    switch (getCurveType())
    {
        case 1: return { v, nextValue };
        case 2: return { v, 1.0f };
        case 3: return { 1.0f, v };
        case 4: return { v, nextValue };
        default: return { v, v };
    }
}

juce::Path CurveSequencerStep::createCurve (float w, float h) const
{
    const auto [a, b] = curveEnds();

    juce::Path curve;
    curve.startNewSubPath (0.0f, (1.0f - a) * h);

    if (getCurveType() == 4)
    {
        for (int i = 0; i <= 20; ++i)
        {
            const float t = static_cast<float> (i) / 20.0f;
            const float s = ease (t);
            curve.lineTo (t * w, ((1.0f - s) * (1.0f - a) + s * (1.0f - b)) * h);
        }
    }

    curve.lineTo (w, (1.0f - b) * h);
    return curve;
}

void CurveSequencerStep::resized()
{
    const auto height = static_cast<float> (getHeight());
    footer.setBounds (0, static_cast<int> (curveAreaFraction * height), getWidth(),
                      static_cast<int> ((1.0f - curveAreaFraction) * height));
}

void CurveSequencerStep::paint (juce::Graphics& g)
{
    const float thickness = layoutMetricsFor (this).getLineThickness();
    const auto w = static_cast<float> (getWidth());
    const float h = curveAreaFraction * static_cast<float> (getHeight());

    auto curve = createCurve (w, h);
    g.setColour (dimmed ? colour.withAlpha (static_cast<juce::uint8> (0x33)) : colour);
    g.strokePath (curve, juce::PathStrokeType (1.5f * thickness));

    curve.lineTo (w, h);
    curve.lineTo (0.0f, h);
    curve.closeSubPath();
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (static_cast<juce::uint8> (0x33)), 0.0f, 0.5f * h,
                                             colour.withAlpha (static_cast<juce::uint8> (dimmed ? 0x0d : 0x80)), 0.0f, h,
                                             false));
    g.fillPath (curve);

    if (dimmed)
        return;

    // The handle: a round dot as wide as eight line thicknesses.
    const float handle = 8.0f * thickness;
    g.setColour (colour.brighter (0.3f).withAlpha (static_cast<juce::uint8> (0xb2)));
    g.fillEllipse (w * 0.5f - handle * 0.5f, (1.0f - getValue()) * h - handle * 0.5f, handle, handle);

    if (playPosition >= 0.0f)
    {
        g.setColour (juce::Colour (palette::cream));
        g.fillRect (w * playPosition - thickness / 2.0f, 0.0f, thickness, static_cast<float> (getHeight()));
        g.fillEllipse (w * playPosition - handle * 0.5f, (1.0f - playValue) * h - handle * 0.5f, handle, handle);
    }
}

//==============================================================================
CurveSequencerGrid::CurveSequencerGrid()
    : gridLines { { 1.0f, "1" },          { 0.75f, "3/4" }, { 0.6666667f, "2/3" }, { 0.5f, "1/2" },
                  { 0.33333334f, "1/3" }, { 0.25f, "1/4" }, { 0.0f, "0" } },
      labelFont (kitFontOfHeight (10.0f))
{
    for (const auto& line : gridLines)
    {
        auto label = std::make_unique<juce::Label> (juce::String(), line.text);
        label->setFont (labelFont);
        label->setJustificationType (juce::Justification::right);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
        labels.push_back (std::move (label));
    }
}

CurveSequencerGrid::~CurveSequencerGrid()
{
    gestures.end();
}

int CurveSequencerGrid::stepIndexAt (int x) const
{
    if (getWidth() <= 0 || stepCount <= 0)
        return 0;

    const auto column = static_cast<int> (std::floor (static_cast<float> (x) / static_cast<float> (getWidth())
                                                      * static_cast<float> (stepCount)));
    return juce::jlimit (0, stepCount - 1, column);
}

float CurveSequencerGrid::curveAreaHeight() const
{
    return static_cast<float> (getHeight()) * curveAreaFraction;
}

CurveSequencerStep* CurveSequencerGrid::stepAt (int index) const
{
    return index >= 0 && index < static_cast<int> (steps.size()) ? steps[static_cast<size_t> (index)] : nullptr;
}

void CurveSequencerGrid::resized()
{
    const float fontHeight = 0.06f * static_cast<float> (getHeight());
    if (labelFont.getHeight() != fontHeight)
        labelFont = kitFontOfHeight (fontHeight);

    const float area = curveAreaHeight();

    for (size_t i = 0; i < gridLines.size(); ++i)
    {
        auto& label = *labels[i];
        if (label.getFont() != labelFont)
            label.setFont (labelFont);

        const float y = (1.0f - gridLines[i].value) * area;
        label.setBounds (0, static_cast<int> (y - 1.5f * fontHeight), getWidth(), static_cast<int> (2.0f * fontHeight));
    }
}

void CurveSequencerGrid::paint (juce::Graphics& g)
{
    const float thickness = layoutMetricsFor (this).getLineThickness();
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    const float area = curveAreaHeight();

    for (const auto& line : gridLines)
    {
        const float y = (1.0f - line.value) * area;
        g.setColour (juce::Colour (palette::white).withAlpha (line.opacity * 0.8f));
        g.drawLine (0.0f, y, width, y, 0.5f);
    }

    juce::Path columns;
    for (int i = 0; i < stepCount; ++i)
    {
        const float x = static_cast<float> (i) * width / static_cast<float> (stepCount);
        columns.startNewSubPath (x, 0.0f);
        columns.lineTo (x, height);
    }
    columns.startNewSubPath (0.0f, area);
    columns.lineTo (width, area);

    g.setColour (juce::Colour (palette::white));
    g.strokePath (columns, juce::PathStrokeType (0.5f * thickness));
    g.drawRect (getLocalBounds().toFloat(), 0.5f * thickness);
}

void CurveSequencerGrid::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;

    hostaccess::beginUndoStep (tree);
    pressing = true;
    pressPosition = event.getPosition();
    pressInFooter = static_cast<float> (pressPosition.y) > curveAreaHeight();
    pressedStep = stepIndexAt (pressPosition.x);
}

void CurveSequencerGrid::mouseDrag (const juce::MouseEvent& event)
{
    if (! pressing || event.mods.isRightButtonDown())
        return;

    auto* step = stepAt (stepIndexAt (event.x));
    if (step == nullptr)
        return;

    if (pressInFooter)
    {
        auto* pressed = stepAt (pressedStep);
        if (pressed == nullptr || step == pressed || step->getCurveParameter() == nullptr)
            return;

        const int type = pressed->getCurveType();
        step->setCurveType (type);
        step->markDirty();
        gestures.assign (step->getCurveHostParameter(), static_cast<float> (type));
        return;
    }

    const float area = curveAreaHeight();
    if (area <= 0.0f)
        return;

    const float value = juce::jlimit (0.0f, 1.0f, (area - static_cast<float> (event.y)) / area);
    step->setValue (value);
    step->markDirty();
    gestures.assign (step->getValueHostParameter(), value);
}

void CurveSequencerGrid::mouseUp (const juce::MouseEvent& event)
{
    if (! pressing)
        return;

    pressing = false;

    if (pressInFooter && stepIndexAt (event.x) == pressedStep)
    {
        if (auto* step = stepAt (pressedStep); step != nullptr && step->getCurveParameter() != nullptr)
        {
            const int type = (step->getCurveType() + 1) % 5;
            step->setCurveType (type);
            step->markDirty();
            gestures.assign (step->getCurveHostParameter(), static_cast<float> (type));
        }
    }

    pressInFooter = false;
    gestures.end();
}

//==============================================================================
CurveSequencerContainer::CurveSequencerContainer (Parameter* mainParameter, std::vector<Parameter*> extraParameters,
                                                  std::string label)
    : UIContainer (mainParameter, std::move (label))
{
    refreshFlag = true;

    std::vector<Parameter*> all { mainParameter };
    all.insert (all.end(), extraParameters.begin(), extraParameters.end());
    juce::ignoreUnused (all.at (stepCount - 1));

    const bool withCurves = all.size() == 2 * stepCount;
    curveAreaFraction = withCurves ? 0.88f : 1.0f;

    for (int i = 0; i < stepCount; ++i)
    {
        auto* curve = withCurves ? all[static_cast<size_t> (i + stepCount)] : nullptr;
        auto step = std::make_unique<CurveSequencerStep> (i, all[static_cast<size_t> (i)], curve);
        step->delegate = this;
        step->curveAreaFraction = curveAreaFraction;
        grid.steps.push_back (step.get());
        addAndMakeVisible (*step);
        steps.push_back (std::move (step));
    }

    grid.curveAreaFraction = curveAreaFraction;
    addAndMakeVisible (grid);
}

CurveSequencerContainer::~CurveSequencerContainer()
{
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
        const float position = livePosition[0].load (std::memory_order_relaxed);
        const float output = livePosition[1].load (std::memory_order_relaxed);
        const float whole = std::floor (position);

        if (whole >= 0.0f && whole < static_cast<float> (steps.size()))
        {
            auto* step = steps[static_cast<size_t> (whole)].get();

            if (playingStep != nullptr && playingStep != step)
            {
                playingStep->playPosition = -1.0f;
                playingStep->markDirty();
            }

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

    const int before = stepIndex == 0 ? visibleStepCount - 1 : stepIndex - 1;
    auto& previous = *steps[static_cast<size_t> (before)];
    previous.nextValue = steps[static_cast<size_t> (stepIndex)]->getCurveType() == 3 ? 1.0f : value;
    previous.repaint();
}

void CurveSequencerContainer::applyGroupColours()
{
    const auto first = accentColour;
    const auto second = accentColour.darker (0.3f);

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

        if ((i + 1) % static_cast<size_t> (groupSize) == 0)
            useFirst = ! useFirst;
    }
}

void CurveSequencerContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);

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
    const float column = static_cast<float> (area.getWidth()) / static_cast<float> (visibleStepCount);
    for (size_t k = 0; k < steps.size(); ++k)
    {
        auto& step = *steps[k];
        step.setBounds (static_cast<int> (std::floor (column * static_cast<float> (k)) + left), area.getY(),
                        static_cast<int> (std::ceil (column)), area.getHeight());
        step.setVisible (static_cast<int> (k) < visibleStepCount);
    }
}

void CurveSequencerContainer::paint (juce::Graphics&)
{
}

void CurveSequencerContainer::containerMouseDown (const juce::MouseEvent& event)
{
    if (! isRightButton (event) || delegate == nullptr)
        return;

    const auto inGrid = event.getEventRelativeTo (&grid).position;
    auto& step = *steps[static_cast<size_t> (grid.stepIndexAt (static_cast<int> (inGrid.x)))];
    auto* described = inGrid.y > grid.curveAreaHeight() ? step.getCurveParameter() : step.getValueParameter();

    if (described == nullptr)
        return;

    std::vector<ControlDescription> descriptions;
    descriptions.emplace_back (juce::String::fromUTF8 (described->name.c_str()), described);
    handOver (std::move (descriptions));
}
