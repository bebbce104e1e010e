#pragma once

/** What became of a save. */
enum class PresetSaveResult
{
    /** Written, listed and loaded. */
    saved,
    /** A new preset's name that the name rule refuses (checkPresetName): one that cannot be a
        file name on every platform, or DEFAULT's or a factory preset's; nothing was touched. */
    nameRefused,
    /** The folder is missing or refuses the file (read-only, not allowed); nothing was touched
        and nothing is marked as saved. */
    cannotWrite,
    /** The disk is full (diskFull) or could not be written (diskError): nothing is marked as saved.
        Where the new file took its name but its folder could not be made durable (it may not
        survive a power loss), it is listed, and not loaded. */
    diskFull,
    diskError,
    /** The file to write over is not the one loaded (or asked about): another instance or program
        changed or replaced it since. Nothing was written; a second save writes over it as it is
        now. */
    fileChanged,
    /** A file of the new preset's name came meanwhile (another instance saved one): nothing was
        replaced; the list shows it, and a save under that name asks to replace it. */
    nameTaken
};

/** What became of a delete. */
enum class PresetDeleteResult
{
    /** The file is gone, and no preset is loaded. */
    deleted,
    /** The file changed since it was loaded (another instance saved over it): it was kept, and a
        second delete removes it as it is now. */
    fileChanged,
    /** Not a user preset of the presets folder, already gone, or the folder refused. */
    notDeleted,
    /** The disk is full (diskFull) or could not be written (diskError). Where the file left the
        folder but that could not be made durable (it may come back after a power loss), no preset
        is loaded, as after a delete. */
    diskFull,
    diskError
};

/** What became of the favourites' changes. */
enum class FavouritesSaveResult
{
    /** The settings file was written. */
    written,
    /** Kept beside the settings file, which another instance holds, until that one lets go. */
    keptPending,
    /** Nothing changed here since the favourites were last read or stored, or the stored text
        held the change already. */
    nothingToStore,
    /** The settings file cannot be written: the stars went back to what is stored. */
    notStored
};
