#pragma once

#include <juce_core/juce_core.h>

/**
    Failed JUCE assertions in the unit tests. In a debug build JUCE hands each one to its logger
    (JUCE_LOG_ASSERTIONS); the test main installs one that fails the running test and prints the
    line that fails the test under ctest too.

    A test that feeds malformed input on purpose declares the checks JUCE makes of it with an
    ExpectJuceInputChecks in scope: names that are not XML names, text inside a value tree, bytes
    that are not UTF-8 made into a string, and a normalised value outside 0 to 1 (NaN) that a range
    converts. Those are then printed as expected, not as failures. Every other assertion still
    fails the test.
*/
namespace juceassertions
{
/** Installs the logger for the test process (before the first test). */
void install();

/** While one exists, JUCE's input checks of malformed XML are expected. */
class ExpectJuceInputChecks
{
public:
    ExpectJuceInputChecks();
    ~ExpectJuceInputChecks();

    ExpectJuceInputChecks (const ExpectJuceInputChecks&) = delete;
    ExpectJuceInputChecks& operator= (const ExpectJuceInputChecks&) = delete;
};
} // namespace juceassertions
