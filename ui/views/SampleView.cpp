#include "ui/views/SampleView.h"

#include "ui/lookandfeel/Palette.h"
#include "ui/views/SampleViewFileCheck.h"

#include <cmath>
#include <filesystem>

SampleView::SampleView (SampleControlViewDelegate* markerDelegate) : window (markerDelegate)
{
    content = &window;
    addAndMakeVisible (window);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    formats.registerBasicFormats();
    showMarkers();
}

SampleView::~SampleView() = default;

void SampleView::setReversed (bool reversed)
{
    for (auto& waveform : window.waveforms)
        waveform->setReversed (reversed);
}

void SampleView::setGain (float gain)
{
    for (auto& waveform : window.waveforms)
        waveform->setGain (gain);
}

void SampleView::setStart (float position)
{
    start = position;
    showMarkers();
}

void SampleView::setEnd (float position)
{
    end = position;
    showMarkers();
}

void SampleView::setLoopStart (float position)
{
    loopStart = position;
    showMarkers();
}

void SampleView::showMarkers()
{
    // The values may arrive in any order and cross each other: the markers show the start at most
    // at the end and the loop start between them, so the highlight and the loop region never turn
    // inside out.
    auto within = [] (float low, float high, float value)
    {
        return std::isnan (value) ? low : juce::jlimit (low, high, value);
    };
    const float shownStart = within (0.0f, 1.0f, start);
    const float shownEnd = within (shownStart, 1.0f, end);

    window.markers.setCursorPositions (shownStart, shownEnd, within (shownStart, shownEnd, loopStart));

    for (auto& waveform : window.waveforms)
        waveform->setHighlight (shownStart, shownEnd);
}

juce::String SampleView::getFilePatterns() const
{
    juce::StringArray patterns;

    for (auto* format : formats)
        for (const auto& extension : format->getFileExtensions())
            patterns.add ("*" + extension);

    return patterns.joinIntoString (",");
}

std::unique_ptr<juce::AudioFormatReader> SampleView::createSaneReader (const juce::File& file)
{
    // Only plain files: a folder, a missing path or a pipe that would block the reader is refused.
    std::error_code error;
    if (file == juce::File() || ! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error))
        return nullptr;

    // As the format manager would, but the file's structure is checked before a reader sees it,
    // and a file that fails the check for the format it claims to be is refused outright.
    std::unique_ptr<juce::AudioFormatReader> reader;

    for (auto* format : formats)
    {
        if (! format->canHandleFile (file))
            continue;

        if (! samplefilecheck::isSound (file, *format))
            return nullptr;

        auto stream = file.createInputStream();
        if (stream == nullptr)
            return nullptr;

        reader.reset (format->createReaderFor (stream.release(), true));
        if (reader != nullptr)
            break;
    }

    if (reader == nullptr)
        return nullptr;

    // The header's claims decide how much a loader allocates: bound them here.
    const auto channels = reader->numChannels;
    const auto length = reader->lengthInSamples;
    const bool sane = channels >= 1 && channels <= maxChannels && length > 0
                      && length <= maxSamples / static_cast<juce::int64> (channels)
                      && std::isfinite (reader->sampleRate) && reader->sampleRate > 0.0;

    return sane ? std::move (reader) : nullptr;
}

bool SampleView::loadFile (const juce::File& file)
{
    if (loaderDelegate == nullptr)
        return false;

    auto reader = createSaneReader (file);
    if (reader == nullptr)
        return false;

    loaderDelegate->loadSample (std::move (reader));
    return true;
}

bool SampleView::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (loaderDelegate == nullptr || files.isEmpty() || ! juce::File::isAbsolutePath (files[0]))
        return false;

    auto reader = createSaneReader (juce::File (files[0]));
    return reader != nullptr && loaderDelegate->canLoad (*reader);
}

void SampleView::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void SampleView::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void SampleView::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty() && juce::File::isAbsolutePath (files[0]))
        loadFile (juce::File (files[0]));

    dragOver = false;
    repaint();
}

void SampleView::gestureStarted()
{
    window.markers.showAnchor = true;
    window.markers.repaint();
}

void SampleView::gestureEnded()
{
    window.markers.showAnchor = false;
    window.markers.repaint();
}

void SampleView::visibleRangeChanged (float start, float end, float anchorAt)
{
    for (auto& waveform : window.waveforms)
        waveform->setVisibleRange (start, end);

    window.markers.anchorPosition = anchorAt;
    window.markers.repaint();
}

void SampleView::paint (juce::Graphics& g)
{
    if (dragOver)
        g.fillAll (juce::Colour (palette::cream).withAlpha (static_cast<juce::uint8> (0x0d)));
}
