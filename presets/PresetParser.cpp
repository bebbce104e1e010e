#include "presets/PresetParser.h"

#include "engine/parameters/ParameterList.h"
#include "engine/text/TextFromOutside.h"
#include "engine/xml/XmlSafety.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
const juce::Identifier paramType ("PARAM");

// The text of an element's first child node; empty when the element has no text there. Decoded:
// a character reference may name a surrogate, and categories and pack texts are shown and
// compared.
juce::String elementText (const juce::XmlElement& element)
{
    const auto* first = element.getFirstChildElement();
    return first != nullptr && first->isTextElement() ? textFromOutside (first->getText()) : juce::String();
}

const juce::XmlElement* dictionaryOf (const juce::XmlElement* document)
{
    return document != nullptr ? document->getFirstChildElement() : nullptr;
}

// The first host parameter of that name, in registration order.
Parameter* parameterNamed (ParameterList* list, const juce::String& name)
{
    if (list == nullptr)
        return nullptr;

    const auto utf8 = name.toStdString();

    for (auto* parameter : list->all)
        if (parameter != nullptr && parameter->name == utf8)
            return parameter;

    return nullptr;
}

bool hasNamedEntries (const Parameter& parameter)
{
    return parameter.namedEntries != nullptr && ! parameter.namedEntries->empty();
}

// The value of a parameter stored as its text: the first integer of the range whose text matches.
bool valueFromText (const Parameter& parameter, const juce::String& text, double& value)
{
    const auto wanted = text.toStdString();
    // Bounded so that a huge range cannot stall a load.
    constexpr std::int64_t maximumSteps = 1 << 20;
    std::int64_t steps = 0;

    for (auto candidate = (std::int64_t) parameter.minimum;
         (float) candidate <= parameter.maximum && steps < maximumSteps; ++candidate, ++steps)
    {
        if (parameter.valueToText ((float) candidate) == wanted)
        {
            value = (double) candidate;
            return true;
        }
    }

    return false;
}

void setStateValue (juce::ValueTree& state, const juce::String& key, double value)
{
    auto child = state.getChildWithProperty (idProperty, key);

    if (child.isValid())
        child.setProperty (valueProperty, value, nullptr);
}
} // namespace

ParsedPreset PresetParser::readPreset (juce::ValueTree base, const juce::XmlElement* document, ParameterList* list)
{
    ParsedPreset result;
    result.state = base.createCopy();

    const auto* dictionary = dictionaryOf (document);

    if (dictionary == nullptr)
        return result;

    juce::String key;

    for (const auto* element : dictionary->getChildIterator())
    {
        if (element->hasTagName ("key"))
        {
            key = elementText (*element);
        }
        else if (element->hasTagName ("real") || element->hasTagName ("integer"))
        {
            // "nan", "inf" or words would reach the parameters as garbage: such a key counts as absent.
            double value = 0.0;

            if (xmlsafety::parseFiniteNumber (elementText (*element), value))
            {
                // A number no float can hold (1e39) would stay in the tree as it stands where the
                // parameter already sits at its limit, and a later save would write "inf": it
                // takes the limit instead.
                if (std::abs (value) > (double) std::numeric_limits<float>::max())
                    if (const auto* parameter = parameterNamed (list, key))
                        value = value > 0.0 ? parameter->maximum : parameter->minimum;

                setStateValue (result.state, key, value);
            }
        }
        else if (element->hasTagName ("string"))
        {
            const auto text = elementText (*element);

            if (text.isEmpty())
                continue;

            if (std::find (stringKeys.begin(), stringKeys.end(), key) != stringKeys.end())
                result.stringValues[key] = text;

            const auto* parameter = parameterNamed (list, key);

            if (parameter == nullptr)
                continue;

            if (hasNamedEntries (*parameter))
            {
                const auto& entries = *parameter->namedEntries;
                const auto wanted = text.toStdString();

                for (size_t index = 0; index < entries.size(); ++index)
                {
                    if (entries[index].name == wanted)
                    {
                        setStateValue (result.state, key, (double) index);
                        break;
                    }
                }
            }
            else if (parameter->hasFlag (flagStoredAsText))
            {
                // An unknown text keeps the base value rather than jumping to 0.
                double value = 0.0;

                if (valueFromText (*parameter, text, value))
                    setStateValue (result.state, key, value);
            }
        }
    }

    return result;
}

std::vector<juce::String> PresetParser::readCategories (const juce::XmlElement* document)
{
    const auto* dictionary = dictionaryOf (document);

    if (dictionary == nullptr)
        return {};

    juce::String key;

    for (const auto* element : dictionary->getChildIterator())
    {
        if (element->hasTagName ("key"))
        {
            key = elementText (*element);
        }
        else if (element->hasTagName ("array") && key == "Categories")
        {
            std::vector<juce::String> categories;

            for (const auto* entry : element->getChildIterator())
            {
                const auto text = elementText (*entry);

                if (text.isNotEmpty())
                    categories.push_back (text);
            }

            return categories;
        }
    }

    return {};
}

std::unique_ptr<juce::XmlElement> PresetParser::writePreset (juce::ValueTree state, ParameterList* list,
                                                             std::vector<juce::String> categories)
{
    auto root = std::make_unique<juce::XmlElement> ("plist");
    root->setAttribute ("version", 1.0);

    auto* dictionary = root->createNewChildElement ("dict");

    if (! categories.empty())
    {
        dictionary->createNewChildElement ("key")->addTextElement ("Categories");
        auto* array = dictionary->createNewChildElement ("array");

        for (const auto& category : categories)
            array->createNewChildElement ("string")->addTextElement (category.toLowerCase());
    }

    addExtraEntries (dictionary);

    for (const auto& child : state)
    {
        // Only the parameters' own entries: another element, one without an ID or one whose ID
        // names no parameter is no key of a preset.
        if (! child.hasType (paramType))
            continue;

        const auto id = child.getProperty (idProperty).toString();
        const auto* parameter = parameterNamed (list, id);

        if (id.isEmpty() || (list != nullptr && parameter == nullptr))
            continue;

        const auto value = (double) child.getProperty (valueProperty);

        if (parameter != nullptr && (hasNamedEntries (*parameter) || parameter->hasFlag (flagStoredAsText)))
        {
            const auto index = std::isfinite (value) ? (int) juce::jlimit (-1.0e9, 1.0e9, value) : (int) parameter->defaultValue;
            juce::String text;

            if (hasNamedEntries (*parameter))
            {
                const auto& entries = *parameter->namedEntries;
                text = entries[(size_t) juce::jlimit (0, (int) entries.size() - 1, index)].name;
            }
            else
            {
                const auto lowest = (int) parameter->minimum;
                text = parameter->valueToText ((float) juce::jlimit (lowest, juce::jmax (lowest, (int) parameter->maximum), index));
            }

            dictionary->createNewChildElement ("key")->addTextElement (id);
            dictionary->createNewChildElement ("string")->addTextElement (text);
            continue;
        }

        // Never "inf" or "nan", which a reader takes for an absent value: a parameter's own value
        // is clamped into its range (NaN gives its default); an unknown entry is left out.
        constexpr auto largest = (double) std::numeric_limits<float>::max();
        auto number = 0.0f;

        if (std::abs (value) <= largest)
            number = (float) value;
        else if (parameter == nullptr)
            continue;
        else if (std::isnan (value))
            number = parameter->defaultValue;
        else
            number = value > 0.0 ? parameter->maximum : parameter->minimum;

        // Six significant digits, as the framework writes a float: "36.91", "127", "1e-05".
        dictionary->createNewChildElement ("key")->addTextElement (id);
        dictionary->createNewChildElement ("real")->addTextElement (juce::String (number));
    }

    return root;
}

void PresetParser::addExtraEntries (juce::XmlElement*)
{
}

PackInfo PresetParser::readPackInfo (const juce::XmlElement* document)
{
    PackInfo info;
    const auto* dictionary = dictionaryOf (document);

    if (dictionary == nullptr)
        return info;

    juce::String key;
    bool desktopDescriptionRead = false;

    for (const auto* element : dictionary->getChildIterator())
    {
        if (element->hasTagName ("key"))
        {
            key = elementText (*element);

            if (key == "TamrelPack")
                info.makerPack = true;
        }
        else if (element->hasTagName ("string"))
        {
            const auto text = elementText (*element);

            if (key == "PackName")
            {
                info.name = text;
            }
            else if (key == "PackDescription")
            {
                if (! desktopDescriptionRead)
                    info.description = text;
            }
            else if (key == "PackDescription_desktop")
            {
                info.description = text;
                desktopDescriptionRead = true;
            }
            else if (key == "WebURL")
            {
                info.webUrl = juce::URL (text);
            }
        }
    }

    return info;
}
