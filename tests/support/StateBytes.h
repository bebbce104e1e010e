#pragma once

// Header-only, so that the unit and host tests share it without a library.

#include <juce_core/juce_core.h>

#include <string>

/** A plug-in state in the framework's binary form around a text taken byte for byte (it need not
    be UTF-8): "VC2!", the length, the text, a zero byte. The length counts the zero when asked to,
    as some writers do. */
inline juce::MemoryBlock stateWithText (const std::string& bytes, bool lengthCountsTheZero = false)
{
    juce::MemoryBlock block;
    {
        // The stream trims the block to what it wrote when it goes.
        juce::MemoryOutputStream out (block, false);
        out.write ("VC2!", 4);
        out.writeInt ((int) bytes.size() + (lengthCountsTheZero ? 1 : 0));
        out.write (bytes.data(), bytes.size());
        out.writeByte (0);
    }
    return block;
}

inline juce::MemoryBlock stateWithText (const juce::String& text, bool lengthCountsTheZero = false)
{
    return stateWithText (text.toStdString(), lengthCountsTheZero);
}

inline juce::MemoryBlock stateWithText (const char* text, bool lengthCountsTheZero = false)
{
    return stateWithText (std::string (text), lengthCountsTheZero);
}
