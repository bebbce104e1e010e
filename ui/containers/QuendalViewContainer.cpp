/*
 * Shows two fold amounts and two frequencies from the engine's display values. attach finds four
 * values, and refresh polls them on the editor's timer. A frequency label is updated when its
 * value changes; a change in a fold amount or the highlight resizes the four wing children and
 * repaints. Each wing draws its scaled outline over its own bounds, so layoutWings shows the fold
 * through those bounds, and the fill colour darkens with the amount.
 */
#include "ui/containers/QuendalViewContainer.h"

#include "engine/dsp/Conversions.h"
#include "engine/parameters/ParameterBase.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/KitFonts.h"

#include <cmath>
#include <cstdio>

namespace
{
/** A display value as the view uses it: anything that is not a number counts as 0. */
float finite (float value)
{
    return std::isfinite (value) ? value : 0.0f;
}

// Wing outlines in a 1000 x 1000 box: M x y, C x1 y1 x2 y2 x y, L x y.
void buildUpperWing (juce::Path& p)
{
    p.startNewSubPath (0.0f, 410.6f);
    p.cubicTo (0.0f, 398.2f, 8.1f, 387.3f, 19.9f, 383.8f);
    p.cubicTo (117.5f, 354.4f, 543.5f, 226.5f, 624.5f, 211.7f);
    p.cubicTo (676.9f, 202.1f, 758.4f, 204.4f, 793.2f, 211.7f);
    p.cubicTo (839.3f, 221.4f, 880.7f, 247.3f, 911.1f, 271.5f);
    p.cubicTo (940.1f, 294.6f, 935.8f, 339.8f, 903.2f, 357.4f);
    p.cubicTo (832.4f, 395.5f, 703.0f, 455.4f, 532.5f, 492.8f);
    p.cubicTo (325.4f, 538.3f, 117.7f, 497.8f, 36.1f, 477.7f);
    p.cubicTo (14.9f, 472.5f, 0.0f, 453.5f, 0.0f, 431.6f);
    p.lineTo (0.0f, 410.6f);
    p.closeSubPath();
}

void buildLowerWing (juce::Path& p)
{
    p.startNewSubPath (3.2f, 547.2f);
    p.cubicTo (1.6f, 531.4f, 16.0f, 518.6f, 31.5f, 522.0f);
    p.cubicTo (55.6f, 527.3f, 114.9f, 539.1f, 154.7f, 546.9f);
    p.cubicTo (180.6f, 552.0f, 206.7f, 555.6f, 233.1f, 557.5f);
    p.lineTo (591.3f, 584.3f);
    p.cubicTo (649.8f, 588.7f, 706.3f, 607.8f, 755.4f, 639.9f);
    p.lineTo (755.4f, 639.9f);
    p.cubicTo (801.0f, 669.7f, 790.7f, 739.2f, 738.4f, 754.5f);
    p.cubicTo (676.4f, 772.6f, 606.7f, 789.7f, 564.8f, 789.7f);
    p.cubicTo (476.2f, 789.7f, 218.8f, 806.4f, 129.2f, 778.2f);
    p.cubicTo (39.6f, 750.0f, 13.5f, 651.5f, 13.5f, 651.5f);
    p.lineTo (3.2f, 547.2f);
    p.closeSubPath();
}
} // namespace

//==============================================================================
QuendalWing::QuendalWing (int wingIndex) : index (wingIndex)
{
    // Clicks pass through the wing to the container beneath.
    setInterceptsMouseClicks (false, false);
}

juce::Path QuendalWing::createPath (float w, float h) const
{
    juce::Path path;
    if (index < 2)
        buildUpperWing (path);
    else
        buildLowerWing (path);

    // Scales the 1000-unit outline to the wing's bounds and shifts it right by 1.5% of the width;
    // wings 0 and 2 are then mirrored, x becoming w - x.
    auto transform = juce::AffineTransform::scale (w * 0.001f, h * 0.001f).translated (0.015f * w, 0.0f);
    if (index == 0 || index == 2)
        transform = transform.followedBy (juce::AffineTransform (-1.0f, 0.0f, w, 0.0f, 1.0f, 0.0f));

    path.applyTransform (transform);
    return path;
}

juce::Colour QuendalWing::fillColour() const
{
    const auto base = index < 2 ? juce::Colour (highlight ? palette::green : palette::accentBlue)
                                : juce::Colour (palette::white);
    const float amount = std::max (0.0f, finite (foldAmount));
    // The factor runs from 1 at amount 0 down to 1/3; at amount (pi/2)^2, about 2.47, cos is 0 and
    // the channels halve. Negative and non-finite amounts count as 0.
    const float factor = 1.0f / (2.0f - std::cos (std::sqrt (amount)));

    auto scaled = [factor] (juce::uint8 channel)
    { return static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, static_cast<float> (channel) * factor)); };
    return juce::Colour (scaled (base.getRed()), scaled (base.getGreen()), scaled (base.getBlue()), base.getAlpha());
}

void QuendalWing::paint (juce::Graphics& g)
{
    g.setColour (fillColour());
    g.fillPath (createPath (static_cast<float> (getWidth()), static_cast<float> (getHeight())));
}

//==============================================================================
QuendalViewContainer::QuendalViewContainer (ParameterUI* displayParameter, std::string label)
    : UIContainer (displayParameter, std::move (label)), labelFont (kitFontOfHeight (12.0f))
{
    refreshFlag = true;

    leftLabel.setColour (juce::Label::textColourId, juce::Colour (palette::green));
    leftLabel.setJustificationType (juce::Justification::left);
    rightLabel.setColour (juce::Label::textColourId, juce::Colour (palette::accentBlue));
    rightLabel.setJustificationType (juce::Justification::right);
    labels = { &leftLabel, &rightLabel };

    // Wings are added before the labels, so the labels sit above them.
    for (int i = 0; i < 4; ++i)
    {
        wings.push_back (std::make_unique<QuendalWing> (i));
        addAndMakeVisible (*wings.back());
    }

    addAndMakeVisible (leftLabel);
    addAndMakeVisible (rightLabel);
}

QuendalViewContainer::~QuendalViewContainer() = default;

juce::String QuendalViewContainer::noteName (int noteNumber)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // A true modulo: negative note numbers name their notes too.
    const int index = ((noteNumber % 12) + 12) % 12;
    // Integer division sets the octave: 60 names C4 and 61 C#4, while -1 gives B-1.
    return juce::String (names[index]) + juce::String (noteNumber / 12 - 1);
}

juce::String QuendalViewContainer::frequencyText (float hz)
{
    float note = hzToMidiNote (hz);
    if (! std::isfinite (note))
        note = hzToMidiNote (0.0f);

    const float nearest = std::round (note);
    const float deviation = note - nearest;

    char deviationText[32];
    // Only positive deviations get a "+"; negative ones carry the minus from the format.
    std::snprintf (deviationText, sizeof (deviationText), "%s%.2f", deviation > 0.0f ? "+" : "",
                   static_cast<double> (deviation));
    char frequency[64];
    std::snprintf (frequency, sizeof (frequency), "%.1fHz", static_cast<double> (hz));

    // Three lines: the nearest note's name, the deviation from it, and the frequency to one
    // decimal.
    return noteName (static_cast<int> (nearest)) + "\n" + juce::String (deviationText) + "\n" + juce::String (frequency);
}

void QuendalViewContainer::attach (juce::AudioProcessorValueTreeState& state)
{
    // Four values are read: a slot that holds fewer leaves the view at rest.
    wingSource = hostaccess::displayValues (state, parameter, 4);
    // Values 0 and 1 are the fold amounts, 2 and 3 the frequencies; without a source both pointers
    // stay null and refresh reacts only to the highlight.
    frequencySource = wingSource != nullptr ? wingSource + 2 : nullptr;
}

void QuendalViewContainer::refresh()
{
    if (frequencySource != nullptr)
    {
        for (size_t i = 0; i < 2; ++i)
        {
            const float hz = frequencySource[i].load (std::memory_order_relaxed);
            // NaN compares unequal to everything, so without the isnan test the label would be
            // rewritten every tick; the last text is kept instead.
            if (hz != lastFrequencies[i] && ! std::isnan (hz))
            {
                lastFrequencies[i] = hz;
                labels[i]->setText (frequencyText (hz), juce::dontSendNotification);
            }
        }
    }

    bool changed = false;
    if (wingSource != nullptr)
    {
        for (size_t i = 0; i < 2; ++i)
        {
            const float amount = finite (wingSource[i].load (std::memory_order_relaxed));
            // The amount is stored even when changed is already true; the short-circuit skips only
            // the comparison.
            changed = changed || amount != foldAmounts[i];
            foldAmounts[i] = amount;
        }
    }

    if (highlight != lastHighlight)
    {
        lastHighlight = highlight;
        changed = true;
    }

    // Layout and repaint happen only on a change, so a steady display does no work per tick.
    if (changed)
    {
        layoutWings();
        repaint();
    }
}

void QuendalViewContainer::resized()
{
    UIContainer::resized();

    const auto* parent = getParentComponent();
    // The label height is 18% of the parent's height, or of this container's without a parent; a
    // 400 px parent gives 72 px labels with a 21.6 px font.
    const float c = 0.18f * static_cast<float> (parent != nullptr ? parent->getHeight() : getHeight());
    const int width = getWidth();
    const int height = getHeight();

    leftLabel.setBounds (0, height - static_cast<int> (c), width / 4, static_cast<int> (c));
    rightLabel.setBounds (width * 3 / 4, static_cast<int> (static_cast<float> (height) - c), width / 4,
                          static_cast<int> (c));

    labelFont = kitFontOfHeight (0.3f * c);
    for (auto* label : labels)
        label->setFont (labelFont);

    layoutWings();
}

void QuendalViewContainer::layoutWings()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Worked example at width 400 (q = 100): amount 0 gives the left wings x 100 to 199 and the
    // right wings 200 to 300; amount 0.5 gives 150 to 199 and 200 to 250.
    const float q = w / 4.0f;

    for (auto& wing : wings)
    {
        // Wings 0 and 1 take the first amount, 2 and 3 the second.
        const float amount = wing->index < 2 ? foldAmounts[0] : foldAmounts[1];
        wing->foldAmount = amount;
        wing->highlight = highlight;

        const bool left = wing->index == 0 || wing->index == 2;
        // The two corners are sorted into a rectangle, so an amount above 1 moves a left wing past
        // the centre instead of giving a negative width.
        const juce::Rectangle<float> area = left
            ? juce::Rectangle<float> (juce::Point<float> (w / 2.0f - 1.0f, h), juce::Point<float> (q + q * amount, 0.0f))
            : juce::Rectangle<float> (juce::Point<float> (w / 2.0f, 0.0f), juce::Point<float> (w / 2.0f + q * (1.0f - amount), h));

        // Clipping to three times the size keeps extreme amounts within bounds before the
        // conversion to int.
        const auto bounds = area.getIntersection ({ -w, -h, 3.0f * w, 3.0f * h });
        wing->setBounds (static_cast<int> (bounds.getX()), static_cast<int> (bounds.getY()),
                         static_cast<int> (bounds.getWidth()), static_cast<int> (bounds.getHeight()));
        wing->repaint();
    }
}

void QuendalViewContainer::paint (juce::Graphics&)
{
}
