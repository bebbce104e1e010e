#include "support/AudioDriver.h"
#include "support/EditorHarness.h"
#include "support/RecordingWindow.h"
#include "support/SamePixels.h"
#include "support/ScopedEnvironment.h"
#include "support/TextFields.h"
#include "support/UiTestSupport.h"

#include "editor/browser/BrowserNotices.h"
#include "editor/browser/PresetBrowser.h"
#include "engine/kernel/TamrelKestroveDSPKernel.h"
#include "engine/processor/KestroveProcessor.h"
#include "presets/PresetFolders.h"
#include "presets/PresetNames.h"
#include "ui/containers/PeakMeterContainer.h"
#include "ui/containers/StepSequencerContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// The editor's timer repaints only what changed. A window keeps its pixels between frames, so a
// change that no repaint covered would stay stale on screen: after every tick, the window painted
// frame by frame must show exactly what the same window painted whole shows (both through the
// same software renderer in this process, so pixel for pixel).
namespace
{
/** The product editor in a window that keeps its picture between frames. Its own timer is
    stopped: the test's ticks are the only ones.

    The framework's resize corner is left out: JUCE's rasteriser draws a path whose edge a clip
    cuts a shade differently in the clip's last column, so any repaint area ending inside the
    corner (the last step lies under it) redraws it so; none of the editor's own drawing does. */
struct WindowedEditor
{
    WindowedEditor()
    {
        h.editor->stopTimer();
        h.editor->setResizable (false, false);
        window.paintFrame();
    }

    /** One timer tick, and the areas the window then repaints. */
    juce::RectangleList<int> tick()
    {
        h.tick();
        return window.paintFrame();
    }

    StepSequencerContainer& sequencer() { return *h.editor->getStepSequencer(); }

    PeakMeterView& meter (int id) { return dynamic_cast<PeakMeterContainer&> (*h.editor->getContainer (id)).getView(); }

    /** Where a component lies in the window. */
    juce::Rectangle<int> inWindow (juce::Component& c) { return window.getLocalArea (&c, c.getLocalBounds()); }

    uitest::EditorHarness h;
    uitest::RecordingWindow window { *h.editor };
};

constexpr int kickMeter = 36, sourceMeter = 37;

/** A sine at the input, so that the source meter moves while the kick plays. */
void sineInput (juce::AudioBuffer<float>& buffer, double& phase)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 0.0144)
        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample (channel, i, 0.3f * (float) std::sin (phase));
}

TEST (EditorRepaint, EveryFramePaintedInPartShowsWhatAWholePaintShows)
{
    WindowedEditor e;
    auto* kernel = dynamic_cast<TamrelKestroveDSPKernel*> (e.h.processor.kernel.get());
    double phase = 0.0;
    uitest::AudioDriver audio (e.h.processor);
    audio.input = [&phase] (juce::AudioBuffer<float>& buffer) { sineInput (buffer, phase); };
    audio.transport.transport.playing = false;

    int frame = 0;
    auto frameMatches = [&] (const char* state)
    {
        e.tick();
        ++frame;
        const auto same = uitest::samePixels (e.window.shown(), e.window.paintedWhole());
        EXPECT_TRUE (same) << state << ", frame " << frame;
        return (bool) same;
    };

    struct Phase
    {
        const char* state;
        std::function<void()> before;
        int ticks;
        int blocksPerTick;
    };

    const Phase phases[] = {
        { "idle", [] {}, 4, 0 },
        { "playing, the steps moving and flashing", [&] { audio.transport.transport.playing = true; }, 90, 2 },
        { "a step's value changed while playing", [&] { e.h.setParameter ("Step03", 100.0f); }, 12, 2 },
        { "eight steps, grouped in threes", [&] { e.h.setParameter ("SequenceLength", 8.0f); e.h.setParameter ("StepsPerBeat", 1.0f); }, 30, 2 },
        { "stopped", [&] { audio.transport.transport.playing = false; }, 20, 2 },
        { "silence, idle again", [&] { audio.input = nullptr; }, 30, 2 },
    };

    bool sawStepMove = false;

    for (const auto& p : phases)
    {
        p.before();

        for (int t = 0; t < p.ticks; ++t)
        {
            const int stepBefore = kernel->getCurrentStep();
            audio.play (p.blocksPerTick);
            sawStepMove = sawStepMove || kernel->getCurrentStep() != stepBefore;

            if (! frameMatches (p.state))
                return;
        }
    }

    EXPECT_TRUE (sawStepMove);
    uitest::snapshot (e.window, "editor-painted-frame-by-frame");
}

// What each tick repaints: nothing while nothing changes; one step for its flash or its value; a
// band of a meter; never the whole page.
TEST (EditorRepaint, ATickRepaintsOnlyWhatChanged)
{
    WindowedEditor e;
    e.tick(); // the first tick applies the length and grouping read at opening once more
    e.tick();

    auto& sequencer = e.sequencer();
    const auto step = [&] (int i) { return e.inWindow (*sequencer.getStep (i)); };
    const auto kick = e.inWindow (e.meter (kickMeter)), source = e.inWindow (e.meter (sourceMeter));

    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::function<juce::RectangleList<int>()> allowed;
    };

    const Case cases[] = {
        { "nothing", [] {}, [] { return juce::RectangleList<int>(); } },
        { "a step's flash", [&] { sequencer.getStep (3)->trigger(); }, [&] { return juce::RectangleList<int> (step (3)); } },
        { "a step's value",
          [&] { e.h.setParameter ("Step07", 90.0f); },
          [&]
          {
              // The header's preset name gains its mark of a modified preset.
              juce::RectangleList<int> areas (step (6));
              areas.add (e.inWindow (e.h.editor->getHeader()));
              return areas;
          } },
        { "the kick meter's level",
          [&] { e.h.processor.kernel->outputValues[kickMeter][0].store (0.5f); },
          [&] { return juce::RectangleList<int> (kick); } },
        { "the source meter's level",
          [&] { e.h.processor.kernel->outputValues[sourceMeter][0].store (80.0f); },
          [&] { return juce::RectangleList<int> (source); } },
    };

    for (const auto& c : cases)
    {
        for (int i = 0; i < 12; ++i) // whatever the last case left running (a flash) ends first
            e.tick();

        c.change();
        const auto areas = e.tick();
        const auto allowed = c.allowed();

        EXPECT_EQ (areas.isEmpty(), allowed.isEmpty()) << c.what;
        for (const auto& area : areas)
            EXPECT_TRUE (allowed.containsRectangle (area)) << c.what << ": " << area.toString();
        EXPECT_TRUE (uitest::samePixels (e.window.shown(), e.window.paintedWhole())) << c.what;
    }

    // Playing: only the steps that changed, each alone, and the two meters. At the wrap from the
    // last step to the first, those two steps and none between them.
    uitest::AudioDriver audio (e.h.processor);
    auto* kernel = dynamic_cast<TamrelKestroveDSPKernel*> (e.h.processor.kernel.get());
    juce::RectangleList<int> moving (kick);
    moving.add (source);
    for (int i = 0; i < 16; ++i)
        moving.add (step (i));

    bool wrapped = false, sawTheWrap = false;

    for (int t = 0; t < 180; ++t)
    {
        const int before = kernel->getCurrentStep();
        audio.play (2);
        const auto areas = e.tick();

        for (const auto& area : areas)
            EXPECT_TRUE (moving.containsRectangle (area)) << "playing, frame " << t << ": " << area.toString();

        // The tick that sees the sequence wrap starts the first step's flash; the next draws it.
        if (wrapped)
        {
            sawTheWrap = true;
            EXPECT_TRUE (areas.containsRectangle (step (0))) << "frame " << t;
            EXPECT_TRUE (areas.containsRectangle (step (15))) << "frame " << t;
            for (int i = 1; i < 15; ++i)
                EXPECT_FALSE (areas.intersectsRectangle (step (i))) << "frame " << t << ", step " << i;
        }

        wrapped = before == 15 && kernel->getCurrentStep() == 0;
    }

    EXPECT_TRUE (sawTheWrap);
    EXPECT_TRUE (uitest::samePixels (e.window.shown(), e.window.paintedWhole()));
}

/** Every component under a window made not opaque, as the editor was before it drew what stays
    from pictures: each then draws itself live over what its parents draw. Restored when it goes. */
struct AllDrawnLive
{
    explicit AllDrawnLive (juce::Component& window)
    {
        collect (window);

        for (auto* c : opaque)
            c->setOpaque (false);
    }

    ~AllDrawnLive()
    {
        for (auto* c : opaque)
            c->setOpaque (true);
    }

    void collect (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->isOpaque())
                opaque.push_back (child);

            collect (*child);
        }
    }

    std::vector<juce::Component*> opaque;
};

// At every size, the editor drawn from its pictures (the steps and meters copied over what lies
// behind them, nothing behind them drawn) holds exactly the pixels of the editor drawn live, as
// it was drawn before it kept pictures: flashes, bars and meter levels between pixels included.
// The editor is resized in turn as a user drags it, each size shown in a window of its own. Where
// the display or the host scales the editor, it draws live, and where the scale puts the edges of
// the steps, meters and sections between two pixels, each such pixel still shows what lies behind
// it and what every component over it draws there.
TEST (EditorPictures, HoldWhatDrawingLiveDrawsAtEverySize)
{
    uitest::EditorHarness h;
    h.editor->stopTimer();
    h.editor->setResizable (false, false); // its corner, as in WindowedEditor
    const float values[] = { 0, 1, 13, 64, 100, 127, 33, 90, 127, 0, 77, 2, 126, 50, 110, 127 };
    for (int i = 0; i < 16; ++i)
        h.setParameter (juce::String::formatted ("Step%02d", i + 1), values[i]);
    h.setParameter ("StepsPerBeat", 3.0f);

    struct Case
    {
        int width, height;
        float displayScale, hostScale;
    };

    const Case cases[] = { { 790, 330, 1, 1 },     { 632, 264, 1, 1 },     { 853, 356, 1, 1 },      { 1185, 495, 1, 1 },
                           { 700, 292, 1, 1 },     { 1000, 418, 1, 1 },    { 790, 330, 1.25f, 1 },  { 790, 330, 1.5f, 1 },
                           { 632, 264, 1.5f, 1 },  { 1185, 495, 1.25f, 1 }, { 853, 356, 1.5f, 1 },  { 1000, 418, 2, 1 },
                           { 790, 330, 1, 1.25f }, { 700, 292, 1, 1.5f },  { 632, 264, 1, 2 } };
    auto& sequencer = *h.editor->getStepSequencer();

    for (const auto& c : cases)
    {
        const auto size = juce::String (c.width) + "x" + juce::String (c.height);
        const auto scaled = c.displayScale != 1.0f || c.hostScale != 1.0f;
        const auto name = size + (c.displayScale != 1.0f ? " on a display at " + juce::String (c.displayScale) : "")
                          + (c.hostScale != 1.0f ? " scaled by the host to " + juce::String (c.hostScale) : "");
        h.editor->setScaleFactor (c.hostScale);
        h.editor->setSize (c.width, c.height);
        uitest::RecordingWindow window (*h.editor, c.displayScale);

        h.processor.kernel->outputValues[kickMeter][0].store (0.3712f);
        h.processor.kernel->outputValues[sourceMeter][0].store (71.234f);
        sequencer.getStep (14)->trigger();
        h.tick (6);
        sequencer.getStep (6)->trigger();
        h.tick (3);
        sequencer.getStep (1)->trigger();
        h.processor.kernel->outputValues[kickMeter][0].store (0.6193f);
        h.processor.kernel->outputValues[sourceMeter][0].store (88.81f);
        h.tick();
        window.paintFrame();

        EXPECT_EQ (sequencer.getStep (1)->getLook().paintedFromPicture(), ! scaled) << name;
        const auto pictured = window.paintedWhole();
        EXPECT_TRUE (uitest::samePixels (window.shown(), pictured)) << name;
        {
            const AllDrawnLive live (window);
            EXPECT_TRUE (uitest::samePixels (pictured, window.paintedWhole())) << name;
        }

        uitest::snapshot (window,
                          "editor-pictured-" + size + (c.displayScale != 1.0f ? "-display-" + juce::String (c.displayScale) : "")
                              + (c.hostScale != 1.0f ? "-host-" + juce::String (c.hostScale) : ""),
                          c.displayScale);
        h.tick (12); // the flashes end before the next size
    }

    h.editor->setScaleFactor (1.0f);
}

// A dialog's box grows and shrinks about what it holds while it shows: a question followed by its
// notice of two lines, a shorter notice, a question again, a reason of one line or several under a
// name. After each change the window painted frame by frame shows what a whole paint shows, at the
// smallest size of the editor, the default one and the largest.
TEST (DialogRepaint, EveryChangeOfABoxShowsWhatAWholePaintShows)
{
    const std::pair<int, int> sizes[] = { { 632, 264 }, { 790, 330 }, { 1185, 495 } };

    for (const auto& [width, height] : sizes)
    {
        const auto size = juce::String (width) + "x" + juce::String (height);
        uitest::EditorHarness h;
        h.editor->stopTimer();
        h.editor->setResizable (false, false); // its corner, as in WindowedEditor
        h.editor->setSize (width, height);
        uitest::RecordingWindow window (*h.editor);

        auto& browser = h.editor->getHeader().getPresetBrowser();
        auto& confirm = browser.getConfirmDialog();
        auto& saveAs = browser.getSaveAsDialog();

        const auto press = [] (juce::Component& c)
        {
            uitest::click (c, c.getLocalBounds().getCentre().toFloat());
            uitest::pumpMessages (30);
        };
        const auto type = [&saveAs] (const juce::String& text)
        {
            auto& field = uitest::fieldOf (saveAs.getNameField());
            field.selectAll();
            field.insertTextAtCaret (text);
            ASSERT_TRUE (uitest::pumpPostedMessages()); // the field reports the change from a message
        };
        // JUCE's rasteriser fills a path (the rounded panels) that reaches past the right edge of
        // what a frame repaints a 256th short in that edge's column: a step or two of a channel.
        // What a repaint misses differs by far more.
        const auto shownWhole = [&] (const juce::String& what)
        {
            window.paintFrame();
            EXPECT_TRUE (uitest::samePixels (window.shown(), window.paintedWhole(), 2)) << size << ", " << what;
        };
        const auto question = [&] (int mode) { return confirm.isVisible() && confirm.getMode() == mode; };

        press (h.editor->getHeader().getPresetNameButton());
        press (browser.getSaveAsButton());
        ASSERT_TRUE (saveAs.isVisible()) << size;
        shownWhole ("the save-as dialog");

        const auto reasonOf = [&saveAs] { return saveAs.getReasonLine().isVisible() ? saveAs.getReasonLine().getText() : juce::String(); };
        const std::pair<juce::String, PresetNameProblem> names[] = {
            { "Kick?", PresetNameProblem::refusedCharacter }, { "Kick" + juce::String::charToString (0x202e) + "2", PresetNameProblem::invisibleCharacter },
            { "DEFAULT", PresetNameProblem::reservedName },  { "Kick", PresetNameProblem::none },
            { "Kick" + juce::String::charToString (0x85), PresetNameProblem::invisibleCharacter }, { "Kick " + size, PresetNameProblem::none } };

        for (const auto& [name, problem] : names)
        {
            type (name);
            EXPECT_EQ (reasonOf(), describePresetNameProblem (problem)) << size;
            shownWhole ("the save-as dialog with the name " + name);
        }

        press (saveAs.getSaveButton());
        const auto file = getUserPresetFolder ("Presets").getChildFile ("Kick " + size + ".kvtpx");
        ASSERT_TRUE (file.existsAsFile()) << size;
        shownWhole ("saved");

        // Another instance writes the preset meanwhile: SAVE's question, then its notice in the
        // same box, a shorter notice, the question again.
        const auto savedElsewhere = [&file]
        {
            ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                               "<key>KickTune</key><real>90</real></dict></plist>\n"));
        };

        savedElsewhere();
        press (browser.getSaveButton());
        ASSERT_TRUE (question (1)) << size;
        shownWhole ("SAVE's question");

        press (confirm.getConfirmButton());
        ASSERT_TRUE (question (ConfirmDialog::noticeMode)) << size;
        EXPECT_EQ (confirm.getQuestion().getText(), noticeText (BrowserNotice::saveFileChanged));
        shownWhole ("SAVE's notice after its question");

        confirm.showNotice (noticeText (BrowserNotice::saveDiskFull));
        shownWhole ("a shorter notice");
        confirm.setMode (1);
        shownWhole ("a question after a notice");
        confirm.showNotice (noticeText (BrowserNotice::saveFileChanged));
        shownWhole ("a longer notice after a question");
        press (confirm.getConfirmButton());
        ASSERT_FALSE (confirm.isVisible()) << size;
        shownWhole ("the notice closed");

        // And DELETE's.
        savedElsewhere();
        press (browser.getDeleteButton());
        ASSERT_TRUE (question (0)) << size;
        shownWhole ("DELETE's question");
        press (confirm.getConfirmButton());
        ASSERT_TRUE (question (ConfirmDialog::noticeMode)) << size;
        EXPECT_EQ (confirm.getQuestion().getText(), noticeText (BrowserNotice::deleteFileChanged));
        shownWhole ("DELETE's notice after its question");

        uitest::snapshot (window, "dialog-notice-after-question-" + size);
    }
}

/** The product editor, counting how often its layout metrics are asked for (every layout and
    every drawing inside it asks) and how often its background is drawn (for any area of it, or
    behind a section, a container, a step or a meter). */
struct CountingEditor : KestroveEditor
{
    using KestroveEditor::KestroveEditor;

    const LayoutMetrics& getLayoutMetrics() const override
    {
        ++metricReads;
        return KestroveEditor::getLayoutMetrics();
    }

    void paint (juce::Graphics& g) override
    {
        ++backgroundPaints;
        KestroveEditor::paint (g);
    }

    mutable int metricReads = 0;
    int backgroundPaints = 0;
};

/** Counts the moves and resizes of every component of a tree. */
struct LayoutCounter : juce::ComponentListener
{
    explicit LayoutCounter (juce::Component& root) { watch (root); }

    ~LayoutCounter() override
    {
        for (auto& component : watched)
            if (component != nullptr)
                component->removeComponentListener (this);
    }

    void watch (juce::Component& component)
    {
        component.addComponentListener (this);
        watched.emplace_back (&component);

        for (auto* child : component.getChildren())
            watch (*child);
    }

    void componentMovedOrResized (juce::Component&, bool, bool) override { ++count; }

    std::vector<juce::Component::SafePointer<juce::Component>> watched;
    int count = 0;
};

// An idle editor (the transport stopped, the meters fallen to silence) costs its ticks only their
// reading: none repaints, lays out or even asks for the layout metrics. What changes is still
// seen at the next tick.
TEST (EditorTicks, AnIdleTickOnlyReadsWhatChanged)
{
    KestroveProcessor processor;
    uitest::AudioDriver audio (processor);
    audio.transport.transport.playing = false;
    CountingEditor editor (processor);
    editor.stopTimer();
    editor.setResizable (false, false);
    uitest::RecordingWindow window (editor);
    LayoutCounter layouts (editor);

    auto tick = [&]
    {
        audio.play (2);
        editor.timerCallback();
    };

    // The meters fall to silence, and the first ticks take what the opening read.
    for (int t = 0; t < 240; ++t)
    {
        tick();
        window.paintFrame();
    }

    editor.metricReads = 0;
    layouts.count = 0;

    for (int t = 0; t < 120; ++t)
    {
        tick();
        EXPECT_TRUE (window.pendingAreas().isEmpty()) << "tick " << t;
    }

    EXPECT_EQ (editor.metricReads, 0);
    EXPECT_EQ (layouts.count, 0);

    // The host moves a step: the step and the preset's mark show at the next tick.
    auto& step = *editor.getStepSequencer()->getStep (4);
    auto* step05 = processor.parameterState.getParameter ("Step05");
    step05->setValueNotifyingHost (step05->getValue() > 0.5f ? 0.0f : 1.0f);
    tick();
    EXPECT_TRUE (window.pendingAreas().intersects (window.getLocalArea (&step, step.getLocalBounds())));
    EXPECT_TRUE (editor.getHeader().getPresetNameButton().getButtonText().startsWith ("*"));
    window.paintFrame();

    // A meter that moves is repainted; the steps' flash still runs after the idle ticks.
    auto& meter = dynamic_cast<PeakMeterContainer&> (*editor.getContainer (kickMeter)).getView();
    processor.kernel->outputValues[kickMeter][0].store (0.5f);
    step.trigger();
    editor.timerCallback();
    EXPECT_TRUE (window.pendingAreas().intersects (window.getLocalArea (&meter, meter.getLocalBounds())));
    EXPECT_TRUE (window.pendingAreas().intersects (window.getLocalArea (&step, step.getLocalBounds())));
    EXPECT_EQ (step.getFlashLevel(), 0.8f);
    window.paintFrame();
    EXPECT_TRUE (uitest::samePixels (window.shown(), window.paintedWhole()));
}

// While the transport plays, the steps flash and the meters move, yet once their pictures are made
// nothing behind them is drawn again: not the editor's background, nor a section's tint (a section
// draws the editor's background first), nor a step's bar and outline.
TEST (EditorTicks, APlayingTickDrawsNothingBehindWhatMoves)
{
    KestroveProcessor processor;
    uitest::AudioDriver audio (processor);
    double phase = 0.0;
    audio.input = [&phase] (juce::AudioBuffer<float>& buffer) { sineInput (buffer, phase); };
    CountingEditor editor (processor);
    editor.stopTimer();
    editor.setResizable (false, false);
    uitest::RecordingWindow window (editor);

    auto playFor = [&] (int ticks)
    {
        int repaintedFrames = 0;

        for (int t = 0; t < ticks; ++t)
        {
            audio.play (2);
            editor.timerCallback();
            repaintedFrames += window.paintFrame().isEmpty() ? 0 : 1;
        }

        return repaintedFrames;
    };

    playFor (120); // every step flashes once, and its pictures are made
    editor.backgroundPaints = 0;

    EXPECT_GT (playFor (120), 100);
    EXPECT_EQ (editor.backgroundPaints, 0);
    EXPECT_TRUE (uitest::samePixels (window.shown(), window.paintedWhole()));
}

// In a window the editor's ticks come with the display's refresh, so they wake the message thread
// no more often than the window does and what they repaint is drawn in the same pass; out of any
// window its timer ticks.
TEST (EditorTicks, ComeWithTheDisplayRefreshInAWindowAndFromTheTimerOutOfOne)
{
    uitest::EditorHarness h;
    EXPECT_TRUE (h.editor->isTimerRunning());

    {
        uitest::RecordingWindow window (*h.editor);
        EXPECT_TRUE (h.editor->isTimerRunning()); // no refresh yet

        auto& step = *h.editor->getStepSequencer()->getStep (2);
        step.trigger();
        const auto areas = window.refreshDisplay();

        EXPECT_FALSE (h.editor->isTimerRunning());
        EXPECT_EQ (step.getFlashLevel(), 0.8f);
        EXPECT_TRUE (areas.containsRectangle (window.getLocalArea (&step, step.getLocalBounds())));
    }

    EXPECT_TRUE (h.editor->isTimerRunning());
    EXPECT_EQ (h.editor->getTimerInterval(), 16);
}
} // namespace
