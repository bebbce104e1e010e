/*
 * Draws a combined low-pass and high-pass response as a filled curve, with one draggable handle
 * per filter and a text readout for each. Parameter changes from any thread arrive in
 * handleParameterChange, which updates the atomics and raises the dirty flag. The message-thread
 * refresh timer then clears the cached response path and repaints. Paint rebuilds the curves,
 * handle paths and readouts only while that path is empty, so every change that should show must
 * clear it. A drag begins an undo step and host gestures in mouseDown, writes both parameters of
 * one filter in dragStep, and ends the gestures in mouseUp.
 */
#include "ui/views/DoubleFilterView.h"

#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/Conversions.h"
#include "engine/parameters/Parameter.h"
#include "ui/lookandfeel/KitFonts.h"
#include "ui/lookandfeel/LayoutMetrics.h"
#include "ui/views/FilterResponse.h"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace
{
// Pixel positions of absurd values stay far outside the view without overflowing an int.
int toPixel (double position)
{
    // Infinities and NaN land at pixel 0. Finite values are limited to plus or minus one million
    // before the cast.
    return std::isfinite (position) ? static_cast<int> (juce::jlimit (-1.0e6, 1.0e6, position)) : 0;
}

std::unique_ptr<OnOffContainer> makeToggle (Parameter* onOff, const char* text)
{
    // The on and off labels are the same text, so the toggle shows "LP" or "HP" in both states.
    auto toggle = std::make_unique<OnOffContainer> (onOff, "", std::vector<std::string> { text, text });
    toggle->marginLeftOn = false;
    // Runs the layout again after the margin flag changes, before the title is hidden.
    toggle->resized();
    toggle->setTitleVisible (false);
    return toggle;
}
} // namespace

DoubleFilterView::DoubleFilterView (Parameter* aCutoffParameter, Parameter* aQualityParameter, Parameter* aOnOffParameter,
                                    Parameter* bCutoffParameter, Parameter* bQualityParameter, Parameter* bOnOffParameter)
    : parameters { aCutoffParameter, aQualityParameter, aOnOffParameter, bCutoffParameter, bQualityParameter,
                   bOnOffParameter }
{
    // Any of the on/off parameters may be null; the toggle receives it as given.
    aToggle = makeToggle (aOnOffParameter, "LP");
    bToggle = makeToggle (bOnOffParameter, "HP");
    // Runs before the toggles are added, so the readouts are added first and the toggles sit above
    // them in the child order.
    setUp();
    addAndMakeVisible (*aToggle);
    addAndMakeVisible (*bToggle);
}

DoubleFilterView::DoubleFilterView (Parameter* aCutoffParameter, Parameter* aQualityParameter, Parameter* bCutoffParameter,
                                    Parameter* bQualityParameter)
    : parameters { aCutoffParameter, aQualityParameter, nullptr, bCutoffParameter, bQualityParameter, nullptr }
{
    // Nothing could switch either filter on: both always take part.
    aEnabled = true;
    // With slots 2 and 5 left null, those slots get no range and no id, so handleParameterChange
    // can never switch either filter off.
    bEnabled = true;
    setUp();
}

void DoubleFilterView::setUp()
{
    // Only slots with a parameter get a range and an id. handleParameterChange and dragStep treat
    // a null range as "no such parameter".
    for (size_t slot = 0; slot < ranges.size(); ++slot)
        if (parameters[slot] != nullptr)
        {
            ranges[slot] = std::make_unique<ParameterRange> (*parameters[slot]);
            ids[slot] = juce::String::fromUTF8 (ranges[slot]->name.c_str());
        }

    aReadout.setJustificationType (juce::Justification::right);
    // A's readout sits on the right and B's on the left, so each is justified toward its own edge.
    bReadout.setJustificationType (juce::Justification::left);

    for (auto* readout : { &aReadout, &bReadout })
    {
        // Clicks pass through the readouts to this view, so pressing on a readout still starts a
        // drag.
        readout->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*readout);
    }
}

void DoubleFilterView::setParameterValue (float proportion, juce::RangedAudioParameter* hostParameter,
                                          const ParameterRange& range)
{
    if (hostParameter == nullptr)
        return;

    // A cutoff is recognised by pointer identity with the tree's parameters. Every other
    // parameter, such as a Q, is mapped linearly. For example, proportion 0.75 on a -24 to 24
    // range gives -24 + 48 × 0.75 = 12.
    const bool isCutoff = hostParameter == hostParameters[aCutoff] || hostParameter == hostParameters[bCutoff];
    hostaccess::assign (hostParameter, isCutoff ? filterresponse::onPitchScale (proportion, range.minimum, range.maximum)
                                                : range.minimum + (range.maximum - range.minimum) * proportion);
}

void DoubleFilterView::toNormalised (float value, float& normalised, const ParameterRange& range)
{
    const float span = range.maximum - range.minimum;
    // A zero span would divide by zero, so it yields 0. For example, 6 on a -24 to 24 range gives
    // 30 / 48 = 0.625.
    normalised = span != 0.0f ? (value - range.minimum) / span : 0.0f;
}

int DoubleFilterView::handleX (float cutoff, int width) const
{
    // Octaves above minimumFrequency, spread over the width. With the defaults (12 Hz, 11 octaves)
    // and width 440, a cutoff of 96 Hz is 3 octaves up, which gives 440 × 3 / 11 = 120.
    return toPixel (static_cast<double> (width) * std::log2 (static_cast<double> (cutoff / minimumFrequency))
                    / static_cast<double> (octaves));
}

int DoubleFilterView::handleY (float qualityDb, int height) const
{
    const auto h = static_cast<double> (height);
    // 0 dB sits at mid height, +decibelRange at the top and -decibelRange at the bottom. With
    // height 240 and a range of 24, 0 dB gives 120 and 24 dB gives 0.
    return toPixel (h - h / (2.0 * decibelRange) * (static_cast<double> (decibelRange) + qualityDb));
}

void DoubleFilterView::handleParameterChange (const juce::String& parameterId, float value)
{
    float normalised = 0.0f;
    auto matches = [&] (int slot) { return ranges[static_cast<size_t> (slot)] != nullptr && parameterId == ids[static_cast<size_t> (slot)]; };
    auto range = [&] (int slot) -> const ParameterRange& { return *ranges[static_cast<size_t> (slot)]; };
    // These are sizes stored by resized, because this may run off the message thread, where
    // getWidth is not to be used.
    const int width = widthNow.load (std::memory_order_relaxed);
    const int height = heightNow.load (std::memory_order_relaxed);

    // Only the first matching slot is updated. The stored position is the linear proportion of the
    // range, while the handle pixel follows the pitch scale through handleX.
    if (matches (aCutoff))
    {
        toNormalised (value, normalised, range (aCutoff));
        aPosition[0].store (normalised, std::memory_order_relaxed);
        aHandleX.store (handleX (value, width), std::memory_order_relaxed);
    }
    else if (matches (aQuality))
    {
        toNormalised (value, normalised, range (aQuality));
        aPosition[1].store (normalised, std::memory_order_relaxed);
        aHandleY.store (handleY (value, height), std::memory_order_relaxed);
    }
    else if (matches (bCutoff))
    {
        toNormalised (value, normalised, range (bCutoff));
        bPosition[0].store (normalised, std::memory_order_relaxed);
        bHandleX.store (handleX (value, width), std::memory_order_relaxed);
    }
    else if (matches (bQuality))
    {
        toNormalised (value, normalised, range (bQuality));
        bPosition[1].store (normalised, std::memory_order_relaxed);
        bHandleY.store (handleY (value, height), std::memory_order_relaxed);
    }
    else if (matches (aOnOff))
    {
        // Any nonzero value counts as on.
        aEnabled.store (value != 0.0f, std::memory_order_relaxed);
    }
    else if (matches (bOnOff))
    {
        bEnabled.store (value != 0.0f, std::memory_order_relaxed);
    }

    // This is set even for ids that match no slot, so refresh repaints on the next tick.
    dirty.store (true, std::memory_order_relaxed);
}

void DoubleFilterView::refresh()
{
    // The toggles show their states on the same timer.
    if (aToggle != nullptr)
        aToggle->refresh();
    if (bToggle != nullptr)
        bToggle->refresh();

    // Null entries are skipped, so any subset of live values may be connected. A change clears
    // both paths so that paint recomputes both curves.
    for (size_t i = 0; i < liveValues.size(); ++i)
    {
        if (liveValues[i] == nullptr)
            continue;

        const float value = liveValues[i][0].load (std::memory_order_relaxed);
        if (value != lastLiveValues[i])
        {
            dirty.store (true, std::memory_order_relaxed);
            responsePath.clear();
            liveResponsePath.clear();
            lastLiveValues[i] = value;
        }
    }

    // The exchange clears the flag and reads it in one step, so a change arriving between a read
    // and a reset is not lost.
    if (dirty.exchange (false, std::memory_order_relaxed))
    {
        responsePath.clear();
        repaint();
    }
}

void DoubleFilterView::updateReadout (bool forA, float cutoff, float qualityDb)
{
    const juce::Colour grey (palette::midGrey);
    // Both readouts are recoloured on every call, whichever one gets new text. A disabled filter's
    // readout turns grey.
    aReadout.setColour (juce::Label::textColourId, aEnabled.load (std::memory_order_relaxed) ? juce::Colours::white : grey);
    bReadout.setColour (juce::Label::textColourId, bEnabled.load (std::memory_order_relaxed) ? juce::Colours::white : grey);

    std::ostringstream text;
    // For example, a cutoff of 1234.6 and a Q of 3.04 give "1235 Hz" and "3.0 dB" on two lines.
    text << std::fixed << std::setprecision (0) << cutoff << " Hz\n" << std::setprecision (1) << qualityDb << " dB";
    (forA ? aReadout : bReadout).setText (text.str(), juce::dontSendNotification);
}

float DoubleFilterView::currentValue (int slot, float fallback) const
{
    // Callers pass minimumFrequency for cutoffs and 0 dB for Q as the fallback.
    return hostaccess::value (hostParameters[static_cast<size_t> (slot)], fallback);
}

juce::Path DoubleFilterView::buildResponsePath (float aFrequency, float aQualityDb, float bFrequency, float bQualityDb,
                                                bool showInReadouts)
{
    const auto maximum = static_cast<float> (filterresponse::maximumFrequency);
    const float fA = filterresponse::clampedOrLow (aFrequency, minimumFrequency, maximum);
    const float fB = filterresponse::clampedOrLow (bFrequency, minimumFrequency, maximum);
    const float qA = filterresponse::clampedOrLow (aQualityDb, -24.0f, 24.0f);
    const float qB = filterresponse::clampedOrLow (bQualityDb, -24.0f, 24.0f);
    if (showInReadouts)
    {
        updateReadout (true, fA, qA);
        updateReadout (false, fB, qB);
    }

    // Both filters are designed even when disabled. A disabled filter simply contributes a factor
    // of 1 (0 dB) below.
    const auto lowPass = filterresponse::design (fA, qA, BiquadFilter::lowPass);
    const auto highPass = filterresponse::design (fB, qB, BiquadFilter::highPass);
    const bool withA = aEnabled.load (std::memory_order_relaxed);
    const bool withB = bEnabled.load (std::memory_order_relaxed);

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    juce::Path path;
    // The path starts and ends on the bottom edge with one point per pixel column, so it closes
    // into a filled area under the curve.
    path.startNewSubPath (0.0f, h);

    for (int i = 0; i < getWidth(); ++i)
    {
        const float f = filterresponse::columnFrequency (i, w, minimumFrequency, octaves);
        double level = 1.0;
        if (withA)
            level *= static_cast<double> (filterresponse::magnitude (lowPass, f));
        if (withB)
            level *= static_cast<double> (filterresponse::magnitude (highPass, f));

        // The gain is the product of the enabled magnitudes, shown in decibels limited to ±24.
        // With both filters off the level is 1, which gives a flat line at mid height. A level of
        // 0.5 is about -6 dB, which at height 240 is y ≈ 150.
        const double decibels = juce::jlimit (-24.0, 24.0, 20.0 * std::log10 (level));
        path.lineTo (static_cast<float> (i),
                     h - h / (2.0f * decibelRange) * (decibelRange + static_cast<float> (decibels)));
    }

    path.lineTo (w, h);
    path.closeSubPath();
    return path;
}

void DoubleFilterView::updateHandlePositions()
{
    const auto maximum = filterresponse::maximumCutoff;
    // These use getWidth and getHeight, so they must run on the message thread, as they do from
    // resized.
    aHandleX.store (handleX (filterresponse::clampedOrLow (currentValue (aCutoff, minimumFrequency), minimumFrequency, maximum), getWidth()));
    aHandleY.store (handleY (filterresponse::clampedOrLow (currentValue (aQuality, 0.0f), -24.0f, 24.0f), getHeight()));
    bHandleX.store (handleX (filterresponse::clampedOrLow (currentValue (bCutoff, minimumFrequency), minimumFrequency, maximum), getWidth()));
    bHandleY.store (handleY (filterresponse::clampedOrLow (currentValue (bQuality, 0.0f), -24.0f, 24.0f), getHeight()));
}

juce::Point<int> DoubleFilterView::getHandlePosition (bool forA) const
{
    return forA ? juce::Point<int> (aHandleX.load(), aHandleY.load()) : juce::Point<int> (bHandleX.load(), bHandleY.load());
}

void DoubleFilterView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float t = layoutMetricsFor (*this).getLineThickness();
    const bool withA = aEnabled.load (std::memory_order_relaxed);
    const bool withB = bEnabled.load (std::memory_order_relaxed);
    // The live curve is drawn only while not dimmed and when the first live value (A cutoff) is
    // connected.
    const bool showLive = ! dimmed && liveValues[0] != nullptr;

    // The cached paths are rebuilt only after something has cleared responsePath: resized, refresh
    // or dragStep.
    if (responsePath.isEmpty())
    {
        const auto maximum = filterresponse::maximumCutoff;
        const float fA = filterresponse::clampedOrLow (currentValue (aCutoff, minimumFrequency), minimumFrequency, maximum);
        const float qA = filterresponse::clampedOrLow (currentValue (aQuality, 0.0f), -24.0f, 24.0f);
        const float fB = filterresponse::clampedOrLow (currentValue (bCutoff, minimumFrequency), minimumFrequency, maximum);
        const float qB = filterresponse::clampedOrLow (currentValue (bQuality, 0.0f), -24.0f, 24.0f);
        updateReadout (true, fA, qA);
        updateReadout (false, fB, qB);

        // Handle diameter follows the readout height, so it scales with the layout.
        const float size = 0.45f * static_cast<float> (aReadout.getHeight());
        aHandlePath.clear();
        bHandlePath.clear();

        auto centre = [&] (float f, float q)
        {
            return juce::Point<float> (w * std::log2 (f / minimumFrequency) / static_cast<float> (octaves),
                                       h - (decibelRange + q) * h / (2.0f * decibelRange));
        };

        float aSize = size, bSize = size;
        if (hovered)
        {
            // With both filters enabled, hovering enlarges only the handle nearest the mouse. With
            // one or none enabled, both sizes grow, though only an enabled handle is drawn.
            if (withA && withB)
                (nearestIsA ? aSize : bSize) = 1.15f * size;
            else
                aSize = bSize = 1.15f * size;
        }

        if (withA)
            aHandlePath.addEllipse (juce::Rectangle<float> (aSize, aSize).withCentre (centre (fA, qA)));
        if (withB)
            bHandlePath.addEllipse (juce::Rectangle<float> (bSize, bSize).withCentre (centre (fB, qB)));

        // Unclamped values are passed here because buildResponsePath clamps them itself.
        responsePath = buildResponsePath (currentValue (aCutoff, minimumFrequency), currentValue (aQuality, 0.0f),
                                          currentValue (bCutoff, minimumFrequency), currentValue (bQuality, 0.0f));

        // The engine's live cutoffs are note numbers. The readouts keep showing the set values.
        if (showLive)
            liveResponsePath = buildResponsePath (midiNoteToHz (lastLiveValues[0]), lastLiveValues[1],
                                                  midiNoteToHz (lastLiveValues[2]), lastLiveValues[3], false);
    }

    // The curve is drawn faint while dimmed or when neither filter takes part.
    const bool faint = dimmed || (! withA && ! withB);
    filterresponse::paint (g, responsePath, showLive ? &liveResponsePath : nullptr, colour, faint, t, h);

    g.setColour (aColour);
    g.fillPath (aHandlePath);
    g.setColour (bColour);
    g.fillPath (bHandlePath);
    g.setColour (juce::Colours::white);
    const juce::PathStrokeType stroke (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.strokePath (aHandlePath, stroke);
    // The white outline is stroked after both fills, so each handle has a visible rim over the
    // curve.
    g.strokePath (bHandlePath, stroke);

    // At half the line thickness, the frame stays inside the view's edge.
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 0.5f * t);
}

void DoubleFilterView::resized()
{
    // Cleared so the next paint rebuilds the curve and handles at the new size.
    responsePath.clear();
    // Published for handleParameterChange, which may not call getWidth off the message thread.
    widthNow.store (getWidth());
    heightNow.store (getHeight());

    const auto& metrics = layoutMetricsFor (*this);
    const float k = metrics.kitFontHeight();
    const float d = 2.0f * metrics.scaledSize (metrics.marginUnit);
    const auto w = static_cast<float> (getWidth());
    auto place = [] (juce::Component& c, float x, float y, float width, float height)
    {
        c.setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (width), static_cast<int> (height));
    };

    if (hasToggles())
    {
        // B sits on the left and A on the right, each toggle at the margin with its readout one
        // font height below. For example, with width 400, k = 12 and d = 8, A's toggle starts at x
        // = 400 - 30 - 8 = 362 and its readout at 400 - 60 - 8 = 332.
        place (*bToggle, d, d, 2.5f * k, k);
        place (bReadout, d, d + k, 5.0f * k, 2.0f * k);
        place (*aToggle, w - 2.5f * k - d, d, 2.5f * k, k);
        place (aReadout, w - 5.0f * k - d, d + k, 5.0f * k, 2.0f * k);
    }
    else
    {
        // Without toggles, the readouts take the toggles' place at the top, in the toggles'
        // smaller size.
        place (bReadout, d, d, 2.5f * k, k);
        place (aReadout, w - 2.5f * k - d, d, 2.5f * k, k);
    }

    updateHandlePositions();

    for (auto* readout : { &aReadout, &bReadout })
        readout->setFont (kitFontOfHeight (0.8f * k));
}

void DoubleFilterView::mouseMove (const juce::MouseEvent& event)
{
    mousePosition = event.getPosition();
    // On equal distances B counts as nearest, because the comparison is strict.
    const bool nearerA = mousePosition.getDistanceSquaredFrom (getHandlePosition (true))
                         < mousePosition.getDistanceSquaredFrom (getHandlePosition (false));

    // Only a change of nearest handle raises the dirty flag, so ordinary mouse motion does not
    // repaint.
    if (nearerA != nearestIsA)
    {
        nearestIsA = nearerA;
        dirty.store (true, std::memory_order_relaxed);
    }
}

void DoubleFilterView::mouseEnter (const juce::MouseEvent& event)
{
    hovered = true;
    mousePosition = event.getPosition();
    // Marked dirty so the next refresh rebuilds the handles with the hover size.
    dirty.store (true, std::memory_order_relaxed);
}

void DoubleFilterView::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    dirty.store (true, std::memory_order_relaxed);
}

void DoubleFilterView::mouseDown (const juce::MouseEvent& event)
{
    // Presses on the toggles are theirs; the right button is the container's.
    if (event.eventComponent != this || event.mods.isRightButtonDown())
        return;

    // The undo step begins before any choice of handle, so it also begins when neither filter is
    // enabled.
    hostaccess::beginUndoStep (tree);
    dragging = true;

    const auto at = event.getPosition();
    const bool withA = aEnabled.load (std::memory_order_relaxed);
    const bool withB = bEnabled.load (std::memory_order_relaxed);
    const auto toA = at.getDistanceSquaredFrom (getHandlePosition (true));
    const auto toB = at.getDistanceSquaredFrom (getHandlePosition (false));

    // A is taken when it is enabled and either B is off or A is strictly closer. With both
    // enabled, a tie goes to B.
    if (withA && (! withB || toB > toA))
        draggingA = true;
    else if (withB)
        draggingA = false;
    else
    {
        dragging = false;
        return;
    }

    (draggingA ? aHandleX : bHandleX).store (at.x);
    (draggingA ? aHandleY : bHandleY).store (at.y);
    // One gesture covers both parameters of the chosen filter, since a drag moves cutoff and Q
    // together.
    gesture.begin (hostParameters[draggingA ? aCutoff : bCutoff]);
    gesture.begin (hostParameters[draggingA ? aQuality : bQuality]);
    // Applies the press point at once, so the handle jumps to the cursor and the parameters
    // follow.
    dragStep (event);
}

void DoubleFilterView::mouseDrag (const juce::MouseEvent& event)
{
    // Right-button drags belong to the container, matching mouseDown.
    if (! event.mods.isRightButtonDown())
        dragStep (event);
}

void DoubleFilterView::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    // Ends the gesture begun in mouseDown.
    gesture.end();
}

void DoubleFilterView::dragStep (const juce::MouseEvent& event)
{
    // A zero size would divide by zero below, and a press that chose no handle leaves dragging
    // false.
    if (! dragging || getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto at = event.getEventRelativeTo (this).getPosition();
    const float x = juce::jlimit (0.0f, 1.0f, static_cast<float> (at.x) / static_cast<float> (getWidth()));
    // y is inverted so the top of the view is 1. For example, at height 200 a press at y = 50
    // gives 0.75, which on a ±24 range sets Q to 12.
    const float y = juce::jlimit (0.0f, 1.0f, 1.0f - static_cast<float> (at.y) / static_cast<float> (getHeight()));
    const int cutoff = draggingA ? aCutoff : bCutoff;
    const int quality = draggingA ? aQuality : bQuality;
    auto& position = draggingA ? aPosition : bPosition;
    position[0].store (x, std::memory_order_relaxed);
    position[1].store (y, std::memory_order_relaxed);

    // A slot without a range is left untouched, so a missing parameter is never written.
    if (ranges[static_cast<size_t> (cutoff)] != nullptr)
        setParameterValue (x, hostParameters[static_cast<size_t> (cutoff)], *ranges[static_cast<size_t> (cutoff)]);
    if (ranges[static_cast<size_t> (quality)] != nullptr)
        setParameterValue (y, hostParameters[static_cast<size_t> (quality)], *ranges[static_cast<size_t> (quality)]);

    (draggingA ? aHandleX : bHandleX).store (at.x);
    (draggingA ? aHandleY : bHandleY).store (at.y);
    // Repaints directly instead of going through the dirty flag, so the drag shows without waiting
    // for the timer.
    responsePath.clear();
    repaint();
}
