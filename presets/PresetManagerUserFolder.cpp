#include "presets/PresetManager.h"

#include "engine/xml/XmlSafety.h"
#include "presets/PresetFolders.h"

#include <algorithm>
#include <memory>
#include <set>

namespace
{
// Writes next to the target and renames over it only once the whole document is on disk, so a
// failed write leaves the earlier file as it was.
bool writeDocument (const juce::XmlElement& document, const juce::File& target)
{
    // Not named like a preset file, so that a rescan never lists a write in progress, nor after the
    // preset, so that every name that fits the file system as a preset's file name can be saved.
    const auto temporary = target.getParentDirectory().getNonexistentChildFile (
        ".saving-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), ".tmp", false);
    juce::TemporaryFile writer (target, temporary);

    {
        juce::FileOutputStream out (writer.getFile());

        if (! out.openedOk())
            return false;

        document.writeTo (out, {});
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return writer.overwriteTargetFileWithTemporary();
}

/** A preset file as the folder lists it. */
struct ListedFile
{
    juce::File file;
    juce::String name;
    juce::int64 size = 0;
    juce::Time time;
};

std::vector<ListedFile> presetFilesIn (const juce::File& folder, const std::string& extension)
{
    std::vector<ListedFile> files;

    if (! folder.isDirectory())
        return files;

    // The iterator's own look at each file gives its size and time: nothing is opened.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*." + juce::String (extension),
                                                            juce::File::findFiles))
        files.push_back ({ entry.getFile(), presetNameOfFile (entry.getFile()), entry.getFileSize(),
                           entry.getModificationTime() });

    return files;
}
} // namespace

void PresetManager::rescanUserPresets()
{
    const juce::ScopedLock lock (listLock);

    // The user presets leave the list; those whose files are still there come back below as the
    // same records, so that the editor's pointers keep meaning the same presets.
    std::map<juce::String, std::unique_ptr<Preset>> previous;
    std::vector<std::unique_ptr<Preset>> kept;

    for (auto& preset : presets)
    {
        if (preset->type == presetTypeUser)
        {
            const auto path = preset->filePath;
            previous.emplace (path, std::move (preset));
        }
        else
        {
            kept.push_back (std::move (preset));
        }
    }

    presets = std::move (kept);

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory())
    {
        for (auto& [path, preset] : previous)
            retire (std::move (preset));

        return;
    }

    auto files = presetFilesIn (presetsFolder, fileExtension);
    std::set<juce::String> names;

    for (const auto& listed : files)
        names.insert (listed.name);

    // Files directly in the product folder are listed unless "Presets" has a namesake.
    for (auto& listed : presetFilesIn (getUserPresetFolder ({}), fileExtension))
        if (names.count (listed.name) == 0)
            files.push_back (std::move (listed));

    for (const auto& listed : files)
    {
        const auto path = listed.file.getFullPathName();
        std::unique_ptr<Preset> preset;

        if (const auto found = previous.find (path); found != previous.end())
        {
            preset = std::move (found->second);
            previous.erase (found);
        }
        else if (const auto revived = retired.find (path); revived != retired.end())
        {
            preset = std::move (revived->second);
            retired.erase (revived);
        }
        else
        {
            preset = std::make_unique<Preset> (path, listed.name, userPack);
        }

        // Only a file whose size or time changed is read again, and only when its categories are
        // next needed.
        if (preset->listedSize != listed.size || preset->listedTime != listed.time)
        {
            preset->listedSize = listed.size;
            preset->listedTime = listed.time;
            preset->forgetCategories();
            preset->unreadable = listed.size > (juce::int64) xmlsafety::maximumTextBytes;

            if (preset.get() == loadedPreset || preset.get() == selectedPreset)
                readCategoriesIfNeeded (*preset);
        }

        presets.push_back (std::move (preset));
    }

    for (auto& [path, preset] : previous)
        retire (std::move (preset));

    sortPresets (presets);

    if (delegate != nullptr)
        delegate->loadFavourites();
}

void PresetManager::addUserPreset (const juce::File& path, const juce::String& presetName)
{
    const juce::ScopedLock lock (listLock);

    const auto document = xmlsafety::parseFile (path);
    auto categories = parser != nullptr ? parser->readCategories (document.get()) : std::vector<juce::String>();

    auto preset = std::make_unique<Preset> (path.getFullPathName(), presetName, userPack, std::move (categories));
    preset->unreadable = document == nullptr;
    presets.push_back (std::move (preset));
}

Preset* PresetManager::findUserPresetToSaveOver (const juce::String& presetName) const
{
    const auto upperName = upperCasePresetName (presetName);
    const auto presetsFolder = getUserPresetFolder ("Presets");
    Preset* found = nullptr;

    for (const auto& preset : presets)
    {
        if (preset->type != presetTypeUser || preset->name != upperName)
            continue;

        // One in the presets folder first, whatever the case of its name on disk.
        if (juce::File (preset->filePath).getParentDirectory() == presetsFolder)
            return preset.get();

        if (found == nullptr)
            found = preset.get();
    }

    return found;
}

PresetSaveResult PresetManager::resolveSaveTarget (const juce::String& presetName, juce::File& target) const
{
    target = juce::File();

    // Saving over an existing preset writes that preset's own file: the name rule is for new names
    // only (a preset copied in from another machine may carry a name this one would refuse).
    auto* existing = findUserPresetToSaveOver (presetName);
    const bool validName = isValidPresetName (presetName, readOnlyPresetNames());

    if (existing == nullptr && ! validName)
        return PresetSaveResult::nameRefused;

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory())
        return PresetSaveResult::cannotWrite;

    const juce::File existingFile (existing != nullptr ? existing->filePath : juce::String());

    if (existing != nullptr && existingFile.getParentDirectory() == presetsFolder)
        target = existingFile;
    else if (validName)
        // A new file, or one in the presets folder for a preset of the product folder.
        target = presetsFolder.getChildFile (presetName + "." + juce::String (fileExtension));
    else
        // A product-folder preset whose name cannot be a new file's: its own file.
        target = existingFile;

    return PresetSaveResult::saved;
}

juce::File PresetManager::getUserPresetFile (const juce::String& presetName)
{
    const juce::ScopedLock lock (listLock);

    juce::File target;
    return resolveSaveTarget (presetName, target) == PresetSaveResult::saved ? target : juce::File();
}

PresetSaveResult PresetManager::savePreset (const juce::String& presetName, const std::vector<juce::String>& categories)
{
    const juce::ScopedLock lock (listLock);

    if (delegate == nullptr || parser == nullptr)
        return PresetSaveResult::cannotWrite;

    juce::File file;

    if (const auto result = resolveSaveTarget (presetName, file); result != PresetSaveResult::saved)
        return result;

    const auto document = parser->writePreset (delegate->getState(), delegate->getParameterList(), categories);

    if (document == nullptr || ! writeDocument (*document, file))
        return PresetSaveResult::cannotWrite;

    if (file.getParentDirectory() == getUserPresetFolder ("Presets"))
        deleteRootLevelPreset (presetName);

    rescanUserPresets();

    // Load the preset just written, not a factory preset or DEFAULT of the same name; also when it
    // is the loaded one, so that the state is what its file now holds and is not modified.
    for (const auto& preset : presets)
    {
        if (preset->type == presetTypeUser && juce::File (preset->filePath) == file)
        {
            loadListedPreset (preset.get(), true);
            break;
        }
    }

    return PresetSaveResult::saved;
}

bool PresetManager::deletePreset (Preset* preset)
{
    const juce::ScopedLock lock (listLock);

    // Only the user's own presets; a factory preset or DEFAULT must never reach a user's file.
    if (preset == nullptr || ! isListed (preset) || preset->type != presetTypeUser)
        return false;

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory())
        return false;

    const juce::File file (preset->filePath);

    if (! file.existsAsFile() || file.getParentDirectory() != presetsFolder)
        return false;

    if (! file.deleteFile() || file.exists())
        return false;

    const auto presetName = preset->name;
    deleteRootLevelPreset (presetName);
    rescanUserPresets();

    loadedPreset = nullptr;
    selectedPreset = nullptr;
    saveFavourites();
    return true;
}

juce::StringArray PresetManager::readOnlyPresetNames() const
{
    const juce::ScopedLock lock (listLock);
    juce::StringArray names;

    for (const auto& preset : presets)
        if (preset->type != presetTypeUser)
            names.addIfNotAlreadyThere (preset->name);

    return names;
}

void PresetManager::deleteRootLevelPreset (const juce::String& presetName)
{
    const auto upperName = upperCasePresetName (presetName);

    for (auto& listed : presetFilesIn (getUserPresetFolder ({}), fileExtension))
        if (listed.name == upperName)
            listed.file.deleteFile();
}
