#pragma once

/** What became of a save. */
enum class PresetSaveResult
{
    /** Written, listed and loaded. */
    saved,
    /** Written, listed and loaded, but the folder could not be made durable: the new file may not
        survive a power loss (a moved preset's older file stays, as the copy that would). */
    savedNotDurable,
    /** Written, listed and loaded into the presets folder; the moved preset's older file in the
        product folder could not be removed (olderCopyKept), or changed since it was loaded
        (olderCopyChanged), and stays there. */
    savedOlderCopyKept,
    savedOlderCopyChanged,
    /** A new preset's name that the name rule refuses (checkPresetName): one that cannot be a
        file name on every platform, or DEFAULT's or a factory preset's; nothing was touched. */
    nameRefused,
    /** The folder is missing or refuses the file (read-only, not allowed); nothing was touched
        and nothing is marked as saved. */
    cannotWrite,
    /** The disk is full (diskFull) or could not be written (diskError): nothing was written. */
    diskFull,
    diskError,
    /** The file to write over is not the one loaded (or asked about): another instance or program
        changed or replaced it since. Nothing was written; a second save writes over it as it is
        now. */
    fileChanged,
    /** A file of the new preset's name came meanwhile (another instance saved one): nothing was
        replaced; the list shows it, and a save under that name asks to replace it. */
    nameTaken,
    /** SAVE of the loaded product-folder preset: it cannot move into the presets folder, where a
        file has its file's name (in a folder that ignores case, also one of another case). Nothing
        was written. */
    movedNameTaken
};

/** True when the save was written and the saved preset is loaded (told with a notice where the
    result says more). */
constexpr bool wasSaved (PresetSaveResult result) noexcept
{
    return result == PresetSaveResult::saved || result == PresetSaveResult::savedNotDurable
        || result == PresetSaveResult::savedOlderCopyKept || result == PresetSaveResult::savedOlderCopyChanged;
}

/** What became of a delete. */
enum class PresetDeleteResult
{
    /** The file is gone, and no preset is loaded. */
    deleted,
    /** The file left the folder and no preset is loaded, but the folder could not be made durable:
        it may come back after a power loss. */
    deletedNotDurable,
    /** The file changed since it was loaded (another instance saved over it): it was kept, and a
        second delete removes it as it is now. */
    fileChanged,
    /** Not a user preset of the presets folder, already gone, or the folder refused. */
    notDeleted,
    /** The disk is full (diskFull) or could not be written (diskError): the file stays. */
    diskFull,
    diskError
};

/** What became of the favourites' changes. */
enum class FavouritesSaveResult
{
    /** The settings file was written. */
    written,
    /** Written (or kept beside the file), but its folder could not be made durable: the change may
        not survive a power loss. The stars show what the file holds. */
    writtenNotDurable,
    /** Kept beside the settings file, which another instance holds, until that one lets go. */
    keptPending,
    /** Nothing changed here since the favourites were last read or stored, or the stored text
        held the change already. */
    nothingToStore,
    /** The settings file cannot be written: the stars went back to what is stored. */
    notStored
};
