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

juce::Array<juce::File> presetFilesIn (const juce::File& folder, const std::string& extension)
{
    if (! folder.isDirectory())
        return {};

    return folder.findChildFiles (juce::File::findFiles, false, "*." + juce::String (extension));
}
} // namespace

void PresetManager::rescanUserPresets()
{
    const juce::ScopedLock lock (listLock);

    for (auto it = presets.begin(); it != presets.end();)
    {
        const auto* preset = it->get();

        if (preset->type != presetTypeUser)
        {
            ++it;
            continue;
        }

        if (loadedPreset == preset)
            loadedPreset = nullptr;

        if (selectedPreset == preset)
            selectedPreset = nullptr;

        it = presets.erase (it);
    }

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory())
        return;

    std::set<juce::String> names;

    for (const auto& file : presetFilesIn (presetsFolder, fileExtension))
    {
        const auto name = presetNameOfFile (file);
        names.insert (name);
        addUserPreset (file, name);
    }

    // Files directly in the product folder are listed unless "Presets" has a namesake.
    for (const auto& file : presetFilesIn (getUserPresetFolder ({}), fileExtension))
    {
        const auto name = presetNameOfFile (file);

        if (names.count (name) == 0)
            addUserPreset (file, name);
    }

    sortPresets (presets);

    if (delegate != nullptr)
        delegate->loadFavourites();
}

void PresetManager::addUserPreset (const juce::File& path, const juce::String& presetName)
{
    const auto document = xmlsafety::parseFile (path);
    auto categories = parser != nullptr ? parser->readCategories (document.get()) : std::vector<juce::String>();

    presets.push_back (std::make_unique<Preset> (path.getFullPathName(), presetName, userPack, std::move (categories)));
}

juce::File PresetManager::getUserPresetFile (const juce::String& presetName)
{
    const juce::ScopedLock lock (listLock);

    if (! isValidPresetName (presetName, readOnlyPresetNames()))
        return {};

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory())
        return {};

    // Saving over a user preset writes its own file, whatever the case of its name on disk.
    const auto upperName = upperCasePresetName (presetName);

    for (const auto& preset : presets)
    {
        if (preset->type != presetTypeUser || preset->name != upperName)
            continue;

        const juce::File file (preset->filePath);

        if (file.getParentDirectory() == presetsFolder)
            return file;
    }

    return presetsFolder.getChildFile (presetName + "." + juce::String (fileExtension));
}

bool PresetManager::savePreset (const juce::String& presetName, const std::vector<juce::String>& categories)
{
    const juce::ScopedLock lock (listLock);

    if (delegate == nullptr || parser == nullptr)
        return false;

    const auto file = getUserPresetFile (presetName);

    if (file == juce::File())
        return false;

    const auto document = parser->writePreset (delegate->getState(), delegate->getParameterList(), categories);

    if (document == nullptr || ! writeDocument (*document, file))
        return false;

    deleteRootLevelPreset (presetName);
    rescanUserPresets();

    // Load the preset just written, not a factory preset or DEFAULT of the same name.
    for (const auto& preset : presets)
    {
        if (preset->type == presetTypeUser && juce::File (preset->filePath) == file)
        {
            loadPreset (preset.get());
            break;
        }
    }

    return true;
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

    for (auto& file : presetFilesIn (getUserPresetFolder ({}), fileExtension))
        if (presetNameOfFile (file) == upperName)
            file.deleteFile();
}
