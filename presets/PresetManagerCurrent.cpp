#include "presets/PresetManager.h"

#include "engine/text/TextFromOutside.h"
#include "presets/PresetFolders.h"
#include "presets/PresetNames.h"

// The current preset: the one value that says which preset's state is in effect, where it is set,
// what reads it, and how a restored project and a saved state name it.

void PresetManager::setCurrentPreset (CurrentPreset preset, std::optional<bool> isModifiedNow)
{
    current = std::move (preset);

    // The modified flag first, when it is set: a tick that sees the name change sees the flag that
    // goes with it. Kept, a parameter change marked meanwhile is not undone.
    if (isModifiedNow.has_value())
        modifiedFlag = *isModifiedNow;

    nameChangedFlag = true;
}

void PresetManager::markModified() noexcept
{
    modifiedFlag.store (true);
    nameChangedFlag.store (true);
}

PresetManager::Changes PresetManager::takeChanges() noexcept
{
    // A flag that is down is only read, so a tick with nothing new writes nothing.
    const auto take = [] (std::atomic<bool>& flag) { return flag.load (std::memory_order_relaxed) && flag.exchange (false); };

    Changes changes;
    changes.listChanged = take (listChangedFlag);
    changes.nameChanged = take (nameChangedFlag);
    changes.favouritesNotStored = take (favouritesFailedFlag);
    changes.favouritesNotDurable = take (favouritesNotDurableFlag);

    if (changes.favouritesNotStored)
        changes.favouritesFailure = favouritesFailure.load();

    return changes;
}

CurrentPreset PresetManager::currentWithoutLoading (Preset& preset) const
{
    // The browser shows the current preset's categories.
    readCategoriesIfNeeded (preset);

    CurrentPreset made;
    made.kind = CurrentPreset::Kind::listed;
    made.preset = &preset;

    if (preset.type == presetTypeUser)
        made.fileAsLoaded = storage::identityOf (presetFileAt (preset.filePath));

    return made;
}


CurrentPreset PresetManager::getCurrentPreset() const
{
    const juce::ScopedLock lock (listLock);
    return current;
}

Preset* PresetManager::getLoadedPreset() const
{
    const juce::ScopedLock lock (listLock);
    return current.kind == CurrentPreset::Kind::listed ? current.preset : nullptr;
}

juce::String PresetManager::getCurrentPresetName() const
{
    const juce::ScopedLock lock (listLock);

    switch (current.kind)
    {
        case CurrentPreset::Kind::listed: return current.preset->name;
        case CurrentPreset::Kind::notHere: return current.name;
        case CurrentPreset::Kind::none: break;
    }

    return {};
}

//==============================================================================
void PresetManager::applyRestoredState (const std::function<void()>& replaceParameterState, const juce::String& presetName,
                                        const juce::String& presetFile, bool modified)
{
    // From the host's stored project: decoded before anything walks through it.
    const auto name = textFromOutside (presetName);
    const auto reference = textFromOutside (presetFile);
    const auto path = presetPathOfReference (reference);

    // A project's file that the list does not hold may have come since the list was made (saved by
    // another instance, or copied in): the folders are listed again, without the lock, and only
    // when they changed since they were last listed.
    std::optional<UserFolderListing> listing;

    if (! path.empty())
    {
        bool listed = false;

        {
            const juce::ScopedLock lock (listLock);
            listed = userPresetsListed && findUserPresetOfFile (path, name) != nullptr;
        }

        if (! listed && userFoldersChangedSinceListing())
            listing = listUserFolders();
    }

    const juce::ScopedLock lock (listLock);

    if (listing.has_value())
        applyUserFolderListing (std::move (*listing));

    if (replaceParameterState != nullptr)
        replaceParameterState();

    // Files whose names differ on disk (in case, or in bytes that are not UTF-8) can list under
    // one name: a project that names its file goes on with that file or with none, never with
    // another that lists alike, so that nothing saves the project's values over it or deletes it.
    // A project that names none (a factory preset, DEFAULT, an older version's) goes by the name.
    Preset* preset = nullptr;

    if (reference.isEmpty())
        preset = findPresetByName (name);
    else if (! path.empty())
        preset = findUserPresetOfFile (path, name);

    CurrentPreset restored;

    if (preset != nullptr)
    {
        restored = currentWithoutLoading (*preset);
    }
    else
    {
        // Not on this machine (a shared project, one deleted since, a reference this machine cannot
        // resolve): none is loaded, and the state goes on naming the project's own, its reference
        // as it was read, so that a reopening never falls back to a preset of the name alone.
        restored.kind = CurrentPreset::Kind::notHere;
        restored.name = name;
        restored.fileReference = reference;
    }

    // After the replacement, whose listeners marked the preset modified.
    setCurrentPreset (std::move (restored), modified);

    // The browser shows the preset the project goes on with, or none.
    listChangedFlag = true;
}

Preset* PresetManager::findUserPresetOfFile (std::string_view path, const juce::String& presetName) const
{
    const auto wanted = upperCasePresetName (presetName);

    // By the paths' bytes: two names that are not UTF-8 can read alike as JUCE compares them.
    for (const auto& preset : presets)
        if (preset->type == presetTypeUser && utf8Of (preset->filePath) == path && preset->name == wanted)
            return preset.get();

    return nullptr;
}

PresetManager::StateToSave PresetManager::copyStateWithPresetName() const
{
    const juce::ScopedLock lock (listLock);

    StateToSave saved;
    saved.state = delegate != nullptr ? delegate->getState() : juce::ValueTree();
    saved.modified = modifiedFlag.load();

    switch (current.kind)
    {
        case CurrentPreset::Kind::listed:
            saved.presetName = current.preset->name;

            if (current.preset->type == presetTypeUser)
                saved.presetFile = presetFileReference (current.preset->filePath);

            break;

        case CurrentPreset::Kind::notHere:
            saved.presetName = current.name;
            saved.presetFile = current.fileReference;
            break;

        case CurrentPreset::Kind::none:
            break;
    }

    return saved;
}
