#include "engine/dsp/Conversions.h"
#include "engine/processor/KestroveProcessor.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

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

std::vector<Expected> expectedParameters()
{
    std::vector<Expected> table { { "Trigger", Kind::onOff, 0, 1, 0, "Off" } };

    static std::vector<std::string> stepIds;
    stepIds.clear();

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
} // namespace

TEST (HostParameters, TheThirtySixInHostOrder)
{
    KestroveProcessor processor;
    const auto expected = expectedParameters();
    const auto& parameters = processor.getParameters();

    ASSERT_EQ (parameters.size(), (int) expected.size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& e = expected[(size_t) i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.id);

        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.id);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->getVersionHint(), 1);

        switch (e.kind)
        {
            case Kind::onOff:   EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr); break;
            case Kind::integer: EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (p), nullptr); break;
            case Kind::real:    EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr); break;
        }

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, e.minimum);
        EXPECT_EQ (range.end, e.maximum);
        // The release curve's host position is quantised to 0.001: its default sits at 0.343 (99.9 ms).
        const float tolerance = p->getParameterID() == "CompressorRelease" ? 0.2f : 1.0e-3f;
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue, tolerance);
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText);
    }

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
        const float plain = host->convertFrom0to1 (0.75f);
        host->setValueNotifyingHost (0.75f);

        if (auto* ramp = p->smoother->ramp.get())
        {
            float expected = plain * p->scale;

            if (p->unitType == unitFrequency)
                expected = hzToMidiNote (plain);

            EXPECT_NEAR (ramp->target.load(), expected, 1.0e-3f);
            EXPECT_EQ (ramp->remaining.load(), 881u);
        }
        else
        {
            EXPECT_NEAR (p->smoother->value.load(), plain, 1.0e-3f);
        }
    }

    EXPECT_TRUE (processor.presetManager->presetModified.load());
    EXPECT_TRUE (processor.presetManager->presetNameChanged.load());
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
            host.setValueNotifyingHost (0.3f);

            const auto normalised = host.getValue();
            const auto plain = processor.parameterState.getRawParameterValue (p->name)->load();
            const auto inKernel = kernelValue (*p);
            const auto text = host.getCurrentValueAsText();
            processor.presetManager->presetModified = false;

            source.send (host);

            EXPECT_EQ (host.getValue(), normalised);
            EXPECT_EQ (processor.parameterState.getRawParameterValue (p->name)->load(), plain);
            EXPECT_EQ (kernelValue (*p), inKernel);
            EXPECT_FALSE (processor.presetManager->presetModified.load());
            EXPECT_EQ (host.getText (nan, 100), text);

            juce::MemoryBlock state;
            processor.getStateInformation (state);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            ASSERT_NE (xml, nullptr);
            EXPECT_FALSE (xml->toString().containsIgnoreCase ("nan"));
            EXPECT_EQ ((float) xml->getChildByAttribute ("id", p->name)->getDoubleAttribute ("value"), plain);
        }
    }

    auto& tune = *processor.parameterState.getParameter ("KickTune");
    tune.setValueNotifyingHost (std::numeric_limits<float>::infinity());
    EXPECT_EQ (processor.parameterState.getRawParameterValue ("KickTune")->load(), 100.0f);
    tune.setValueNotifyingHost (-std::numeric_limits<float>::infinity());
    EXPECT_EQ (processor.parameterState.getRawParameterValue ("KickTune")->load(), 20.0f);

    auto& ghost = *processor.parameterState.getParameter ("GhostMode");
    ghost.setValueNotifyingHost (std::numeric_limits<float>::infinity());
    EXPECT_EQ (ghost.getValue(), 1.0f);
}
