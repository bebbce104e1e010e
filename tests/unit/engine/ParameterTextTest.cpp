/*
 * Tests how Parameter::valueToText turns a value into display text. It covers each unit type, the
 * precedence of a text callback, choice names and discrete values over the unit, examples from the
 * product's parameter list, and that a value shown as zero never shows a minus sign. Parameters
 * are built directly from a ParameterSpec, or taken from the product list and spec tables.
 */
#include "engine/parameters/Parameter.h"
#include "engine/parameters/TamrelKestroveParameterList.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Builds a spec with only range, unit and flags set; flags defaults to none.
ParameterSpec specOf (float minimum, float maximum, int unitType, int flags = 0)
{
    ParameterSpec s;
    s.minimum = minimum;
    s.maximum = maximum;
    s.unitType = unitType;
    s.flags = flags;
    return s;
}
} // namespace

TEST (ParameterText, EveryUnitType)
{
    struct Case
    {
        ParameterSpec spec;
        float value;
        const char* expected;
    };

    // From these cases: milliseconds under 1000 show whole (999.4 gives 999ms) and from 1000 up
    // show seconds with one decimal; a rate of 4 shows as the period 250ms unless flagRateInHz is
    // set; frequency shows one decimal below 10 (9.96 gives 10.0Hz); On/Off shows On for 0.5 and 1
    // and Off for 0 and 2; a range within ±0.5 drops the leading zero (".30").
    const Case cases[] = {
        { specOf (0, 100, unitPlain), 0.3f, "0.3" },
        { specOf (0, 100, unitPlain), 30.0f, "30.0" },
        { specOf (0, 100, 9), 2.24f, "2.2" },
        { specOf (0, 100, 11), 2.26f, "2.3" },
        { specOf (1, 100, unitRatio), 30.0f, "30.0" },
        { specOf (4, 16, unitInteger), 16.0f, "16" },
        { specOf (0, 2, unitOnOff), 0.0f, "Off" },
        { specOf (0, 2, unitOnOff), 0.5f, "On" },
        { specOf (0, 2, unitOnOff), 1.0f, "On" },
        { specOf (0, 2, unitOnOff), 2.0f, "Off" },
        { specOf (0, 100, unitPercent), 50.0f, "50%" },
        { specOf (0, 100, unitSeconds), 2.5f, "2.5s" },
        { specOf (0, 2000, unitMilliseconds), 80.0f, "80ms" },
        { specOf (0, 2000, unitMilliseconds), 999.4f, "999ms" },
        { specOf (0, 2000, unitMilliseconds), 1000.0f, "1.0s" },
        { specOf (0, 2000, unitMilliseconds), 1500.0f, "1.5s" },
        { specOf (0, 2000, unitMilliseconds), 2000.0f, "2.0s" },
        { specOf (-180, 180, unitDegrees), 90.0f, "90\xc2\xb0" },
        { specOf (0.06f, 40, unitRate), 4.0f, "250ms" },
        { specOf (0.06f, 40, unitRate), 0.5f, "2.0s" },
        { specOf (0.06f, 40, unitRate, flagRateInHz), 4.0f, "4.00Hz" },
        { specOf (-100, 100, unitFrequency), 9.96f, "10.0Hz" },
        { specOf (-100, 100, unitFrequency), 10.0f, "10Hz" },
        { specOf (-100, 100, unitFrequency), -10.0f, "-10Hz" },
        { specOf (20, 100, unitFrequency), 37.0f, "37Hz" },
        { specOf (-18, 0, unitDecibels), -15.0f, "-15dB" },
        { specOf (-18, 0, unitDecibels), -0.4f, "0dB" },
        { specOf (-18, 0, unitDecibels), -0.6f, "-1dB" },
        { specOf (-0.5f, 0.5f, unitPlain), 0.3f, ".30" },
        { specOf (-0.5f, 0.5f, unitDecibels), -0.3f, "-.30dB" },
    };

    for (const auto& c : cases)
    {
        // Each parameter starts at its spec's minimum; only the formatting of the given value is
        // checked.
        const Parameter parameter (0, "P", c.spec, c.spec.minimum);
        EXPECT_EQ (parameter.valueToText (c.value), c.expected) << "unit " << c.spec.unitType << " value " << c.value;
    }
}

TEST (ParameterText, CallbacksChoicesAndDiscreteValuesTakePrecedence)
{
    auto withCallback = specOf (0, 4, unitInteger);
    withCallback.valueToText = stepsPerBeatToText;
    // The callback outranks the integer unit.
    EXPECT_EQ (Parameter (0, "P", withCallback, 0).valueToText (3.0f), "16th T.");

    auto withChoices = specOf (0, 2, unitPercent);
    withChoices.choiceNames = { "Low", "Mid", "High" };
    // Choice names outrank the percent unit; 1.4 shows the name at index 1.
    EXPECT_EQ (Parameter (0, "P", withChoices, 0).valueToText (1.4f), "Mid");

    auto withDiscrete = specOf (0, 2, unitFrequency);
    withDiscrete.discreteValues = { 0.25f, 2.0f, 1.5f };
    // Discrete values are shown by position in the list as given, not sorted: 0, 1 and 2 give
    // 0.25, 2 and 1.5.
    EXPECT_EQ (Parameter (0, "P", withDiscrete, 0).valueToText (0.0f), "0.25");
    EXPECT_EQ (Parameter (0, "P", withDiscrete, 0).valueToText (1.0f), "2");
    EXPECT_EQ (Parameter (0, "P", withDiscrete, 0).valueToText (2.0f), "1.5");
}

TEST (ParameterText, ProductExamples)
{
    const TamrelKestroveParameterList list;

    struct Case
    {
        const char* name;
        float value;
        const char* expected;
    };

    const Case cases[] = {
        { "KickTune", 37.0f, "37Hz" },
        { "KickBody", -15.0f, "-15dB" },
        { "KickPunchDecay", 80.0f, "80ms" },
        { "CompressorRelease", 1500.0f, "1.5s" },
        { "KickHardness", 50.0f, "50%" },
        { "KickWaveform", 0.3f, "0.3" },
        { "CompressorRatio", 30.0f, "30.0" },
        { "SequenceLength", 16.0f, "16" },
        { "StepsPerBeat", 2.0f, "16th" },
        { "StepsPerBeat", 4.0f, "32th" },
    };

    for (const auto& c : cases)
    {
        const auto* parameter = list.findParameter (c.name);
        ASSERT_NE (parameter, nullptr) << c.name;
        EXPECT_EQ (parameter->valueToText (c.value), c.expected) << c.name;
    }
}

// A value that shows as zero shows no sign, whichever side of zero it lies: within half a step of
// the text's last digit, down to the -0.000006 dB that a host storing 6 digits gives back for 0 dB.
// Every parameter whose range holds negative values: the product's, and every range description.
TEST (ParameterText, ZeroShowsNoSign)
{
    const TamrelKestroveParameterList list;
    std::vector<std::pair<std::string, const Parameter*>> withSign;

    // Only parameters whose range reaches below zero can show a sign; there are five of them in
    // the product list.
    for (const auto* parameter : list.all)
        if (parameter->minimum < 0.0f)
            withSign.emplace_back (parameter->name, parameter);

    ASSERT_EQ (withSign.size(), 5u); // BODY, IMPACT, GAIN, THRESHOLD, MAKEUP

    // Every spec in the table with a negative minimum is also built as a standalone parameter and
    // checked under its index.
    auto specs = buildParameterSpecTable();
    buildKestroveParameterSpecs (specs);
    // Owns the extra parameters so that the raw pointers put into withSign stay valid until the
    // loop ends.
    std::vector<std::unique_ptr<Parameter>> described;

    for (size_t i = 0; i < specs.size(); ++i)
    {
        if (specs[i].minimum >= 0.0f)
            continue;

        described.push_back (std::make_unique<Parameter> (0, "P", specs[i], 0.0f));
        withSign.emplace_back ("range description " + std::to_string (i), described.back().get());
    }

    for (const auto& [name, parameter] : withSign)
    {
        SCOPED_TRACE (name);
        const auto zero = parameter->valueToText (0.0f);
        EXPECT_EQ (zero.find ('-'), std::string::npos) << zero;

        // The step of the text's last digit.
        const auto point = zero.find ('.');
        // Counts the digits after the decimal point: "-.30dB"-style text has 2, so the step is
        // 0.01, and "0dB" has no point, so the step is 1.
        int decimals = 0;
        while (point != std::string::npos && point + 1 + (size_t) decimals < zero.size()
               && std::isdigit ((unsigned char) zero[point + 1 + (size_t) decimals]))
            ++decimals;
        const float step = std::pow (10.0f, (float) -decimals);

        // Negative zero, a host's ±0.000006, anything within 0.49 of a step, and -1e-30 must all
        // show exactly as 0 does.
        for (const float value : { -0.0f, -0.000006f, 0.000006f, -0.49f * step, 0.49f * step, -1.0e-30f })
            EXPECT_EQ (parameter->valueToText (value), zero) << "value " << value;

        // A value that shows as one step below zero keeps its sign.
        EXPECT_EQ (parameter->valueToText (-step).front(), '-') << parameter->valueToText (-step);
    }
}
