/*
 * Checks the answers a KestroveProcessor gives the framework without audio: its fixed properties,
 * its buses and which layouts it accepts, the ramp length and rate fields that prepareToPlay sets
 * in the kernel, the settings file that construction writes, repeated construction without
 * preparation, and randomisation. Each test builds its own processor, and any test that reads
 * kernel fields calls prepareToPlay first, because that call sets them. The randomise test sets
 * and reads values in plain units through the harness helpers setPlainValue and getPlainValue, and
 * compares them with a copy of the parameter tree taken beforehand.
 */
#include "engine/kernel/TamrelKestroveDSPKernel.h"
#include "engine/parameters/TamrelKestroveParameterList.h"
#include "engine/processor/KestroveProcessor.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

TEST (Processor, FrameworkAnswers)
{
    KestroveProcessor processor;

    // JucePlugin_Name is the build's plug-in name macro, so the name always follows the build
    // settings.
    EXPECT_EQ (processor.getName(), JucePlugin_Name);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.hasBottomStrip());
    EXPECT_EQ (processor.productIdentifier, "dovirizadaro");
    EXPECT_EQ (processor.editorWidth, -1.0f);

    // The processor has one input bus and two output buses, and the second output comes up as a
    // stereo pair.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Main Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Main Output");
    EXPECT_EQ (processor.getBus (false, 1)->getName(), "Output 2");
    EXPECT_EQ (processor.getChannelCountOfBus (false, 1), 2);
}

TEST (Processor, RampLengthFollowsTheSampleRateInSinglePrecision)
{
    struct Case
    {
        double rate;
        std::uint64_t samples;
    };

    // Each expected count equals rate × 0.02 − 1: 44100 × 0.02 = 882, less one gives 881, and 8000
    // gives 160 − 1 = 159.
    const Case cases[] = { { 44100.0, 881 }, { 48000.0, 959 }, { 22050.0, 440 }, { 96000.0, 1919 }, { 8000.0, 159 } };

    // A single processor is prepared at each rate in turn, so every call must replace the values
    // left by the previous rate.
    KestroveProcessor processor;

    for (const auto& c : cases)
    {
        processor.prepareToPlay (c.rate, 512);
        EXPECT_EQ (processor.kernel->rampLength.load(), c.samples) << c.rate;
        // The parameter list's ramp count must match the kernel's own ramp length.
        EXPECT_EQ (processor.kernel->getParameterList()->rampSamples.load(), c.samples) << c.rate;
        // The kernel stores the rate after narrowing it to float, so the expected value goes
        // through the same cast.
        EXPECT_EQ (processor.kernel->sampleRate, (double) (float) c.rate);
        EXPECT_EQ (processor.kernel->halfSampleRate, (float) c.rate * 0.5f);
    }
}

TEST (Processor, ASecondPreparationAtTheSameRateChangesNothing)
{
    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    const auto half = processor.kernel->halfSampleRate;
    const auto reciprocal = processor.kernel->reciprocalHalfSampleRate;

    // Only the block size differs from the first call, so the rate-derived fields and the ramp
    // count must stay exactly as they were.
    processor.prepareToPlay (44100.0, 64);

    EXPECT_EQ (processor.kernel->halfSampleRate, half);
    EXPECT_EQ (processor.kernel->reciprocalHalfSampleRate, reciprocal);
    EXPECT_EQ (processor.kernel->rampLength.load(), 881u);
}

TEST (Processor, BusLayouts)
{
    using Set = juce::AudioChannelSet;

    struct Case
    {
        Set input;
        Set output;
        Set output2;
        bool accepted;
    };

    // In these cases a layout is accepted only when the main input and main output are the same
    // mono or stereo set, with 5.1 refused even when both match; the second output may be mono,
    // stereo or 5.1 without changing the verdict.
    const Case cases[] = {
        { Set::mono(), Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), Set::stereo(), false },
        { Set::stereo(), Set::stereo(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), Set::create5point1(), true },
        { Set::mono(), Set::mono(), Set::mono(), true },
    };

    KestroveProcessor processor;

    for (const auto& c : cases)
    {
        // The buses are added in the processor's own order: the input, then the main output, then
        // the second output.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        layout.outputBuses.add (c.output2);

        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription() << " + " << c.output2.getDescription();
    }
}

TEST (Processor, ConstructionWritesTheSettingsFileWithTheAppName)
{
    {
        // The inner scope ends the processor's life before the file is checked, so the check
        // covers both construction and destruction.
        KestroveProcessor processor;
    }

    const auto file = SettingsFile::defaultLocation();
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    EXPECT_TRUE (file.getFullPathName().endsWith (JucePlugin_Manufacturer "/" JucePlugin_Name "/" JucePlugin_Name ".settings"));

    // The file is opened with the compressed binary option so its keys can be read back.
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    juce::PropertiesFile settings (file, options);
    EXPECT_EQ (settings.getValue ("appName"), JucePlugin_Name);
}

TEST (Processor, ConstructedAndDestroyedManyTimesWithoutPreparing)
{
    for (int i = 0; i < 100; ++i)
    {
        auto processor = std::make_unique<KestroveProcessor>();
        // Every fresh instance exposes the same 36 parameters, with no preparation in between.
        EXPECT_EQ (processor->getParameters().size(), 36);
    }
}

TEST (Processor, RandomiseChangesOnlyAllowedParametersInOneUndoStep)
{
    KestroveProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    // Preparation seeds the generator from the clock; a failure must be reproducible.
    processor.kernel->seedRandom (20240611);

    // These three are parameters that randomisation must leave alone; giving them known values
    // lets any change show against the copy taken next.
    setPlainValue (processor, "KickVolume", -12.0f);
    setPlainValue (processor, "GhostMode", 1.0f);
    setPlainValue (processor, "MidiNotes", 1.0f);
    auto before = processor.parameterState.copyState();
    // Clearing the history means the only undo step left afterwards can come from
    // randomiseParameters.
    processor.undoManager.clearUndoHistory();

    juce::StringArray changed;
    processor.randomiseParameters();

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto id = ranged->getParameterID();
        // The copied tree holds one child per parameter with its id and plain value; comparing in
        // plain units with a 1e-3 tolerance keeps rounding through the normalised form from
        // counting as a change.
        const float was = before.getChildWithProperty ("id", id).getProperty ("value");

        if (std::abs (ranged->convertFrom0to1 (ranged->getValue()) - was) > 1.0e-3f)
            changed.add (id);
    }

    EXPECT_FALSE (changed.contains ("KickVolume"));
    EXPECT_FALSE (changed.contains ("GhostMode"));
    EXPECT_FALSE (changed.contains ("MidiNotes"));
    EXPECT_FALSE (changed.contains ("Trigger"));
    // At least 11 of the 36 parameters must move, so randomisation really took effect.
    EXPECT_GT (changed.size(), 10);
    EXPECT_TRUE (processor.presetManager->isModified());

    // Values land on the host parameter's legal values.
    EXPECT_EQ (std::fmod (getPlainValue (processor, "SequenceLength"), 1.0f), 0.0f);

    // The tree takes the new values on its timer; flush them so the transaction holds them.
    processor.parameterState.copyState();
    EXPECT_TRUE (processor.undoManager.canUndo());
    processor.undoManager.undo();
    processor.parameterState.copyState();
    // After one undo nothing is left to undo, so randomisation recorded exactly one transaction.
    EXPECT_FALSE (processor.undoManager.canUndo());
}
