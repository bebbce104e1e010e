#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/core/ParameterRange.h"
#include "ui/core/UIView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class Parameter;

/**
    A pad over two parameters: the horizontal position sets the x parameter, the vertical one the
    y parameter (bottom is the minimum). A press opens one undo step and the drag moves both
    values; unless latching, the release returns both to their minima.

    Positions and the dirty flag are written by parameter listeners on any thread, so they are
    atomics; the container's refresh on the message thread repaints. Everything else belongs to
    the message thread.
*/
class XYControlView : public UIView
{
public:
    XYControlView() = default;

    /** Repaints when something changed since the last refresh. */
    virtual void refreshIfDirty();
    /** Sets a host parameter to range minimum + (maximum - minimum) x proportion. */
    virtual void setParameterValue (float proportion, juce::RangedAudioParameter* hostParameter, ParameterRange& range);
    /** normalised := (value - minimum) / (maximum - minimum); 0 for an empty range. */
    virtual void toNormalised (float value, float& normalised, ParameterRange& range);

    /** The pad's two parameters and their ranges; a null parameter leaves its axis unbound. */
    void setParameters (Parameter* x, Parameter* y);

    /** Any thread: moves the position of the axis the ID names; other IDs change nothing. */
    void handleParameterChange (const juce::String& parameterId, float value);
    /** Takes both positions from the host parameters' current values, by their own ranges. */
    void syncPositionFromParameters();
    /** While dragging: positions from the pointer, written to both parameters. */
    void updateFromMouse (const juce::MouseEvent& event);

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** Owned axes; null for an axis without a parameter. */
    std::unique_ptr<ParameterRange> xRange;
    std::unique_ptr<ParameterRange> yRange;
    /** The parameter IDs of the two axes, kept as framework strings so that a listener compares
        them without allocating. */
    juce::String xParameterId;
    juce::String yParameterId;
    /** The tree's parameters of those names; set by the container's attach. Not owned. */
    juce::RangedAudioParameter* xHostParameter = nullptr;
    juce::RangedAudioParameter* yHostParameter = nullptr;
    /** Not owned. */
    Parameter* xParameter = nullptr;
    Parameter* yParameter = nullptr;
    /** Set by the container's attach. Not owned. */
    juce::AudioProcessorValueTreeState* parameterTree = nullptr;
    /** The kernel's display values of the two parameters, where it publishes any. */
    const std::atomic<float>* xLiveValue = nullptr;
    const std::atomic<float>* yLiveValue = nullptr;

    /** A repaint is pending. */
    std::atomic<bool> dirty { false };
    /** 0 (left) to 1 (right). */
    std::atomic<float> xPosition { 0.0f };
    /** 0 (bottom) to 1 (top). */
    std::atomic<float> yPosition { 0.0f };

    /** When clear, a release returns both parameters to their minima. */
    bool latching = false;
    /** The left button is down on the pad. */
    bool dragging = false;
    bool showHandle = true;
    /** Draw the fills and the handle only while dragging. */
    bool showOnlyWhileDragging = true;
    /** Draw the two position fills; when clear, a crosshair through the handle instead. */
    bool backgroundFill = true;
    /** The live values seen last (for views that draw them). */
    float lastXLiveValue = 0.0f;
    float lastYLiveValue = 0.0f;
    bool hovered = false;

protected:
    /** Opens the press's undo step and the change gestures of both parameters. */
    void beginPress();
    /** Closes the gestures opened by beginPress. */
    void endPress();

    /** The press's host gestures, one per parameter (two axes on one parameter share it); a pad
        destroyed mid-press still ends them. */
    hostaccess::Gesture gesture;

private:

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYControlView)
};
