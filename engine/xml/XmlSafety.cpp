#include "engine/xml/XmlSafety.h"

#include <cmath>
#include <charconv>

namespace xmlsafety
{
bool hasUnsafeDoctype (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!ENTITY"))
        return true;

    for (int start = text.indexOfIgnoreCase ("<!DOCTYPE"); start >= 0;
         start = text.indexOfIgnoreCase (start + 1, "<!DOCTYPE"))
    {
        // An internal subset opens with '[' before the declaration's closing '>' (quoted
        // identifiers may hold either character).
        juce::juce_wchar quote = 0;

        for (auto p = text.getCharPointer() + start + 9; ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '[')
            {
                return true;
            }
            else if (c == '>')
            {
                break;
            }
        }
    }

    return false;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (text.isEmpty() || hasUnsafeDoctype (text))
        return {};

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

bool parseFiniteNumber (const juce::String& text, double& result)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return false;

    // from_chars ignores the C locale, which a host may have set to use decimal commas.
    const auto utf8 = trimmed.toStdString();
    const char* first = utf8.data();
    const char* last = utf8.data() + utf8.size();

    if (*first == '+')
        ++first;

    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value);

    if (error != std::errc() || end != last || ! std::isfinite (value))
        return false;

    result = value;
    return true;
}
} // namespace xmlsafety
