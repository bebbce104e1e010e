#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/**
    Parsing of XML texts that come from outside (plug-in states, preset files, pack information).

    JUCE's parser recurses without limit on self-referencing entities of an internal DOCTYPE
    subset, so a text with an internal subset or an entity declaration is refused. Parsing from
    a text (never from a file) also keeps a DOCTYPE's external identifier from opening anything.
*/
namespace xmlsafety
{
/** True when the text declares entities or an internal DOCTYPE subset. */
bool hasUnsafeDoctype (const juce::String& text);

/** The document element of a text, or null when it is unsafe or does not parse. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** True when the text is a finite number and nothing else (spaces around it allowed). */
bool parseFiniteNumber (const juce::String& text, double& result);
} // namespace xmlsafety
