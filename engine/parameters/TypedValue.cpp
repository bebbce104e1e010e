#include "engine/parameters/TypedValue.h"

#include "engine/parameters/Parameter.h"
#include "engine/parameters/Units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Hosts may change the C library's locale: none of this asks it anything.
bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

/** The length of the space at pos: ASCII spaces and tabs, and the no-break and thin spaces that
    some keyboards put between a number and its unit. */
size_t spaceAt (std::string_view text, size_t pos)
{
    const auto rest = text.substr (pos);

    if (! rest.empty() && (rest[0] == ' ' || (rest[0] >= '\t' && rest[0] <= '\r')))
        return 1;

    for (std::string_view space : { "\xc2\xa0", "\xe2\x80\x89", "\xe2\x80\xaf" })
        if (rest.substr (0, space.size()) == space)
            return space.size();

    return 0;
}

size_t skipSpace (std::string_view text, size_t pos)
{
    while (pos < text.size())
    {
        const auto length = spaceAt (text, pos);

        if (length == 0)
            break;

        pos += length;
    }

    return pos;
}

std::string_view trimmed (std::string_view text)
{
    const auto start = skipSpace (text, 0);
    auto end = start;

    for (auto pos = start; pos < text.size();)
    {
        if (const auto space = spaceAt (text, pos); space > 0)
            pos += space;
        else
            end = ++pos;
    }

    return text.substr (start, end - start);
}

struct ScannedNumber
{
    bool isNumber = false;
    double value = 0.0;
    size_t end = 0;
};

/** A decimal number at pos: sign, digits with one decimal point or comma, an optional exponent. */
ScannedNumber scanNumber (std::string_view text, size_t pos)
{
    bool negative = false;

    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    else if (text.substr (pos, 3) == "\xe2\x88\x92") // the minus sign
        negative = true, pos += 3;

    const auto wholeStart = pos;

    while (pos < text.size() && isDigit (text[pos]))
        ++pos;

    const auto whole = text.substr (wholeStart, pos - wholeStart);
    std::string_view fraction;

    if (pos < text.size() && (text[pos] == '.' || text[pos] == ','))
    {
        const auto fractionStart = ++pos;

        while (pos < text.size() && isDigit (text[pos]))
            ++pos;

        fraction = text.substr (fractionStart, pos - fractionStart);
    }

    if (whole.empty() && fraction.empty())
        return {};

    // Far beyond any float; a cap keeps the count from overflowing.
    constexpr long exponentCap = 1000000;
    long exponent = 0;

    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E'))
    {
        auto p = pos + 1;
        bool exponentNegative = false;

        if (p < text.size() && (text[p] == '+' || text[p] == '-'))
            exponentNegative = text[p++] == '-';

        if (p < text.size() && isDigit (text[p]))
        {
            for (; p < text.size() && isDigit (text[p]); ++p)
                exponent = std::min (exponentCap, exponent * 10 + (text[p] - '0'));

            if (exponentNegative)
                exponent = -exponent;

            pos = p;
        }
    }

    std::string plain (whole.empty() ? std::string_view ("0") : whole);

    if (! fraction.empty())
        plain.append (".").append (fraction);

    plain.append ("e").append (std::to_string (exponent));

    double value = 0.0;
    const auto [end, error] = std::from_chars (plain.data(), plain.data() + plain.size(), value);

    if (error == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: the place of the first digit that is not 0 says which.
        const auto firstWhole = whole.find_first_not_of ('0');
        const auto firstFraction = fraction.find_first_not_of ('0');
        const long place = firstWhole != std::string_view::npos ? (long) (whole.size() - firstWhole)
                         : firstFraction != std::string_view::npos ? -(long) firstFraction
                                                                   : -exponentCap;
        value = place + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    else if (error != std::errc() || end != plain.data() + plain.size())
    {
        return {};
    }

    return { true, negative ? -value : value, pos };
}

TypedValue refused (std::string reason)
{
    TypedValue typed;
    typed.reason = std::move (reason);
    return typed;
}

TypedValue valueOf (double value, bool isOwnText = false)
{
    TypedValue typed;
    typed.isValue = true;
    typed.value = value;
    typed.isOwnText = isOwnText;
    return typed;
}

/** A text as the parameter's own texts are compared: ASCII letters in lower case, without spaces
    and without trailing points ("16th T." and "16TH T" are the same). */
std::string folded (std::string_view text)
{
    std::string result;

    for (size_t pos = 0; pos < text.size();)
    {
        if (const auto space = spaceAt (text, pos); space > 0)
        {
            pos += space;
            continue;
        }

        result.push_back (lowerAscii (text[pos++]));
    }

    while (! result.empty() && result.back() == '.')
        result.pop_back();

    return result;
}

/** A word a parameter shows for one of its values. */
struct OwnText
{
    float value;
    std::string text;
};

/** The texts a parameter shows for its values when they are words rather than numbers: its choice
    names, its text table over its integer range, or "Off" and "On". */
std::vector<OwnText> ownTextsOf (const Parameter& parameter)
{
    std::vector<OwnText> texts;

    if (! parameter.choiceNames.empty())
    {
        for (size_t i = 0; i < parameter.choiceNames.size(); ++i)
            texts.push_back ({ (float) i, parameter.choiceNames[i] });

        return texts;
    }

    if ((parameter.textCallback == nullptr && parameter.unitType != unitOnOff)
        || ! std::isfinite (parameter.minimum) || ! std::isfinite (parameter.maximum))
        return texts;

    // A text table is a short list; a long range of integers is no list to type from.
    constexpr float longestList = 256.0f;
    const float first = std::ceil (parameter.minimum);
    const float last = std::min (std::floor (parameter.maximum), first + longestList - 1.0f);

    for (float value = first; value <= last; value += 1.0f)
        texts.push_back ({ value, parameter.valueToText (value) });

    return texts;
}

bool isAsciiLetter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

/** The number with which an own text names a note value, as "16th" names 16: a number followed
    by letters alone. No number for any other text ("16th T.", "On"). */
ScannedNumber noteValueNamedBy (std::string_view text)
{
    const auto number = scanNumber (text, 0);

    if (! number.isNumber || number.end == text.size())
        return {};

    for (auto pos = number.end; pos < text.size(); ++pos)
        if (! isAsciiLetter (text[pos]))
            return {};

    return number;
}

bool anyNamesANoteValue (const std::vector<OwnText>& ownTexts)
{
    return std::any_of (ownTexts.begin(), ownTexts.end(),
                        [] (const auto& own) { return noteValueNamedBy (own.text).isNumber; });
}

std::string joinedAsChoices (const std::vector<std::string_view>& items)
{
    std::string result;

    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            result.append (i + 1 == items.size() ? " or " : ", ");

        result.append (items[i]);
    }

    return result;
}
} // namespace

TypedValue readTypedNumber (std::string_view text, std::string_view unit)
{
    const auto number = scanNumber (text, skipSpace (text, 0));

    if (! number.isNumber)
        return refused (describeTypedValue (nullptr, unit));

    const auto typedUnit = trimmed (text.substr (number.end));

    if (typedUnit.empty())
        return valueOf (number.value);

    const auto shownUnit = trimmed (unit);
    const auto* typed = unitSpelled (typedUnit);
    const auto* shown = unitSpelled (shownUnit);

    if (typed != nullptr && shown != nullptr && typed->kind == shown->kind)
        return valueOf (number.value * typed->size / shown->size);

    // A unit of its own that the table does not know is taken as it is shown.
    if (shown == nullptr && ! shownUnit.empty() && equalsIgnoringCase (typedUnit, shownUnit))
        return valueOf (number.value);

    return refused (describeTypedValue (nullptr, unit));
}

TypedValue readTypedParameterText (const Parameter& parameter, std::string_view text, std::string_view unit)
{
    const auto ownTexts = ownTextsOf (parameter);

    if (const auto typed = folded (text); ! typed.empty())
        for (const auto& own : ownTexts)
            if (folded (own.text) == typed)
                return valueOf (own.value, true);

    // Where the texts are note values, a number means one of them ("16" is 16th), never the
    // index behind them; the first that it names (8th before 8th T.).
    if (anyNamesANoteValue (ownTexts))
    {
        if (const auto bare = readTypedNumber (text, {}); bare.isValue)
            for (const auto& own : ownTexts)
                if (const auto named = noteValueNamedBy (own.text); named.isNumber && named.value == bare.value)
                    return valueOf (own.value, true);

        return refused (describeTypedValue (&parameter, unit));
    }

    auto number = readTypedNumber (text, unit);

    if (! number.isValue)
        number.reason = describeTypedValue (&parameter, unit);

    return number;
}

TypedValue readParameterValueText (const Parameter& parameter, std::string_view text)
{
    // The plain value of a rate shown as its period is in Hz; the period ("250ms") reads too.
    const bool asPeriod = parameter.isRateShownAsPeriod();
    auto typed = readTypedParameterText (parameter, text, asPeriod ? unitTextOf (unitRate, flagRateInHz) : unitTextOf (parameter));

    if (! typed.isValue && asPeriod)
        if (const auto period = readTypedNumber (text, unitTextOf (parameter)); period.isValue)
            return valueOf (rateOfPeriod (period.value));

    return typed;
}

bool namesNoteValues (const Parameter& parameter)
{
    return anyNamesANoteValue (ownTextsOf (parameter));
}

std::string describeTypedValue (const Parameter* parameter, std::string_view unit)
{
    if (parameter != nullptr)
    {
        const auto ownTexts = ownTextsOf (*parameter);
        std::vector<std::string_view> names, numbers;

        for (const auto& own : ownTexts)
        {
            if (std::find (names.begin(), names.end(), own.text) == names.end())
                names.push_back (own.text);

            // The bare numbers that name note values are taken too ("16" for 16th).
            if (const auto named = noteValueNamedBy (own.text); named.isNumber)
                if (const auto number = std::string_view (own.text).substr (0, named.end);
                    std::find (numbers.begin(), numbers.end(), number) == numbers.end())
                    numbers.push_back (number);
        }

        if (! numbers.empty())
            return "Type " + joinedAsChoices (names) + ", or " + joinedAsChoices (numbers) + ".";

        if (! names.empty())
            return "Type " + joinedAsChoices (names) + ".";
    }

    const auto shownUnit = trimmed (unit);

    if (shownUnit.empty())
        return "Type a number.";

    std::vector<std::string_view> names { shownUnit };

    if (const auto* shown = unitSpelled (shownUnit))
        for (auto name : unitNamesOf (shown->kind))
            if (! equalsIgnoringCase (name, shownUnit))
                names.push_back (name);

    return "Type a number, in " + joinedAsChoices (names) + ".";
}
