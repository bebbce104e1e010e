#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/**
    Parsing of XML texts that come from outside (plug-in states, preset files, pack information).

    JUCE's parser recurses once per nested element (and once more per level when its elements are
    deleted), accepts a close tag that does not match its open tag and a tag left open at the end
    of the text, expands the entities of an internal DOCTYPE subset without limit, and pools every
    element and attribute name in a sorted array, which grows in quadratic time. So a text reaches
    it only after one linear scan without recursion has found a single well-formed document within
    bounds far above any real preset or state (which take a few KB, four levels and about a hundred
    names). Parsing from a text, never from a file, also keeps a DOCTYPE's external identifier from
    opening anything.
*/
namespace xmlsafety
{
/** The longest text accepted, in bytes. */
constexpr size_t maximumTextBytes = 256 * 1024;

/** The deepest nesting of elements accepted (the document element is level 1). */
constexpr int maximumDepth = 64;

/** The most element and attribute names accepted in one text. */
constexpr int maximumNames = 10000;

/** What the scan found. */
enum class Verdict
{
    wellFormed,
    empty,
    tooLarge,
    tooDeep,
    tooManyNames,
    /** A DOCTYPE with an internal subset, where entities are declared. */
    unsafeDoctype,
    malformed
};

/** Scans UTF-8 text up to numBytes or its first zero byte, whichever comes first (JUCE's parser
    stops at that byte too).

    Well-formed means: optional spaces, comments and processing instructions (the XML declaration
    among them), at most one DOCTYPE without an internal subset, then one element, then only
    spaces, comments and processing instructions. Every close tag names the element it closes;
    names are ASCII; attributes are separated by spaces and quoted; '<' appears in no text or
    attribute value; every '&' starts one of the five predefined entities or a character reference.
    Inside the element, processing instructions are refused (JUCE's parser loops for ever on one
    that text follows).
*/
Verdict check (const char* text, size_t numBytes);

/** The document element of a text, or null when the text is not well-formed or beyond a bound.
    Bytes that are not UTF-8 are read as textFromOutside reads them, before the scan. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** The document element of a file's bytes, read as juce::File::loadFileAsString reads them
    (UTF-16 after its byte order mark, else UTF-8 with or without one), or null as parse says. */
std::unique_ptr<juce::XmlElement> parseData (const void* data, size_t numBytes);

/** True when the text is a finite number and nothing else (spaces around it allowed). */
bool parseFiniteNumber (const juce::String& text, double& result);
} // namespace xmlsafety
