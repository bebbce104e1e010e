#pragma once

#include "ui/core/ParameterPipe.h"
#include "ui/core/ParameterRange.h"
#include "ui/lookandfeel/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <utility>

class Parameter;

/** Told by the container's refresh about every step whose value or curve type changed. */
class CurveSequencerStepDelegate
{
public:
    virtual ~CurveSequencerStepDelegate() = default;
    virtual void stepValueChanged (int stepIndex, float value) = 0;
};

/** The row under a step that shows its curve type as a small white icon. */
class CurveSequencerStepFooter : public juce::Component
{
public:
    CurveSequencerStepFooter();

    void paint (juce::Graphics& g) override;

    /** The icon of a curve type in a footer of the given size. */
    static juce::Path createIcon (int curveType, float width, float height);

    int curveType = 0;
    juce::Colour colour { palette::accentBlue };
    bool dimmed = false;
};

/**
    One step of the curve sequencer: its value (0 to 1) and curve type (0 flat, 1 line to the next
    step, 2 up to the top, 3 down from the top, 4 an ease to the next step), drawn as a filled
    curve with a handle at the value, and a footer with the type's icon.

    The tree's listener may run on any thread: it stores the value and type in atomics and marks
    the step dirty; the container's refresh repaints it.
*/
class CurveSequencerStep : public juce::Component
{
public:
    CurveSequencerStep (int index, Parameter* valueParameter, Parameter* curveParameter);

    /** Finds the host parameters, listens to them and takes their values. */
    void attach (juce::AudioProcessorValueTreeState& state);
    /** Any thread: stores the value or the curve type and marks the step dirty. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The curve from its start to its end value, in a w by h area. */
    juce::Path createCurve (float w, float h) const;
    /** The start and end value of the curve: a and b of the curve type. */
    std::pair<float, float> curveEnds() const;

    float getValue() const noexcept { return value.load (std::memory_order_relaxed); }
    void setValue (float newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
    int getCurveType() const noexcept { return curveType.load (std::memory_order_relaxed); }
    void setCurveType (int newType) noexcept { curveType.store (newType, std::memory_order_relaxed); }
    void markDirty() noexcept { changes.raise(); }
    /** Clears the dirty mark and says whether it was set. */
    bool takeDirty() noexcept { return changes.take(); }

    CurveSequencerStepFooter& getFooter() noexcept { return footer; }
    Parameter* getValueParameter() const noexcept { return valueParameter; }
    Parameter* getCurveParameter() const noexcept { return curveParameter; }
    juce::RangedAudioParameter* getValueHostParameter() const noexcept { return valueHostParameter; }
    juce::RangedAudioParameter* getCurveHostParameter() const noexcept { return curveHostParameter; }

    float curveAreaFraction = 0.88f;
    /** Not owned: the container. */
    CurveSequencerStepDelegate* delegate = nullptr;
    /** The value where curve types 1 and 4 end. */
    float nextValue = 0.5f;
    /** Position inside the step while playing (0 to 1); -1 when not playing. */
    float playPosition = -1.0f;
    float playValue = -1.0f;
    const int index;
    bool dimmed = false;
    juce::Colour colour { palette::accentBlue };

private:
    std::unique_ptr<ParameterRange> valueRange, curveRange;
    juce::RangedAudioParameter* valueHostParameter = nullptr;
    juce::RangedAudioParameter* curveHostParameter = nullptr;
    CurveSequencerStepFooter footer;
    Parameter* const valueParameter;
    Parameter* const curveParameter;
    /** Fixed at construction; read by the listener on any thread. */
    const juce::String valueId, curveId;

    std::atomic<float> value { 0.5f };
    std::atomic<int> curveType { 0 };
    /** The tree's changes of both parameters; its flag is the dirty mark. */
    ParameterPipe<> changes { [this] (const juce::String& id, float newValue) { parameterChanged (id, newValue); } };
};
