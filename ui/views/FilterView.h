#pragma once

#include "ui/views/XYControlView.h"

#include <cstdint>

/**
    An XY pad over a filter's cutoff (x, on a pitch scale) and its Q in dB (y) that draws, instead
    of a handle, the filter's magnitude response as a filled curve (designed by the engine's
    biquad), a second curve for the live setting when the engine publishes one, and a readout.
    A release keeps both values.
*/
class FilterView : public XYControlView
{
public:
    FilterView();

    /** Also rebuilds the curves when a live value moved. */
    void refreshIfDirty() override;
    /** The cutoff moves on the pitch scale of its range; any other parameter linearly. */
    void setParameterValue (float proportion, juce::RangedAudioParameter* hostParameter, ParameterRange& range) override;

    /** The filled response of a setting at the view's size (clamped to what the view shows). */
    juce::Path buildResponsePath (float frequency, float qualityDb) const;
    /** "F: 1000Hz / Q: 0.71dB". */
    void updateReadout (float frequency, float qualityDb);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label& getReadout() noexcept { return readout; }

    // Fixed for the kit's uses.
    int filterType = 0;
    int stages = 1;
    float minimumFrequency = 12.0f;
    std::int64_t octaves = 11;
    float decibelRange = 24.0f;

private:
    juce::Label readout;
    juce::Path responsePath, liveResponsePath;
};
