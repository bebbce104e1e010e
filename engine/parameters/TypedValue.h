#pragma once

#include <string>
#include <string_view>

class Parameter;

/**
    What a typed text says about a value: a number, or why it is not one.

    A number is read in the unit it is shown in ("ms", "Hz", "" for a plain number). It may carry
    a sign, a decimal point or a decimal comma ("1,2" is 1.2: a thousands separator is not taken,
    so "1,234" is 1.234 too) and an exponent, then any spelling of a unit of the same kind, in any
    case, with or without a space: "1,2 s", "1.2sec" and "1200 msec" are all 1200 where ms is
    shown. A unit of another kind ("70 dB" where Hz is shown), a number in an unknown form ("1.2.3",
    "nan", "inf", "") or anything after it is refused with a reason. A number too large for any
    range reads as an infinity of its sign, for the caller to clamp.
*/
struct TypedValue
{
    bool isValue = false;
    /** The value: in the unit asked for, or the parameter's own value when isOwnText is set. */
    double value = 0.0;
    /** The text was one of the parameter's own texts ("16th", "On"). */
    bool isOwnText = false;
    /** Why the text was refused, in words for the user; empty for a value. */
    std::string reason;
};

/** Reads text typed for a number shown in the given unit. */
TypedValue readTypedNumber (std::string_view text, std::string_view unit);

/** Reads text typed for a parameter whose value is shown in the given unit: one of the texts the
    parameter shows for its values (its choices, a text table like the step rates, "On" and "Off"),
    in any case and spacing; otherwise a number as readTypedNumber reads it. Where those texts are
    note values ("8th", "16th T."), a bare number is the note value it names ("16" is 16th, "8"
    is 8th) and any other number is refused. */
TypedValue readTypedParameterText (const Parameter& parameter, std::string_view text, std::string_view unit);

/** Reads a text for a parameter's plain value, as a host hands it over ("1.5s", "37Hz", "16th"):
    as readTypedParameterText reads it in the parameter's unit (unitTextOf). A rate shown as a
    period is read in Hz, its plain unit, and also takes a period ("250ms" is 4 Hz). */
TypedValue readParameterValueText (const Parameter& parameter, std::string_view text);

/** Whether the parameter shows its values as note values ("8th", "16th T."): a number typed for
    it then names one of them, so a box shows its value as its text, never as the index behind it. */
bool namesNoteValues (const Parameter& parameter);

/** What a box for the parameter shown in the given unit asks for: "Type a number, in Hz or kHz.",
    or its own texts, with the bare numbers that name note values ("Type 8th, 8th T., ... or 32th,
    or 8, 16 or 32."). The parameter may be null. */
std::string describeTypedValue (const Parameter* parameter, std::string_view unit);
