/*
 * Tests a sample display in three layers: a zoom-and-pan view driven by synthetic mouse drags, a
 * waveform reduction checked against a direct min/max or linear interpolation of the source, and a
 * sample view container built over a kit test processor's parameters. The container tests plug a
 * recording loader delegate into the view and push parameter values through the processor. They
 * call refresh before reading markers or waveforms, because host changes reach the view only then.
 * Hand-built WAV, AIFF, FLAC and Ogg files whose headers claim more than they hold must be refused
 * under a capped address space. Well-formed files with metadata must still load under the same
 * cap.
 */
#include "support/KitTestProcessor.h"
#include "support/MetricsHost.h"
#include "support/Processors.h"
#include "support/UiTestSupport.h"

#include "ui/containers/SampleViewContainer.h"
#include "ui/core/ContainerBuilder.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <thread>

namespace
{
namespace ids = uitest::KitTestIds;

//==============================================================================
// Zoom and pan

/** A zoom-and-pan view over a plain content component that keeps what it is told. */
struct RecordingZoomView : ZoomAndPanView
{
    // The base view lays out whatever `content` points at, so the tests read zoom and offset back
    // from `inner`'s bounds; e.g. at zoom 2 and offset -0.5 in a 400 px view, `inner` is 800 wide
    // at x = -200.
    RecordingZoomView()
    {
        content = &inner;
        addAndMakeVisible (inner);
    }

    // Counting gesture callbacks lets a test check that every left drag yields one start and one
    // end, even a drag that changes nothing.
    void gestureStarted() override { ++started; }
    void gestureEnded() override { ++ended; }
    // Keeps only the last report; `anchorPosition` stays at -1 until the first call, so a test
    // that reads 0.25 knows the view really reported an anchor.
    void visibleRangeChanged (float start, float end, float anchorAt) override
    {
        visible = { start, end };
        anchorPosition = anchorAt;
    }

    /** A left drag from one point to another in n steps (view pixels). */
    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 4)
    {
        // The drag is one press, `steps` moves and one release: move i goes to from + (to - from)
        // * i / steps, so the last move lands exactly on `to`; with 4 steps from y 150 to 20 the
        // moves are at 117.5, 85, 52.5 and 20.
        mouseDown (uitest::mouseEvent (*this, from));
        for (int i = 1; i <= steps; ++i)
            mouseDrag (uitest::mouseEvent (*this, from + (to - from) * (static_cast<float> (i) / static_cast<float> (steps))));
        // The release carries no modifier flags, so no button is held once the gesture ends.
        mouseUp (uitest::mouseEvent (*this, to, {}));
    }

    juce::Component inner;
    // The last visible span of the content the view reported, as fractions from 0 to 1.
    juce::Range<float> visible;
    float anchorPosition = -1.0f;
    int started = 0, ended = 0;
};

class ZoomAndPan : public ::testing::Test
{
protected:
    // Every pixel figure in these tests assumes this 400 by 200 size: 50 px down is a quarter of
    // the height, x = 100 a quarter of the width.
    void SetUp() override { host.hold (view, { 0, 0, 400, 200 }); }

    uitest::MetricsHost host;
    RecordingZoomView view;
};

// At zoom 1 the zoom is at its floor and the content exactly covers the view, so an upward drag
// cannot zoom out and sideways drags have no room to pan; each of the three drags still counts as
// one gesture.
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
    // From zoom 1 that drag leaves 1.75, and the pointer's x of 100 is the anchor.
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
    // Zooming around x = 200 keeps content 0.5 under view 0.5: offset = 0.5 - 0.5 * 2 = -0.5, the
    // visible range is (0 - offset) / 2 to (1 - offset) / 2 = 0.25 to 0.75, and `inner` is 2 * 400
    // = 800 px wide at -0.5 * 400 = -200.
    EXPECT_NEAR (view.getZoom(), 2.0f, 1.0e-5f);
    EXPECT_NEAR (view.getOffset(), -0.5f, 1.0e-5f);
    EXPECT_NEAR (view.visible.getStart(), 0.25f, 1.0e-5f);
    EXPECT_NEAR (view.visible.getEnd(), 0.75f, 1.0e-5f);
    // One pixel of slack allows for rounding the offset to integer bounds.
    EXPECT_NEAR (view.inner.getX(), -200, 1);
    EXPECT_EQ (view.inner.getWidth(), 800);
}

TEST_F (ZoomAndPan, AnyDragKeepsTheZoomWithinOneAndTenAndTheContentOverTheView)
{
    // A fixed seed makes the 200 random drags the same on every run.
    juce::Random random (19);

    for (int i = 0; i < 200; ++i)
    {
        const juce::Point<float> from (random.nextFloat() * 400.0f, random.nextFloat() * 200.0f);
        // Targets run from -250 to 650 across and from -350 to 550 down, so many drags end outside
        // the 400 by 200 view and push zoom and offset against their limits.
        const juce::Point<float> to (random.nextFloat() * 900.0f - 250.0f, random.nextFloat() * 900.0f - 350.0f);
        view.drag (from, to, 1 + random.nextInt (3));

        // Each limit is checked after every drag, not only at the end.
        ASSERT_GE (view.getZoom(), 1.0f);
        ASSERT_LE (view.getZoom(), 10.0f);
        ASSERT_LE (view.getOffset(), 0.0f);
        // The content is zoom view widths wide, so offset + zoom >= 1 keeps its right edge at or
        // past the view's; at zoom 2 the offset may range over -1 to 0. The epsilon allows float
        // error.
        ASSERT_GE (view.getOffset(), 1.0f - view.getZoom() - 1.0e-5f);
        ASSERT_LE (view.inner.getX(), 0);
        // One pixel of slack allows for rounding the content's right edge.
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
    // A right-button press and drag must neither zoom nor start a gesture.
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
    // A slow sine plus a fast one, bounded by 0.9 in sum, so neighbouring ten-sample slices have
    // different extremes and a misaligned slice would show.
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

    // At full width each point here covers ten samples, point i covering samples 10i to 10i + 9,
    // so the reduction takes each slice's extremes instead of interpolating.
    ASSERT_FALSE (waveform.isInterpolated());
    for (size_t i = 0; i < SampleWaveform::pointCount; ++i)
    {
        const auto slice = samples.begin() + static_cast<std::ptrdiff_t> (i * 10);
        // Point i's position is its first sample, 10i, and its extremes are that slice's own; the
        // failing index is printed.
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
    // 0.3 to 0.4 of 10,000 samples is samples 3000 to 4000, a tenth of the source, where the test
    // expects one point per sample step, interpolated.
    waveform.setVisibleRange (0.3f, 0.4f);

    ASSERT_TRUE (waveform.isInterpolated());
    for (size_t i = 0; i < SampleWaveform::pointCount; ++i)
    {
        const float position = waveform.getPositions()[i];
        ASSERT_NEAR (position, 3000.0f + static_cast<float> (i), 0.01f);

        // The expected value interpolates linearly between the two samples around the position;
        // e.g. 3000.25 gives samples[3000] + 0.25 * (samples[3001] - samples[3000]). Only the
        // maxima are compared.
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
    // Reversed, point 0 covers the last ten samples, 9990 to 9999, and each later point moves ten
    // samples toward the start.
    waveform.setReversed (true);

    ASSERT_FALSE (waveform.isInterpolated());
    for (size_t i = 0; i < SampleWaveform::pointCount; ++i)
    {
        // `end` steps back ten samples per point, and the slice is the ten samples before it.
        const auto end = samples.end() - static_cast<std::ptrdiff_t> (i * 10);
        ASSERT_EQ (waveform.getMaxima()[i], *std::max_element (end - 10, end)) << i;
        ASSERT_EQ (waveform.getMinima()[i], *std::min_element (end - 10, end)) << i;
    }
}

// Lengths of one sample, of fewer samples than points, and lengths that do not split evenly into
// slices, each in both directions over the full, last-tenth and first-tenth ranges where slices
// meet the source's ends.
TEST (SampleWaveformReduction, ShortAndOddSourcesReadNothingOutside)
{
    // Sources shorter than the points, of one sample, and slices that end past the source.
    for (size_t length : { size_t (1), size_t (7), size_t (1999), size_t (2001), size_t (10007) })
    {
        // With a constant 0.5 every point's maximum must be 0.5 whatever slice or interpolation it
        // uses, so any other value means a point took something other than this vector's samples.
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
    // Counts each check and answers with `accept`, so a test can see how many readers were offered
    // and make the delegate refuse.
    bool canLoad (juce::AudioFormatReader&) override
    {
        ++checks;
        return accept;
    }

    // Reads the whole file into `buffer`, then points each of the view's waveforms at one channel;
    // waveforms past the channel count share the last channel, e.g. a mono file gives both of two
    // waveforms channel 0.
    void loadSample (std::unique_ptr<juce::AudioFormatReader> reader) override
    {
        ++loads;
        // The length is narrowed to int for the buffer; the files loaded in these tests are a few
        // thousand samples long.
        const auto length = static_cast<int> (reader->lengthInSamples);
        buffer.setSize (static_cast<int> (reader->numChannels), length);
        reader->read (&buffer, 0, length, 0, true, true);
        sampleRate = reader->sampleRate;

        // Without a view only the buffer and sample rate are kept.
        if (view == nullptr)
            return;

        auto& waveforms = view->getWindow().waveforms;
        for (size_t i = 0; i < waveforms.size(); ++i)
            waveforms[i]->setSource (buffer.getReadPointer (std::min (static_cast<int> (i), buffer.getNumChannels() - 1)),
                                     static_cast<std::uint64_t> (length));
    }

    // Set by the fixture; tests read `buffer`, `sampleRate` and the counters after each load.
    SampleView* view = nullptr;
    bool accept = true;
    int checks = 0, loads = 0;
    double sampleRate = 0.0;
    juce::AudioBuffer<float> buffer;
};

class SampleViewOnTree : public ::testing::Test
{
protected:
    // Builds the container for the curve-dot parameter with extra parameters, attaches it to the
    // processor's state, lays it out at 400 by 200, and then connects the loader to its view in
    // both directions.
    void SetUp() override
    {
        std::vector<ParameterBase*> extras;
        // The ids from reverse to crossfade are walked as one numeric range, so every id between
        // them is added, in id order.
        for (int id = ids::reverse; id <= ids::crossfade; ++id)
            extras.push_back (processor.slot (id));

        built = ContainerBuilder().createContainer (processor.slot (ids::curveDot), "Sample", ContainerType::sampleView,
                                                    extras, {}, {});
        // The builder returns the base type; the cast confirms it built a sample view container
        // for this container type.
        container = dynamic_cast<SampleViewContainer*> (built.get());
        ASSERT_NE (container, nullptr);

        container->attach (processor.parameterState);
        host.hold (*container, { 0, 0, 400, 200 });
        loader.view = &container->getView();
        container->getView().loaderDelegate = &loader;
        // Clearing the history keeps set-up changes out of it, so a test's single undo can empty
        // it.
        processor.undoManager.clearUndoHistory();
    }

    // Changes the processor's value and then refreshes, since the view picks up host changes only
    // at a refresh.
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
    // The left channel rises from -0.75 toward 0.75 by 1.5 / length per sample, reaching 0 at the
    // middle sample, and the right mirrors it, so every channel and position has a known value
    // after a round trip.
    juce::AudioBuffer<float> buffer (2, length);
    for (int i = 0; i < length; ++i)
    {
        const float value = -0.75f + 1.5f * static_cast<float> (i) / static_cast<float> (length);
        buffer.setSample (0, i, value);
        buffer.setSample (1, i, -value);
    }

    // The old file is deleted first because the file's output stream writes after any content
    // already there.
    file.deleteFile();
    auto stream = file.createOutputStream();
    // An empty File on any failure lets callers assert `existsAsFile` instead of checking each
    // step.
    if (stream == nullptr)
        return {};

    // The writer takes ownership of the stream only when it is created; until then the unique_ptr
    // still owns it and frees it on the failure return.
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 48000.0, 2,
                                                                            bits, {}, qualityOption));
    if (writer == nullptr)
        return {};

    // From here the writer owns the stream; destroying the writer at scope end finishes the file.
    stream.release();
    writer->writeFromAudioSampleBuffer (buffer, 0, length);
    return file;
}

TEST_F (SampleViewOnTree, ThePatternsNameEveryBasicFormatWithoutATrailingComma)
{
    // The patterns are comma-joined with no comma after the last, listing the extensions in the
    // same order as the format list below.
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
        // Quality option 5 goes to the Ogg writer only; the others use option 0.
        const auto written = writeAudioFile (*c.format, file (c.name), 4800, c.bits, c.format == &ogg ? 5 : 0);
        ASSERT_TRUE (written.existsAsFile()) << c.name;

        const int before = loader.loads;
        // Each load must reach the loader exactly once, with both channels, every sample and the
        // written rate.
        ASSERT_TRUE (view().loadFile (written)) << c.name;
        ASSERT_EQ (loader.loads, before + 1);
        ASSERT_EQ (loader.buffer.getNumChannels(), 2) << c.name;
        ASSERT_EQ (loader.buffer.getNumSamples(), 4800) << c.name;
        EXPECT_EQ (loader.sampleRate, 48000.0) << c.name;

        // Spot checks at 100, 600, ..., 4600: e.g. at 100 the left should be -0.75 + 1.5 * 100 /
        // 4800 = -0.71875 and the right 0.71875.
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
    // Bytes per frame: e.g. 200 channels of 16 bits take 400 bytes, so the 400-byte body in the
    // channel test holds exactly one frame.
    const int blockAlign = channels * bits / 8;
    out.write ("RIFF", 4);
    // The RIFF size counts the 36 header bytes that follow it plus the data.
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
    // A 32-bit size of -1, all bits set, tells an RF64 reader to take the real sizes from the ds64
    // chunk.
    out.writeInt (-1);
    out.write ("WAVE", 4);
    out.write ("ds64", 4);
    out.writeInt (28);
    out.writeInt64 (static_cast<juce::int64> (1) << 42); // RIFF size
    out.writeInt64 (static_cast<juce::int64> (1) << 41); // data size: 2^40 frames of 2 bytes
    out.writeInt64 (static_cast<juce::int64> (1) << 40); // sample count
    // No further size table entries follow.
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
    // The data chunk's own size is deferred to ds64 as well.
    out.writeInt (-1);
    return out.getMemoryBlock();
}

TEST_F (SampleViewOnTree, FilesThatAreNotSaneAudioAreRefusedAndHandNothingOn)
{
    // A directory with an audio extension, which has no bytes to read.
    const auto folder = file ("folder.wav");
    ASSERT_TRUE (folder.createDirectory());

    auto write = [this] (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto f = file (name);
        f.replaceWithData (bytes.getData(), bytes.getSize());
        return f;
    };

    // 5000 seeded random bytes, used whole as a garbage file and in part as the body after the
    // 200-channel header.
    juce::MemoryBlock garbage (5000);
    juce::Random random (29);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    // 200 channels with one 400-byte frame, which the view must refuse.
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
        // For each file the reader factory, the direct load, the drag check and a drop must all
        // fail; the drop returns nothing, so the counters after the loop show it loaded nothing.
        EXPECT_EQ (view().createSaneReader (f), nullptr) << f.getFullPathName();
        EXPECT_FALSE (view().loadFile (f)) << f.getFullPathName();
        EXPECT_FALSE (view().isInterestedInFileDrag ({ f.getFullPathName() })) << f.getFullPathName();
        view().filesDropped ({ f.getFullPathName() }, 10, 10);
    }

    EXPECT_EQ (loader.loads, 0);
    EXPECT_EQ (loader.checks, 0) << "a file without a reader is never offered";
    // An empty list and a relative path are refused as well.
    EXPECT_FALSE (view().isInterestedInFileDrag ({}));
    EXPECT_FALSE (view().isInterestedInFileDrag ({ "relative/ramp.wav" }));
}

//==============================================================================
// Files whose headers claim more than they hold. Each is refused before a reader allocates what
// it claims; the tests run under an address-space cap, so a claim that gets through fails the
// test (a failed allocation) instead of eating the machine's memory.

/** Caps the process's address space at what it uses now plus a margin, for the life of the object,
    as prlimit --as does for a whole process. AddressSanitizer has made its reservations by now, so
    its allocations beyond the margin fail too. */
class AddressSpaceCap
{
public:
    // Reads the current limits, then the process's present size in pages from the first field of
    // /proc/self/statm, and sets the soft limit to that size in bytes plus `margin`, never above
    // the hard limit.
    explicit AddressSpaceCap (rlim_t margin)
    {
        ::getrlimit (RLIMIT_AS, &previous);

        std::ifstream statm ("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;

        auto capped = previous;
        // E.g. 100,000 pages of 4096 bytes plus a 512 MiB margin caps at 409,600,000 + 536,870,912
        // = 946,470,912 bytes; an unlimited hard limit leaves the sum as is.
        capped.rlim_cur = std::min<rlim_t> (previous.rlim_max, pages * static_cast<rlim_t> (::sysconf (_SC_PAGESIZE)) + margin);
        // `active` is false if statm gave no size or the limit was not set, so callers assert it
        // instead of testing without a cap.
        active = pages > 0 && ::setrlimit (RLIMIT_AS, &capped) == 0;
    }

    // Restores the soft and hard limits read at construction when the cap goes out of scope.
    ~AddressSpaceCap() { ::setrlimit (RLIMIT_AS, &previous); }

    bool active = false;

private:
    rlimit previous {};
};

// 512 << 20 bytes is 512 MiB.
constexpr rlim_t capMargin = rlim_t (512) << 20;

/** Chunks of a RIFF/WAVE (little-endian sizes) or FORM/AIFF (big-endian) file; a chunk's size
    field may claim more than its body holds. The outer size is the file's true one. */
class ChunkFile
{
public:
    // `aiffFile` picks the outer form and the byte order of every size field.
    explicit ChunkFile (bool aiffFile) : aiff (aiffFile) {}

    // Returns a copy with one chunk appended and leaves this one unchanged, so the lambdas below
    // can build a base file and each case add its own chunk.
    ChunkFile add (const char* id, const juce::MemoryBlock& body, juce::int64 claimedSize = -1) const
    {
        auto file = *this;
        juce::MemoryOutputStream out (file.chunks, true);
        // A non-negative `claimedSize` replaces the true body size in the header, narrowed to the
        // 32-bit field.
        const auto size = static_cast<int> (claimedSize >= 0 ? claimedSize : static_cast<juce::int64> (body.getSize()));
        out.write (id, 4);
        aiff ? out.writeIntBigEndian (size) : out.writeInt (size);
        out << body;
        // Odd bodies get a pad byte that the size field does not count, as RIFF and IFF chunks are
        // padded to even lengths.
        if ((body.getSize() & 1) != 0)
            out.writeByte (0);
        return file;
    }

    juce::MemoryBlock bytes() const
    {
        juce::MemoryOutputStream out;
        out.write (aiff ? "FORM" : "RIFF", 4);
        // The outer size is the true length: all chunks plus the four-byte form type.
        const auto size = static_cast<int> (chunks.getSize() + 4);
        aiff ? out.writeIntBigEndian (size) : out.writeInt (size);
        out.write (aiff ? "AIFF" : "WAVE", 4);
        out << chunks;
        return out.getMemoryBlock();
    }

private:
    bool aiff;
    juce::MemoryBlock chunks;
};

/** Little-endian (WAV) or big-endian (AIFF) 32-bit fields, then zeros up to a size. */
juce::MemoryBlock fields (std::initializer_list<juce::uint32> values, size_t size = 0, bool bigEndian = false)
{
    // Each value takes four bytes, then zeros fill to `size`; e.g. ({ 1000 }, 100) gives 1000
    // followed by 96 zero bytes, and a `size` below the fields' length adds nothing.
    juce::MemoryOutputStream out;
    for (auto value : values)
        bigEndian ? out.writeIntBigEndian (static_cast<int> (value)) : out.writeInt (static_cast<int> (value));
    while (out.getDataSize() < size)
        out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock zeros (size_t size)
{
    // The second argument zero-fills the block.
    juce::MemoryBlock block (size, true);
    return block;
}

/** A PCM format chunk's body: mono, 16 bits, 44.1 kHz, or another format tag. */
juce::MemoryBlock wavFormat (juce::uint16 tag = 1)
{
    // The 16-byte body: tag, one channel, 44,100 frames per second, 88,200 bytes per second,
    // 2-byte frames, 16 bits.
    juce::MemoryOutputStream out;
    out.writeShort (static_cast<short> (tag));
    out.writeShort (1);
    out.writeInt (44100);
    out.writeInt (88200);
    out.writeShort (2);
    out.writeShort (16);
    return out.getMemoryBlock();
}

/** An AIFF common chunk's body: channels, frames, 16 bits, 44.1 kHz as an 80-bit float. */
juce::MemoryBlock aiffCommon (int channels, juce::uint32 frames)
{
    juce::MemoryOutputStream out;
    // Big-endian channels, frame count and sample size, then the 10-byte rate.
    out.writeShortBigEndian (static_cast<short> (channels));
    out.writeIntBigEndian (static_cast<int> (frames));
    out.writeShortBigEndian (16);
    const juce::uint8 rate[10] { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write (rate, sizeof (rate));
    return out.getMemoryBlock();
}

/** A sound data chunk's body: offset and block size 0, then the sample bytes. */
juce::MemoryBlock aiffSound (size_t sampleBytes)
{
    // Offset and block size as two zero big-endian fields filling 8 bytes, then `sampleBytes`
    // zeros; 2000 bytes are 1000 mono 16-bit frames.
    auto body = fields ({ 0, 0 }, 8, true);
    body.append (zeros (sampleBytes).getData(), sampleBytes);
    return body;
}

/** A FLAC stream: STREAMINFO (mono, 16 bits, 44.1 kHz, 1000 samples), then one more metadata
    block whose size field claims a size, and a few bytes after it. */
juce::MemoryBlock flacWithBlock (int type, juce::uint32 claimedSize)
{
    juce::MemoryOutputStream out;
    out.write ("fLaC", 4);
    // The first metadata block header: a 34-byte STREAMINFO that is not the last block.
    const juce::uint8 streamInfoHeader[] { 0x00, 0, 0, 34 };
    out.write (streamInfoHeader, 4);
    const juce::uint8 streamInfo[34] { 0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0, 0, 0,
                                       0x0a, 0xc4, 0x40, 0xf0, 0x00, 0x00, 0x03, 0xe8 };
    out.write (streamInfo, 34);
    // The second header sets the last-block bit, 0x80, with the type in the low seven bits and a
    // 24-bit big-endian size; only 36 zero bytes follow, however much it claims.
    const juce::uint8 blockHeader[] { static_cast<juce::uint8> (0x80 | type), static_cast<juce::uint8> (claimedSize >> 16),
                                      static_cast<juce::uint8> (claimedSize >> 8), static_cast<juce::uint8> (claimedSize) };
    out.write (blockHeader, 4);
    out << zeros (36);
    return out.getMemoryBlock();
}

/** Ogg pages of a stream of packets, checksums and all, by libogg. */
juce::MemoryBlock oggPages (const std::vector<juce::MemoryBlock>& packets, int serial)
{
    // Each packet is fed in and flushed at once, so every packet starts a new page; the first is
    // marked beginning of stream, the last end of stream, and packet numbers count from 0.
    ogg_stream_state stream;
    ogg_stream_init (&stream, serial);
    juce::MemoryOutputStream out;

    for (size_t i = 0; i < packets.size(); ++i)
    {
        ogg_packet packet {};
        packet.packet = static_cast<unsigned char*> (const_cast<void*> (packets[i].getData()));
        packet.bytes = static_cast<long> (packets[i].getSize());
        packet.b_o_s = i == 0 ? 1 : 0;
        packet.e_o_s = i + 1 == packets.size() ? 1 : 0;
        packet.packetno = static_cast<ogg_int64_t> (i);
        ogg_stream_packetin (&stream, &packet);

        ogg_page page;
        // Flushing may yield several pages for one large packet, all written out in order.
        while (ogg_stream_flush (&stream, &page) != 0)
        {
            out.write (page.header, static_cast<size_t> (page.header_len));
            out.write (page.body, static_cast<size_t> (page.body_len));
        }
    }

    // Frees the stream's buffers after every page has been copied out.
    ogg_stream_clear (&stream);
    return out.getMemoryBlock();
}

/** One Ogg page holding whole packets, at most 65,025 bytes in all, with the flags given. */
juce::MemoryBlock oggPage (juce::uint32 serial, juce::uint32 sequence, juce::uint8 flags,
                           const std::vector<juce::MemoryBlock>& packets)
{
    // Each packet takes one 255 lacing value per full 255 bytes and one final value below 255;
    // e.g. a 600-byte packet laces as 255, 255, 90 and a 510-byte one as 255, 255, 0.
    std::vector<juce::uint8> lacing;
    juce::MemoryBlock body;
    for (const auto& packet : packets)
    {
        lacing.insert (lacing.end(), packet.getSize() / 255, 255);
        lacing.push_back (static_cast<juce::uint8> (packet.getSize() % 255));
        body.append (packet.getData(), packet.getSize());
    }

    juce::MemoryOutputStream header;
    header.write ("OggS", 4);
    // Version 0, the flags, a zero granule position, serial, sequence and a zero checksum
    // placeholder, then the segment count and lacing values.
    header.writeByte (0);
    header.writeByte (static_cast<char> (flags));
    header.writeInt64 (0);
    header.writeInt (static_cast<int> (serial));
    header.writeInt (static_cast<int> (sequence));
    header.writeInt (0);
    // The segment count is one byte, which limits a page to 255 lacing values and so to 65,025
    // bytes.
    header.writeByte (static_cast<char> (lacing.size()));
    header.write (lacing.data(), lacing.size());

    auto bytes = header.getMemoryBlock();
    bytes.append (body.getData(), body.getSize());

    // The page points into `bytes`, so the checksum libogg computes over header and body lands in
    // the returned block.
    ogg_page page {};
    page.header = static_cast<unsigned char*> (bytes.getData());
    page.header_len = static_cast<long> (header.getDataSize());
    page.body = page.header + page.header_len;
    page.body_len = static_cast<long> (body.getSize());
    ogg_page_checksum_set (&page);
    return bytes;
}

/** The identification header of a mono 44.1 kHz Vorbis stream. */
juce::MemoryBlock vorbisIdentification()
{
    juce::MemoryOutputStream out;
    out.write ("\x01vorbis", 7);
    // Version 0, one channel, 44,100 Hz, no maximum, a nominal 128,000 bit/s, no minimum, the
    // block sizes and the framing bit.
    out.writeInt (0);
    out.writeByte (1);
    out.writeInt (44100);
    out.writeInt (0);
    out.writeInt (128000);
    out.writeInt (0);
    out.writeByte (static_cast<char> (0xb8)); // blocks of 256 and 2048
    out.writeByte (1);
    return out.getMemoryBlock();
}

/** An empty comment header. */
juce::MemoryBlock vorbisComments()
{
    juce::MemoryOutputStream out;
    out.write ("\x03vorbis", 7);
    // An empty vendor string, no comments and the framing bit.
    out.writeInt (0);
    out.writeInt (0);
    out.writeByte (1);
    return out.getMemoryBlock();
}

/** A setup header of codebooks with ordered code lengths, each claiming its entries in a few
    bits, and nothing after them. */
juce::MemoryBlock vorbisCodebooks (int books, juce::uint32 entries)
{
    // Packed with libogg's bit writer: the packet type and name, the book count less one, then
    // each book.
    oggpack_buffer bits;
    oggpack_writeinit (&bits);
    for (char c : std::string ("\x05vorbis"))
        oggpack_write (&bits, static_cast<unsigned char> (c), 8);
    // The count is stored as books - 1, so 256 fits in eight bits.
    oggpack_write (&bits, static_cast<unsigned long> (books - 1), 8);
    for (int i = 0; i < books; ++i)
    {
        oggpack_write (&bits, 0x564342, 24);
        oggpack_write (&bits, 1, 16);       // dimensions
        oggpack_write (&bits, entries, 24);
        oggpack_write (&bits, 1, 1);        // ordered: one run of lengths covers them all
        oggpack_write (&bits, 22, 5);       // length 23
        // The run length takes as many bits as `entries` has, e.g. 2 bits for 2 entries and 23 for
        // 2^23 - 1, and one run gives every entry the same length.
        int runBits = 0;
        for (auto v = entries; v != 0; v >>= 1)
            ++runBits;
        oggpack_write (&bits, entries, runBits);
        oggpack_write (&bits, 0, 4);        // no lookup table
    }
    oggpack_write (&bits, 0, 32);
    // The packed bytes are copied into the block before the writer's buffer is freed.
    juce::MemoryBlock setup (oggpack_get_buffer (&bits), static_cast<size_t> (oggpack_bytes (&bits)));
    oggpack_writeclear (&bits);
    return setup;
}

TEST_F (SampleViewOnTree, FilesWhoseHeadersClaimMoreThanTheyHoldAreRefusedBeforeAnyReaderSeesThem)
{
    juce::OggVorbisAudioFormat ogg;
    // A base WAV and a base AIFF of 1000 mono 16-bit frames each, rebuilt for each case so its
    // chunk is appended after the sound data.
    auto pcm = [] { return ChunkFile (false).add ("fmt ", wavFormat()).add ("data", zeros (2000)); };
    auto aiff = [] { return ChunkFile (true).add ("COMM", aiffCommon (1, 1000)).add ("SSND", aiffSound (2000)); };

    // 256 codebooks of 2^23 - 1 entries each, in 3 KB: 2 GB in the decoder.
    const auto manyEntries = vorbisCodebooks (256, (1u << 23) - 1);
    // The three header packets as a stream of serial 1, each on its own page.
    const auto codebooks = oggPages ({ vorbisIdentification(), vorbisComments(), manyEntries }, 1);

    // After the comments, a page that says it continues a packet: the decoder skips its first
    // packet, a small setup header, and takes the next one.
    auto continued = oggPage (4, 0, 0x02, { vorbisIdentification() });
    {
        const auto comments = oggPage (4, 1, 0, { vorbisComments() });
        const auto setup = oggPage (4, 2, 0x01, { vorbisCodebooks (1, 2), manyEntries });
        continued.append (comments.getData(), comments.getSize());
        continued.append (setup.getData(), setup.getSize());
    }

    // A real Vorbis stream, then a valid page of it whose body hides the codebooks' pages, then a
    // page of another stream: looking for where that stream begins, the decoder seeks into the
    // body and takes the hidden pages for a stream of their own.
    const auto real = writeAudioFile (ogg, file ("real.ogg"), 48000, 16, 5);
    ASSERT_TRUE (real.existsAsFile());
    juce::MemoryBlock hidden;
    ASSERT_TRUE (real.loadFileAsData (hidden));
    // An Ogg page header keeps its serial at byte 14, after the capture pattern, version, flags
    // and 8-byte granule position, so this reads the real stream's serial from its first page.
    const auto realSerial = juce::ByteOrder::littleEndianInt (static_cast<const char*> (hidden.getData()) + 14);
    // 61,000 zeros before the hidden pages and 500 after them, all carried as one packet on a page
    // with the real serial.
    auto body = zeros (61000);
    body.append (codebooks.getData(), codebooks.getSize());
    body.append (zeros (500).getData(), 500);
    {
        // The outer page gets sequence 1000; the last page starts a new serial, 999, and is marked
        // both beginning and end of stream.
        const auto outer = oggPage (realSerial, 1000, 0, { body });
        const auto last = oggPage (999, 0, 0x06, { juce::MemoryBlock ("x", 1) });
        hidden.append (outer.getData(), outer.getSize());
        hidden.append (last.getData(), last.getSize());
    }

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // Among the claims: 1000 cue points in a 100-byte body, 1000 loops in a 60-byte smpl body, 1
    // GiB bext and JUNK chunks, 400 MiB of data over 2000 bytes, 65,535 markers in 10 bytes, 3
    // comments in 12, 2^27 frames with 2000 sound bytes or none, and a 16,777,215-byte seek table
    // over 36.
    const Case cases[] {
        // A 4 KB WAV whose cue chunk claims 2 GB and 2^31 cue points.
        { "cue.wav", pcm().add ("cue ", fields ({ 0x80000000u }, 1900), 0x80000000u).bytes() },
        { "cue-count.wav", pcm().add ("cue ", fields ({ 1000 }, 100)).bytes() },
        { "smpl-count.wav", pcm().add ("smpl", fields ({ 0, 0, 0, 60, 0, 0, 0, 1000, 0 }, 60)).bytes() },
        { "bext.wav", pcm().add ("bext", zeros (600), 1 << 30).bytes() },
        { "data.wav", ChunkFile (false).add ("fmt ", wavFormat()).add ("data", zeros (2000), 400u << 20).bytes() },
        // An associated-data list ("adtl") with a label ("labl") too short for its identifier, and
        // with a note ("note") larger than the list.
        { "label.wav", pcm().add ("LIST", fields ({ 0x6c746461, 0x6c62616c, 0 }, 612)).bytes() },
        { "list-entry.wav", pcm().add ("LIST", fields ({ 0x6c746461, 0x65746f6e, 5000, 1 }, 40)).bytes() },
        { "unknown-chunk.wav", pcm().add ("JUNK", zeros (10), 1 << 30).bytes() },
        // Ogg Vorbis inside a WAV, which the WAV reader hands to the Ogg reader from the start.
        { "ogg-inside.wav", ChunkFile (false).add ("fmt ", wavFormat (0x674f)).add ("data", codebooks).bytes() },
        { "inst.aiff", aiff().add ("INST", zeros (20), 0xfffffff0u).bytes() },
        { "markers.aiff", aiff().add ("MARK", fields ({ 0xffff0000u }, 10, true)).bytes() },
        { "comments.aiff", aiff().add ("COMT", fields ({ 0x00030000u }, 12, true)).bytes() },
        { "frames.aiff", ChunkFile (true).add ("SSND", aiffSound (2000)).add ("COMM", aiffCommon (1, 1u << 27)).bytes() },
        { "no-sound.aiff", ChunkFile (true).add ("COMM", aiffCommon (1, 1u << 27)).bytes() },
        { "seektable.flac", flacWithBlock (3, 0xffffff) },
        { "codebooks.ogg", codebooks },
        { "continued.ogg", continued },
        { "hidden.ogg", hidden },
    };

    // The cap is set only after every case is built, so the test's own buffers stay under it, and
    // it lifts when `cap` leaves scope.
    const AddressSpaceCap cap (capMargin);
    ASSERT_TRUE (cap.active);

    for (const auto& c : cases)
    {
        const auto f = file (c.name);
        ASSERT_TRUE (f.replaceWithData (c.bytes.getData(), c.bytes.getSize())) << c.name;

        // All three entry points must refuse each file; the counters after the loop show no reader
        // ever reached the delegate.
        EXPECT_EQ (view().createSaneReader (f), nullptr) << c.name;
        EXPECT_FALSE (view().isInterestedInFileDrag ({ f.getFullPathName() })) << c.name;
        EXPECT_FALSE (view().loadFile (f)) << c.name;
    }

    EXPECT_EQ (loader.loads, 0);
    EXPECT_EQ (loader.checks, 0);
}

TEST_F (SampleViewOnTree, WellFormedFilesWithMetadataLoadUnderTheSameCap)
{
    juce::StringPairArray metadata;
    // Cue points with labels, a note and a region, two sample loops, instrument notes and a few
    // other keys, so the written files carry several metadata chunks.
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>> {
             { "NumCuePoints", "2" }, { "Cue0Identifier", "1" }, { "Cue0Offset", "100" }, { "Cue1Identifier", "2" },
             { "Cue1Offset", "900" }, { "NumCueLabels", "2" }, { "CueLabel0Identifier", "1" }, { "CueLabel0Text", "odd" },
             { "CueLabel1Identifier", "2" }, { "CueLabel1Text", "even" }, { "NumCueNotes", "1" },
             { "CueNote0Identifier", "1" }, { "CueNote0Text", "a note" }, { "NumCueRegions", "1" },
             { "CueRegion0Identifier", "2" }, { "CueRegion0SampleLength", "50" }, { "CueRegion0Text", "region" },
             { "NumSampleLoops", "2" }, { "Loop0Start", "10" }, { "Loop0End", "500" }, { "Loop1Start", "600" },
             { "Loop1End", "800" }, { "MidiUnityNote", "60" }, { "HighNote", "72" },
             { juce::WavAudioFormat::bwavDescription, "a kick" }, { juce::WavAudioFormat::acidBeats, "4" },
             { juce::WavAudioFormat::riffInfoArtist, "someone" }, { juce::WavAudioFormat::tracktionLoopInfo, "loop" } })
        metadata.set (key, value);

    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    struct Case
    {
        juce::AudioFormat* format;
        const char* name;
        int bits;
        int quality;
        const char* label; // a label the reader must have found, or none
    };
    const Case cases[] { { &wav, "tagged.wav", 16, 0, "even" },      { &wav, "tagged24.wav", 24, 0, "odd" },
                         { &aiff, "tagged.aiff", 16, 0, "even" },    { &flac, "best.flac", 24, 8, nullptr },
                         { &ogg, "lowest.ogg", 16, 0, nullptr },     { &ogg, "highest.ogg", 16, 10, nullptr } };

    // The same cap as for the refused files, so well-formed chunks of these sizes must parse
    // within the margin.
    const AddressSpaceCap cap (capMargin);
    ASSERT_TRUE (cap.active);

    for (const auto& c : cases)
    {
        const auto f = file (c.name);
        f.deleteFile();
        auto stream = f.createOutputStream();
        ASSERT_NE (stream, nullptr);
        // Only the cases with a label get the metadata; the rest are written plain with their
        // quality option, e.g. FLAC at 24 bits with option 8 and Ogg at options 0 and 10.
        std::unique_ptr<juce::AudioFormatWriter> writer (c.format->createWriterFor (stream.get(), 44100.0, 2, c.bits,
                                                                                   c.label != nullptr ? metadata : juce::StringPairArray(),
                                                                                   c.quality));
        ASSERT_NE (writer, nullptr) << c.name;
        stream.release();
        juce::AudioBuffer<float> noise (2, 3000);
        // Seeded noise, the same for every case.
        juce::Random random (5);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 3000; ++i)
                noise.setSample (channel, i, random.nextFloat() - 0.5f);
        writer->writeFromAudioSampleBuffer (noise, 0, 3000);
        // Destroying the writer finishes the file before it is read back.
        writer.reset();

        const auto reader = view().createSaneReader (f);
        ASSERT_NE (reader, nullptr) << c.name;
        EXPECT_EQ (reader->lengthInSamples, 3000) << c.name;
        if (c.label != nullptr)
        {
            // The label texts come from the cue labels above, `odd` or `even`, and must appear
            // among the reader's metadata values.
            EXPECT_TRUE (reader->metadataValues.getAllValues().contains (c.label)) << c.name;
        }

        EXPECT_TRUE (view().loadFile (f)) << c.name;
        EXPECT_EQ (loader.buffer.getNumSamples(), 3000) << c.name;
    }
}

TEST_F (SampleViewOnTree, DragAndDropOffersTheReaderAndLoadsTheFirstFile)
{
    juce::WavAudioFormat wav;
    const auto first = writeAudioFile (wav, file ("first.wav"), 1000, 16);
    const auto second = writeAudioFile (wav, file ("second.wav"), 2000, 16);
    const juce::StringArray files { first.getFullPathName(), second.getFullPathName() };

    // Two files are dragged, yet the delegate sees a single check: one reader is offered for the
    // whole list.
    EXPECT_TRUE (view().isInterestedInFileDrag (files));
    EXPECT_EQ (loader.checks, 1);
    // A refusing delegate turns the drag away without loading anything.
    loader.accept = false;
    EXPECT_FALSE (view().isInterestedInFileDrag (files));
    EXPECT_EQ (loader.loads, 0);

    view().fileDragEnter (files, 10, 10);
    EXPECT_TRUE (view().isDragOver());
    // The snapshot records the drag-over look; the image itself is not compared.
    const auto over = uitest::snapshot (view(), "sample-view-drag-over");
    view().fileDragExit (files);
    EXPECT_FALSE (view().isDragOver());

    view().fileDragEnter (files, 10, 10);
    // Dropping both files loads only the first, 1000 samples, and ends the drag-over state.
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
    // The target is half the markers' width at the marker's own height, so SampleStart should
    // become 50 percent.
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
    // One undo restores 0 and leaves nothing more to undo, so the whole drag was recorded as a
    // single step.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "SampleStart"), 0.0f);

    // Beyond the window's right edge the end marker stops at 1.
    auto& end = markers().getCursor (1);
    // A target far past the right edge clamps the end marker to 1, which is 100 percent.
    uitest::drag (markers(), end.getBounds().getCentre().toFloat(), { 5000.0f, from.y });
    EXPECT_FLOAT_EQ (end.position, 1.0f);
    EXPECT_FLOAT_EQ (uitest::plainValue (processor, "SampleEnd"), 100.0f);
}

TEST_F (SampleViewOnTree, MarkersShowTheStartNoLaterThanTheEndAndTheLoopBetweenWhateverTheHostSets)
{
    struct Case
    {
        float start, end, loopStart; // as set, in this order, percent
        float shownStart, shownEnd, shownLoop;
    };
    // An end set below the start is shown at the start, and the loop start is shown clamped
    // between them: start 80, end 30 puts all three at 0.8; start 20, end 60, loop 10 shows the
    // loop at 0.2.
    const Case cases[] { { 40, 70, 50, 0.4f, 0.7f, 0.5f }, { 80, 30, 50, 0.8f, 0.8f, 0.8f },
                         { 20, 60, 10, 0.2f, 0.6f, 0.2f }, { 20, 60, 90, 0.2f, 0.6f, 0.6f },
                         { 90, 10, 95, 0.9f, 0.9f, 0.9f }, { 30, 30, 30, 0.3f, 0.3f, 0.3f } };

    set ("LoopSwitch", 1.0f);
    set ("Crossfade", 50.0f);

    for (const auto& c : cases)
    {
        // Both orders: the values cross each other on the way.
        for (bool endFirst : { false, true })
        {
            set (endFirst ? "SampleEnd" : "SampleStart", endFirst ? c.end : c.start);
            set (endFirst ? "SampleStart" : "SampleEnd", endFirst ? c.start : c.end);
            set ("LoopStart", c.loopStart);

            const auto where = juce::String (c.start) + " " + juce::String (c.end) + " " + juce::String (c.loopStart);
            EXPECT_FLOAT_EQ (markers().getCursor (0).position, c.shownStart) << where;
            EXPECT_FLOAT_EQ (markers().getCursor (1).position, c.shownEnd) << where;
            EXPECT_FLOAT_EQ (markers().getCursor (2).position, c.shownLoop) << where;

            // Each waveform's highlight follows the shown start and end, not the raw parameters.
            for (auto& waveform : view().getWindow().waveforms)
            {
                EXPECT_FLOAT_EQ (waveform->getHighlightStart(), c.shownStart) << where;
                EXPECT_FLOAT_EQ (waveform->getHighlightEnd(), c.shownEnd) << where;
            }

            // A highlight or loop region turned inside out fails a framework check when painted.
            uitest::snapshot (view(), "sample-view-crossed-markers");
        }
    }
}

TEST_F (SampleViewOnTree, DraggedMarkersStopAtEachOtherAndKeepTheLoopStartBetween)
{
    struct Case
    {
        int marker;
        float to; // fraction of the window's width
        float start, end, loopStart; // the parameters after the drag, percent
        float shownLoop;
    };
    // A dragged marker stops at its neighbour: start to 0.9 stops at the end, 60; end to 0.1 stops
    // at the start, 20. The loop start keeps 40 in both but is shown clamped to 0.6 and 0.2, and a
    // dragged loop cursor is held between 20 and 60.
    const Case cases[] { { 0, 0.9f, 60, 60, 40, 0.6f }, { 1, 0.1f, 20, 20, 40, 0.2f },
                         { 2, 0.95f, 20, 60, 60, 0.6f }, { 2, 0.05f, 20, 60, 20, 0.2f },
                         { 0, 0.5f, 50, 60, 40, 0.5f } };

    uitest::OnDesktop window (host);

    for (const auto& c : cases)
    {
        // Each case starts from start 20, end 60 and loop 40 with the loop on.
        set ("SampleStart", 20.0f);
        set ("SampleEnd", 60.0f);
        set ("LoopStart", 40.0f);
        set ("LoopSwitch", 1.0f);

        const auto from = markers().getCursor (c.marker).getBounds().getCentre().toFloat();
        uitest::drag (markers(), from, { static_cast<float> (markers().getWidth()) * c.to, from.y });
        container->refresh();

        const auto where = juce::String (c.marker) + " to " + juce::String (c.to);
        // Half a percent of slack allows for pixel rounding of the drag.
        EXPECT_NEAR (uitest::plainValue (processor, "SampleStart"), c.start, 0.5f) << where;
        EXPECT_NEAR (uitest::plainValue (processor, "SampleEnd"), c.end, 0.5f) << where;
        EXPECT_NEAR (uitest::plainValue (processor, "LoopStart"), c.loopStart, 0.5f) << where;
        EXPECT_NEAR (markers().getCursor (2).position, c.shownLoop, 0.005f) << where;
        EXPECT_LE (markers().getCursor (0).position, markers().getCursor (1).position) << where;

        uitest::snapshot (view(), "sample-view-dragged-markers");
    }
}

TEST_F (SampleViewOnTree, HostChangesReachTheViewAtTheNextRefreshOnly)
{
    auto& waveform = *view().getWindow().waveforms[0];

    // The values are set from another thread that finishes before the checks, so only a refresh
    // may carry them to the view.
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
    // -6 dB is a gain of 10^(-6/20), about 0.501.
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
    // In these cases the loop region shows only with the switch on and mode 0 or 1; the taper is
    // the crossfade percent over 100 in mode 0, e.g. 50 gives 0.5, whether or not the region
    // shows, and 0 in modes 1 and 2.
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
    // Laid out at 1000 by 100, so a fraction f sits at x = 1000 f.
    SampleControlView markers (nullptr);
    host.hold (markers, { 0, 0, 1000, 100 });
    // Cursor 2, the loop start, goes to 200 and cursor 1, the end, to 600; all cursors are hidden
    // so only the region's pixels are sampled.
    markers.setCursorPosition (2, 0.2f);
    markers.setCursorPosition (1, 0.6f);
    markers.showLoopRegion = true;
    markers.crossfade = 0.5f;
    for (int i = 0; i < 3; ++i)
        markers.getCursor (i).setVisible (false);

    const auto image = uitest::snapshot (markers, "sample-loop-region");
    // The region's fill is the accent blue at alpha 0x33.
    const auto fill = juce::Colour (palette::accentBlue).withAlpha (static_cast<juce::uint8> (0x33)).getARGB();

    // Bottom edge from 200 to 600, top edge from 300 to 500.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, 210, 97), fill, 4));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, 590, 97), fill, 4));
    // Just outside each edge the alpha is 0, at x 190 near the bottom and at 290 and 510 near the
    // top, which places the taper at 100 px, a quarter of the 400 px region, on each side.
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

    // No modal component is open before the click, so the counts below belong to the chooser
    // alone.
    auto* modal = juce::ModalComponentManager::getInstance();
    ASSERT_EQ (modal->getNumModalComponents(), 0);

    container->getLoadButton().onClick();
    uitest::pumpMessages (50);
    ASSERT_TRUE (container->isChooserOpen());
    ASSERT_EQ (modal->getNumModalComponents(), 1);
    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (modal->getModalComponent (0));
    ASSERT_NE (dialog, nullptr);

    // A second click while the chooser is open leaves the same single dialog.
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
    // Once the messages run after the container is gone, no modal component is left.
    uitest::pumpMessages (100);
    EXPECT_EQ (modal->getNumModalComponents(), 0);
}

TEST_F (SampleViewOnTree, SnapshotOfALoadedSampleWithMarkersAndLoop)
{
    juce::AudioBuffer<float> buffer (2, 20000);
    for (int i = 0; i < 20000; ++i)
    {
        // A decaying envelope that falls to 1/e by sample 6000.
        const float envelope = std::exp (-static_cast<float> (i) / 6000.0f);
        // Fast enough that every slice spans a whole cycle: a filled band.
        buffer.setSample (0, i, envelope * std::sin (static_cast<float> (i) * 1.3f));
        // The right channel is a slower sine, a period of about 126 samples, at 0.6 of the left's
        // level.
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
    // Halving the window's height gives the first channel's row; `middle` is that row's vertical
    // centre.
    const int rowHeight = windowArea.getHeight() / 2;
    const int middle = windowArea.getY() + rowHeight / 2;

    // Before the start marker the waveform is grey; inside the highlight it takes the gradient.
    auto column = [&] (float fraction) { return windowArea.getX() + static_cast<int> (fraction * static_cast<float> (windowArea.getWidth())); };
    // x at 0.1 lies before the start marker at 0.2, and 0.3 inside the highlight from 0.2 to 0.8;
    // the tolerances differ for the plain grey and the gradient.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, column (0.1f), middle), palette::grey, 0x18));
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, column (0.3f), middle), palette::cream, 0x30));
    // The button sits over the view's top left corner, in the accent colour.
    const auto button = container->getLoadButton().getBoundsInParent();
    // Two pixels in from the button's corner, clear of its edge.
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (image, button.getX() + 2, button.getY() + 2), palette::orange, 4));
}
} // namespace
