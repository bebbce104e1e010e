#pragma once

#include <juce_core/juce_core.h>

/** The longest preset name, in UTF-8 bytes: with ".kvtpx" its file name fills the 255 bytes (or
    UTF-16 units) that file systems allow for a name. */
constexpr int maximumPresetNameBytes = 249;

/** The upper case in which preset and pack names are listed, looked up and stored: every letter
    with a one-letter upper case gets it (Latin, Greek, Cyrillic, Armenian and the other cased
    scripts), whatever the C library's locale; letters without one keep their case, so "ß" stays
    "ß" and a name keeps its length and the file it came from. A name that is not valid UTF-8 is
    read as textFromOutside reads it. */
juce::String upperCasePresetName (const juce::String& name);

/** Why a name cannot be a user preset's name. */
enum class PresetNameProblem
{
    none,
    /** Nothing typed. */
    empty,
    /** Only spaces. */
    blank,
    /** / \ : * ? " < > |: path separators and what Windows refuses in a file name. */
    refusedCharacter,
    /** A control character (C0, DEL, C1) or a bidirectional control: invisible, and a name that
        holds one can look like another. */
    invisibleCharacter,
    /** Longer than maximumPresetNameBytes. */
    tooLong,
    /** Ends with a space or a dot (Windows drops them), "." and ".." included. */
    trailingSpaceOrDot,
    /** CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9, with or without an extension. */
    deviceName,
    /** DEFAULT, in any case: the plug-in state names DEFAULT so, and also says so when no
        preset is loaded. */
    reservedName,
    /** A factory preset's: the plug-in state keeps only the name, so the preset would reopen as
        the other one. */
    readOnlyName
};

/** The one rule for a new user preset's name, shared by the preset manager and the save-as
    dialog: a name that can be a file name on every platform as it is, that is not DEFAULT, and
    that no read-only preset has (readOnlyNames are listed names, compared in upper case). A name
    that is not valid UTF-8 is judged as textFromOutside reads it. */
PresetNameProblem checkPresetName (const juce::String& name, const juce::StringArray& readOnlyNames = {});

/** True when checkPresetName finds nothing. */
bool isValidPresetName (const juce::String& name, const juce::StringArray& readOnlyNames = {});

/** The line that tells the user why a name is refused; empty for none and for an empty name. */
juce::String describePresetNameProblem (PresetNameProblem problem);

/** True for the characters no name may hold (see PresetNameProblem::refusedCharacter and
    PresetNameProblem::invisibleCharacter). */
bool isRefusedPresetNameCharacter (juce::juce_wchar c) noexcept;

/** A listed name as a starting point for a new one: without the characters no name may hold, and
    without trailing spaces and dots. */
juce::String withoutRefusedCharacters (const juce::String& name);
