/*
 * Tests the kernel base through a subclass that records immediate parameter writes and counts
 * state-change calls instead of running audio. Each test builds its own kernel, so the list bound
 * in the constructor is always the one in use. The tests cover list binding and display arrays,
 * clamping of unsmoothed values, ramp length choice, behaviour before preparation, note-domain
 * frequency targets, refusal of non-finite values, and randomisation.
 */
#include "engine/dsp/Conversions.h"
#include "engine/kernel/DSPKernel.h"
#include "engine/parameters/TamrelKestroveParameterList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class RecordingKernel : public DSPKernel
{
public:
    // Binds the list in the constructor, which is why the later bind in the first test is expected
    // to be ignored.
    RecordingKernel() { bindParameterList (std::make_unique<TamrelKestroveParameterList>()); }

    // Stores (id, value) pairs in arrival order, so the tests can check both the clamped values
    // and the order they arrived in.
    void setParameterImmediate (int id, float value) override { immediate.emplace_back (id, value); }
    void beforeStateChange() override { ++stateChanges; }

    std::vector<std::pair<int, float>> immediate;
    int stateChanges = 0;
};

// Dereferences the parameter's ramp without a check, so it may only be called with IDs of smoothed
// parameters.
ParameterRamp& rampOf (DSPKernel& kernel, int id)
{
    return *kernel.getParameterList()->getParameter (id)->smoother->ramp;
}
} // namespace

using namespace KestroveParameterIds;

TEST (KernelBase, BindingKeepsTheFirstListAndSizesTheDisplayArrays)
{
    RecordingKernel kernel;
    auto* first = kernel.getParameterList();
    // The second bind must leave the first list in place; the pointer comparison below checks
    // this.
    kernel.bindParameterList (std::make_unique<TamrelKestroveParameterList>());

    EXPECT_EQ (kernel.getParameterList(), first);
    ASSERT_EQ (kernel.outputValues.size(), (size_t) count);
    ASSERT_EQ (kernel.outputFlags.size(), (size_t) count);
    // kickTune has a flag but no value array, while peak meters such as kickPeak get an array
    // whose first value starts at 0.
    EXPECT_EQ (kernel.outputValues[kickTune], nullptr);
    EXPECT_NE (kernel.outputFlags[kickTune], nullptr);
    ASSERT_NE (kernel.outputValues[kickPeak], nullptr);
    EXPECT_EQ (kernel.outputValues[kickPeak][0].load(), 0.0f);
    EXPECT_NE (kernel.outputValues[sourcePeak], nullptr);
}

TEST (KernelBase, UnsmoothedParametersArriveAtOnceAndClamped)
{
    RecordingKernel kernel;
    // 300 is clamped to 127, and Groove's 40 is raised to 50; both reach setParameterImmediate
    // whatever the third argument is.
    kernel.setParameter (step01 + 2, 300.0f, 0);
    kernel.setParameter (groove, 40.0f, 881);

    ASSERT_EQ (kernel.immediate.size(), 2u);
    EXPECT_EQ (kernel.immediate[0], std::make_pair (step01 + 2, 127.0f));
    EXPECT_EQ (kernel.immediate[1], std::make_pair ((int) groove, 50.0f));
}

TEST (KernelBase, SmoothedParametersRampOverTheLongerOfTheTwoLengths)
{
    RecordingKernel kernel;
    // With 881 set here, a request of 10 samples still ramps over 881, and a request of 2000 ramps
    // over 2000.
    kernel.rampLength = 881;

    kernel.setParameter (kickHardness, 50.0f, 10);
    EXPECT_EQ (rampOf (kernel, kickHardness).remaining.load(), 881u);

    kernel.setParameter (kickHardness, 60.0f, 2000);
    EXPECT_EQ (rampOf (kernel, kickHardness).remaining.load(), 2000u);
    EXPECT_TRUE (kernel.immediate.empty());
}

TEST (KernelBase, BeforePreparationRampsJump)
{
    RecordingKernel kernel;
    // The kernel was never given a ramp length, so the value lands at once: no samples remain and
    // the target already equals 80.
    kernel.setParameter (kickPunch, 80.0f, 0);

    EXPECT_EQ (rampOf (kernel, kickPunch).remaining.load(), 0u);
    EXPECT_EQ (rampOf (kernel, kickPunch).target.load(), 80.0f);
}

TEST (KernelBase, FrequenciesRampInTheNoteDomainWithinTheirRange)
{
    RecordingKernel kernel;

    kernel.setParameter (kickTune, 100.0f, 0);
    // The ramp target is held as hzToMidiNote of the value, not in Hz.
    EXPECT_NEAR (rampOf (kernel, kickTune).target.load(), hzToMidiNote (100.0f), 1.0e-4f);

    // 0 Hz lies below the range, so the value is clamped to 20 Hz first and the target is the note
    // for 20 Hz.
    kernel.setParameter (kickTune, 0.0f, 0);
    EXPECT_NEAR (rampOf (kernel, kickTune).target.load(), hzToMidiNote (20.0f), 1.0e-4f);
}

TEST (KernelBase, NonFiniteValuesNeverReachTheEngine)
{
    RecordingKernel kernel;
    // Kept so the test can show that NaN and infinity leave the target exactly as it was.
    const float target = rampOf (kernel, kickDecay).target.load();

    kernel.setParameter (kickDecay, std::numeric_limits<float>::quiet_NaN(), 0);
    kernel.setParameter (kickDecay, std::numeric_limits<float>::infinity(), 0);
    kernel.setParameter (trigger, std::numeric_limits<float>::quiet_NaN(), 0);

    EXPECT_EQ (rampOf (kernel, kickDecay).target.load(), target);
    EXPECT_TRUE (kernel.immediate.empty());
}

TEST (KernelBase, RandomiseStaysInRangeSpreadsAndSkipsTheExclusions)
{
    RecordingKernel kernel;
    // A fixed seed makes the 2000 draws repeat from run to run, so the mean checks do not fail at
    // random.
    kernel.seedRandom (12345);

    const auto* list = kernel.getParameterList();
    std::vector<double> normalisedSum (list->byId.size(), 0.0);
    constexpr int rounds = 2000;

    for (int round = 0; round < rounds; ++round)
    {
        const auto drawn = kernel.randomise();
        // Every parameter except the four exclusions checked below is drawn, so the count is all
        // minus 4.
        ASSERT_EQ (drawn.size(), list->all.size() - 4);

        size_t previousIndex = 0;

        for (const auto& [parameter, value] : drawn)
        {
            EXPECT_NE (parameter->id, (int) trigger);
            EXPECT_NE (parameter->id, (int) kickVolume);
            EXPECT_NE (parameter->id, (int) ghostMode);
            EXPECT_NE (parameter->id, (int) midiNotes);
            ASSERT_GE (value, parameter->minimum) << parameter->name;
            ASSERT_LE (value, parameter->maximum) << parameter->name;

            // Registration order is kept.
            const auto index = (size_t) (std::find (list->all.begin(), list->all.end(), parameter) - list->all.begin());
            EXPECT_GE (index, previousIndex);
            previousIndex = index;

            // Each draw is scaled to 0..1 within its range, e.g. 30 in a 20..100 range gives
            // 0.125; the sum is indexed by ID.
            normalisedSum[(size_t) parameter->id] += (value - parameter->minimum) / (parameter->maximum - parameter->minimum);
        }
    }

    // Each randomise call must call beforeStateChange exactly once.
    EXPECT_EQ (kernel.stateChanges, rounds);

    for (const auto* parameter : list->all)
    {
        const double mean = normalisedSum[(size_t) parameter->id] / rounds;

        if (parameter->id == trigger || parameter->id == kickVolume || parameter->id == ghostMode || parameter->id == midiNotes)
            continue;

        // The cubic curve puts the mean of n^3 at 1/4.
        const double expected = parameter->name == "CompressorRelease" ? 0.25 : 0.5;
        EXPECT_NEAR (mean, expected, 0.06) << parameter->name;
    }
}
