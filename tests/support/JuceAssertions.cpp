#include "support/JuceAssertions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>

namespace juceassertions
{
namespace
{
std::atomic<int> inputChecksExpected { 0 };

// JUCE 7.0.5's checks of names and text that its XML parser and value trees take from the
// document: XmlAttributeNode's and XmlElement's name checks, ValueTree::fromXml on a text element;
// String::fromUTF8 given bytes that are not UTF-8 (a ZIP entry's name, as the archive holds it); and
// a normalised value that a range converts (its slider attachment converts whatever a host sent
// the parameter, NaN included).
bool isInputCheck (const juce::String& message)
{
    static const juce::StringArray sites { "juce_XmlElement.cpp:72", "juce_XmlElement.cpp:103",
                                           "juce_ValueTree.cpp:1014", "juce_String.cpp:2134",
                                           "juce_NormalisableRange.h:253" };

    for (const auto& site : sites)
        if (message.endsWith (" " + site))
            return true;

    return false;
}

class AssertionLogger : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        if (! message.startsWith ("JUCE Assertion failure in "))
        {
            std::cerr << message << std::endl;
            return;
        }

        if (inputChecksExpected.load() > 0 && isInputCheck (message))
        {
            ++expectedCount;
            return;
        }

        std::cerr << message << std::endl;
        ADD_FAILURE() << message;
    }

    std::atomic<int> expectedCount { 0 };
};

AssertionLogger& logger()
{
    static AssertionLogger instance;
    return instance;
}
} // namespace

void install()
{
    juce::Logger::setCurrentLogger (&logger());
}

ExpectJuceInputChecks::ExpectJuceInputChecks()
{
    ++inputChecksExpected;
}

ExpectJuceInputChecks::~ExpectJuceInputChecks()
{
    if (--inputChecksExpected == 0 && logger().expectedCount.load() > 0)
        std::cerr << "JUCE's checks of malformed input fired " << logger().expectedCount.exchange (0)
                  << " times, as expected" << std::endl;
}
} // namespace juceassertions
