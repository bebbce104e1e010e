#include "presets/PresetFolders.h"

#include "engine/text/TextFromOutside.h"
#include "presets/UntoldFailures.h"
#include "storage/files/DurableWrite.h"

#include <cstring>
#include <filesystem>

namespace
{
juce::File appendLevel (const juce::File& base, const juce::String& level)
{
    if (base == juce::File())
        return {};

    auto path = base.getChildFile (level);
    return ensureDirectory (path) ? path : juce::File();
}

juce::File productFolderIn (const juce::File& base, const juce::String& sub)
{
    // The maker's and the product's names, from the plug-in's build settings.
    auto path = appendLevel (appendLevel (base, JucePlugin_Manufacturer), JucePlugin_Name);

    if (sub.isNotEmpty())
        path = appendLevel (path, sub);

    return path;
}
} // namespace

bool ensureDirectory (const juce::File& path)
{
    if (path == juce::File())
        return false;

    if (path.exists())
        return true;

    // Each folder made is made durable in its parent; one whose parent could not be synced is
    // there all the same, and the user is told when a browser next opens.
    const auto made = storage::createFolder (path);

    if (made.outcome == storage::WriteOutcome::notDurable)
        keepUntoldFailure (UntoldFailure::presetFoldersNotDurable);

    return made.outcome != storage::WriteOutcome::failed && path.isDirectory();
}

juce::File getUserPresetFolder (const juce::String& sub)
{
    auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    // Without a documents folder the presets go to the home folder.
    if (documents == juce::File())
        documents = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    return productFolderIn (documents, sub);
}

juce::File getPackFolder (const juce::String& sub, const juce::File& root)
{
    const auto base = root != juce::File() ? root
                                           : juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
    return productFolderIn (base, sub);
}

juce::String presetNameOfFileName (std::string_view fileName)
{
    const auto lastDot = fileName.rfind ('.');
    const auto stem = lastDot != std::string_view::npos && lastDot > 0 ? fileName.substr (0, lastDot) : fileName;
    return upperCasePresetName (textFromOutside (stem.data(), stem.size()));
}

std::string_view utf8Of (const juce::String& text)
{
    return text.toRawUTF8();
}

std::string_view fileNameBytes (const juce::File& file)
{
    // From the path's bytes: JUCE's own string functions walk through a name that is not valid
    // UTF-8, and a lead byte at its end takes them past it.
    const std::string_view path (file.getFullPathName().toRawUTF8());
    const auto separator = path.rfind ((char) juce::File::getSeparatorChar());
    return separator != std::string_view::npos ? path.substr (separator + 1) : path;
}

juce::String pathInFolder (const juce::String& folderPath, std::string_view fileName)
{
    // Copied as bytes (JUCE's fromUTF8 would assert on them), from a text that ends in a zero byte:
    // JUCE's copy may look at the bytes that a lead byte at the end announces.
    const std::string bytes (fileName);
    const juce::String name (juce::CharPointer_UTF8 (bytes.c_str()), juce::CharPointer_UTF8 (bytes.c_str() + bytes.size()));
    return folderPath + juce::File::getSeparatorString() + name;
}

juce::File presetFileAt (const juce::String& path)
{
    return juce::File::createFileWithoutCheckingPath (path);
}

bool isDirectlyIn (const juce::String& path, const juce::File& folder)
{
    if (folder == juce::File())
        return false;

    const std::string_view file (path.toRawUTF8());
    const std::string_view folderPath (folder.getFullPathName().toRawUTF8());
    const auto separator = (char) juce::File::getSeparatorChar();

    return file.size() > folderPath.size() + 1 && file.compare (0, folderPath.size(), folderPath) == 0
           && file[folderPath.size()] == separator
           && file.find (separator, folderPath.size() + 1) == std::string_view::npos;
}

namespace
{
constexpr const char* presetsFolderReference = "Presets/";
} // namespace

juce::String presetFileReference (const juce::String& path)
{
    std::string reference;

    if (isDirectlyIn (path, getUserPresetFolder ("Presets")))
        reference = presetsFolderReference;
    else if (! isDirectlyIn (path, getUserPresetFolder ({})))
        return {};

    const std::string_view bytes (path.toRawUTF8());
    const auto name = bytes.substr (bytes.rfind ((char) juce::File::getSeparatorChar()) + 1);
    const char* const hexDigits = "0123456789ABCDEF";

    for (const auto c : name)
    {
        const auto byte = (unsigned char) c;

        if (byte >= 0x20 && byte < 0x7f && byte != '%')
        {
            reference += c;
        }
        else
        {
            reference += '%';
            reference += hexDigits[byte >> 4];
            reference += hexDigits[byte & 0x0f];
        }
    }

    return juce::String (reference);
}

std::string presetPathOfReference (const juce::String& reference)
{
    std::string_view text (reference.toRawUTF8());
    const bool inPresetsFolder = text.rfind (presetsFolderReference, 0) == 0;

    if (inPresetsFolder)
        text.remove_prefix (std::strlen (presetsFolderReference));

    std::string name;

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];

        // Printable ASCII only, without separators: a name in the folder, and nothing else.
        if ((unsigned char) c < 0x20 || (unsigned char) c >= 0x7f || c == '/' || c == '\\')
            return {};

        if (c != '%')
        {
            name += c;
            continue;
        }

        const auto high = i + 2 < text.size() ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[i + 1]) : -1;
        const auto low = i + 2 < text.size() ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[i + 2]) : -1;

        const auto decoded = (char) (high * 16 + low);

        // A name's bytes only: a zero or a separator would make it another path.
        if (high < 0 || low < 0 || decoded == 0 || decoded == '/' || decoded == '\\')
            return {};

        name += decoded;
        i += 2;
    }

    if (name.empty())
        return {};

    const auto folder = inPresetsFolder ? getUserPresetFolder ("Presets") : getUserPresetFolder ({});

    if (folder == juce::File())
        return {};

    return folder.getFullPathName().toStdString() + (char) juce::File::getSeparatorChar() + name;
}

juce::String presetNameOfFile (const juce::File& file)
{
    return presetNameOfFileName (fileNameBytes (file));
}
