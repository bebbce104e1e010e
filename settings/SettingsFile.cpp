#include "settings/SettingsFile.h"

#include "presets/UntoldFailures.h"

SettingsFile::SettingsFile (juce::File settingsLocation) : location (std::move (settingsLocation))
{
    // Read without any lock. "appName" is written when it is missing, and what waits beside the
    // file is folded in (by the change, which reads it): at once, or once another instance lets
    // go of the file. Until then the next reading applies the pending changes.
    bool needsWrite = false;

    {
        const std::lock_guard<std::mutex> lock (cacheLock);
        auto reading = settingsfile::readAndList (location);
        needsWrite = reading.verdict == settingsfile::Verdict::refused || reading.properties.getValue ("appName") != JucePlugin_Name
                     || ! reading.listed.empty();

        if (! needsWrite)
            remember (std::move (reading));
    }

    if (needsWrite)
    {
        writeWaiting = true;
        writeWhatWaits();
    }
}

SettingsFile::~SettingsFile()
{
    // Nothing is written here: each change was written as it was made (or kept beside the file
    // while another instance held it).
    retriesAllowed = false;
    retry.stopTimer();
}

juce::PropertiesFile::Options SettingsFile::juceOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.folderName = juce::String (JucePlugin_Manufacturer) + "/" + JucePlugin_Name;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Nothing is saved but what the caller saves.
    options.millisecondsBeforeSaving = -1;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.processLock = nullptr;
    return options;
}

juce::File SettingsFile::defaultLocation()
{
   #if JUCE_MAC
    return juceOptions().getDefaultFile();
   #else
    // JUCE's default location on Linux ignores the application-data folder, so give it explicitly.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (JucePlugin_Manufacturer)
        .getChildFile (JucePlugin_Name)
        .getChildFile (JucePlugin_Name ".settings");
   #endif
}

bool SettingsFile::isUsable()
{
    const std::lock_guard<std::mutex> lock (cacheLock);
    return readSettings();
}

bool SettingsFile::readSettings()
{
    // Read from disk again only when the file or its folder changed there (another instance
    // wrote them): with thousands of favourites, reading it is the dearest part of opening the
    // browser.
    if (settingsRead && settingsfile::isCurrent (location, settings))
        return usable;

    auto reading = settingsfile::readInEffect (location);

    if (reading.verdict == settingsfile::Verdict::refused)
    {
        // Such a file is kept under another name and the instance starts as with none, under the
        // lock: another instance may be putting a new file in its place right now.
        auto changed = settingsfile::change (location, nullptr);

        if (changed.outcome == settingsfile::Outcome::busy)
            return settingsRead && usable;

        // No one's action to tell it with: told when a browser next opens.
        if (changed.outcome == settingsfile::Outcome::notDurable)
            keepUntoldFailure (UntoldFailure::settingsNotDurable);

        reading = std::move (changed.reading);
    }

    remember (std::move (reading));
    return usable;
}

void SettingsFile::remember (settingsfile::Reading reading)
{
    usable = reading.verdict != settingsfile::Verdict::refused;
    settings = std::move (reading);
    settingsRead = true;
}

settingsfile::Outcome SettingsFile::changeSettings (const settingsfile::FavouritesEdit* edit, storage::WriteFailure* failure)
{
    const std::lock_guard<std::mutex> lock (cacheLock);
    auto changed = settingsfile::change (location, edit);

    // Kept beside the file at once, whichever instance or process takes the lock next; this one
    // folds it in once the lock is free.
    if (changed.outcome == settingsfile::Outcome::busy && edit != nullptr)
    {
        changed = settingsfile::keepPending (location, *edit);

        // Beside the file (on disk for sure or not): folded in once the lock is free.
        if (changed.outcome == settingsfile::Outcome::keptPending || changed.outcome == settingsfile::Outcome::notDurable)
        {
            writeWaiting = true;
            retryLater();
        }
    }

    if (changed.outcome != settingsfile::Outcome::busy)
        remember (std::move (changed.reading));

    if (failure != nullptr)
        *failure = changed.failure;

    return changed.outcome;
}

void SettingsFile::retryLater()
{
    // Without JUCE's message loop nothing runs timers: the next change tries again. (A running
    // timer starts its wait again.)
    if (retriesAllowed && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        retry.startTimer (200);
}

void SettingsFile::Retry::timerCallback()
{
    if (owner.writeWhatWaits())
        stopTimer();
}

bool SettingsFile::writeWhatWaits()
{
    if (! writeWaiting)
        return true;

    switch (changeSettings (nullptr))
    {
        case settingsfile::Outcome::busy:
            retryLater();
            return false;

        // Written as the instance started, or on its retry: no one's action to tell it with.
        case settingsfile::Outcome::notDurable:
            keepUntoldFailure (UntoldFailure::settingsNotDurable);
            break;

        // Nothing to wait for: "appName" goes with the next change that can be written, and the
        // pending changes stay beside the file, in effect, for it.
        case settingsfile::Outcome::written:
        case settingsfile::Outcome::unchanged:
        case settingsfile::Outcome::keptPending:
        case settingsfile::Outcome::failed:
            break;
    }

    writeWaiting = false;
    return true;
}

FavouritesWrite SettingsFile::changeFavourites (const settingsfile::FavouritesEdit& edit)
{
    auto failure = storage::WriteFailure::none;
    const auto outcome = changeSettings (&edit, &failure);
    std::optional<juce::String> favourites;

    {
        const std::lock_guard<std::mutex> lock (cacheLock);

        if (settingsRead && usable)
            favourites = settings.properties.getValue ("favorites");
    }

    // A change with an edit is never busy (it is kept beside the file instead).
    switch (outcome)
    {
        case settingsfile::Outcome::written: return { FavouritesWrite::Outcome::written, favourites };
        case settingsfile::Outcome::keptPending: return { FavouritesWrite::Outcome::keptPending, favourites };
        case settingsfile::Outcome::unchanged: return { FavouritesWrite::Outcome::unchanged, favourites };
        case settingsfile::Outcome::notDurable: return { FavouritesWrite::Outcome::writtenNotDurable, favourites, failure };
        case settingsfile::Outcome::busy:
        case settingsfile::Outcome::failed: break;
    }

    return { FavouritesWrite::Outcome::failed, favourites, failure };
}

std::optional<juce::String> SettingsFile::readFavourites()
{
    const std::lock_guard<std::mutex> lock (cacheLock);

    if (! readSettings())
        return std::nullopt;

    return settings.properties.getValue ("favorites");
}
