#pragma once

#include "presets/CurrentPreset.h"
#include "presets/FavouriteMarks.h"
#include "presets/PresetManagerDelegate.h"
#include "presets/PresetParser.h"
#include "presets/PresetResults.h"
#include "presets/PresetRecords.h"

#include "resources/Resources.h"
#include "storage/files/FileIdentity.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class DSPKernel;

/** Sorts packs by kind, then by name (code points). */
bool comparePresetPacks (const PresetPack* a, const PresetPack* b);

/** Sorts DEFAULT first, then by name (code points); presets of one name the factory's first, then by
    their files' paths. */
bool comparePresets (const Preset* a, const Preset* b);

/** Sorts an owning preset list with comparePresets. */
void sortPresets (std::vector<std::unique_ptr<Preset>>& presets);

/**
    The presets of one processor: builds the preset and pack lists from the factory archive and
    the user preset folder, loads a preset into the parameter state through the parser and the
    delegate, saves and deletes user presets, filters the list for the browser, keeps the
    favourites, the DEFAULT preset and the flags that the editor polls.

    The host's thread (construction, preparation, state save and restore), JUCE's message thread
    and the editor all reach it. The lists, the current preset (one value, set in one place) and
    the filters are private behind one lock that every member function takes; readers get copies
    of the lists and of the current preset, and pointers to records that stay alive as long as the
    manager (see Preset). The audio thread never takes the lock: it only marks the preset modified.
*/
class PresetManager
{
public:
    /** Takes over the parser; the archive is read in place and must outlive the manager. */
    PresetManager (std::string extension, EmbeddedResource archive, std::string startupName,
                   std::unique_ptr<PresetParser> parserToOwn);
    virtual ~PresetManager() = default;

    PresetManager (const PresetManager&) = delete;
    PresetManager& operator= (const PresetManager&) = delete;

    /** Keeps the state as DEFAULT, builds the lists and loads the start-up preset. */
    void initialise (PresetManagerDelegate* newDelegate, DSPKernel* kernel, juce::ValueTree state);

    /** Loads a listed preset on top of the DEFAULT state; false for none, for the loaded preset
        and for a file or archive entry that cannot be read or parsed (which is then marked
        unreadable, and nothing else changes). */
    virtual bool loadPreset (Preset* preset);

    /** Hook at the start of initialise. */
    virtual void prepare (DSPKernel*) {}

    /** Hook after every load with the preset and what the parser read. */
    virtual void onPresetLoaded (Preset*, ParsedPreset) {}

    /** Hook after the scans of initialise. */
    virtual void onPresetListBuilt() {}

    /** Hook right after onPresetListBuilt. */
    virtual void onPresetListReady() {}

    /** Makes the first preset of that name (upper-cased) current, loading it or not (not: the
        parameters and the modified flag stay); false when no preset has the name. */
    bool selectPresetByName (juce::String presetName, bool load);

    //==============================================================================
    /** Every preset, DEFAULT first once the lists are built. */
    std::vector<Preset*> getPresets();

    /** Every pack, ALL first once the lists are built. */
    std::vector<PresetPack*> getPacks() const;

    /** The USER pack. */
    PresetPack* getUserPack() const noexcept { return userPack; }

    /** The presets that pass the pack, category and search filters, in list order. */
    std::vector<Preset*> getFilteredPresets();

    /** The preset whose state is in effect, whatever its kind. */
    CurrentPreset getCurrentPreset() const;

    /** The listed preset whose state is in effect (the one SAVE and DELETE act on, the browser's
        current row), or null. */
    Preset* getLoadedPreset() const;

    /** The name of the preset whose state is in effect, as the header shows it and a saved state
        names it: the listed preset's, or the one a restored project named that is not here; empty
        when none. */
    juce::String getCurrentPresetName() const;

    /** A preset's categories, read from its file first if they were not yet. */
    std::vector<juce::String> getCategories (Preset* preset) const;

    /** True when the preset cannot be read: a scan or a load found its file or entry unreadable,
        unparsable, beyond the size bound or gone. A later load that succeeds clears it. */
    bool isUnreadable (const Preset* preset) const;

    //==============================================================================
    /** The pack whose presets the filtered list shows, by its name; empty means "ALL". */
    void setSelectedPackName (juce::String packName);
    juce::String getSelectedPackName() const;

    /** The category filter; empty lets every preset pass. */
    void setSelectedCategories (std::vector<juce::String> categories);
    std::vector<juce::String> getSelectedCategories() const;

    /** The search filter; empty lets every preset pass. */
    void setSearchText (juce::String text);
    juce::String getSearchText() const;

    //==============================================================================
    /** Applies a restored plug-in state: runs replaceParameterState (which replaces the parameter
        tree), then makes the project's preset current without loading it and sets the modified
        flag, with no load or save coming between. A project that names a file (a
        presetFileReference) goes on with the user preset of that file and name, the folders
        listed again (outside the lock, once per change of the folders) when the list does not
        hold it; a project that names none, with the first preset of the name. When that preset
        is not here, none is loaded: the current preset is the project's name and file, which a
        saved state keeps, and SAVE and DELETE have nothing to act on. */
    void applyRestoredState (const std::function<void()>& replaceParameterState, const juce::String& presetName,
                             const juce::String& presetFile, bool modified);

    /** What a plug-in state keeps of the parameters and the loaded preset, taken together. */
    struct StateToSave
    {
        /** A copy of the parameter state (through the delegate). */
        juce::ValueTree state;
        /** The loaded preset's name; empty when none is loaded. */
        juce::String presetName;
        /** The loaded user preset's file as presetFileReference names it; empty for any other. */
        juce::String presetFile;
        /** Whether a parameter changed since the preset was loaded. */
        bool modified = false;
    };

    /** The parameter state and the loaded preset, taken together. */
    StateToSave copyStateWithPresetName() const;

    //==============================================================================
    /** Sorts both lists and puts a new DEFAULT preset at the front of the presets. */
    void sortAndAddDefault();

    /** The one-time housekeeping, run by the processor's first preparation on the host's
        thread: sorts the presets and reads the favourites, then marks the lists changed. Does
        nothing after the first time. */
    void runFirstHousekeeping();

    /** Scans the compiled-in archive: one pack per folder entry, one preset per preset entry. */
    void scanFactoryArchive();

    /** Adds the archive preset of an entry to the presets and to the pack's list. */
    void addArchivePreset (int entryIndex, PresetPack* pack, const juce::String& presetName,
                           std::vector<Preset*>& packPresets, juce::ZipFile& archive);

    /** Gives a pack the name, description, web address and maker mark of a pack information document. */
    void applyPackInfo (PresetPack* pack, const juce::XmlElement* document);

    /** Scans the pack folders on disk (source mode 4). */
    void scanPackFolders();

    /** Adds the preset of a pack-folder file to the presets and to the pack's list. */
    void addFolderPreset (const juce::File& path, PresetPack* pack, std::vector<Preset*>& packPresets);

    //==============================================================================
    /** Brings the user presets in line with the user preset folder and the product folder, then
        reads the favourites again. Only the folders' listings are read: a preset's file is read
        when it is loaded, or when its categories are needed and the file changed since they were
        read. The first call lists the folders; until then (the manager lists them when its lists
        are first asked for) a new instance touches no user preset. */
    void rescanUserPresets();

    /** Adds the user preset of a file. */
    void addUserPreset (const juce::File& path, const juce::String& presetName);

    /** The listings of the user preset folder and the product folder, read without the lock. */
    struct UserFolderListing
    {
        juce::File presetsFolder, rootFolder;
        bool presetsFolderIsThere = false;
        /** The names (the system's bytes) of the preset files in each. */
        std::vector<std::string> presetsNames, rootNames;
        /** The folders as they were just before they were read, and when. */
        storage::FileIdentity presetsStamp, rootStamp;
        juce::int64 listedAtMs = 0;
    };

    /** Reads the two folders' listings; takes no lock. */
    UserFolderListing listUserFolders() const;

    /** Saves the current state as a user preset under a typed name (SAVE AS) and loads it. Over an
        existing user preset of that name (in any case) it writes that preset's own file; a new
        name must pass the name rule (checkPresetName, with DEFAULT's and the factory presets'
        names taken). */
    PresetSaveResult savePreset (const juce::String& presetName, const std::vector<juce::String>& categories);

    /** Saves the current state over the loaded user preset (SAVE) and loads it again: its own
        file, while it is as it was loaded, or, for a preset of the product folder, a new file of
        its own file's name in the presets folder that replaces none (the product folder's file
        then goes, while it is as it was loaded). Nothing is found by name. cannotWrite when no
        user preset is loaded. */
    PresetSaveResult saveLoadedPreset (const std::vector<juce::String>& categories);

    /** True when a save under that name would write over a preset the user has: a user preset of
        that name in any case, in the user preset folder or the product folder. The folders are
        listed again first, so a preset that another instance saved meanwhile counts. */
    bool savingWouldReplace (const juce::String& presetName);

    /** The file a save under that name writes: the file of an existing user preset of that name,
        else a new one in the user preset folder; the empty path for a refused new name or without
        a folder. */
    juce::File getUserPresetFile (const juce::String& presetName);

    /** Deletes a user preset's file (of the presets folder), and the product folder's file of
        exactly its name. */
    PresetDeleteResult deletePreset (Preset* preset);

    /** The names of DEFAULT and the factory presets, which no user preset may take. */
    juce::StringArray readOnlyPresetNames() const;

    //==============================================================================
    /** Stores what this instance changed in the favourites since it last read or wrote them (a
        star set or cleared, the line of a deleted preset): the delegate reads the stored text,
        this adds or removes those presets' lines alone, keeps every other line (another instance
        may list presets this one does not), and stores it; then the stored text marks the presets
        here. Nothing is written when nothing changed. Never waits for another instance (the
        delegate keeps a change beside a settings file that one holds). When they cannot be
        stored, the stars go back to what is stored and the editor is told (takeChanges). */
    FavouritesSaveResult saveFavourites();

    /** Marks the presets that a stored favourites text names (FavouriteMarks::apply); the lists
        are marked changed when a star changed. */
    void setFavourites (juce::String text);

    /** True once this instance has read the favourites from the settings file. */
    bool hasReadFavourites() const noexcept { return favouriteMarks.hasRead(); }

    //==============================================================================
    /** What the editor must show again since it last asked, taken (and cleared) in one call. */
    struct Changes
    {
        /** The preset lists (a rescan, a load, a restore, stars read or stored). */
        bool listChanged = false;
        /** The current preset's name or its modified mark. */
        bool nameChanged = false;
        /** A change to the favourites could not be stored: the user is told, and why. */
        bool favouritesNotStored = false;
        storage::WriteFailure favouritesFailure = storage::WriteFailure::none;
        /** A change to the favourites was stored, and the stars show it, but the disk did not
            confirm it: the user is told it may not survive a power loss. */
        bool favouritesNotDurable = false;
    };

    /** Takes what changed since the last call; the name's change is taken before the modified
        flag is read, so isModified then tells the state that goes with it. */
    Changes takeChanges() noexcept;

    /** A host parameter changed: the current preset is modified. Any thread, the audio thread
        too (two atomic stores, the modified flag first). */
    void markModified() noexcept;

    /** True when a parameter changed since the current preset was loaded; stored in a plug-in
        state as "HasPresetBeenModified". */
    bool isModified() const noexcept { return modifiedFlag.load(); }

    /** True until the one-time housekeeping ran. */
    bool needsFirstHousekeeping() const noexcept { return housekeepingDueFlag.load(); }

    /** Brings the user presets in line with the folders when they changed since they were last
        listed (a few stats when they did not); true when they were listed again. */
    bool rescanUserPresetsIfChanged();

    //==============================================================================
    // Set up before initialise and fixed afterwards.

    /** Reads and writes the preset documents. */
    std::unique_ptr<PresetParser> parser;
    /** 3 the factory archive, 4 pack folders on disk. */
    int sourceMode = 3;
    /** The preset file extension without the dot ("kvtpx"). */
    std::string fileExtension;
    /** The preset that initialise loads ("Default"). */
    std::string startupPresetName;
    /** The compiled-in factory archive, read in place. */
    const void* archiveData = nullptr;
    /** Size of the factory archive in bytes. */
    int archiveSize = 0;
    /** Where source mode 4 finds its packs instead of the common application data folder. */
    juce::File packFolderRoot;

private:
    /** Where a save writes, and what it may replace. */
    struct SaveTarget
    {
        juce::File file;
        /** The file to write over, as it was loaded or asked about; invalid: a new file. */
        storage::FileIdentity replaces;
        /** A product-folder preset that the save moves into the presets folder: its file, which
            goes once the new one is there, while it is still as it was loaded or asked about. */
        juce::File movedFrom;
        storage::FileIdentity movedFromAsRead;
    };

    /** The file that savingWouldReplace asked the user about, as it was then. */
    struct AskedAbout
    {
        std::string path;
        storage::FileIdentity identity;
    };

    /** With the lock held, the one place where the current preset changes: the value, the
        modified flag (kept as it is, or set), and the name's change that tells the editor. */
    void setCurrentPreset (CurrentPreset preset, std::optional<bool> isModifiedNow = {});
    /** A listed preset as current without loading it (its file's identity as it is now). */
    CurrentPreset currentWithoutLoading (Preset& preset) const;
    bool loadListedPreset (Preset* preset, bool evenIfLoaded);
    bool readPresetState (Preset& preset, ParsedPreset& parsed, storage::FileIdentity& fileRead) const;
    void readCategoriesIfNeeded (Preset& preset) const;
    std::unique_ptr<juce::XmlElement> readArchiveDocument (juce::ZipFile& archive, int entryIndex) const;
    bool isListed (const Preset* preset) const;
    Preset* findPresetByName (const juce::String& presetName);
    Preset* findUserPresetOfFile (std::string_view path, const juce::String& presetName) const;
    Preset* findUserPresetToSaveOver (const juce::String& presetName) const;
    /** Where saving over an existing user preset writes: its own file, or the move of a product
        folder file (whose name may be a new file's) into the presets folder. */
    SaveTarget targetOf (const Preset& existing, const juce::File& presetsFolder, bool validNewName) const;
    PresetSaveResult resolveSaveTarget (const juce::String& presetName, SaveTarget& target) const;
    /** Writes the current state to the target, then lists the folders again and loads what it wrote. */
    PresetSaveResult writeSaveTarget (const SaveTarget& target, const std::vector<juce::String>& categories);
    /** The identity to compare with before writing over or removing a preset's file: as it was
        loaded for the current preset, else as it is now. */
    storage::FileIdentity identityAsRead (const Preset* preset, const juce::File& file) const;
    /** When the current preset is the file's, it takes the file as it is now: a second save or
        delete acts on that. */
    void takeCurrentFileAsItIs (const juce::File& file);
    void retire (std::unique_ptr<Preset> preset);
    void ensureUserPresetsListed();
    void applyUserFolderListing (UserFolderListing listing);
    /** True when the folders may have changed since they were last listed. */
    bool userFoldersChangedSinceListing() const;

    // The flags that other threads set or the editor takes; each is written and read whole.
    std::atomic<bool> modifiedFlag { false };
    std::atomic<bool> nameChangedFlag { true };
    std::atomic<bool> listChangedFlag { false };
    std::atomic<bool> housekeepingDueFlag { true };
    std::atomic<bool> favouritesFailedFlag { false };
    std::atomic<bool> favouritesNotDurableFlag { false };
    /** Why the favourites were not stored; set before favouritesFailedFlag. */
    std::atomic<storage::WriteFailure> favouritesFailure { storage::WriteFailure::none };

    /** Guards everything below; recursive, since operations call one another. Never taken on
        the audio thread. */
    mutable juce::CriticalSection listLock;

    /** The USER pack, held in packs. */
    PresetPack* userPack = nullptr;
    /** Every pack; ALL first once the lists are built. */
    std::vector<std::unique_ptr<PresetPack>> packs;
    /** Every preset; DEFAULT first once the lists are built. */
    std::vector<std::unique_ptr<Preset>> presets;
    /** Category filter. */
    std::vector<juce::String> selectedCategories;
    /** Search filter. */
    juce::String searchText;
    /** The preset whose state is in effect (setCurrentPreset). */
    CurrentPreset current;
    /** Name of the pack chosen in the browser; empty means "ALL". */
    juce::String selectedPackName;
    /** The processor side; not owned. */
    PresetManagerDelegate* delegate = nullptr;
    /** The state of DEFAULT and the base of every load. */
    juce::ValueTree defaultState;
    /** User presets whose files went away, by their paths' bytes (utf8Of): kept alive for
        the pointers the editor may still hold, and listed again should the file come back. */
    std::multimap<std::string, std::unique_ptr<Preset>> retired;

    /** The file of the last question about replacing a preset; a save acts on it as it was then. */
    AskedAbout askedAbout;

    /** The user folders were listed; they are, the first time the lists are asked for. */
    bool userPresetsListed = false;
    /** The last listing's folders and stamps, without its names: whether they changed since. */
    UserFolderListing lastListing;

    /** The stored favourites as this instance knows them, and what it changed since. */
    FavouriteMarks favouriteMarks;
};
