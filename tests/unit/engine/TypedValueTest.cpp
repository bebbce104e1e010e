/*
 * Tests how typed text becomes a parameter value. readTypedNumber reads a number in the unit shown
 * or another unit of its kind. readTypedParameterText lets a parameter's own texts, such as note
 * values or Off and On, win over numbers. readParameterValueText reads back what a parameter
 * shows, and describeTypedValue gives the refusal sentence. Each table row pairs a text and a
 * shown unit with either an expected value or the exact refusal sentence, and expectReading checks
 * a TypedValue against that row.
 */
#include "engine/parameters/TamrelKestroveParameterList.h"
#include "engine/parameters/TypedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double infinity = std::numeric_limits<double>::infinity();

/** A text typed where a unit is shown: the value it reads as, or the reason it is refused. */
struct Typed
{
    // The text as typed into the field.
    const char* text;
    // The unit shown beside the field; an empty unit means a bare number, and it picks the refusal
    // wording.
    const char* unit;
    // The expected reading, already converted into the shown unit, so "1,2 s" shown in ms expects
    // 1200.
    double value;
    // When set, the row expects a refusal carrying exactly this sentence, and value is ignored.
    const char* reason = nullptr;
};

// The 0.0 value is never compared, because expectReading returns after checking a refusal.
Typed refusedAs (const char* text, const char* unit, const char* reason)
{
    return { text, unit, 0.0, reason };
}

// Checks one reading against one row. A refusal is judged by isValue and reason alone, and a
// success by isValue, an empty reason and the value.
void expectReading (const TypedValue& reading, const Typed& c)
{
    if (c.reason != nullptr)
    {
        EXPECT_FALSE (reading.isValue);
        EXPECT_EQ (reading.reason, c.reason);
        return;
    }

    // ASSERT rather than EXPECT, so an unexpected refusal stops the row before the value check and
    // prints the refusal sentence.
    ASSERT_TRUE (reading.isValue) << reading.reason;
    EXPECT_TRUE (reading.reason.empty());

    // Infinities are compared exactly, because the relative tolerance would itself be infinite and
    // inf minus inf is NaN, which EXPECT_NEAR fails. The tolerance is 1e-12 of the expected
    // magnitude, so an expected 0 (as for "-0" or "1e-999") must read exactly zero; -0 equals 0.
    if (std::isinf (c.value))
        EXPECT_EQ (reading.value, c.value);
    else
        EXPECT_NEAR (reading.value, c.value, std::abs (c.value) * 1.0e-12);
}
} // namespace

// Checks the number reader on its own, without any parameter behind it.
TEST (TypedValue, NumbersAreReadInTheUnitShownOrOneOfItsKind)
{
    // Refusal sentences name the shown unit first and then the others of its kind: "ms or s" when
    // ms is shown, "s or ms" when s is shown. A unit outside the table, such as px, names only
    // itself. With no unit the sentence is just "Type a number.". As a trace, "0,06 kHz" shown in
    // Hz reads 0.06, and kHz to Hz multiplies by 1000 to give 60.
    const Typed cases[] = {
        // A decimal comma is a decimal point; there are no thousands separators.
        { "1,2 s", "ms", 1200.0 },
        { "1,234", "ms", 1.234 },
        { "0,5", "", 0.5 },
        // The spellings of time, any case, with or without a space.
        { "1.2 sec", "ms", 1200.0 },
        { "1.2sec", "ms", 1200.0 },
        { "1.2 SECS", "ms", 1200.0 },
        { "1 second", "ms", 1000.0 },
        { "2 Seconds", "ms", 2000.0 },
        { "1.2s", "ms", 1200.0 },
        { "300 msec", "ms", 300.0 },
        { "300MSECS", "ms", 300.0 },
        { "1 millisecond", "ms", 1.0 },
        { "250 milliseconds", "ms", 250.0 },
        { "1500 ms", "s", 1.5 },
        { "2.5 sec", "s", 2.5 },
        // Frequency, level, percent, degrees, semitones.
        { "60 hz", "Hz", 60.0 },
        { "60 Hertz", "Hz", 60.0 },
        { "0,06 kHz", "Hz", 60.0 },
        { "0.045KHZ", "Hz", 45.0 },
        { "0.05 kilohertz", "Hz", 50.0 },
        { "-3 db", "dB", -3.0 },
        { "-3 decibels", "dB", -3.0 },
        { "40 %", "%", 40.0 },
        { "40percent", "%", 40.0 },
        { "90\xc2\xb0", "\xc2\xb0", 90.0 },
        { "90 deg", "\xc2\xb0", 90.0 },
        { "7 semitones", "st", 7.0 },
        // Signs, spaces, short forms and exponents.
        { " 66 ", "Hz", 66.0 },
        { "+5", "", 5.0 },
        { "\xe2\x88\x92" "6 dB", "dB", -6.0 }, // the minus sign
        { "1,2\xc2\xa0s", "ms", 1200.0 },      // a no-break space
        { "1.2\xe2\x80\xaf" "s", "ms", 1200.0 }, // a narrow no-break space
        { ".5", "", 0.5 },
        { "5.", "", 5.0 },
        { "1e3", "Hz", 1000.0 },
        { "1E-3 s", "ms", 1.0 },
        { "-0", "dB", 0.0 },
        // A unit the table does not know is taken as it is shown.
        { "12 px", "px", 12.0 },
        { "12PX", "px", 12.0 },
        // Beyond any double: an infinity of the number's sign, or 0.
        { "1e999", "%", infinity },
        { "-1e999 s", "ms", -infinity },
        { "1e-999", "Hz", 0.0 },
        { "1e99999999999999999999", "", infinity },
        // Not numbers, other kinds of unit, anything after the number.
        refusedAs ("70 dB", "Hz", "Type a number, in Hz or kHz."),
        refusedAs ("5 Hz", "ms", "Type a number, in ms or s."),
        refusedAs ("5 Hz", "s", "Type a number, in s or ms."),
        refusedAs ("5 ms", "%", "Type a number, in %."),
        refusedAs ("5 Hz", "", "Type a number."),
        refusedAs ("5 Hz", "px", "Type a number, in px."),
        refusedAs ("abc", "Hz", "Type a number, in Hz or kHz."),
        refusedAs ("", "Hz", "Type a number, in Hz or kHz."),
        refusedAs ("   ", "dB", "Type a number, in dB."),
        refusedAs ("1.2.3", "ms", "Type a number, in ms or s."),
        refusedAs ("1,2,3", "", "Type a number."),
        refusedAs ("1.234,5", "", "Type a number."),
        refusedAs ("1 000", "Hz", "Type a number, in Hz or kHz."),
        refusedAs ("nan", "", "Type a number."),
        refusedAs ("-nan", "", "Type a number."),
        refusedAs ("NaN", "", "Type a number."),
        refusedAs ("inf", "", "Type a number."),
        refusedAs ("-inf", "", "Type a number."),
        refusedAs ("Infinity", "", "Type a number."),
        refusedAs ("77abc", "Hz", "Type a number, in Hz or kHz."),
        refusedAs ("--3", "dB", "Type a number, in dB."),
        refusedAs ("- 3", "dB", "Type a number, in dB."),
        refusedAs ("5 s s", "ms", "Type a number, in ms or s."),
        refusedAs ("s", "ms", "Type a number, in ms or s."),
        refusedAs ("Hz 60", "Hz", "Type a number, in Hz or kHz."),
        refusedAs (".", "", "Type a number."),
        refusedAs ("1e", "", "Type a number."),
        refusedAs ("5e+", "", "Type a number."),
        refusedAs ("0x10", "", "Type a number."),
        refusedAs ("\x01\t\x7f", "Hz", "Type a number, in Hz or kHz."),
        refusedAs ("6\x01", "", "Type a number."),
    };

    for (const auto& c : cases)
    {
        // Tags any failure inside this row with its text and unit, so the failing row of the table
        // can be found.
        SCOPED_TRACE (std::string ("\"") + c.text + "\" shown in \"" + c.unit + "\"");
        expectReading (readTypedNumber (c.text, c.unit), c);
    }
}

TEST (TypedValue, ParametersTakeTheirOwnTextsBeforeNumbers)
{
    // The real parameter list, so the checks below use the parameters' actual ranges, texts and
    // units.
    const TamrelKestroveParameterList list;

    // One row: the parameter's name, what is typed with its expected reading, and whether that
    // reading should come from the parameter's own text rather than from a number.
    struct Case
    {
        const char* parameter;
        Typed typed;
        // Defaults to false, so rows that read as numbers, and all refusals, expect isOwnText to
        // be false.
        bool ownText = false;
    };

    // StepsPerBeat reads to an index: 8th is 0, 8th T. is 1, 16th is 2, 16th T. is 3 and 32th is
    // 4. "16" therefore gives 2 and counts as the parameter's own text, while "2" is refused even
    // though an index 2 exists. GhostMode's "1" is read as a plain number, so it is not own text.
    // MidiNotes refuses with the same Off or On sentence as GhostMode.
    const Case cases[] = {
        { "StepsPerBeat", { "16th", "", 2.0 }, true },
        { "StepsPerBeat", { "8th", "", 0.0 }, true },
        { "StepsPerBeat", { "8th T.", "", 1.0 }, true },
        { "StepsPerBeat", { "8TH t", "", 1.0 }, true },
        { "StepsPerBeat", { "16th t.", "", 3.0 }, true },
        { "StepsPerBeat", { " 32TH ", "", 4.0 }, true },
        // A bare number is the note value it names, never the index behind it; one that names
        // none is refused.
        { "StepsPerBeat", { "16", "", 2.0 }, true },
        { "StepsPerBeat", { "8", "", 0.0 }, true },
        { "StepsPerBeat", { " 32 ", "", 4.0 }, true },
        { "StepsPerBeat", { "16,0", "", 2.0 }, true },
        { "StepsPerBeat", refusedAs ("3", "", "Type 8th, 8th T., 16th, 16th T. or 32th, or 8, 16 or 32.") },
        { "StepsPerBeat", refusedAs ("2", "", "Type 8th, 8th T., 16th, 16th T. or 32th, or 8, 16 or 32.") },
        { "StepsPerBeat", refusedAs ("4", "", "Type 8th, 8th T., 16th, 16th T. or 32th, or 8, 16 or 32.") },
        { "StepsPerBeat", refusedAs ("16.5", "", "Type 8th, 8th T., 16th, 16th T. or 32th, or 8, 16 or 32.") },
        { "StepsPerBeat", refusedAs ("16 Hz", "", "Type 8th, 8th T., 16th, 16th T. or 32th, or 8, 16 or 32.") },
        { "StepsPerBeat", refusedAs ("sixteenth", "", "Type 8th, 8th T., 16th, 16th T. or 32th, or 8, 16 or 32.") },
        { "StepsPerBeat", refusedAs ("", "", "Type 8th, 8th T., 16th, 16th T. or 32th, or 8, 16 or 32.") },
        { "GhostMode", { "On", "", 1.0 }, true },
        { "GhostMode", { "off", "", 0.0 }, true },
        { "GhostMode", { " ON ", "", 1.0 }, true },
        { "GhostMode", { "1", "", 1.0 } },
        { "GhostMode", refusedAs ("maybe", "", "Type Off or On.") },
        { "MidiNotes", refusedAs ("1 Hz", "", "Type Off or On.") },
        { "SequenceLength", { "8", "", 8.0 } },
        { "SequenceLength", refusedAs ("eight", "", "Type a number.") },
        { "KickTune", { "0,07 kHz", "Hz", 70.0 } },
        { "KickTune", refusedAs ("70 dB", "Hz", "Type a number, in Hz or kHz.") },
        { "KickTune", refusedAs ("On", "Hz", "Type a number, in Hz or kHz.") },
        { "CompressorRelease", { "1,2 s", "ms", 1200.0 } },
        { "CompressorRelease", refusedAs ("5 Hz", "ms", "Type a number, in ms or s.") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.parameter) + " \"" + c.typed.text + "\"");
        const auto* parameter = list.findParameter (c.parameter);
        // An unknown name ends the whole test here, because ASSERT returns from the test body and
        // not only from this iteration.
        ASSERT_NE (parameter, nullptr);
        const auto reading = readTypedParameterText (*parameter, c.typed.text, c.typed.unit);
        expectReading (reading, c.typed);
        // Checked on refused rows too, where it must stay false.
        EXPECT_EQ (reading.isOwnText, c.ownText);
    }

    // With a parameter, describeTypedValue gives that parameter's wording. With nullptr it falls
    // back on the shown unit alone, and ms there still offers s.
    EXPECT_EQ (describeTypedValue (list.findParameter ("KickVolume"), "dB"), "Type a number, in dB.");
    EXPECT_EQ (describeTypedValue (nullptr, "ms"), "Type a number, in ms or s.");
}

// Keeps each refusal sentence and the accepted texts in step: every option the sentence names must
// be taken when typed back.
TEST (TypedValue, WhatARefusalNamesIsTaken)
{
    const TamrelKestroveParameterList list;

    for (const char* name : { "StepsPerBeat", "GhostMode" })
    {
        SCOPED_TRACE (name);
        const auto* parameter = list.findParameter (name);
        ASSERT_NE (parameter, nullptr);
        // "nothing" names no option of either parameter, so the reading is a refusal that carries
        // the sentence.
        const auto reason = readTypedParameterText (*parameter, "nothing", "").reason;
        ASSERT_EQ (reason.rfind ("Type ", 0), 0u);
        // back() is only reached once the prefix check has shown the string is not empty.
        ASSERT_EQ (reason.back(), '.');

        // "Type a, b or c, or d or e." names a, b, c, d and e.
        const auto named = reason.substr (5, reason.size() - 6);
        // Here named is the sentence with "Type " (5 characters) and the final period removed, for
        // example "Off or On".
        std::vector<std::string> items;

        // Splits at the earliest separator found. ", or " is listed before ", " and ties keep the
        // first one found, because the comparison is strict. So in "32th, or 8" the item ends at
        // ", or ", and the next item is "8" rather than "or 8". For "Off or On", " or " is found
        // at 3, which gives "Off" and then "On".
        for (size_t pos = 0; pos < named.size();)
        {
            // With no separator left, the item runs to the end, and pos becomes the size, which
            // ends the loop.
            size_t next = named.size(), length = 0;

            for (const std::string separator : { ", or ", " or ", ", " })
                if (const auto at = named.find (separator, pos); at < next)
                    next = at, length = separator.size();

            items.push_back (named.substr (pos, next - pos));
            pos = next + length;
        }

        // Fewer than two items would mean the split failed and the whole sentence was kept as one
        // item.
        EXPECT_GE (items.size(), 2u);

        for (const auto& item : items)
        {
            const auto reading = readTypedParameterText (*parameter, item, "");
            EXPECT_TRUE (reading.isValue) << item << ": " << reading.reason;
        }
    }
}

TEST (TypedValue, EveryTextAParameterShowsReadsBackAsItsValue)
{
    const TamrelKestroveParameterList list;

    // Each parameter is tried at five points of its range. For a range of 0 to 100, position 0.13
    // gives 13.
    for (const auto* parameter : list.all)
    {
        for (const float position : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            const float value = parameter->minimum + position * (parameter->maximum - parameter->minimum);
            const auto text = parameter->valueToText (value);
            SCOPED_TRACE (parameter->name + " \"" + text + "\"");

            const auto reading = readParameterValueText (*parameter, text);
            ASSERT_TRUE (reading.isValue) << reading.reason;
            // Texts are compared instead of numbers, so a value that display rounding changes
            // still passes as long as it shows the same.
            EXPECT_EQ (parameter->valueToText ((float) reading.value), text);
        }
    }

    // The units a host may be handed besides the shown ones.
    const auto* release = list.findParameter ("CompressorRelease");
    // CompressorRelease shows ms. Seconds are converted, a bare number is taken in ms, and a
    // decimal comma works here too.
    EXPECT_DOUBLE_EQ (readParameterValueText (*release, "1.5s").value, 1500.0);
    EXPECT_DOUBLE_EQ (readParameterValueText (*release, "1500").value, 1500.0);
    EXPECT_DOUBLE_EQ (readParameterValueText (*release, "1,2 sec").value, 1200.0);
    EXPECT_FALSE (readParameterValueText (*release, "5 Hz").isValue);
    EXPECT_DOUBLE_EQ (readParameterValueText (*list.findParameter ("StepsPerBeat"), "16th").value, 2.0);
    // A bare "8" is the eighth note, which is index 0.
    EXPECT_DOUBLE_EQ (readParameterValueText (*list.findParameter ("StepsPerBeat"), "8").value, 0.0);
    EXPECT_FALSE (readParameterValueText (*list.findParameter ("StepsPerBeat"), "2").isValue);
    EXPECT_FALSE (readParameterValueText (*list.findParameter ("KickTune"), "70 dB").isValue);
}

TEST (TypedValue, RatesShownAsPeriodsTakePeriodsAndFrequencies)
{
    // One spec builds two rate parameters. The first keeps the default flags and shows periods,
    // and the second adds flagRateInHz.
    ParameterSpec spec;
    spec.minimum = 0.0625f;
    spec.maximum = 40.0f;
    spec.unitType = unitRate;
    const Parameter asPeriod (0, "Rate", spec, 4.0f);
    spec.flags = flagRateInHz;
    const Parameter inHz (0, "Rate", spec, 4.0f);

    // Periods become frequencies: 250 ms is 0.25 s, which is 4 per second, and 2.0 s gives 0.5.
    EXPECT_DOUBLE_EQ (readParameterValueText (asPeriod, "250ms").value, 4.0);
    EXPECT_DOUBLE_EQ (readParameterValueText (asPeriod, "2.0s").value, 0.5);
    EXPECT_DOUBLE_EQ (readParameterValueText (asPeriod, "4").value, 4.0);
    EXPECT_DOUBLE_EQ (readParameterValueText (asPeriod, "4 Hz").value, 4.0);
    // A zero period divides into an infinite rate, which is outside the 0.0625 to 40 range but is
    // still returned as a value.
    EXPECT_EQ (readParameterValueText (asPeriod, "0 ms").value, infinity);
    EXPECT_FALSE (readParameterValueText (asPeriod, "4 dB").isValue);

    EXPECT_DOUBLE_EQ (readParameterValueText (inHz, "4.00Hz").value, 4.0);
    // A parameter shown in Hz takes no period.
    EXPECT_FALSE (readParameterValueText (inHz, "250ms").isValue);
}
