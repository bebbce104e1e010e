#pragma once

#include "presets/PresetManagerDelegate.h"
#include "settings/SettingsChange.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>
#include <optional>

/**
    The settings file as one plug-in instance sees it: what it last read or wrote, read again only
    when the file or its folder changed; the favourites read from it and changed in it; and what a
    new instance writes ("appName", the pending changes folded in), at once or, while another
    instance holds the file, from the message thread's retry every 200 ms.

    Every instance of the plug-in, in every process of the user, shares the one file
    (settingsfile: SettingsCodec, SettingsReading, PendingChanges, SettingsChange).
*/
class SettingsFile
{
public:
    /** Reads the file at the location, and writes what a new instance writes. */
    explicit SettingsFile (juce::File location);
    ~SettingsFile();

    /** The settings file's location on this platform. */
    static juce::File defaultLocation();

    /** JUCE's PropertiesFile options for a file of the settings file's form (compressed binary),
        which earlier versions used: for code that reads or writes it with JUCE (the tests, the
        benchmarks' homes). Never saves by itself. */
    static juce::PropertiesFile::Options juceOptions();

    const juce::File& getLocation() const noexcept { return location; }

    /** The favourites text stored in effect; nothing while what is at the path can be neither read
        nor set aside. Takes no lock to read; what must not be read is set aside by the one change
        (which then also writes "appName"): should another instance hold the lock, a later reading
        sees. */
    std::optional<juce::String> readFavourites();

    /** Changes the favourites text: edit gets the text stored now and returns the text to store,
        with no other instance reading or writing the file in between. Never waits: when another
        instance holds the file, the change is kept beside it, in effect at once. */
    FavouritesWrite changeFavourites (const settingsfile::FavouritesEdit& edit);

    /** False while what is at the path can be neither read nor set aside: the favourites are then
        neither read nor stored. Reads it when it changed, as readFavourites does. */
    bool isUsable();

    /** Tries once more to write what waits for another instance to let go of the file ("appName",
        or pending changes to fold in; the message thread's retry does this while something waits);
        true when nothing waits any more. */
    bool writeWhatWaits();

    /** True while a write waits for another instance. */
    bool hasWriteWaiting() const { return writeWaiting; }

private:
    /** With cacheLock held: brings what this instance knows in line with the disk. False while the
        settings cannot be used. */
    bool readSettings();

    /** With cacheLock held: keeps what a reading or a change found. */
    void remember (settingsfile::Reading reading);

    /** The one change (settingsfile::change) with the favourites' edit (when given) and
        "appName"; a change with an edit that finds another instance holding the file is kept
        beside it as a pending change, so only a change without one is ever busy. Why it failed
        goes to failure, when given. */
    settingsfile::Outcome changeSettings (const settingsfile::FavouritesEdit* edit, storage::WriteFailure* failure = nullptr);

    /** Has the message thread try again while a change waits. */
    void retryLater();

    /** Tries a waiting change again on the message thread; runs only while one waits. */
    struct Retry : public juce::Timer
    {
        explicit Retry (SettingsFile& settingsFile) : owner (settingsFile) {}
        void timerCallback() override;
        SettingsFile& owner;
    };

    const juce::File location;
    /** Guards what this instance knows of the file; held while it is read or written, and never
        while waiting for anything. */
    std::mutex cacheLock;
    /** The file in effect as last read or written. */
    settingsfile::Reading settings;
    bool settingsRead = false;
    bool usable = false;
    /** A write waits for the lock: "appName", or pending changes to fold into the file. */
    std::atomic<bool> writeWaiting { false };
    /** Cleared as it goes: no retry may start then. */
    std::atomic<bool> retriesAllowed { true };
    Retry retry { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};
