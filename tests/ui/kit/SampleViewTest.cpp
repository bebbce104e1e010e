#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/UiTestSupport.h"

#include "ui/containers/SampleViewContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace
{
namespace ids = uitest::KitTestIds;

//==============================================================================
// Zoom and pan

/** A zoom-and-pan view over a plain content component that keeps what it is told. */
struct RecordingZoomView : ZoomAndPanView
{
    RecordingZoomView()
    {
        content = &inner;
        addAndMakeVisible (inner);
    }

    void gestureStarted() override { ++started; }
    void gestureEnded() override { ++ended; }
    void visibleRangeChanged (float start, float end, float anchorAt) override
    {
        visible = { start, end };
        anchorPosition = anchorAt;
    }

    /** A left drag from one point to another in n steps (view pixels). */
    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 4)
    {
        mouseDown (uitest::mouseEvent (*this, from));
        for (int i = 1; i <= steps; ++i)
            mouseDrag (uitest::mouseEvent (*this, from + (to - from) * (static_cast<float> (i) / static_cast<float> (steps))));
        mouseUp (uitest::mouseEvent (*this, to, {}));
    }

    juce::Component inner;
    juce::Range<float> visible;
    float anchorPosition = -1.0f;
    int started = 0, ended = 0;
};

class ZoomAndPan : public ::testing::Test
{
protected:
    void SetUp() override { host.hold (view, { 0, 0, 400, 200 }); }

    uitest::MetricsHost host;
    RecordingZoomView view;
};

TEST_F (ZoomAndPan, AtZoomOneUpwardAndSidewaysDragsChangeNothing)
{
    view.drag ({ 200, 150 }, { 200, 20 });
    EXPECT_FLOAT_EQ (view.getZoom(), 1.0f);

    view.drag ({ 100, 100 }, { 350, 100 });
    view.drag ({ 300, 100 }, { 10, 100 });
    EXPECT_FLOAT_EQ (view.getOffset(), 0.0f);
    EXPECT_EQ (view.inner.getBounds(), view.getLocalBounds());
    EXPECT_EQ (view.visible, juce::Range<float> (0.0f, 1.0f));
    EXPECT_EQ (view.started, 3);
    EXPECT_EQ (view.ended, 3);
}

TEST_F (ZoomAndPan, AQuarterHeightDownZoomsToOneAndThreeQuartersAroundThePointer)
{
    // A quarter of the height down at zoom 1: dz = -0.75.
    view.drag ({ 100, 50 }, { 100, 100 }, 1);
    EXPECT_FLOAT_EQ (view.getZoom(), 1.75f);

    // The content point that was under the pointer (a quarter of the way in) still is.
    const float under = (0.25f - view.getOffset()) / view.getZoom();
    EXPECT_NEAR (under, 0.25f, 1.0e-6f);
    EXPECT_NEAR (view.anchorPosition, 0.25f, 1.0e-6f);
}

TEST_F (ZoomAndPan, ZoomTwoAtOffsetMinusAHalfShowsTheMiddleHalf)
{
    // A third of the height down from the middle: zoom 2 around the centre.
    view.drag ({ 200, 0 }, { 200, 200.0f / 3.0f }, 1);
    EXPECT_NEAR (view.getZoom(), 2.0f, 1.0e-5f);
    EXPECT_NEAR (view.getOffset(), -0.5f, 1.0e-5f);
    EXPECT_NEAR (view.visible.getStart(), 0.25f, 1.0e-5f);
    EXPECT_NEAR (view.visible.getEnd(), 0.75f, 1.0e-5f);
    EXPECT_NEAR (view.inner.getX(), -200, 1);
    EXPECT_EQ (view.inner.getWidth(), 800);
}

TEST_F (ZoomAndPan, AnyDragKeepsTheZoomWithinOneAndTenAndTheContentOverTheView)
{
    juce::Random random (19);

    for (int i = 0; i < 200; ++i)
    {
        const juce::Point<float> from (random.nextFloat() * 400.0f, random.nextFloat() * 200.0f);
        const juce::Point<float> to (random.nextFloat() * 900.0f - 250.0f, random.nextFloat() * 900.0f - 350.0f);
        view.drag (from, to, 1 + random.nextInt (3));

        ASSERT_GE (view.getZoom(), 1.0f);
        ASSERT_LE (view.getZoom(), 10.0f);
        ASSERT_LE (view.getOffset(), 0.0f);
        ASSERT_GE (view.getOffset(), 1.0f - view.getZoom() - 1.0e-5f);
        ASSERT_LE (view.inner.getX(), 0);
        ASSERT_GE (view.inner.getRight(), view.getWidth() - 1);
        ASSERT_GE (view.visible.getStart(), -1.0e-5f);
        ASSERT_LE (view.visible.getEnd(), 1.0f + 1.0e-5f);
    }

    // However far down, never beyond 10.
    view.drag ({ 200, 0 }, { 200, 5000 });
    view.drag ({ 200, 0 }, { 200, 5000 });
    EXPECT_FLOAT_EQ (view.getZoom(), 10.0f);
}

TEST_F (ZoomAndPan, OtherButtonsDoNothing)
{
    view.mouseDown (uitest::mouseEvent (view, { 200, 50 }, juce::ModifierKeys::rightButtonModifier));
    view.mouseDrag (uitest::mouseEvent (view, { 200, 150 }, juce::ModifierKeys::rightButtonModifier));
    view.mouseUp (uitest::mouseEvent (view, { 200, 150 }, {}));
    EXPECT_FLOAT_EQ (view.getZoom(), 1.0f);
    EXPECT_EQ (view.started, 0);
}

//==============================================================================
// Reduction

/** 10,000 samples of an uneven signal. */
std::vector<float> testSignal()
{
    std::vector<float> samples (10000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.6f * std::sin (static_cast<float> (i) * 0.013f) + 0.3f * std::sin (static_cast<float> (i) * 0.71f);
    return samples;
}

TEST (SampleWaveformReduction, MinAndMaxPerSliceAtZoomOne)
{
    const auto samples = testSignal();
    SampleWaveform waveform;
    waveform.setSource (samples.data(), samples.size());

    ASSERT_FALSE (waveform.isInterpolated());
    for (size_t i = 0; i < SampleWaveform::pointCount; ++i)
    {
        const auto slice = samples.begin() + static_cast<std::ptrdiff_t> (i * 10);
        ASSERT_EQ (waveform.getPositions()[i], static_cast<float> (i * 10));
        ASSERT_EQ (waveform.getMaxima()[i], *std::max_element (slice, slice + 10)) << i;
        ASSERT_EQ (waveform.getMinima()[i], *std::min_element (slice, slice + 10)) << i;
    }
}

TEST (SampleWaveformReduction, InterpolatedAtZoomTen)
{
    const auto samples = testSignal();
    SampleWaveform waveform;
    waveform.setSource (samples.data(), samples.size());
    waveform.setVisibleRange (0.3f, 0.4f);

    ASSERT_TRUE (waveform.isInterpolated());
    for (size_t i = 0; i < SampleWaveform::pointCount; ++i)
    {
        const float position = waveform.getPositions()[i];
        ASSERT_NEAR (position, 3000.0f + static_cast<float> (i), 0.01f);

        const auto index = static_cast<size_t> (position);
        const float fraction = position - static_cast<float> (index);
        const float expected = samples[index] + fraction * (samples[index + 1] - samples[index]);
        ASSERT_NEAR (waveform.getMaxima()[i], expected, 1.0e-5f) << i;
    }
}

TEST (SampleWaveformReduction, ReversedStartsWithTheLastSamples)
{
    const auto samples = testSignal();
    SampleWaveform waveform;
    waveform.setSource (samples.data(), samples.size());
    waveform.setReversed (true);

    ASSERT_FALSE (waveform.isInterpolated());
    for (size_t i = 0; i < SampleWaveform::pointCount; ++i)
    {
        const auto end = samples.end() - static_cast<std::ptrdiff_t> (i * 10);
        ASSERT_EQ (waveform.getMaxima()[i], *std::max_element (end - 10, end)) << i;
        ASSERT_EQ (waveform.getMinima()[i], *std::min_element (end - 10, end)) << i;
    }
}

TEST (SampleWaveformReduction, ShortAndOddSourcesReadNothingOutside)
{
    // Sources shorter than the points, of one sample, and slices that end past the source.
    for (size_t length : { size_t (1), size_t (7), size_t (1999), size_t (2001), size_t (10007) })
    {
        std::vector<float> samples (length, 0.5f);
        SampleWaveform waveform;
        waveform.setSource (samples.data(), samples.size());

        for (bool reversed : { false, true })
        {
            waveform.setReversed (reversed);
            for (auto range : { juce::Range<float> (0.0f, 1.0f), juce::Range<float> (0.9f, 1.0f), juce::Range<float> (0.0f, 0.1f) })
            {
                waveform.setVisibleRange (range.getStart(), range.getEnd());
                for (size_t i = 0; i < SampleWaveform::pointCount; ++i)
                    ASSERT_EQ (waveform.getMaxima()[i], 0.5f) << length << " " << reversed << " " << i;
            }
        }
    }
}

//==============================================================================
// The container over the kit test processor

/** Reads every file it is given into a buffer and shows it in the view's waveforms. */
struct BufferLoader : SampleLoaderDelegate
{
    bool canLoad (juce::AudioFormatReader&) override
    {
        ++checks;
        return accept;
    }

    void loadSample (std::unique_ptr<juce::AudioFormatReader> reader) override
    {
        ++loads;
        const auto length = static_cast<int> (reader->lengthInSamples);
        buffer.setSize (static_cast<int> (reader->numChannels), length);
        reader->read (&buffer, 0, length, 0, true, true);
        sampleRate = reader->sampleRate;

        if (view == nullptr)
            return;

        auto& waveforms = view->getWindow().waveforms;
        for (size_t i = 0; i < waveforms.size(); ++i)
            waveforms[i]->setSource (buffer.getReadPointer (std::min (static_cast<int> (i), buffer.getNumChannels() - 1)),
                                     static_cast<std::uint64_t> (length));
    }

    SampleView* view = nullptr;
    bool accept = true;
    int checks = 0, loads = 0;
    double sampleRate = 0.0;
    juce::AudioBuffer<float> buffer;
};

class SampleViewOnTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ParameterBase*> extras;
        for (int id = ids::reverse; id <= ids::crossfade; ++id)
            extras.push_back (processor.slot (id));

        built = ContainerBuilder().createContainer (processor.slot (ids::curveDot), "Sample", ContainerType::sampleView,
                                                    extras, {}, {});
        container = dynamic_cast<SampleViewContainer*> (built.get());
        ASSERT_NE (container, nullptr);

        container->attach (processor.parameterState);
        host.hold (*container, { 0, 0, 400, 200 });
        loader.view = &container->getView();
        container->getView().loaderDelegate = &loader;
        processor.undoManager.clearUndoHistory();
    }

    void set (const juce::String& id, float value)
    {
        uitest::setPlainValue (processor, id, value);
        container->refresh();
    }

    SampleView& view() { return container->getView(); }
    SampleControlView& markers() { return view().getWindow().markers; }

    /** A file in the test's home folder. */
    juce::File file (const juce::String& name) const
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    }

    uitest::KitTestProcessor processor;
    uitest::MetricsHost host;
    std::unique_ptr<UIContainer> built;
    SampleViewContainer* container = nullptr;
    BufferLoader loader;
};

/** Writes a stereo file of a format: a ramp on the left, its negative on the right. */
juce::File writeAudioFile (juce::AudioFormat& format, const juce::File& file, int length, int bits,
                           int qualityOption = 0)
{
    juce::AudioBuffer<float> buffer (2, length);
    for (int i = 0; i < length; ++i)
    {
        const float value = -0.75f + 1.5f * static_cast<float> (i) / static_cast<float> (length);
        buffer.setSample (0, i, value);
        buffer.setSample (1, i, -value);
    }

    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return {};

    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 48000.0, 2,
                                                                            bits, {}, qualityOption));
    if (writer == nullptr)
        return {};

    stream.release();
    writer->writeFromAudioSampleBuffer (buffer, 0, length);
    return file;
}

TEST_F (SampleViewOnTree, ThePatternsNameEveryBasicFormatWithoutATrailingComma)
{
    EXPECT_EQ (view().getFilePatterns(), "*.wav,*.bwf,*.aiff,*.aif,*.flac,*.ogg");

    juce::StringArray names;
    for (auto* format : view().getFormats())
        names.add (format->getFormatName());
    EXPECT_EQ (names.joinIntoString ("|"), "WAV file|AIFF file|FLAC file|Ogg-Vorbis file");
}

TEST_F (SampleViewOnTree, WavFlacAndOggFilesLoadWithTheirSamples)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    struct Case
    {
        juce::AudioFormat* format;
        const char* name;
        int bits;
        float tolerance;
    };
    const Case cases[] { { &wav, "ramp.wav", 24, 1.0e-6f },
                         { &aiff, "ramp.aiff", 16, 1.0e-4f },
                         { &flac, "ramp.flac", 16, 1.0e-4f },
                         // Lossy: the shape survives, not the samples.
                         { &ogg, "ramp.ogg", 16, 0.05f } };

    for (const auto& c : cases)
    {
        const auto written = writeAudioFile (*c.format, file (c.name), 4800, c.bits, c.format == &ogg ? 5 : 0);
        ASSERT_TRUE (written.existsAsFile()) << c.name;

        const int before = loader.loads;
        ASSERT_TRUE (view().loadFile (written)) << c.name;
        ASSERT_EQ (loader.loads, before + 1);
        ASSERT_EQ (loader.buffer.getNumChannels(), 2) << c.name;
        ASSERT_EQ (loader.buffer.getNumSamples(), 4800) << c.name;
        EXPECT_EQ (loader.sampleRate, 48000.0) << c.name;

        for (int i = 100; i < 4700; i += 500)
        {
            const float expected = -0.75f + 1.5f * static_cast<float> (i) / 4800.0f;
            EXPECT_NEAR (loader.buffer.getSample (0, i), expected, c.tolerance) << c.name << " at " << i;
            EXPECT_NEAR (loader.buffer.getSample (1, i), -expected, c.tolerance) << c.name << " at " << i;
        }

        // The waveforms show the file: the first slice of the left channel starts near -0.75.
        EXPECT_NEAR (view().getWindow().waveforms[0]->getMinima()[0], -0.75f, c.tolerance + 0.01f) << c.name;
    }
}

/** A canonical WAV header: format 1 (PCM), with the channel count and the data size claimed. */
juce::MemoryBlock wavHeader (int channels, juce::uint32 dataBytes, int bits = 16)
{
    juce::MemoryOutputStream out;
    const int blockAlign = channels * bits / 8;
    out.write ("RIFF", 4);
    out.writeInt (static_cast<int> (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (static_cast<short> (channels));
    out.writeInt (44100);
    out.writeInt (44100 * blockAlign);
    out.writeShort (static_cast<short> (blockAlign));
    out.writeShort (static_cast<short> (bits));
    out.write ("data", 4);
    out.writeInt (static_cast<int> (dataBytes));
    return out.getMemoryBlock();
}

/** An RF64 header whose 64-bit data size claims 2^40 frames of 16-bit mono. */
juce::MemoryBlock rf64Header()
{
    juce::MemoryOutputStream out;
    out.write ("RF64", 4);
    out.writeInt (-1);
    out.write ("WAVE", 4);
    out.write ("ds64", 4);
    out.writeInt (28);
    out.writeInt64 (static_cast<juce::int64> (1) << 42); // RIFF size
    out.writeInt64 (static_cast<juce::int64> (1) << 41); // data size: 2^40 frames of 2 bytes
    out.writeInt64 (static_cast<juce::int64> (1) << 40); // sample count
    out.writeInt (0);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt (44100);
    out.writeInt (88200);
    out.writeShort (2);
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt (-1);
    return out.getMemoryBlock();
}

TEST_F (SampleViewOnTree, FilesThatAreNotSaneAudioAreRefusedAndHandNothingOn)
{
    const auto folder = file ("folder.wav");
    ASSERT_TRUE (folder.createDirectory());

    auto write = [this] (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto f = file (name);
        f.replaceWithData (bytes.getData(), bytes.getSize());
        return f;
    };

    juce::MemoryBlock garbage (5000);
    juce::Random random (29);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    auto manyChannels = wavHeader (200, 400);
    manyChannels.append (garbage.getData(), 400);

    const juce::File refused[] {
        write ("garbage.wav", garbage),
        folder,
        file ("missing.wav"),
        write ("empty.wav", {}),
        write ("huge.wav", rf64Header()),
        write ("channels.wav", manyChannels),
        write ("nodata.wav", wavHeader (2, 0)),
        juce::File(),
    };

    for (const auto& f : refused)
    {
        EXPECT_EQ (view().createSaneReader (f), nullptr) << f.getFullPathName();
        EXPECT_FALSE (view().loadFile (f)) << f.getFullPathName();
        EXPECT_FALSE (view().isInterestedInFileDrag ({ f.getFullPathName() })) << f.getFullPathName();
        view().filesDropped ({ f.getFullPathName() }, 10, 10);
    }

    EXPECT_EQ (loader.loads, 0);
    EXPECT_EQ (loader.checks, 0) << "a file without a reader is never offered";
    EXPECT_FALSE (view().isInterestedInFileDrag ({}));
    EXPECT_FALSE (view().isInterestedInFileDrag ({ "relative/ramp.wav" }));
}

TEST_F (SampleViewOnTree, DragAndDropOffersTheReaderAndLoadsTheFirstFile)
{
    juce::WavAudioFormat wav;
    const auto first = writeAudioFile (wav, file ("first.wav"), 1000, 16);
    const auto second = writeAudioFile (wav, file ("second.wav"), 2000, 16);
    const juce::StringArray files { first.getFullPathName(), second.getFullPathName() };

    EXPECT_TRUE (view().isInterestedInFileDrag (files));
    EXPECT_EQ (loader.checks, 1);
    loader.accept = false;
    EXPECT_FALSE (view().isInterestedInFileDrag (files));
    EXPECT_EQ (loader.loads, 0);

    view().fileDragEnter (files, 10, 10);
    EXPECT_TRUE (view().isDragOver());
    const auto over = uitest::snapshot (view(), "sample-view-drag-over");
    view().fileDragExit (files);
    EXPECT_FALSE (view().isDragOver());

    view().fileDragEnter (files, 10, 10);
    view().filesDropped (files, 10, 10);
    EXPECT_FALSE (view().isDragOver());
    EXPECT_EQ (loader.loads, 1);
    EXPECT_EQ (loader.buffer.getNumSamples(), 1000);

    // Without a loader the view takes no drops and a chosen file is let go.
    view().loaderDelegate = nullptr;
    EXPECT_FALSE (view().isInterestedInFileDrag (files));
    EXPECT_FALSE (view().loadFile (first));
    EXPECT_EQ (loader.loads, 1);
    juce::ignoreUnused (over);
}

TEST_F (SampleViewOnTree, DraggingTheStartMarkerToTheMiddleSetsFiftyAsOneUndoStep)
{
    uitest::OnDesktop window (host);
    auto& start = markers().getCursor (0);
    const auto from = start.getBounds().getCentre().toFloat();
    const juce::Point<float> to (static_cast<float> (markers().getWidth()) * 0.5f, from.y);

    uitest::drag (markers(), from, to);

    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "SampleStart"), 50.0f);
    EXPECT_FALSE (start.dragging);
    container->refresh();
    EXPECT_FLOAT_EQ (start.position, 0.5f);
    EXPECT_EQ (start.getX(), markers().getWidth() / 2);
    // The waveforms are highlighted from the start marker on.
    EXPECT_FLOAT_EQ (view().getWindow().waveforms[0]->getHighlightStart(), 0.5f);

    processor.parameterState.copyState();
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "SampleStart"), 0.0f);

    // Beyond the window's right edge the end marker stops at 1.
    auto& end = markers().getCursor (1);
    uitest::drag (markers(), end.getBounds().getCentre().toFloat(), { 5000.0f, from.y });
    EXPECT_FLOAT_EQ (end.position, 1.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "SampleEnd"), 100.0f);
}

TEST_F (SampleViewOnTree, HostChangesReachTheViewAtTheNextRefreshOnly)
{
    auto& waveform = *view().getWindow().waveforms[0];

    std::thread automation ([this]
    {
        uitest::setPlainValue (processor, "SampleLevel", -6.0f);
        uitest::setPlainValue (processor, "SampleEnd", 75.0f);
        uitest::setPlainValue (processor, "Reverse", 1.0f);
    });
    automation.join();

    EXPECT_FLOAT_EQ (waveform.getGain(), 1.0f) << "0 dB gives gain 1, until the refresh";
    EXPECT_FLOAT_EQ (markers().getCursor (1).position, 1.0f);
    EXPECT_FALSE (waveform.isReversed());

    container->refresh();
    EXPECT_NEAR (waveform.getGain(), 0.501f, 0.001f);
    EXPECT_FLOAT_EQ (markers().getCursor (1).position, 0.75f);
    EXPECT_FLOAT_EQ (waveform.getHighlightEnd(), 0.75f);
    EXPECT_TRUE (waveform.isReversed());
}

TEST_F (SampleViewOnTree, LoopDisplayFollowsTheSwitchTheModeAndTheCrossfade)
{
    struct Case
    {
        float loopSwitch, mode, crossfade;
        bool shown;
        float taper;
    };
    const Case cases[] { { 0, 0, 50, false, 0.5f }, { 1, 2, 50, false, 0.0f }, { 1, 1, 50, true, 0.0f },
                         { 1, 0, 50, true, 0.5f },  { 1, 0, 0, true, 0.0f },   { 0, 1, 30, false, 0.0f } };

    for (const auto& c : cases)
    {
        set ("LoopSwitch", c.loopSwitch);
        set ("LoopMode", c.mode);
        set ("Crossfade", c.crossfade);

        EXPECT_EQ (markers().showLoopRegion, c.shown) << c.loopSwitch << " " << c.mode;
        EXPECT_EQ (markers().getCursor (2).isVisible(), c.shown) << c.loopSwitch << " " << c.mode;
        EXPECT_FLOAT_EQ (markers().crossfade, c.taper) << c.loopSwitch << " " << c.mode;
    }
}

TEST (SampleLoopRegion, CrossfadeTapersEachSideByAQuarterOfTheRegion)
{
    uitest::MetricsHost host;
    SampleControlView markers (nullptr);
    host.hold (markers, { 0, 0, 1000, 100 });
    markers.setCursorPosition (2, 0.2f);
    markers.setCursorPosition (1, 0.6f);
    markers.showLoopRegion = true;
    markers.crossfade = 0.5f;
    for (int i = 0; i < 3; ++i)
        markers.getCursor (i).setVisible (false);

    const auto image = uitest::snapshot (markers, "sample-loop-region");
    const auto fill = juce::Colour (palette::accentBlue).withAlpha (static_cast<juce::uint8> (0x33)).getARGB();

    // Bottom edge from 200 to 600, top edge from 300 to 500.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, 210, 97), fill, 4));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, 590, 97), fill, 4));
    EXPECT_EQ (uitest::argbAt (image, 190, 97) >> 24, 0u);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, 310, 2), fill, 4));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, 490, 2), fill, 4));
    EXPECT_EQ (uitest::argbAt (image, 290, 2) >> 24, 0u);
    EXPECT_EQ (uitest::argbAt (image, 510, 2) >> 24, 0u);
}

TEST_F (SampleViewOnTree, ASecondLoadWhileTheChooserIsOpenIsIgnored)
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    ASSERT_TRUE (desktop.createDirectory());

    auto* modal = juce::ModalComponentManager::getInstance();
    ASSERT_EQ (modal->getNumModalComponents(), 0);

    container->getLoadButton().onClick();
    uitest::pumpMessages (50);
    ASSERT_TRUE (container->isChooserOpen());
    ASSERT_EQ (modal->getNumModalComponents(), 1);
    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (modal->getModalComponent (0));
    ASSERT_NE (dialog, nullptr);

    container->getLoadButton().onClick();
    uitest::pumpMessages (50);
    EXPECT_EQ (modal->getNumModalComponents(), 1);
    EXPECT_EQ (modal->getModalComponent (0), dialog);

    // Cancelled: nothing is loaded and the button opens a chooser again.
    modal->cancelAllModalComponents();
    uitest::pumpMessages (100);
    EXPECT_FALSE (container->isChooserOpen());
    EXPECT_EQ (loader.loads, 0);

    container->getLoadButton().onClick();
    uitest::pumpMessages (50);
    EXPECT_TRUE (container->isChooserOpen());

    // The container may go while its chooser is open.
    built.reset();
    container = nullptr;
    uitest::pumpMessages (100);
    EXPECT_EQ (modal->getNumModalComponents(), 0);
}

TEST_F (SampleViewOnTree, SnapshotOfALoadedSampleWithMarkersAndLoop)
{
    juce::AudioBuffer<float> buffer (2, 20000);
    for (int i = 0; i < 20000; ++i)
    {
        const float envelope = std::exp (-static_cast<float> (i) / 6000.0f);
        // Fast enough that every slice spans a whole cycle: a filled band.
        buffer.setSample (0, i, envelope * std::sin (static_cast<float> (i) * 1.3f));
        buffer.setSample (1, i, envelope * 0.6f * std::sin (static_cast<float> (i) * 0.05f));
    }
    for (int c = 0; c < 2; ++c)
        view().getWindow().waveforms[static_cast<size_t> (c)]->setSource (buffer.getReadPointer (c), 20000);

    set ("SampleStart", 20.0f);
    set ("SampleEnd", 80.0f);
    set ("LoopStart", 40.0f);
    set ("LoopSwitch", 1.0f);
    set ("Crossfade", 50.0f);
    container->setAccentColour (juce::Colour (palette::orange));

    const auto image = uitest::snapshot (*container, "sample-view");
    const auto windowArea = view().getBoundsInParent();
    const int rowHeight = windowArea.getHeight() / 2;
    const int middle = windowArea.getY() + rowHeight / 2;

    // Before the start marker the waveform is grey; inside the highlight it takes the gradient.
    auto column = [&] (float fraction) { return windowArea.getX() + static_cast<int> (fraction * static_cast<float> (windowArea.getWidth())); };
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, column (0.1f), middle), palette::grey, 0x18));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, column (0.3f), middle), palette::cream, 0x30));
    // The button sits over the view's top left corner, in the accent colour.
    const auto button = container->getLoadButton().getBoundsInParent();
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, button.getX() + 2, button.getY() + 2), palette::orange, 4));
}
} // namespace
