/*
 * Paints a band with curved edges and clips a frequency grid and optional phaser notch bars to it;
 * a mouse drag sets one frequency parameter. The band's path is built in paint and cleared in
 * resized, so it matches the current size. Drags need attach first, which supplies the tree for
 * undo steps and the host parameter the drag writes. The notch bars are read from the owner's
 * atomics with relaxed loads at each paint.
 */
#include "ui/containers/PhaserViewContainer.h"

#include "engine/dsp/Conversions.h"
#include "engine/parameters/Parameter.h"
#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/lookandfeel/Palette.h"

#include <cmath>

PhaserViewContainer::PhaserViewContainer (Parameter* mainParameter, Parameter* frequency, std::string label)
    : UIContainer (mainParameter, std::move (label)), frequencyParameter (frequency)
{
    bandPath.setUsingNonZeroWinding (true);
}

void PhaserViewContainer::attach (juce::AudioProcessorValueTreeState& parameterTree)
{
    tree = &parameterTree;
    frequencyHostParameter = hostaccess::find (parameterTree, frequencyParameter);
}

void PhaserViewContainer::resized()
{
    UIContainer::resized();
    // Clearing the path makes the next paint rebuild the band at the new size.
    bandPath.clear();
}

float PhaserViewContainer::gridX (float hertz, float w) const
{
    const auto span = static_cast<float> (highestNote - lowestNote);
    // Maps the note number of hertz linearly from lowestNote to highestNote, a span of 125,
    // clamped to the width; a frequency whose note is 75.5 lands at w / 2.
    return w * juce::jlimit (0.0f, 1.0f, (hzToMidiNote (hertz) - static_cast<float> (lowestNote)) / span);
}

void PhaserViewContainer::paint (juce::Graphics& g)
{
    const int wi = getWidth();
    const int hi = getHeight();
    const auto w = static_cast<float> (wi);
    const auto h = static_cast<float> (hi);
    const float t = layoutMetricsFor (*this).getLineThickness();

    if (bandPath.isEmpty())
    {
        // Integer halves and thirds, as the band was always drawn.
        const auto w2 = static_cast<float> (wi / 2);
        const auto h23 = static_cast<float> ((2 * hi) / 3);
        const auto h3 = static_cast<float> (hi / 3);
        bandPath.startNewSubPath (1.0f, 1.0f);
        bandPath.lineTo (1.0f, h - 1.0f);
        bandPath.quadraticTo (w2, h23, w - 1.0f, h - 1.0f);
        bandPath.lineTo (w - 1.0f, 1.0f);
        bandPath.quadraticTo (w2, h3, 1.0f, 1.0f);
        bandPath.closeSubPath();
    }

    juce::Graphics::ScopedSaveState clipped (g);
    // Everything drawn below is clipped to the band, including the band's own outline, of which
    // only the inner half of the stroke shows; the saved state restores the clip when paint
    // returns.
    g.reduceClipRegion (bandPath);

    const juce::PathStrokeType gridStroke (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    auto strokeGrid = [&] (const std::vector<int>& frequencies, juce::uint8 alpha)
    {
        juce::Path lines;
        for (int f : frequencies)
        {
            const float x = gridX (static_cast<float> (f), w);
            lines.startNewSubPath (x, 0.0f);
            lines.lineTo (x, h);
        }
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.strokePath (lines, gridStroke);
    };

    // Minor lines are drawn first and fainter, so the major lines lie over them.
    strokeGrid (minorGrid, 0x1a);
    strokeGrid (majorGrid, 0x66);

    {
        const auto h2 = static_cast<float> (hi / 2);
        juce::Path middle;
        middle.startNewSubPath (0.0f, h2);
        middle.lineTo (w, h2);
        g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x1a)));
        g.strokePath (middle, juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (centreNotes != nullptr && spreadLevels != nullptr)
    {
        juce::ColourGradient rainbow (juce::Colour (palette::purple).withAlpha (opacity), 0.0f, 0.0f,
                                      juce::Colour (palette::red).withAlpha (opacity), w, 0.0f, false);
        rainbow.addColour (0.2, juce::Colour (palette::accentBlue).withAlpha (opacity));
        rainbow.addColour (0.4, juce::Colour (palette::green).withAlpha (opacity));
        rainbow.addColour (0.6, juce::Colour (palette::yellow).withAlpha (opacity));
        rainbow.addColour (0.8, juce::Colour (palette::orange).withAlpha (opacity));

        const auto span = static_cast<float> (highestNote - lowestNote);
        // The bar half-width scales with the container width; barWidth 4 on a 500 px container
        // gives 2.2 px.
        const float halfBar = barWidth * 0.5f * static_cast<float> (wi) * 0.0022f;
        const auto h2 = static_cast<float> (hi / 2);
        juce::Path bars;

        for (int c = 0; c < 2; ++c)
        {
            const float spread = spreadLevels[c].load (std::memory_order_relaxed);
            const float centre = centreNotes[c].load (std::memory_order_relaxed);
            // At a spread of 24 the factor is 1, and each 25 more multiplies it by 10, which draws
            // the notches toward the centre.
            const auto narrowing = static_cast<float> (std::pow (10.0, (spread - 24.0) * 0.05 * 0.8));

            for (int k = 0; k < notchCount; ++k)
            {
                // The argument stays strictly inside -1..1 (at most (notchCount - 1) / notchCount
                // in size), so atanh is finite; the notches fall symmetrically round the centre,
                // and a single notch sits on it.
                const float v = -std::atanh ((static_cast<float> (k) - static_cast<float> (notchCount - 1) * 0.5f) * 2.0f
                                             / static_cast<float> (notchCount));
                const float p = (v * 1.3f / narrowing + centre - static_cast<float> (lowestNote)) / span;

                // Notches off the scale, and values that are not numbers, are not drawn.
                if (! (p >= 0.0f && p <= 1.0f))
                    continue;

                // Channel 0 fills the top half, channel 1 the bottom half.
                const float top = static_cast<float> (c) * h2;
                bars.addRectangle (juce::Rectangle<float>::leftTopRightBottom (w * p - halfBar, top, w * p + halfBar,
                                                                                top + h2));
            }
        }

        g.setGradientFill (rainbow);
        g.fillPath (bars);
    }

    g.setColour (juce::Colours::white);
    g.strokePath (bandPath, juce::PathStrokeType (3.0f * t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PhaserViewContainer::mouseDown (const juce::MouseEvent& event)
{
    // Right presses are left to the container.
    if (event.mods.isRightButtonDown())
        return;

    hostaccess::beginUndoStep (tree);
    pressPosition = event.getPosition();
    // The press position and start note anchor the drag, so the parameter follows the pointer's
    // total offset instead of adding up steps.
    startNote = hzToMidiNote (hostaccess::value (frequencyHostParameter));
    gesture.begin (frequencyHostParameter);
}

void PhaserViewContainer::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || getWidth() <= 0 || frequencyHostParameter == nullptr)
        return;

    // 127 semitones per full width: a drag of half the width raises the note by 63.5.
    const float note = static_cast<float> (event.getPosition().x - pressPosition.x) / static_cast<float> (getWidth())
                       * 127.0f + startNote;
    hostaccess::assign (frequencyHostParameter, midiNoteToHz (note));
}

void PhaserViewContainer::mouseUp (const juce::MouseEvent&)
{
    gesture.end();
}
