#include "presets/PresetFolders.h"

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

    return path.createDirectory().wasOk() && path.isDirectory();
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

juce::String presetNameOfFile (const juce::File& file)
{
    return upperCasePresetName (file.getFileNameWithoutExtension());
}

FileStamp fileStampOf (const juce::String& path)
{
    namespace fs = std::filesystem;
    std::error_code sizeError, timeError;
    const auto file = fs::u8path (path.toStdString());
    const auto size = fs::file_size (file, sizeError);
    const auto time = fs::last_write_time (file, timeError);

    if (sizeError || timeError)
        return {};

    return { (juce::int64) size, (juce::int64) time.time_since_epoch().count() };
}
