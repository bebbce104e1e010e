#pragma once

#include "ui/lookandfeel/CommonLookAndFeel.h"

#include <string>
#include <vector>

/**
    Draws the kit's sliders: the value bar of a linear slider with its value text, and the
    ring-and-dot knob with its value text or, for a waveform knob, a small picture of the
    waveform the knob selects. Paths are cached and rebuilt only when the value, the drawing
    area or the scaled margin changes.

    Owned by its container, which sets the accent colour, dimmed flag, parameter, options and the
    waveform settings.
*/
class SliderLookAndFeel : public CommonLookAndFeel
{
public:
    SliderLookAndFeel() = default;

    /** Shape codes of a "waveform" specification. */
    enum WaveShape
    {
        cosineShape = 0,
        sineShape = 1,
        triangleShape = 2,
        sawShape = 3,
        squareShape = 4,
        shapeCount = 5
    };

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** The whole slider is the drawing area; there is no text box. */
    juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;

    /** The fixed text if set, else the option at the slider's (truncated) value, else the
        parameter's text of the value. Empty when that names nothing: an index outside the
        options, or no parameter. */
    std::string getValueText (const juce::Slider& slider) const;

    /** Builds (when needed) and strokes the waveform picture. */
    void drawWaveformPicture (juce::Graphics& g, int x, int y, int width, int height, const juce::Slider& slider);

    /** The picture of a blend of shapes at the slider's value: codes in list order, the duty
        flag narrowing the square's pulse over the upper part of the range. Empty without codes. */
    juce::Path buildWaveformMorphPath (float width, float height, const juce::Slider& slider,
                                       const std::vector<int>& shapeCodes, bool duty) const;

    /** Forgets the cached paths; the next paint rebuilds them. */
    void clearPaths();

    const juce::Path& getValuePath() const noexcept { return valuePath; }
    const juce::Path& getWaveformPath() const noexcept { return waveformPath; }
    const juce::Path& getLivePath() const noexcept { return livePath; }

    /** When not empty, shown instead of the value. */
    juce::String fixedValueText;
    /** Value texts by integer value (UTF-8). */
    std::vector<std::string> options;
    /** The knob shows the waveform picture instead of its value text. */
    bool showsWaveform = false;
    /** "shape", "warmth", or "waveform" followed by "|"-separated shape names and "duty". */
    std::string waveformSpecification;
    /** Show the engine's live value; set by the owning container. */
    bool liveFlag = false;
    /** The engine's live value as a proportion 0 to 1 of the slider's range. */
    float liveValue = 0.0f;

private:
    /** Clears the paths when the value, the area or the scaled margin changed since they were
        built. */
    void updateCache (const juce::Slider& slider, int x, int y, int width, int height);
    bool isLive() const noexcept { return liveFlag && ! dimmed; }

    float cachedValue = 0.0f;
    int cachedX = 0, cachedY = 0, cachedWidth = 0, cachedHeight = 0;
    float cachedMargin = 0.0f;
    juce::Path valuePath, waveformPath, livePath;
};
