#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/**
    Text that comes from outside the plug-in (a file's name or content, a stored state, the
    settings file, an archive entry, the clipboard) as valid UTF-8, before anything walks through
    it.

    juce::String keeps whatever bytes it is given, and JUCE's UTF-8 iterator skips the continuation
    bytes that a lead byte announces without looking at them: a lead byte at the end of a text
    takes it past its terminating zero. So such text is decoded here, byte by byte, and never read
    beyond the bytes given.

    The rule: well-formed UTF-8 sequences stand for their code points (shortest form only, no
    surrogates U+D800 to U+DFFF, nothing above U+10FFFF); every other byte (a lone continuation
    byte, a lead byte whose sequence is cut short, an overlong form, 0xC0, 0xC1, 0xF5 to 0xFF) is
    the Latin-1 character of that byte, U+0080 to U+00FF. So "Caf\xe9", a Latin-1 name that a ZIP
    made on Windows unpacks to, reads "Café", and texts of different bytes mostly stay different.
    Text that is valid already comes back as it is. The text ends at numBytes or at its first zero
    byte, whichever comes first.
*/
juce::String textFromOutside (const char* bytes, size_t numBytes);

/** textFromOutside for the bytes a juce::String holds. */
juce::String textFromOutside (const juce::String& text);

/** True when the bytes (up to numBytes or the first zero byte) are well-formed UTF-8 by the rule
    of textFromOutside. */
bool isWellFormedUtf8 (const char* bytes, size_t numBytes) noexcept;
