/*
 * Checks the 36 host parameters against JUCE's own parameter classes and against a table of ids,
 * kinds, ranges, defaults and texts. It then checks that a change reaches the kernel's smoothers,
 * and that a NaN from any entry point changes nothing. juceParameterFor builds the JUCE class that
 * matches a Parameter's unit type, and expectSameAsJuce compares the two over their fixed
 * properties, a grid of normalised positions, and plain values a little beyond the range.
 * Vst3ParameterInfo reduces a parameter to the fields that the VST3 description compares.
 */
#include "engine/dsp/Conversions.h"
#include "engine/parameters/TamrelKestroveParameterList.h"
#include "engine/processor/HostParameters.h"
#include "engine/processor/KestroveProcessor.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
enum class Kind
{
    onOff,
    integer,
    real
};

struct Expected
{
    const char* id;
    Kind kind;
    float minimum;
    float maximum;
    float defaultValue;
    const char* defaultText;
};

// Lists the parameters in host order: Trigger, the 16 steps, then the rest.
std::vector<Expected> expectedParameters()
{
    std::vector<Expected> table { { "Trigger", Kind::onOff, 0, 1, 0, "Off" } };

    // Static, so the c_str pointers kept in the table stay valid after the function returns; it is
    // cleared first so it always holds 16 ids.
    static std::vector<std::string> stepIds;
    stepIds.clear();

    // Zero-padded below ten: Step01 to Step09, then Step10 to Step16.
    for (int i = 1; i <= 16; ++i)
        stepIds.push_back ((i < 10 ? "Step0" : "Step") + std::to_string (i));

    for (int i = 0; i < 16; ++i)
        table.push_back ({ stepIds[(size_t) i].c_str(), Kind::real, 0, 127, i % 4 == 0 ? 127.0f : 0.0f,
                           i % 4 == 0 ? "127.0" : "0.0" });

    const Expected rest[] = {
        { "SequenceLength", Kind::integer, 4, 16, 16, "16" },
        { "StepsPerBeat", Kind::integer, 0, 4, 2, "16th" },
        { "Groove", Kind::integer, 50, 75, 50, "50" },
        { "KickWaveform", Kind::real, 0, 1, 0, "0.0" },
        { "KickHardness", Kind::real, 0, 100, 0, "0%" },
        { "KickTune", Kind::real, 20, 100, 37, "37Hz" },
        { "KickBody", Kind::real, -18, 0, -15, "-15dB" },
        { "KickImpact", Kind::real, -36, 0, -3, "-3dB" },
        { "KickPunch", Kind::real, 0, 100, 50, "50%" },
        { "KickPunchDecay", Kind::real, 20, 500, 80, "80ms" },
        { "KickDecay", Kind::real, 200, 1000, 300, "300ms" },
        { "KickVolume", Kind::real, -46, 6, 0, "0dB" },
        { "GhostMode", Kind::onOff, 0, 1, 0, "Off" },
        { "CompressorAttack", Kind::real, 0, 100, 10, "10ms" },
        { "CompressorRelease", Kind::real, 20, 2000, 100, "100ms" },
        { "CompressorThreshold", Kind::real, -60, 10, -10, "-10dB" },
        { "CompressorRatio", Kind::real, 1, 100, 30, "30.0" },
        { "CompressorMakeUp", Kind::real, -6, 12, 0, "0dB" },
        { "MidiNotes", Kind::onOff, 0, 1, 0, "Off" },
    };

    table.insert (table.end(), std::begin (rest), std::end (rest));
    return table;
}

/** JUCE's own class of the parameter's kind, from the same range, default and texts. */
std::unique_ptr<juce::RangedAudioParameter> juceParameterFor (const Parameter& p)
{
    // The parameter's name is used as the id, with version hint 1.
    const juce::ParameterID id (p.name, 1);

    // An on/off defaults to on for any nonzero default.
    if (p.unitType == unitOnOff)
        return std::make_unique<juce::AudioParameterBool> (id, p.name, p.defaultValue != 0.0f);

    // The casts truncate the range and default to int; text comes from the parameter's own
    // valueToText.
    if (p.unitType == unitInteger)
        return std::make_unique<juce::AudioParameterInt> (
            id, p.name, (int) p.minimum, (int) p.maximum, (int) p.defaultValue,
            juce::AudioParameterIntAttributes().withStringFromValueFunction ([&p] (int v, int) { return juce::String (p.valueToText ((float) v)); }));

    // A mapped range's position moves in steps of 0.001.
    const auto quantised = [] (float n) { return std::round (n / 0.001f) * 0.001f; };
    // Linear, continuous (interval 0) and unskewed, unless a mapping replaces it below.
    juce::NormalisableRange<float> range (p.minimum, p.maximum, 0.0f, 1.0f, false);

    // Rounds the position to 0.001 before converting out and after converting in, so both
    // directions land on the grid, e.g. 0.5004 is read as 0.5.
    if (p.hasMapping())
        range = { p.minimum, p.maximum,
                  [&p, quantised] (float start, float end, float n)
                  {
                      float v = quantised (n);
                      p.fromNormalised (start, end, &v, 1);
                      return v;
                  },
                  [&p, quantised] (float start, float end, float v)
                  {
                      p.toNormalised (start, end, &v, 1);
                      return quantised (v);
                  } };

    return std::make_unique<juce::AudioParameterFloat> (
        id, p.name, range, p.defaultValue,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction ([&p] (float v, int) { return juce::String (p.valueToText (v)); }));
}

/** What JUCE's VST3 client reads of a parameter when it describes it to the host. */
struct Vst3ParameterInfo
{
    int stepCount;
    double defaultNormalised;
    bool readOnly, canAutomate;

    explicit Vst3ParameterInfo (const juce::AudioProcessorParameter& p)
    {
        const int steps = p.getNumSteps();
        // A discrete parameter reports one step fewer than it has, e.g. 1 for a boolean's 2;
        // otherwise 0.
        stepCount = p.isDiscrete() && steps > 0 && steps < 0x7fffffff ? steps - 1 : 0;
        defaultNormalised = p.getDefaultValue();
        // Takes the top 16 bits of the category and compares them with 2.
        readOnly = (((unsigned int) p.getCategory() & 0xffff0000) >> 16) == 2;
        canAutomate = p.isAutomatable();
    }

    bool operator== (const Vst3ParameterInfo& other) const
    {
        return stepCount == other.stepCount && defaultNormalised == other.defaultNormalised
            && readOnly == other.readOnly && canAutomate == other.canAutomate;
    }
};

/** Ours against JUCE's on ordinary values; stops at the first difference. */
void expectSameAsJuce (juce::RangedAudioParameter& ours, juce::RangedAudioParameter& juces)
{
    // In a void helper each ASSERT returns from the helper on the first failure, which is what
    // stops the comparison at the first difference.
    ASSERT_EQ (ours.getParameterID(), juces.getParameterID());
    ASSERT_EQ (ours.getVersionHint(), juces.getVersionHint());
    ASSERT_EQ (ours.getName (128), juces.getName (128));
    ASSERT_EQ (ours.getName (8), juces.getName (8));
    ASSERT_EQ (ours.getLabel(), juces.getLabel());
    ASSERT_EQ (ours.getCategory(), juces.getCategory());
    ASSERT_EQ (ours.isAutomatable(), juces.isAutomatable());
    ASSERT_EQ (ours.isMetaParameter(), juces.isMetaParameter());
    ASSERT_EQ (ours.isOrientationInverted(), juces.isOrientationInverted());
    ASSERT_EQ (ours.getDefaultValue(), juces.getDefaultValue());
    ASSERT_EQ (ours.getNumSteps(), juces.getNumSteps());
    ASSERT_EQ (ours.isDiscrete(), juces.isDiscrete());
    ASSERT_EQ (ours.isBoolean(), juces.isBoolean());
    ASSERT_TRUE (Vst3ParameterInfo (ours) == Vst3ParameterInfo (juces));
    ASSERT_EQ (ours.getAllValueStrings(), juces.getAllValueStrings());

    const auto& range = ours.getNormalisableRange();
    const auto& juceRange = juces.getNormalisableRange();
    ASSERT_EQ (range.start, juceRange.start);
    ASSERT_EQ (range.end, juceRange.end);
    ASSERT_EQ (range.interval, juceRange.interval);
    ASSERT_EQ (range.skew, juceRange.skew);
    ASSERT_EQ (range.symmetricSkew, juceRange.symmetricSkew);

    ASSERT_EQ (ours.getValue(), juces.getValue());
    ASSERT_EQ (ours.getCurrentValueAsText(), juces.getCurrentValueAsText());

    // Positions: every thousandth, and the awkward ones (the float just below a half).
    std::vector<float> positions { 0.49999997f, 1.0f / 3.0f, 2.0f / 3.0f, 0.0005f, 0.9995f, 1.0e-7f, 0.99999994f };

    // Adds 1001 evenly spaced positions to the awkward ones.
    for (int i = 0; i <= 1000; ++i)
        positions.push_back ((float) i / 1000.0f);

    for (const float n : positions)
    {
        SCOPED_TRACE ("position " + juce::String (n, 9).toStdString());
        ASSERT_EQ (ours.convertFrom0to1 (n), juces.convertFrom0to1 (n));
        ASSERT_EQ (ours.getText (n, 128), juces.getText (n, 128));

        // Both are set to the same position, so their stored values and texts must also agree.
        ours.setValue (n);
        juces.setValue (n);
        ASSERT_EQ (ours.getValue(), juces.getValue());
        ASSERT_EQ (ours.getCurrentValueAsText(), juces.getCurrentValueAsText());
    }

    // Plain values across the range and a little beyond it.
    const float span = range.end - range.start;

    // i runs from −100 to 1100, so plain values span 10% of the range below the start to 10% above
    // the end.
    for (int i = -100; i <= 1100; ++i)
    {
        const float plain = range.start + span * (float) i / 1000.0f;
        SCOPED_TRACE ("plain " + juce::String (plain, 9).toStdString());
        ASSERT_EQ (range.snapToLegalValue (plain), juceRange.snapToLegalValue (plain));
        ASSERT_EQ (ours.convertTo0to1 (plain), juces.convertTo0to1 (plain));
    }
}
} // namespace

// Our host parameter is JUCE's class of its kind on every ordinary value, for each of the 36.
TEST (HostParameters, EachIsWhatJucesOwnClassWouldBe)
{
    const TamrelKestroveParameterList list;
    // An ASSERT, so a wrong count ends the test before the loop.
    ASSERT_EQ (list.all.size(), 36u);

    for (const auto* p : list.all)
    {
        SCOPED_TRACE (p->name);
        HostParameter ours (*p);
        const auto juces = juceParameterFor (*p);
        expectSameAsJuce (ours, *juces);
    }

    // JUCE rounds an integer's halves to even.
    const HostParameter groove (*list.findParameter ("Groove"));
    // Groove spans 50 to 75, so position 0.5 is 62.5, which comes out as 62.
    EXPECT_EQ (groove.convertFrom0to1 (0.5f), 62.0f);
    EXPECT_EQ (groove.getText (0.5f, 128), "62");
}

TEST (HostParameters, TheThirtySixInHostOrder)
{
    KestroveProcessor processor;
    const auto expected = expectedParameters();
    const auto& parameters = processor.getParameters();

    // The count must match before indexing, since expected is read at every index.
    ASSERT_EQ (parameters.size(), (int) expected.size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& e = expected[(size_t) i];
        // Every parameter must be a RangedAudioParameter for the range checks below.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.id);

        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.id);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->getVersionHint(), 1);

        // The kind as the VST3 client sees it: an on/off has two steps, an integer one per value.
        EXPECT_EQ (p->isBoolean(), e.kind == Kind::onOff);
        EXPECT_EQ (p->isDiscrete(), e.kind == Kind::onOff);
        // An integer has one step per value, e.g. SequenceLength 4 to 16 gives 13; an on/off gives
        // 2; a real uses JUCE's default count.
        EXPECT_EQ (p->getNumSteps(), e.kind == Kind::real ? juce::AudioProcessor::getDefaultNumParameterSteps()
                                                          : (int) (e.maximum - e.minimum) + 1);

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, e.minimum);
        EXPECT_EQ (range.end, e.maximum);
        // The release curve's host position is quantised to 0.001: its default sits at 0.343 (99.9 ms).
        const float tolerance = p->getParameterID() == "CompressorRelease" ? 0.2f : 1.0e-3f;
        // Reads the default through the host's own conversion, so any quantisation of the position
        // shows up.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue, tolerance);
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText);
    }

    // These two names are not registered in the tree.
    EXPECT_EQ (processor.parameterState.getParameter ("KickPeak"), nullptr);
    EXPECT_EQ (processor.parameterState.getParameter ("SourcePeak"), nullptr);
}

TEST (HostParameters, TextsAndTheCubicReleaseCurve)
{
    KestroveProcessor processor;
    auto* release = processor.parameterState.getParameter ("CompressorRelease");
    auto* stepsPerBeat = processor.parameterState.getParameter ("StepsPerBeat");
    auto* tune = processor.parameterState.getParameter ("KickTune");

    EXPECT_FLOAT_EQ (release->getDefaultValue(), 0.343f);
    // The release is 20 + 1980·n³: 0.5 gives 20 + 1980 × 0.125 = 267.5, and the default 0.343
    // gives 20 + 1980 × 0.0404 ≈ 99.9.
    EXPECT_FLOAT_EQ (release->convertFrom0to1 (0.5f), 267.5f);
    EXPECT_FLOAT_EQ (release->convertFrom0to1 (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (release->convertFrom0to1 (1.0f), 2000.0f);
    EXPECT_FLOAT_EQ (release->convertTo0to1 (20.0f), 0.0f);

    // The host position moves in steps of 0.001.
    EXPECT_FLOAT_EQ (release->convertFrom0to1 (0.5004f), 267.5f);

    EXPECT_EQ (stepsPerBeat->getText (stepsPerBeat->convertTo0to1 (4.0f), 100), "32th");
    EXPECT_EQ (stepsPerBeat->getText (stepsPerBeat->convertTo0to1 (3.0f), 100), "16th T.");
    EXPECT_EQ (tune->getText (tune->convertTo0to1 (37.0f), 100), "37Hz");
}

TEST (HostParameters, EveryParameterReachesTheKernel)
{
    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    auto* list = processor.kernel->getParameterList();

    for (auto* p : list->all)
    {
        SCOPED_TRACE (p->name);
        auto* host = processor.parameterState.getParameter (p->name);
        // Read before setting, so the expected plain value does not depend on the set.
        const float plain = host->convertFrom0to1 (0.75f);
        host->setValueNotifyingHost (0.75f);

        if (auto* ramp = p->smoother->ramp.get())
        {
            // A ramped parameter targets plain × scale, or its MIDI note for a frequency, and
            // counts down 881 samples at this rate.
            float expected = plain * p->scale;

            if (p->unitType == unitFrequency)
                expected = hzToMidiNote (plain);

            EXPECT_NEAR (ramp->target.load(), expected, 1.0e-3f);
            EXPECT_EQ (ramp->remaining.load(), 881u);
        }
        else
        {
            // A parameter without a ramp stores the plain value directly.
            EXPECT_NEAR (p->smoother->value.load(), plain, 1.0e-3f);
        }
    }

    // A host change marks the preset modified and reports a name change.
    EXPECT_TRUE (processor.presetManager->isModified());
    EXPECT_TRUE (processor.presetManager->takeChanges().nameChanged);
}

// A normalised value that is not a number, however it arrives, changes nothing: not the host
// parameter, the kernel, the modified flag, the state, nor the text the host shows. Infinities
// are clamped to the range's ends as before.
TEST (HostParameters, NaNFromAnySourceLeavesEveryParameterAsItWas)
{
    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    auto* list = processor.kernel->getParameterList();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // Three ways in: the plain setValue, setValueNotifyingHost, and the processor's tree listener
    // called directly.
    const struct
    {
        const char* name;
        std::function<void (juce::RangedAudioParameter&)> send;
    } sources[] = {
        // As JUCE's VST3 client hands a host's value to the parameter, and as anything else may.
        { "set", [nan] (juce::RangedAudioParameter& p) { static_cast<juce::AudioProcessorParameter&> (p).setValue (nan); } },
        { "set, telling the host", [nan] (juce::RangedAudioParameter& p) { p.setValueNotifyingHost (nan); } },
        { "the processor's listener", [&processor, nan] (juce::RangedAudioParameter& p) { processor.parameterChanged (p.getParameterID(), nan); } },
    };

    // The ramp's target, not its current value, since a ramp may still be moving.
    const auto kernelValue = [] (const Parameter& p)
    {
        if (auto* ramp = p.smoother->ramp.get())
            return ramp->target.load();

        return p.smoother->value.load();
    };

    for (const auto& source : sources)
    {
        for (auto* p : list->all)
        {
            SCOPED_TRACE (std::string (source.name) + ", " + p->name);
            auto& host = *processor.parameterState.getParameter (p->name);
            // 0.3 gives every parameter a known starting point before the NaN.
            host.setValueNotifyingHost (0.3f);

            const auto normalised = host.getValue();
            const auto plain = processor.parameterState.getRawParameterValue (p->name)->load();
            const auto inKernel = kernelValue (*p);
            const auto text = host.getCurrentValueAsText();
            // Clears pending changes, so only what the NaN does shows afterwards.
            processor.presetManager->takeChanges();

            source.send (host);

            EXPECT_EQ (host.getValue(), normalised);
            EXPECT_EQ (processor.parameterState.getRawParameterValue (p->name)->load(), plain);
            EXPECT_EQ (kernelValue (*p), inKernel);
            // Nothing marked the preset modified (which also tells the editor of the name).
            EXPECT_FALSE (processor.presetManager->takeChanges().nameChanged);
            // The text for a NaN position equals the text of the value the parameter kept.
            EXPECT_EQ (host.getText (nan, 100), text);

            juce::MemoryBlock state;
            processor.getStateInformation (state);
            // The saved state must contain no "nan" text and must store the kept plain value for
            // this parameter.
            const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            ASSERT_NE (xml, nullptr);
            EXPECT_FALSE (xml->toString().containsIgnoreCase ("nan"));
            EXPECT_EQ ((float) xml->getChildByAttribute ("id", p->name)->getDoubleAttribute ("value"), plain);
        }
    }

    auto& tune = *processor.parameterState.getParameter ("KickTune");
    // KickTune spans 20 to 100, so +infinity lands on 100 and −infinity on 20.
    tune.setValueNotifyingHost (std::numeric_limits<float>::infinity());
    EXPECT_EQ (processor.parameterState.getRawParameterValue ("KickTune")->load(), 100.0f);
    tune.setValueNotifyingHost (-std::numeric_limits<float>::infinity());
    EXPECT_EQ (processor.parameterState.getRawParameterValue ("KickTune")->load(), 20.0f);

    auto& ghost = *processor.parameterState.getParameter ("GhostMode");
    ghost.setValueNotifyingHost (std::numeric_limits<float>::infinity());
    // An on/off given +infinity reads as fully on.
    EXPECT_EQ (ghost.getValue(), 1.0f);
}

// JUCE's tree tells its listeners of a parameter's first notification even when the value stayed:
// a NaN that the parameter refused is no change, and leaves the preset unmodified.
TEST (HostParameters, ANaNAsFirstNotificationLeavesThePresetUnmodified)
{
    KestroveProcessor processor;
    ASSERT_FALSE (processor.presetManager->isModified());

    // Each parameter's first notification is a NaN, which the tree passes to its listeners even
    // though the value stayed.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    EXPECT_FALSE (processor.presetManager->isModified());

    // A real change still marks it.
    processor.getParameters()[0]->setValueNotifyingHost (1.0f);
    // The first parameter, Trigger, set to 1 is a real change and marks the preset.
    EXPECT_TRUE (processor.presetManager->isModified());
}
