#pragma once

#include "ui/core/HostParameterAccess.h"
#include "ui/lookandfeel/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

/**
    A wavetable drawn as the frame at the current table position, in white, over a "3D" stack of
    evenly spaced frames (or alone, centred, in 2D). A press or drag sets the position from the
    height (top 100, bottom 0) and the second parameter from the horizontal place (-100 to 100).

    The table is a product's: frames of samplesPerFrame floats one after another. Without one
    the window draws its border only.
*/
class WavetableWindow : public juce::Component
{
public:
    WavetableWindow();

    /** The table (size floats, not owned), its frame count and a flag raised when either
        changes; the window reads them on the message thread. Null clears the table. */
    void setTable (const float* table, std::size_t size, const std::atomic<int>* frameCountSource,
                   std::atomic<bool>* tableChangedFlag);

    /** Adds the frame at a table position (0 to 1) to a path, placed for the current mode. */
    void addFrame (juce::Path& path, float tablePosition) const;
    /** Whether there is a table with at least one whole frame. */
    bool hasTable() const noexcept;

    /** Polls the table, the live position and the live second value; repaints on a change. */
    void refreshFromSources();
    /** Raises the table-changed flag, when there is one. */
    void raiseTableChanged() noexcept
    {
        if (tableChanged != nullptr)
            tableChanged->store (true, std::memory_order_relaxed);
    }
    /** Clears both cached outlines. */
    void clearOutlines();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** Not owned; set by the container's attach. */
    juce::AudioProcessorValueTreeState* tree = nullptr;
    bool dimmed = false;
    juce::Colour colour { palette::accentBlue };
    juce::RangedAudioParameter* positionHostParameter = nullptr;
    juce::RangedAudioParameter* secondHostParameter = nullptr;
    /** The kernel's display values of the two parameters, when it has them; not owned. */
    const std::atomic<float>* livePosition = nullptr;
    const std::atomic<float>* liveSecondValue = nullptr;

    std::uint64_t samplesPerFrame = 400;
    std::uint64_t maximumStackedFrames = 6;
    std::uint64_t frameCount = 2;
    std::uint64_t stackedFrames = 2;
    float position = 0.0f;
    float secondValue = 0.0f;
    bool mode3D = true;

    const juce::Path& getStackOutline() const noexcept { return stackOutline; }
    const juce::Path& getFrameOutline() const noexcept { return frameOutline; }

private:
    /** Takes the frame count from its source, bounded by the frames the table holds. */
    void takeFrameCount();
    void setFromMouse (const juce::MouseEvent& event);

    const float* table = nullptr;
    std::size_t tableSize = 0;
    const std::atomic<int>* frameCountSource = nullptr;
    std::atomic<bool>* tableChanged = nullptr;
    juce::Path stackOutline, frameOutline;
    bool pressing = false;
    hostaccess::Gesture gestures;
};
