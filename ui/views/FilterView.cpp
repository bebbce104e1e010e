/*
 * Draws a filter's magnitude response behind an XY pad and caches the curves as paths.
 * refreshIfDirty polls the engine's live cutoff and Q, and clears both paths when either changes
 * or when the dirty flag was set. paint rebuilds both curves and the readout only when the
 * response path is empty, so the clears in refreshIfDirty and resized are what trigger a redraw at
 * the current values or size. Dragging x goes through the pitch scale instead of the base class's
 * linear mapping.
 */
#include "ui/views/FilterView.h"

#include "engine/dsp/Conversions.h"
#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/views/FilterResponse.h"

#include <cmath>
#include <iomanip>
#include <sstream>

FilterView::FilterView()
{
    latching = true;
    readout.setJustificationType (juce::Justification::left);
    addAndMakeVisible (readout);
    responsePath.setUsingNonZeroWinding (true);
    liveResponsePath.setUsingNonZeroWinding (true);
}

void FilterView::refreshIfDirty()
{
    // Only the first element behind each pointer is read. A change marks the view dirty and drops
    // the cached curves.
    auto follow = [this] (const std::atomic<float>* live, float& last)
    {
        if (live == nullptr)
            return;

        const float value = live[0].load (std::memory_order_relaxed);
        if (value != last)
        {
            dirty.store (true, std::memory_order_relaxed);
            responsePath.clear();
            liveResponsePath.clear();
            last = value;
        }
    };

    follow (xLiveValue, lastXLiveValue);
    follow (yLiveValue, lastYLiveValue);

    // Reads and clears the flag in one step, so a set that lands between a separate read and clear
    // is not lost.
    if (dirty.exchange (false, std::memory_order_relaxed))
    {
        responsePath.clear();
        liveResponsePath.clear();
        repaint();
    }
}

void FilterView::setParameterValue (float proportion, juce::RangedAudioParameter* hostParameter, ParameterRange& range)
{
    // Only the cutoff's host parameter goes through the pitch scale. A null parameter falls
    // through to the base class.
    if (hostParameter != nullptr && hostParameter == xHostParameter)
        hostaccess::assign (hostParameter, filterresponse::onPitchScale (proportion, range.minimum, range.maximum));
    else
        XYControlView::setParameterValue (proportion, hostParameter, range);
}

juce::Path FilterView::buildResponsePath (float frequency, float qualityDb) const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // Clamped here, so NaN or out-of-range host values still give a finite curve. A Q of 30 dB,
    // for example, becomes 24.
    const float f = filterresponse::clampedOrLow (frequency, minimumFrequency, static_cast<float> (filterresponse::maximumFrequency));
    const float q = filterresponse::clampedOrLow (qualityDb, -24.0f, 24.0f);
    const auto coefficients = filterresponse::design (f, q, static_cast<unsigned> (filterType));

    juce::Path path;
    path.setUsingNonZeroWinding (true);
    path.startNewSubPath (0.0f, h);

    for (int i = 0; i < getWidth(); ++i)
    {
        const float fi = filterresponse::columnFrequency (i, w, minimumFrequency, octaves);
        // Raising |H| to the power stages gives the response of that many equal sections in
        // series. With stages 2, |H| = 0.5 becomes 0.25, which is about -12 dB.
        const float level = std::pow (filterresponse::magnitude (coefficients, fi), static_cast<float> (stages));
        // A level of 0 (or less than any float) lies far below the view; keep it finite.
        const float decibels = std::max (std::min (20.0f * std::log10 (level), 24.0f), -1000.0f);
        // Maps +decibelRange to the top, -decibelRange to the bottom and 0 dB to mid-height. With
        // h = 200 and a range of 24, 0 dB gives 200 - 200/48 × 24 = 100.
        path.lineTo (static_cast<float> (i), h - h / (2.0f * decibelRange) * (decibelRange + decibels));
    }

    // For any filterType other than 0, the right edge joins at the 0 dB line before dropping. Type
    // 0 drops straight from the last column.
    if (filterType != 0)
        path.lineTo (w, 0.5f * h);

    // Closing along the bottom back to the start at (0, h) makes the fill cover the area under the
    // curve.
    path.lineTo (w, h);
    path.closeSubPath();
    return path;
}

void FilterView::updateReadout (float frequency, float qualityDb)
{
    std::ostringstream text;
    // The frequency has no decimals and Q has two, so 439.7 and -3.456 read "F: 440Hz / Q:
    // -3.46dB".
    text << std::fixed << std::setprecision (0) << "F: " << frequency << "Hz / Q: " << std::setprecision (2) << qualityDb
         << "dB";
    readout.setText (text.str(), juce::dontSendNotification);
}

void FilterView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float t = layoutMetricsFor (*this).getLineThickness();
    // The live curve needs a live cutoff pointer and is hidden while dimmed.
    const bool showLive = ! dimmed && xLiveValue != nullptr;

    if (responsePath.isEmpty())
    {
        // Without host parameters, the curve falls back to the lowest frequency and 0 dB.
        const float frequency = xHostParameter != nullptr ? hostaccess::value (xHostParameter) : minimumFrequency;
        const float quality = yHostParameter != nullptr ? hostaccess::value (yHostParameter) : 0.0f;
        // The readout shows the clamped values, and buildResponsePath clamps its own inputs.
        updateReadout (filterresponse::clampedOrLow (frequency, minimumFrequency, filterresponse::maximumCutoff),
                       filterresponse::clampedOrLow (quality, -24.0f, 24.0f));
        responsePath = buildResponsePath (frequency, quality);

        // The engine's live cutoff is a note number.
        if (showLive)
            liveResponsePath = buildResponsePath (midiNoteToHz (lastXLiveValue), lastYLiveValue);
    }

    // A dimmed view is drawn with the faint gradient.
    filterresponse::paint (g, responsePath, showLive ? &liveResponsePath : nullptr, colour, dimmed, t, h);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * t);
}

void FilterView::resized()
{
    // Only the response path is cleared, but paint rebuilds the live path together with it, so
    // both follow the new width.
    responsePath.clear();
    const float k = layoutMetricsFor (*this).kitFontHeight();
    readout.setFont (kitFontOfHeight (0.8f * k));
    // The readout spans the full width, starting a third of a font height from the top, with text
    // at 0.8 of the kit font height.
    readout.setBounds (0, static_cast<int> (k / 3.0f), getWidth(), static_cast<int> (k));
}
