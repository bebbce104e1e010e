#pragma once

#include "ui/views/SampleWindow.h"
#include "ui/views/ZoomAndPanView.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** Receives the audio files opened by a sample view. */
class SampleLoaderDelegate
{
public:
    virtual ~SampleLoaderDelegate() = default;
    /** Whether a file being dragged over the view would be taken; the reader stays the view's. */
    virtual bool canLoad (juce::AudioFormatReader& reader) = 0;
    /** A file was chosen or dropped: the delegate takes the reader over. */
    virtual void loadSample (std::unique_ptr<juce::AudioFormatReader> reader) = 0;
};

/**
    A zoomable display of an audio sample: waveforms, read heads and three draggable markers,
    and a drop target for audio files of the framework's basic formats.

    A file's reader is handed on only when it is sane: an existing regular file whose structure
    passes samplefilecheck before any reader sees it (so that what a reader allocates follows from
    what the file holds, not from what its header claims), at least one and at most maxChannels
    channels, a positive length of at most maxSamples samples over all channels and a positive
    finite sample rate. So whatever a loader allocates from the reader is bounded too.
*/
class SampleView : public ZoomAndPanView, public juce::FileDragAndDropTarget
{
public:
    explicit SampleView (SampleControlViewDelegate* markerDelegate);
    ~SampleView() override;

    static constexpr unsigned int maxChannels = 64;
    /** Samples over all channels (1 GiB of floats). */
    static constexpr juce::int64 maxSamples = juce::int64 (1) << 28;

    void setReversed (bool reversed);
    /** Linear gain of the waveforms. */
    void setGain (float gain);
    /** Marker positions, 0 to 1 along the whole sample. The markers show them in order: the end
        no earlier than the start, the loop start between the two. */
    void setStart (float position);
    void setEnd (float position);
    void setLoopStart (float position);

    /** "*.wav,*.bwf,..." for every extension of every registered format, in order. */
    juce::String getFilePatterns() const;

    /** Opens the file and hands its reader to the loader delegate; false when there is no
        delegate or the file is not a sane audio file (nothing is kept then). */
    bool loadFile (const juce::File& file);

    /** A reader for a file, or null when the file is not an existing regular file, no format
        reads it, or its reader fails the bounds above. */
    std::unique_ptr<juce::AudioFormatReader> createSaneReader (const juce::File& file);

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void gestureStarted() override;
    void gestureEnded() override;
    void visibleRangeChanged (float start, float end, float anchor) override;

    void paint (juce::Graphics& g) override;

    SampleWindow& getWindow() noexcept { return window; }
    juce::AudioFormatManager& getFormats() noexcept { return formats; }
    bool isDragOver() const noexcept { return dragOver; }

    /** Optional receiver of opened files; not owned. */
    SampleLoaderDelegate* loaderDelegate = nullptr;

private:
    void showMarkers();

    SampleWindow window;
    juce::AudioFormatManager formats;
    bool dragOver = false;
    /** The marker positions as set; the markers may show them moved into order. */
    float start = 0.0f, end = 1.0f, loopStart = 0.0f;
};
