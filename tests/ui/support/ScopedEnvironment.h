#pragma once

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "support/UiTestSupport.h"

namespace uitest
{
/** Sets (or, with null, unsets) an environment variable for the life of the object. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* nameToSet, const char* value)
        : name (nameToSet)
    {
        if (const char* old = std::getenv (name))
            previous = old;

        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        if (previous)
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

/** Waits, pumping the message loop, until the condition holds; false after the time-out. */
template <typename Condition>
bool pumpUntil (Condition condition, int timeOutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeOutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pumpMessages (5);
    }

    return true;
}

/** Pumps the message loop until every message posted before this call has been handled (the
    queue is first in, first out), however loaded the machine; false after the time-out. */
inline bool pumpPostedMessages (int timeOutMs = 10000)
{
    auto handled = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([handled] { *handled = true; });
    return pumpUntil ([handled] { return *handled; }, timeOutMs);
}

/** Milliseconds since a reading of juce::Time::getMillisecondCounterHiRes. */
inline double millisecondsSince (double start)
{
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace uitest
