/*
 * Draws the value grid over the sequencer's steps and turns presses and drags on it into host
 * parameter changes. The constructor builds one right-justified label per grid line, and resized
 * places each label just above its line with a font scaled to the height. A press opens an undo
 * step and records whether it landed in the footer and on which column. Drags then either set the
 * value of the step under the pointer or copy the pressed step's curve type across footers, and a
 * release on the pressed footer column cycles that step's type. Every write goes through the one
 * gesture object, which is ended on release and on destruction.
 */
#include "ui/containers/CurveSequencerGrid.h"

#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"

#include <cmath>

CurveSequencerGrid::CurveSequencerGrid()
    : gridLines { { 1.0f, "1" },          { 0.75f, "3/4" }, { 0.6666667f, "2/3" }, { 0.5f, "1/2" },
                  { 0.33333334f, "1/3" }, { 0.25f, "1/4" }, { 0.0f, "0" } },
      labelFont (kitFontOfHeight (10.0f))
{
    for (const auto& line : gridLines)
    {
        // Each label has an empty name and the line's text. It takes no clicks, so presses over it
        // reach the grid.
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
    // Ends any gesture still open, so one begun by a press does not stay open if the grid is
    // destroyed during a drag.
    gestures.end();
}

int CurveSequencerGrid::stepIndexAt (int x) const
{
    // A zero width or step count would make the division below meaningless, so column 0 is
    // returned.
    if (getWidth() <= 0 || stepCount <= 0)
        return 0;

    // Example: width 320 and 16 steps, x = 50 gives 50 / 320 * 16 = 2.5, floored to column 2.
    const auto column = static_cast<int> (std::floor (static_cast<float> (x) / static_cast<float> (getWidth())
                                                      * static_cast<float> (stepCount)));
    // Drags past the edges clamp to the first or last column; x = -10 gives floor(-0.5) = -1,
    // clamped to 0.
    return juce::jlimit (0, stepCount - 1, column);
}

float CurveSequencerGrid::curveAreaHeight() const
{
    return static_cast<float> (getHeight()) * curveAreaFraction;
}

CurveSequencerStep* CurveSequencerGrid::stepAt (int index) const
{
    // Null for an index outside the step list, such as the -1 of pressedStep before any press.
    return index >= 0 && index < static_cast<int> (steps.size()) ? steps[static_cast<size_t> (index)] : nullptr;
}

void CurveSequencerGrid::resized()
{
    // The label font follows the height at 6 percent; a 200 px grid gets 12 px text.
    const float fontHeight = 0.06f * static_cast<float> (getHeight());
    if (labelFont.getHeight() != fontHeight)
        labelFont = kitFontOfHeight (fontHeight);

    const float area = curveAreaHeight();

    for (size_t i = 0; i < gridLines.size(); ++i)
    {
        auto& label = *labels[i];
        if (label.getFont() != labelFont)
            label.setFont (labelFont);

        // Value 1 sits at the top and value 0 at the bottom of the curve area; with an area of 176
        // px, value 0.25 lands at y = 132.
        const float y = (1.0f - gridLines[i].value) * area;
        // The label box is two font heights tall and starts 1.5 above the line, so most of the
        // text sits above it.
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
        // A line's opacity is scaled by 0.8, so the default 0.4 draws at alpha 0.32.
        g.setColour (juce::Colour (palette::white).withAlpha (line.opacity * 0.8f));
        g.drawLine (0.0f, y, width, y, 0.5f);
    }

    juce::Path columns;
    for (int i = 0; i < stepCount; ++i)
    {
        // Lines mark each step's left edge; the right edge of the last step comes from the border
        // rectangle.
        const float x = static_cast<float> (i) * width / static_cast<float> (stepCount);
        columns.startNewSubPath (x, 0.0f);
        columns.lineTo (x, height);
    }
    // This horizontal line separates the curve area from the footer row.
    columns.startNewSubPath (0.0f, area);
    columns.lineTo (width, area);

    g.setColour (juce::Colour (palette::white));
    g.strokePath (columns, juce::PathStrokeType (0.5f * thickness));
    g.drawRect (getLocalBounds().toFloat(), 0.5f * thickness);
}

void CurveSequencerGrid::mouseDown (const juce::MouseEvent& event)
{
    // A right press opens no undo step and leaves pressing false, so the drag and release that
    // follow do nothing.
    if (event.mods.isRightButtonDown())
        return;

    hostaccess::beginUndoStep (tree);
    pressing = true;
    pressPosition = event.getPosition();
    // A press below the curve area counts as a footer press, which changes what drags and the
    // release do.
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
        // Copying needs the pressed step, a different step under the pointer, and a curve
        // parameter on that step.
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

    // Example: area 176 and y = 44 gives (176 - 44) / 176 = 0.75; pointers above the top or below
    // the area clamp to 1 or 0.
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

    // A footer release counts as a click only over the column that was pressed, so a copying drag
    // that ends elsewhere does not also cycle.
    if (pressInFooter && stepIndexAt (event.x) == pressedStep)
    {
        if (auto* step = stepAt (pressedStep); step != nullptr && step->getCurveParameter() != nullptr)
        {
            // The types run from 0 to 4 and 4 wraps back to 0.
            const int type = (step->getCurveType() + 1) % 5;
            step->setCurveType (type);
            step->markDirty();
            gestures.assign (step->getCurveHostParameter(), static_cast<float> (type));
        }
    }

    pressInFooter = false;
    gestures.end();
}
