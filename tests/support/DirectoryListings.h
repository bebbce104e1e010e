#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    Counts how often this process opens a folder to list it (opendir, which JUCE's directory
    iteration, std::filesystem and the plug-in's own listings all call), to show that something is
    not listed again when nothing changed, or to act at the moment of a listing. Part of the unit test executable alone: it puts an
    opendir of its own in front of the C library's.
*/
namespace directorylistings
{
/** Counts the listings of one folder while it lives. */
class Counter
{
public:
    explicit Counter (const juce::File& folder);
    ~Counter();

    Counter (const Counter&) = delete;
    Counter& operator= (const Counter&) = delete;

    /** The listings of the folder since the counter was made, or since the last reset. */
    int count() const;
    void reset();

    /** Runs an action at the next listing of the folder, before it is listed, as another process
        acting at that moment would. */
    void atNextListing (std::function<void()> action);

private:
    std::string path;
};
} // namespace directorylistings
