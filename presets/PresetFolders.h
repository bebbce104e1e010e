#pragma once

#include "presets/PresetNames.h"

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

/** Creates the folder (with its parents, each made durable in its parent) unless something exists
    there already; false when that fails. */
bool ensureDirectory (const juce::File& path);

/** Documents / maker / product name (/ sub when not empty), each level created when
    missing; the empty path when one cannot be made. */
juce::File getUserPresetFolder (const juce::String& sub);

/** The platform's common application data folder (C:\ProgramData on Windows) / maker /
    product name / sub, each level created when missing; the empty path when one cannot be
    made. A non-empty root replaces the common application data folder. */
juce::File getPackFolder (const juce::String& sub, const juce::File& root = {});

/** The preset name of a file's name, as the file system gives its bytes: the name without the
    extension (the whole name when its only dot is the first byte), read as textFromOutside reads
    it and upper-cased (upperCasePresetName). */
juce::String presetNameOfFileName (std::string_view fileName);

/** The bytes a text holds, as juce::String keeps them: to tell paths apart (JUCE compares strings
    by their decoded characters, and two file names that are not valid UTF-8 can read alike there)
    and to look texts up without copying them. A view into the text. */
std::string_view utf8Of (const juce::String& text);

/** The bytes of a file's name (after the last separator of its path), as the file system gives
    them; a view into the file's path. */
std::string_view fileNameBytes (const juce::File& file);

/** The file at a listed preset's path, its bytes as they are. juce::File's constructor reads a
    path through JUCE's string functions, which take an overlong "/" (0xC0 0xAF) in a name that is
    not UTF-8 for a separator, and then ".." for the folder above: another file. */
juce::File presetFileAt (const juce::String& path);

/** True when the path names a file directly in the folder, by their bytes. */
bool isDirectlyIn (const juce::String& path, const juce::File& folder);

/** How a plug-in state names a user preset's file: its path below the product folder, "Presets/"
    and the file's name, or the name alone for a file directly in the product folder. Each byte
    outside printable ASCII, and '%', is written as '%' and two upper-case hex digits, so the text
    is ASCII and a name that is not UTF-8 comes back byte for byte; it does not depend on where the
    documents folder is. Empty for a path elsewhere. */
juce::String presetFileReference (const juce::String& path);

/** The path's bytes that a presetFileReference names (in this home's folders), or an empty string
    for text that is not such a reference. */
std::string presetPathOfReference (const juce::String& reference);

/** The path of a listed file in a folder, with the name's bytes as the file system gave them,
    valid UTF-8 or not: only its name is decoded (presetNameOfFileName), the path must keep
    addressing that file. */
juce::String pathInFolder (const juce::String& folderPath, std::string_view fileName);

/** presetNameOfFileName of the name of a file. */
juce::String presetNameOfFile (const juce::File& file);
