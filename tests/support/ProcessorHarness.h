#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** A play head whose position the test sets before each block. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! reportsPosition)
            return {};

        return info;
    }

    /** Sets tempo, position and play state; the position is in quarter notes. */
    void set (double bpm, double ppq, bool isPlaying, juce::int64 samples = 0)
    {
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (isPlaying);
        info.setTimeInSamples (samples);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    }

    PositionInfo info;
    bool reportsPosition = true;
};

/** Sets a host parameter of a processor from its plain value, telling the listeners. */
inline void setPlainValue (juce::AudioProcessor& processor, const juce::String& parameterId, float plain)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == parameterId)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (plain));
}

/** The plain value of a host parameter. */
inline float getPlainValue (juce::AudioProcessor& processor, const juce::String& parameterId)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == parameterId)
                return ranged->convertFrom0to1 (ranged->getValue());

    return std::numeric_limits<float>::quiet_NaN();
}
