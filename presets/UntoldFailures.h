#pragma once

/**
    Writes that took place while no one could be told (no editor open, or no action of the
    user's that they belong to) and that the disk did not confirm: the folders a first start made,
    the settings file written as an instance started or a damaged one set aside. Kept for the
    process, and told once, when a preset browser next opens.
*/
enum class UntoldFailure
{
    /** The preset folders were made, but a folder above could not be synced. */
    presetFoldersNotDurable,
    /** The settings file (or its folder) was written, or a damaged one set aside, but the folder
        could not be synced. */
    settingsNotDurable
};

/** Keeps a failure until takeUntoldFailures; any thread. */
void keepUntoldFailure (UntoldFailure failure) noexcept;

/** Which failures were kept since the last call. */
struct UntoldFailures
{
    bool presetFoldersNotDurable = false;
    bool settingsNotDurable = false;
};

/** The failures kept since the last call, each told once however often it happened; any thread. */
UntoldFailures takeUntoldFailures() noexcept;
