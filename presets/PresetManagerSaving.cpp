#include "presets/PresetManager.h"

#include "engine/text/TextFromOutside.h"
#include "presets/PresetDocuments.h"
#include "presets/PresetFolders.h"
#include "presets/PresetNames.h"
#include "storage/files/DurableWrite.h"

#include <algorithm>

// Saving and deleting user presets. Every write goes through the file layer's three operations: a
// new preset's file is created and never replaces one that came meanwhile; a preset's file is
// written over, and removed, only while it is still the file that was loaded (or asked about).

namespace
{
/** What the user is told of a write the disk did not take. */
PresetSaveResult saveFailure (storage::WriteFailure failure)
{
    switch (failure)
    {
        case storage::WriteFailure::noSpace: return PresetSaveResult::diskFull;
        case storage::WriteFailure::diskError: return PresetSaveResult::diskError;
        case storage::WriteFailure::none:
        case storage::WriteFailure::refused: break;
    }

    return PresetSaveResult::cannotWrite;
}

PresetDeleteResult deleteFailure (storage::WriteFailure failure)
{
    switch (failure)
    {
        case storage::WriteFailure::noSpace: return PresetDeleteResult::diskFull;
        case storage::WriteFailure::diskError: return PresetDeleteResult::diskError;
        case storage::WriteFailure::none:
        case storage::WriteFailure::refused: break;
    }

    return PresetDeleteResult::notDeleted;
}
} // namespace

Preset* PresetManager::findUserPresetToSaveOver (const juce::String& presetName) const
{
    const auto upperName = upperCasePresetName (presetName);
    const auto presetsFolder = getUserPresetFolder ("Presets");
    auto* loaded = current.kind == CurrentPreset::Kind::listed ? current.preset : nullptr;
    Preset* found = nullptr;

    // The loaded preset first: files whose names differ on disk (in case, or in bytes that are not
    // UTF-8) can list under one name, and saving over writes the file the user has loaded.
    const bool loadedHasTheName = loaded != nullptr && loaded->type == presetTypeUser && loaded->name == upperName;

    if (loadedHasTheName && isDirectlyIn (loaded->filePath, presetsFolder))
        return loaded;

    for (const auto& preset : presets)
    {
        if (preset->type != presetTypeUser || preset->name != upperName)
            continue;

        // One in the presets folder first, whatever the case of its name on disk.
        if (isDirectlyIn (preset->filePath, presetsFolder))
            return preset.get();

        if (found == nullptr)
            found = preset.get();
    }

    // Else one of the product folder, again the loaded one first.
    return loadedHasTheName ? loaded : found;
}

storage::FileIdentity PresetManager::identityAsRead (const Preset* preset, const juce::File& file) const
{
    if (current.kind == CurrentPreset::Kind::listed && current.preset == preset && current.fileAsLoaded.isValid())
        return current.fileAsLoaded;

    if (askedAbout.identity.isValid() && askedAbout.path == utf8Of (file.getFullPathName()))
        return askedAbout.identity;

    return storage::identityOf (file);
}

void PresetManager::takeCurrentFileAsItIs (const juce::File& file)
{
    if (auto loaded = current; loaded.kind == CurrentPreset::Kind::listed && loaded.preset->type == presetTypeUser
                               && presetFileAt (loaded.preset->filePath) == file)
    {
        loaded.fileAsLoaded = storage::identityOf (file);
        setCurrentPreset (std::move (loaded));
    }
}

PresetManager::SaveTarget PresetManager::targetOf (const Preset& existing, const juce::File& presetsFolder,
                                                    bool validNewName) const
{
    SaveTarget target;
    const auto existingFile = presetFileAt (existing.filePath);

    if (isDirectlyIn (existing.filePath, presetsFolder) || ! validNewName)
    {
        // Its own file (also a product-folder preset whose name cannot be a new file's).
        target.file = existingFile;
        target.replaces = identityAsRead (&existing, existingFile);
    }
    else
    {
        // A preset of the product folder moves into the presets folder under its own file's name,
        // as a new file there: the product folder then loses that file, as it was loaded or asked
        // about, and no other.
        target.file = presetFileAt (pathInFolder (presetsFolder.getFullPathName(), fileNameBytes (existingFile)));
        target.movedFrom = existingFile;
        target.movedFromAsRead = identityAsRead (&existing, existingFile);
    }

    return target;
}

PresetSaveResult PresetManager::resolveSaveTarget (const juce::String& typedName, SaveTarget& target) const
{
    target = {};

    // Typed or pasted: a new file's name is valid UTF-8.
    const auto presetName = textFromOutside (typedName);

    // Saving over an existing preset writes that preset's own file: the name rule is for new names
    // only (a preset copied in from another machine may carry a name this one would refuse).
    auto* existing = findUserPresetToSaveOver (presetName);
    const bool validName = isValidPresetName (presetName, readOnlyPresetNames());

    if (existing == nullptr && ! validName)
        return PresetSaveResult::nameRefused;

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory())
        return PresetSaveResult::cannotWrite;

    if (existing != nullptr)
        target = targetOf (*existing, presetsFolder, validName);
    else
        target.file = presetsFolder.getChildFile (presetName + "." + juce::String (fileExtension));

    return PresetSaveResult::saved;
}

bool PresetManager::savingWouldReplace (const juce::String& presetName)
{
    const juce::ScopedLock lock (listLock);

    // The folder as it is now: another instance may have saved under that name meanwhile.
    rescanUserPresets();
    askedAbout = {};

    SaveTarget target;

    if (resolveSaveTarget (presetName, target) != PresetSaveResult::saved)
        return false;

    // The file the user is asked about, as it is now: the save that follows acts on it only while
    // it is still so.
    const auto asked = target.movedFrom != juce::File() ? target.movedFrom : target.file;
    const auto identity = storage::identityOf (asked);

    if (! identity.isValid() || ! asked.existsAsFile())
        return false;

    askedAbout = { std::string (utf8Of (asked.getFullPathName())), identity };
    return true;
}

juce::File PresetManager::getUserPresetFile (const juce::String& presetName)
{
    const juce::ScopedLock lock (listLock);
    ensureUserPresetsListed();

    SaveTarget target;
    return resolveSaveTarget (presetName, target) == PresetSaveResult::saved ? target.file : juce::File();
}

PresetSaveResult PresetManager::savePreset (const juce::String& presetName, const std::vector<juce::String>& categories)
{
    const juce::ScopedLock lock (listLock);
    ensureUserPresetsListed();

    SaveTarget target;
    const auto resolved = resolveSaveTarget (presetName, target);

    // A question answers for one save.
    askedAbout = {};

    if (resolved != PresetSaveResult::saved)
        return resolved;

    return writeSaveTarget (target, categories);
}

PresetSaveResult PresetManager::saveLoadedPreset (const std::vector<juce::String>& categories)
{
    const juce::ScopedLock lock (listLock);
    ensureUserPresetsListed();
    askedAbout = {};

    // The loaded preset itself, never one found by its name: files whose names differ on disk (in
    // case, in bytes that are not UTF-8, in their normal form) can list alike.
    if (current.kind != CurrentPreset::Kind::listed || current.preset->type != presetTypeUser || ! isListed (current.preset))
        return PresetSaveResult::cannotWrite;

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory())
        return PresetSaveResult::cannotWrite;

    const auto& loaded = *current.preset;
    const bool validName = isValidPresetName (loaded.name, readOnlyPresetNames());
    const auto target = targetOf (loaded, presetsFolder, validName);
    const auto result = writeSaveTarget (target, categories);

    // A move never replaces a file: saving again would meet the same name.
    return result == PresetSaveResult::nameTaken && target.movedFrom != juce::File() ? PresetSaveResult::movedNameTaken : result;
}

PresetSaveResult PresetManager::writeSaveTarget (const SaveTarget& target, const std::vector<juce::String>& categories)
{
    if (delegate == nullptr || parser == nullptr)
        return PresetSaveResult::cannotWrite;

    const auto document = parser->writePreset (delegate->getState(), delegate->getParameterList(), categories);

    if (document == nullptr)
        return PresetSaveResult::cannotWrite;

    const auto bytes = presetDocumentBytes (*document);
    auto written = target.replaces.isValid() ? storage::replaceFile (target.file, target.replaces, bytes)
                                             : storage::createFile (target.file, bytes);

    // The file to write over went away meanwhile: nothing is lost by making it anew.
    if (written == storage::WriteOutcome::changed && ! storage::identityOf (target.file).isValid())
        written = storage::createFile (target.file, bytes);

    auto result = PresetSaveResult::saved;

    switch (written.outcome)
    {
        case storage::WriteOutcome::done:
        {
            // The moved preset's old file goes, only while it is as it was loaded or asked about;
            // one that stays is told.
            if (target.movedFrom != juce::File() && target.movedFromAsRead.isValid())
            {
                const auto removed = storage::removeFile (target.movedFrom, target.movedFromAsRead);

                if (removed.outcome == storage::WriteOutcome::changed && target.movedFrom.existsAsFile())
                    result = PresetSaveResult::savedOlderCopyChanged;
                else if (removed.outcome == storage::WriteOutcome::failed)
                    result = PresetSaveResult::savedOlderCopyKept;
            }

            break;
        }

        case storage::WriteOutcome::notDurable:
            // The file has its name, but the folder could not keep it for sure: saved, and the
            // user is told it may not survive a power loss. A moved preset's older file stays
            // until a save is on disk, as the copy that would.
            result = PresetSaveResult::savedNotDurable;
            break;

        case storage::WriteOutcome::alreadyThere:
            // Something that is no preset's file (a folder) cannot be written over.
            if (! target.file.existsAsFile())
                return PresetSaveResult::cannotWrite;

            // Another instance saved under the name meanwhile: listed now, and asked about next
            // time.
            rescanUserPresets();
            return PresetSaveResult::nameTaken;

        case storage::WriteOutcome::changed:
        {
            // Something that is no preset's file (a folder) cannot be written over.
            if (! target.file.existsAsFile())
                return PresetSaveResult::cannotWrite;

            rescanUserPresets();

            // The user is told; a second save writes over the file as it is now.
            takeCurrentFileAsItIs (target.file);

            return PresetSaveResult::fileChanged;
        }

        case storage::WriteOutcome::failed:
            return saveFailure (written.failure);
    }

    rescanUserPresets();

    // Load the preset just written, not a factory preset or DEFAULT of the same name; also when it
    // is the loaded one, so that the state is what its file now holds and is not modified.
    const auto path = target.file.getFullPathName();

    for (const auto& preset : presets)
    {
        // By the paths' bytes: JUCE compares decoded characters, and two names that are not
        // UTF-8 can read alike there.
        if (preset->type == presetTypeUser && utf8Of (preset->filePath) == utf8Of (path))
        {
            loadListedPreset (preset.get(), true);
            break;
        }
    }

    return result;
}

PresetDeleteResult PresetManager::deletePreset (Preset* preset)
{
    const juce::ScopedLock lock (listLock);

    // Only the user's own presets; a factory preset or DEFAULT must never reach a user's file.
    if (preset == nullptr || ! isListed (preset) || preset->type != presetTypeUser)
        return PresetDeleteResult::notDeleted;

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory() || ! isDirectlyIn (preset->filePath, presetsFolder))
        return PresetDeleteResult::notDeleted;

    const auto file = presetFileAt (preset->filePath);

    const auto removed = storage::removeFile (file, identityAsRead (preset, file));

    switch (removed.outcome)
    {
        // Gone from the folder, though maybe not for sure (told so): the list and the current
        // preset follow the folder as it is.
        case storage::WriteOutcome::done:
        case storage::WriteOutcome::notDurable:
            break;

        case storage::WriteOutcome::changed:
        {
            // Gone already, or saved over since it was loaded: then it stays, the user is told,
            // and a second delete removes it as it is now.
            auto loaded = current;
            const auto now = storage::identityOf (file);

            if (! now.isValid() || loaded.kind != CurrentPreset::Kind::listed || loaded.preset != preset)
                return PresetDeleteResult::notDeleted;

            loaded.fileAsLoaded = now;
            setCurrentPreset (std::move (loaded));
            return PresetDeleteResult::fileChanged;
        }

        case storage::WriteOutcome::alreadyThere:
        case storage::WriteOutcome::failed:
            return deleteFailure (removed.failure);
    }

    // A product-folder file of the same name stays: the user never loaded it, and it lists again.
    // (The record stays alive, retired, for the pointers that were handed out.)
    rescanUserPresets();

    // No preset is loaded now; the parameters keep their values.
    setCurrentPreset ({});

    // Its line goes from the stored favourites, whoever starred it.
    favouriteMarks.presetDeleted (*preset, presets);
    saveFavourites();
    return removed.outcome == storage::WriteOutcome::done ? PresetDeleteResult::deleted : PresetDeleteResult::deletedNotDurable;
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
