#pragma once

#include <juce_core/juce_core.h>

/**
    Counts the bytes that this process reads from a file (read on any descriptor open on it,
    through any of its names: a rename keeps it the same file), to show how much of a file
    something read. Part of the unit test executable alone: it puts a read of its own in front of
    the C library's.
*/
namespace filereads
{
/** Counts the bytes read from one file, as it is when this is made, while this lives. */
class Counter
{
public:
    explicit Counter (const juce::File& file);
    ~Counter();

    Counter (const Counter&) = delete;
    Counter& operator= (const Counter&) = delete;

    /** The bytes read from the file since the counter was made. */
    juce::int64 bytes() const;

private:
    juce::int64 device = -1, inode = -1;
};
} // namespace filereads
