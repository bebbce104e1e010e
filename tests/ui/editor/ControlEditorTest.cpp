#include "support/EditorHarness.h"
#include "support/EmptyProcessor.h"
#include "support/TextFields.h"
#include "support/UiTestSupport.h"

#include "editor/overlays/ControlEditorOverlay.h"
#include "engine/parameters/Parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using Rect = juce::Rectangle<int>;

constexpr int tuneId = 22, gainId = 28, makeUpId = 34, seqLenId = 18, stepsResId = 17, ghostId = 29, kickMeterId = 36;

/** Hears what the host hears of the processor's parameters. */
struct HostEars : juce::AudioProcessorListener
{
    explicit HostEars (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostEars() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }

    juce::AudioProcessor& processor;
    int changes = 0, gestures = 0;
};

/** The product's editor on the desktop, with a way to right-press its controls. */
struct OpenEditor
{
    OpenEditor() : window (*h.editor) {}

    ControlEditorOverlay& controlEditor() { return h.editor->getControlEditor(); }
    ControlEditorParameter& row (int i = 0) { return controlEditor().getRow (i); }

    void rightPress (int id)
    {
        // A box a refused text left open covers the page: a click beside its panel closes it.
        if (controlEditor().isVisible())
            uitest::click (controlEditor(), { 2.0f, 2.0f });

        auto* container = h.editor->getContainer (id);
        ASSERT_NE (container, nullptr);
        uitest::click (*container, container->getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
        // The field's text settles through the message loop before anyone types.
        uitest::pumpMessages (20);
    }

    /** Types over the selected value, then presses Return in the field. */
    void type (const juce::String& text, int rowIndex = 0)
    {
        auto& field = uitest::fieldOf (row (rowIndex).getValueEditor());
        field.grabKeyboardFocus();
        field.selectAll();
        field.insertTextAtCaret (text);
        uitest::pressKey (field, juce::KeyPress (juce::KeyPress::returnKey));
        uitest::pumpMessages (30);
    }

    uitest::EditorHarness h;
    uitest::OnDesktop window;
};

TEST (ControlEditor, RightPressOnTuneOpensItAndTypingSetsTheValueThroughTheHost)
{
    OpenEditor e;
    HostEars ears (e.h.processor);
    EXPECT_FALSE (e.controlEditor().isVisible());

    e.rightPress (tuneId);
    ASSERT_TRUE (e.controlEditor().isVisible());
    EXPECT_EQ (e.controlEditor().getBounds(), Rect (0, 32, 790, 298));
    EXPECT_EQ (e.controlEditor().getContentArea(), Rect (316, 104, 158, 90));
    EXPECT_EQ (e.row (0).getBounds(), Rect (316, 104, 158, 90));
    EXPECT_TRUE (e.row (0).isVisible());
    EXPECT_FALSE (e.row (1).isVisible());
    EXPECT_EQ (e.row().getNameLabel().getText(), "TUNE");
    EXPECT_EQ (uitest::fieldOf (e.row().getValueEditor()).getText(), "37");
    EXPECT_EQ (e.row().getUnitLabel().getText(), "Hz");
    EXPECT_EQ (e.h.parameterValue ("KickTune"), 37.0f); // a right press changes nothing

    // The row's parts, for a row of 158 x 90.
    EXPECT_EQ (e.row().getNameLabel().getBounds(), Rect (0, 0, 158, 30));
    EXPECT_EQ (uitest::boundsIn (e.row(), uitest::fieldOf (e.row().getValueEditor())), Rect (4, 34, 75, 22));
    EXPECT_EQ (e.row().getUnitLabel().getBounds(), Rect (83, 34, 22, 22));
    EXPECT_EQ (e.row().getOkButton().getBounds(), Rect (109, 34, 44, 22));
    EXPECT_EQ (e.row().getDefaultButton().getBounds(), Rect (4, 64, 150, 22));

    const auto picture = uitest::snapshot (*e.h.editor, "control-editor-tune");
    EXPECT_EQ (uitest::argbAt (picture, 316 + 2, 32 + 104 + 60), 0xff003d52u); // the panel
    EXPECT_EQ (uitest::argbAt (picture, 316 + 2, 32 + 104 + 88), 0xff003d52u);
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 316 + 109 + 22, 32 + 104 + 34), 0xff00b8f8u)); // OK outline
    EXPECT_TRUE (uitest::looksLike (uitest::argbAt (picture, 316 + 4 + 75, 32 + 104 + 64), 0xff808080u));  // default outline
    EXPECT_EQ (uitest::argbAt (picture, 316 + 4 + 75, 32 + 104 + 66), 0xff252525u);                        // default fill

    e.type ("60");
    EXPECT_EQ (e.h.parameterValue ("KickTune"), 60.0f);
    EXPECT_GE (ears.changes, 1);
    EXPECT_EQ (ears.gestures, 1);
    EXPECT_FALSE (e.controlEditor().isVisible());

    // OK does the same as Return; an equal value sends nothing and still closes.
    e.rightPress (tuneId);
    EXPECT_EQ (uitest::fieldOf (e.row().getValueEditor()).getText(), "60");
    const int changesBefore = ears.changes;
    e.row().getOkButton().triggerClick();
    uitest::pumpMessages (30);
    EXPECT_EQ (ears.changes, changesBefore);
    EXPECT_FALSE (e.controlEditor().isVisible());

    // A typed value is one undo step.
    e.h.processor.parameterState.copyState();
    ASSERT_TRUE (e.h.processor.undoManager.canUndo());
    e.h.processor.undoManager.undo();
    EXPECT_EQ (e.h.parameterValue ("KickTune"), 37.0f);
}

TEST (ControlEditor, DefaultButtonNonNumbersAndClicksBesideThePanel)
{
    OpenEditor e;
    e.h.setParameter ("KickVolume", -10.0f);

    e.rightPress (gainId);
    EXPECT_EQ (e.row().getNameLabel().getText(), "GAIN");
    EXPECT_EQ (uitest::fieldOf (e.row().getValueEditor()).getText(), "-10");
    EXPECT_EQ (e.row().getUnitLabel().getText(), "dB");
    uitest::click (e.row().getDefaultButton(), { 20.0f, 10.0f });
    uitest::pumpMessages (30);
    EXPECT_EQ (e.h.parameterValue ("KickVolume"), 0.0f);
    EXPECT_FALSE (e.controlEditor().isVisible());

    // Text that is not a number changes nothing: the box stays and says what it takes.
    e.rightPress (tuneId);
    e.type ("loud");
    EXPECT_EQ (e.h.parameterValue ("KickTune"), 37.0f);
    EXPECT_TRUE (e.controlEditor().isVisible());
    EXPECT_EQ (e.row().getReasonLine().getText(), "Type a number, in Hz or kHz.");

    // A press inside the panel keeps it; a press beside it closes it and changes nothing.
    e.rightPress (tuneId);
    uitest::click (e.row().getNameLabel(), { 5.0f, 5.0f });
    EXPECT_TRUE (e.controlEditor().isVisible());
    uitest::click (e.controlEditor(), { 100.0f, 150.0f });
    EXPECT_FALSE (e.controlEditor().isVisible());
    EXPECT_EQ (e.h.parameterValue ("KickTune"), 37.0f);

    // A meter's value is no host parameter: nothing opens.
    e.rightPress (kickMeterId);
    EXPECT_FALSE (e.controlEditor().isVisible());
}

TEST (ControlEditor, IntegerAndOnOffParametersTakeTypedValues)
{
    struct Case
    {
        int id;
        const char* parameter;
        const char* typed;
        float expected;
    };

    const Case cases[] = {
        { seqLenId, "SequenceLength", "8", 8.0f },   { seqLenId, "SequenceLength", "12.6", 13.0f },
        { seqLenId, "SequenceLength", "99", 16.0f }, { seqLenId, "SequenceLength", "-3", 4.0f },
        { stepsResId, "StepsPerBeat", "8", 0.0f },   { stepsResId, "StepsPerBeat", "32", 4.0f },
        { ghostId, "GhostMode", "1", 1.0f },         { ghostId, "GhostMode", "0", 0.0f },
        { ghostId, "GhostMode", "0.8", 1.0f },
    };

    OpenEditor e;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " " + c.typed);
        e.rightPress (c.id);
        ASSERT_TRUE (e.controlEditor().isVisible());
        e.type (c.typed);
        EXPECT_EQ (e.h.parameterValue (c.parameter), c.expected);
        EXPECT_FALSE (e.controlEditor().isVisible());
    }

    // STEPS RES. shows its note value, which Return as it stands keeps.
    e.rightPress (stepsResId);
    EXPECT_EQ (uitest::fieldOf (e.row().getValueEditor()).getText(), "32th");
    uitest::pressKey (uitest::fieldOf (e.row().getValueEditor()), juce::KeyPress (juce::KeyPress::returnKey));
    uitest::pumpMessages (30);
    EXPECT_EQ (e.h.parameterValue ("StepsPerBeat"), 4.0f);
    EXPECT_FALSE (e.controlEditor().isVisible());

    e.rightPress (ghostId);
    EXPECT_EQ (e.row().getNameLabel().getText(), "GHOST");
    EXPECT_EQ (e.row().getUnitLabel().getText(), "");
    uitest::snapshot (*e.h.editor, "control-editor-ghost");
}

TEST (ControlEditor, AnyTypedTextIsSafe)
{
    OpenEditor e;
    e.h.setParameter ("KickTune", 50.0f);

    // Refused: the value stays, the box stays open and says why.
    const juce::String refused[] = {
        "nan", "-nan", "NaN", "inf", "-inf", "Infinity", juce::String::charToString (1) + "\t\x7f", "", "77abc",
        juce::String::repeatedString ("1", 100000) + "x", juce::String::fromUTF8 ("\xe4\xb8\x83\xe5\x8d\x81 Hz"),
    };

    for (const auto& text : refused)
    {
        SCOPED_TRACE (text.substring (0, 20));
        e.rightPress (tuneId);
        uitest::fieldOf (e.row().getValueEditor()).setText (text);
        e.row().applyText();
        EXPECT_EQ (e.h.parameterValue ("KickTune"), 50.0f);
        EXPECT_TRUE (e.controlEditor().isVisible());
        EXPECT_TRUE (e.row().showsReason());
    }

    // Numbers beyond the range, however far, are kept to it.
    const std::pair<juce::String, float> clamped[] = {
        { "1e999", 100.0f }, { "-1e999", 20.0f }, { "1e-999", 20.0f }, { " 66 ", 66.0f },
        { juce::String::repeatedString ("1", 100000), 100.0f }, { juce::String::repeatedString ("9", 5000), 100.0f },
    };

    for (const auto& [text, expected] : clamped)
    {
        SCOPED_TRACE (text.substring (0, 20));
        e.rightPress (tuneId);
        uitest::fieldOf (e.row().getValueEditor()).setText (text);
        e.row().applyText();
        EXPECT_EQ (e.h.parameterValue ("KickTune"), expected);
        EXPECT_FALSE (e.controlEditor().isVisible());
    }

    // A paste is cut to a value's length.
    e.rightPress (tuneId);
    uitest::fieldOf (e.row().getValueEditor()).selectAll();
    uitest::fieldOf (e.row().getValueEditor()).insertTextAtCaret (juce::String::repeatedString ("4", 1000));
    EXPECT_LE (uitest::fieldOf (e.row().getValueEditor()).getTotalNumChars(), 64);
}

// What another program put on the clipboard need not be UTF-8: a paste hands those bytes to the
// field as they are. They read as the field's other texts do (strays as Latin-1, a lead byte at
// the end included), and the value they make is read like any typed text.
TEST (ControlEditor, PastedBytesThatAreNotUtf8ReadAsLatin1)
{
    OpenEditor e;
    e.h.setParameter ("KickTune", 50.0f);
    const auto raw = [] (const char* bytes)
    {
        return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + std::strlen (bytes)));
    };
    const auto utf8 = [] (const char* bytes) { return juce::String (juce::CharPointer_UTF8 (bytes)); };

    const std::pair<const char*, const char*> pastes[] = {
        { "6\xe9\xc3", "6\xc3\xa9\xc3\x83" }, { "\xff", "\xc3\xbf" }, { "\xe4\xb8", "\xc3\xa4\xc2\xb8" }, { "66\xc3", "66\xc3\x83" },
    };

    for (const auto& [bytes, reads] : pastes)
    {
        SCOPED_TRACE (reads);
        e.rightPress (tuneId);
        auto& field = uitest::fieldOf (e.row().getValueEditor());
        field.selectAll();
        field.insertTextAtCaret (raw (bytes));
        EXPECT_EQ (field.getText(), utf8 (reads));
    }

    // "66Ã" is no value: refused, the value stays.
    uitest::pressKey (uitest::fieldOf (e.row().getValueEditor()), juce::KeyPress (juce::KeyPress::returnKey));
    uitest::pumpMessages (30);
    EXPECT_TRUE (e.row().showsReason());
    EXPECT_EQ (e.h.parameterValue ("KickTune"), 50.0f);
}

TEST (ControlEditor, TwoDescriptionsShareThePanel)
{
    OpenEditor e;
    auto* list = e.h.processor.kernel->getParameterList();
    auto* tune = dynamic_cast<Parameter*> (list->byId.at (22).get());
    auto* volume = dynamic_cast<Parameter*> (list->byId.at (28).get());
    ASSERT_NE (tune, nullptr);
    ASSERT_NE (volume, nullptr);

    e.h.editor->containerRightClicked ({ ControlDescription ("TUNE", tune), ControlDescription ("GAIN", volume),
                                         ControlDescription ("THIRD", tune) });
    uitest::pumpMessages (20);
    EXPECT_EQ (e.controlEditor().getEntries().size(), 2u);
    EXPECT_EQ (e.controlEditor().getContentArea(), Rect (158, 104, 474, 90));
    EXPECT_EQ (e.row (0).getBounds(), Rect (158, 104, 237, 90));
    EXPECT_EQ (e.row (1).getBounds(), Rect (395, 104, 237, 90));
    EXPECT_TRUE (e.row (1).isVisible());
    EXPECT_EQ (e.row (1).getNameLabel().getText(), "GAIN");

    e.type ("-6", 1);
    EXPECT_EQ (e.h.parameterValue ("KickVolume"), -6.0f);
    EXPECT_FALSE (e.controlEditor().isVisible());

    // Back to one control: the second row hides.
    e.rightPress (tuneId);
    EXPECT_FALSE (e.row (1).isVisible());
}

TEST (ControlEditor, RatesAreTypedAsPeriodsAndUnitsFollowTheUnitType)
{
    ParameterSpec rateSpec;
    rateSpec.minimum = 0.0625f;
    rateSpec.maximum = 40.0f;
    rateSpec.unitType = unitRate;
    Parameter rate (0, "Rate", rateSpec, 4.0f);

    // A processor that only holds parameters, for rows bound outside the product.
    EmptyProcessor holder;
    auto* hostRate = new juce::AudioParameterFloat (juce::ParameterID ("Rate", 1), "Rate",
                                                    juce::NormalisableRange<float> (0.0625f, 40.0f), 4.0f);
    holder.addParameter (hostRate);

    ControlEditorParameter row;
    row.setSize (158, 90);
    row.setParameter ({ hostRate, ControlDescription ("RATE", &rate) });
    EXPECT_EQ (row.getValueEditor().getText(), "250");
    EXPECT_EQ (row.getUnitLabel().getText(), "ms");

    row.getValueEditor().setText ("500");
    row.applyText();
    EXPECT_FLOAT_EQ (hostRate->get(), 2.0f);

    // A period of 0 is the fastest rate there is, which the range keeps; a frequency is not a
    // period.
    row.getValueEditor().setText ("0");
    row.applyText();
    EXPECT_FLOAT_EQ (hostRate->get(), 40.0f);
    row.getValueEditor().setText ("2 Hz");
    row.applyText();
    EXPECT_FLOAT_EQ (hostRate->get(), 40.0f);
    EXPECT_EQ (row.getReasonLine().getText(), "Type a number, in ms or s.");

    row.resetToDefault();
    EXPECT_FLOAT_EQ (hostRate->get(), 4.0f);

    // A display range of its own: typed in its units, written as 0 to 1.
    row.setParameter ({ hostRate, ControlDescription ("SHOWN", &rate, 30.0f, "px", 10.0f, 50.0f, nullptr, nullptr) });
    EXPECT_EQ (row.getUnitLabel().getText(), "px");

    struct Unit
    {
        int type, flags;
        const char* text;
    };

    const Unit units[] = { { 0, 0, "" },  { 1, 0, "" },     { 2, 0, "" },    { 3, 0, "%" },     { 4, 0, "s" },
                           { 5, 0, "ms" }, { 6, 0, "\xc2\xb0" }, { 7, 0, "ms" }, { 7, 0x10, "Hz" }, { 8, 0, "Hz" },
                           { 9, 0, "st" }, { 10, 0, "dB" }, { 11, 0, "\xc2\xb0" }, { 12, 0, "" }, { 13, 0, "" }, { 99, 0, "" } };

    for (const auto& unit : units)
    {
        ParameterSpec spec;
        spec.unitType = unit.type;
        spec.flags = unit.flags;
        Parameter p (0, "P", spec, 0.0f);
        EXPECT_EQ (ControlEditorParameter::unitTextFor (&p), unit.text) << unit.type;
    }

    EXPECT_EQ (ControlEditorParameter::unitTextFor (nullptr), "");
}

TEST (ControlEditor, ReleaseInMillisecondsKeepsItsUnit)
{
    OpenEditor e;
    e.h.setParameter ("CompressorRelease", 1200.0f);
    e.rightPress (31);
    EXPECT_EQ (e.row().getNameLabel().getText(), "RELEASE");
    EXPECT_EQ (e.row().getUnitLabel().getText(), "ms");
    EXPECT_NEAR (uitest::fieldOf (e.row().getValueEditor()).getText().getFloatValue(), 1200.0f, 5.0f);

    e.type ("300");
    EXPECT_NEAR (e.h.parameterValue ("CompressorRelease"), 300.0f, 1.0f);
}
} // namespace

namespace
{
TEST (ControlEditor, TypedTextIsReadAsMeantOrRefusedWithItsReason)
{
    constexpr int hardnessId = 21, punchDecayId = 26, releaseId = 31, ratioId = 33;

    /** A text typed on a row: the value it sets (within a tolerance: RELEASE's host range is
        cubic and quantised), or, refused, the reason the row gives while the value stays. */
    struct Case
    {
        int id;
        const char* parameter;
        const char* typed;
        float expected;
        float tolerance = 0.0f;
        const char* reason = nullptr;
    };

    const auto refused = [] (int id, const char* parameter, const char* typed, const char* reason)
    { return Case { id, parameter, typed, 0.0f, 0.0f, reason }; };

    const char* const inTime = "Type a number, in ms or s.";
    const char* const inFrequency = "Type a number, in Hz or kHz.";

    const Case cases[] = {
        // A decimal comma, and the spellings of a unit of the kind the row shows.
        { releaseId, "CompressorRelease", "1,2 s", 1200.0f, 5.0f },
        { releaseId, "CompressorRelease", "1.2 sec", 1200.0f, 5.0f },
        { releaseId, "CompressorRelease", "1.2secs", 1200.0f, 5.0f },
        { releaseId, "CompressorRelease", "0.3 Seconds", 300.0f, 5.0f },
        { releaseId, "CompressorRelease", "1.2s", 1200.0f, 5.0f },
        { releaseId, "CompressorRelease", " 1.5 S ", 1500.0f, 5.0f },
        { releaseId, "CompressorRelease", "1200 msec", 1200.0f, 5.0f },
        { releaseId, "CompressorRelease", "300MS", 300.0f, 5.0f },
        { releaseId, "CompressorRelease", "1200", 1200.0f, 5.0f },
        { releaseId, "CompressorRelease", "1e999 s", 2000.0f, 5.0f },
        { releaseId, "CompressorRelease", "-5", 20.0f, 0.5f },
        refused (releaseId, "CompressorRelease", "5 Hz", inTime),
        refused (releaseId, "CompressorRelease", "1.2.3", inTime),
        refused (releaseId, "CompressorRelease", "1,2,3 s", inTime),
        { punchDecayId, "KickPunchDecay", "0.1 s", 100.0f },
        { punchDecayId, "KickPunchDecay", "250", 250.0f },
        { tuneId, "KickTune", "60 Hz", 60.0f },
        { tuneId, "KickTune", "0.045kHz", 45.0f, 0.001f },
        { tuneId, "KickTune", "0,07 khz", 70.0f, 0.001f },
        { tuneId, "KickTune", "55 hz", 55.0f },
        { tuneId, "KickTune", "200", 100.0f },
        refused (tuneId, "KickTune", "70 dB", inFrequency),
        refused (tuneId, "KickTune", "abc", inFrequency),
        refused (tuneId, "KickTune", "", inFrequency),
        refused (tuneId, "KickTune", "nan", inFrequency),
        refused (tuneId, "KickTune", "inf", inFrequency),
        { gainId, "KickVolume", "-20 dB", -20.0f },
        { gainId, "KickVolume", "-3db", -3.0f },
        { gainId, "KickVolume", "\xe2\x88\x92" "6 dB", -6.0f },
        refused (gainId, "KickVolume", "--3", "Type a number, in dB."),
        { hardnessId, "KickHardness", "75%", 75.0f },
        { hardnessId, "KickHardness", "40 %", 40.0f },
        { hardnessId, "KickHardness", "1e999", 100.0f },
        refused (hardnessId, "KickHardness", "5 ms", "Type a number, in %."),
        { ratioId, "CompressorRatio", "4,5", 4.5f },
        refused (ratioId, "CompressorRatio", "4 dB", "Type a number."),
        // The step rates and the on/off texts as they are shown, in any case.
        { stepsResId, "StepsPerBeat", "16th", 2.0f },
        { stepsResId, "StepsPerBeat", "8th t.", 1.0f },
        { stepsResId, "StepsPerBeat", "32TH", 4.0f },
        { stepsResId, "StepsPerBeat", "16th T.", 3.0f },
        { stepsResId, "StepsPerBeat", "8th", 0.0f },
        // A bare number is the note value it names, not the index behind it.
        { stepsResId, "StepsPerBeat", "16", 2.0f },
        { stepsResId, "StepsPerBeat", "8", 0.0f },
        refused (stepsResId, "StepsPerBeat", "3", "Type 8th, 8th T., 16th, 16th T. or 32th, or 8, 16 or 32."),
        refused (stepsResId, "StepsPerBeat", "2", "Type 8th, 8th T., 16th, 16th T. or 32th, or 8, 16 or 32."),
        refused (stepsResId, "StepsPerBeat", "sixteenth", "Type 8th, 8th T., 16th, 16th T. or 32th, or 8, 16 or 32."),
        { ghostId, "GhostMode", "On", 1.0f },
        { ghostId, "GhostMode", "off", 0.0f },
        refused (ghostId, "GhostMode", "maybe", "Type Off or On."),
        { seqLenId, "SequenceLength", "8", 8.0f },
        refused (seqLenId, "SequenceLength", "8 steps", "Type a number."),
    };

    OpenEditor e;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " \"" + juce::String::fromUTF8 (c.typed) + "\"");
        e.rightPress (c.id);
        ASSERT_TRUE (e.controlEditor().isVisible());
        const float before = e.h.parameterValue (c.parameter);
        e.type (juce::String::fromUTF8 (c.typed));

        if (c.reason == nullptr)
        {
            EXPECT_NEAR (e.h.parameterValue (c.parameter), c.expected, c.tolerance);
            EXPECT_FALSE (e.controlEditor().isVisible());
            EXPECT_FALSE (e.row().showsReason());
        }
        else
        {
            EXPECT_EQ (e.h.parameterValue (c.parameter), before);
            EXPECT_TRUE (e.controlEditor().isVisible());
            EXPECT_TRUE (e.row().showsReason());
            EXPECT_EQ (e.row().getReasonLine().getText(), c.reason);
            EXPECT_EQ (uitest::fieldOf (e.row().getValueEditor()).getText(), juce::String::fromUTF8 (c.typed)); // kept, to be mended
        }
    }
}

// A host that keeps positions to 6 digits gives MAKEUP's 0 dB back as -0.000006 dB: the box shows
// 0, without a sign or an exponent; a value below zero keeps its own.
TEST (ControlEditor, AValueAHairOffZeroShowsAsZero)
{
    OpenEditor e;
    auto* makeUp = e.h.processor.parameterState.getParameter ("CompressorMakeUp");
    makeUp->setValueNotifyingHost (0.333333f);
    ASSERT_LT (e.h.parameterValue ("CompressorMakeUp"), 0.0f);

    e.rightPress (makeUpId);
    EXPECT_EQ (uitest::fieldOf (e.row().getValueEditor()).getText(), "0");
    EXPECT_EQ (e.row().getUnitLabel().getText(), "dB");

    e.h.setParameter ("CompressorMakeUp", -1.5f);
    e.rightPress (makeUpId);
    EXPECT_EQ (uitest::fieldOf (e.row().getValueEditor()).getText(), "-1.5");
}

TEST (ControlEditor, AReasonTakesALineBelowTheRowUntilTheBoxIsBoundAgain)
{
    OpenEditor e;
    HostEars ears (e.h.processor);

    e.rightPress (tuneId);
    e.type ("70 dB");
    EXPECT_EQ (ears.changes, 0);
    EXPECT_EQ (ears.gestures, 0);

    // The panel grows by a third, and the row's lines keep their places above the reason.
    EXPECT_EQ (e.controlEditor().getContentArea(), Rect (316, 104, 158, 120));
    EXPECT_EQ (e.row().getBounds(), Rect (316, 104, 158, 120));
    EXPECT_EQ (uitest::boundsIn (e.row(), uitest::fieldOf (e.row().getValueEditor())), Rect (4, 34, 75, 22));
    EXPECT_EQ (e.row().getDefaultButton().getBounds(), Rect (4, 64, 150, 22));
    EXPECT_EQ (e.row().getReasonLine().getBounds(), Rect (4, 90, 150, 26));

    const auto picture = uitest::snapshot (*e.h.editor, "control-editor-refused");
    EXPECT_EQ (uitest::argbAt (picture, 316 + 2, 32 + 104 + 110), 0xff003d52u); // the panel below the row

    // Mended, it is written and the box closes; the next opening has no reason.
    uitest::fieldOf (e.row().getValueEditor()).setText ("70");
    e.row().getOkButton().triggerClick();
    uitest::pumpMessages (30);
    EXPECT_EQ (e.h.parameterValue ("KickTune"), 70.0f);
    EXPECT_FALSE (e.controlEditor().isVisible());

    e.rightPress (tuneId);
    EXPECT_FALSE (e.row().showsReason());
    EXPECT_EQ (e.controlEditor().getContentArea(), Rect (316, 104, 158, 90));

    // With two rows, a refusal in one grows the panel under both.
    auto* list = e.h.processor.kernel->getParameterList();
    auto* tune = dynamic_cast<Parameter*> (list->byId.at (22).get());
    auto* volume = dynamic_cast<Parameter*> (list->byId.at (28).get());
    e.h.editor->containerRightClicked ({ ControlDescription ("TUNE", tune), ControlDescription ("GAIN", volume) });
    uitest::pumpMessages (20);
    e.type ("-6 Hz", 1);
    EXPECT_EQ (e.h.parameterValue ("KickVolume"), 0.0f);
    EXPECT_EQ (e.row (1).getReasonLine().getText(), "Type a number, in dB.");
    EXPECT_FALSE (e.row (0).showsReason());
    EXPECT_EQ (e.controlEditor().getContentArea(), Rect (158, 104, 474, 120));
    EXPECT_EQ (e.row (0).getBounds(), Rect (158, 104, 237, 120));
    uitest::snapshot (*e.h.editor, "control-editor-refused-two-rows");
}
} // namespace
