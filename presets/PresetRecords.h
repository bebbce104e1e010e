#pragma once

#include "presets/PresetFolders.h"
#include "storage/files/FileIdentity.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class PresetPack;

/** Where a preset comes from (Preset::type). */
enum PresetType
{
    presetTypeUser = 1,
    presetTypeDefault = 2,
    presetTypeArchive = 3,
    presetTypePackFolder = 4
};

/** What a pack lists (PresetPack::kind); also the order of the pack list. */
enum PresetPackKind
{
    packKindAll = 0,
    packKindUser = 1,
    packKindFavourites = 2,
    packKindMaker = 3,
    packKindPack = 4
};

/** The common base of the preset browser's rows: a name and whether it is a preset or a pack. */
class PresetObject
{
public:
    explicit PresetObject (juce::String objectName) : name (std::move (objectName)) {}

    /** The name shown in the lists; upper case for everything the manager creates. Never changes. */
    juce::String name;
    /** 0 a preset, 1 a pack. */
    int objectType = 0;
};

/**
    One preset of any origin: a user file, DEFAULT, a factory archive entry or a pack-folder file.

    The manager creates and keeps it; the editor, the header and the browser hold plain pointers
    to it, on the message thread, while the host's thread may scan, load or save. So what they
    read is safe from any thread: the name, type, pack, file path and archive index never change
    once the record exists, and the favourite flag, the unreadable mark and the categories are
    read and written whole. A record outlives its place in the list: the manager keeps it until it
    goes itself, so a pointer the editor still holds never dangles.
*/
class Preset : public PresetObject
{
public:
    /** DEFAULT: the initial parameter state; the manager sets its pack. */
    Preset();

    /** A user file, in the USER pack. */
    Preset (juce::String path, juce::String presetName, PresetPack* userPack, std::vector<juce::String> presetCategories);

    /** A user file whose categories are read later, when they are first needed. */
    Preset (juce::String path, juce::String presetName, PresetPack* userPack);

    /** An entry of the factory archive. */
    Preset (int entryIndex, juce::String presetName, PresetPack* archivePack, std::vector<juce::String> extraPackNames,
            std::vector<juce::String> presetCategories);

    /** A file of a pack folder on disk. */
    Preset (juce::String path, juce::String presetName, PresetPack* folderPack, std::vector<juce::String> extraPackNames,
            std::vector<juce::String> presetCategories);

    virtual ~Preset() = default;

    Preset (const Preset&) = delete;
    Preset& operator= (const Preset&) = delete;

    /** Marks or unmarks the preset as a favourite; the FAVOURITES pack follows the flag. */
    void setFavourite (bool on) noexcept { favourite.store (on); }

    /** The names of the packs whose list shows the preset: packNames, then "FAVOURITES" while it
        is a favourite. */
    std::vector<juce::String> getPackNames() const;

    /** Whether the list of a pack of that name shows the preset. */
    bool isInPack (const juce::String& packName) const;

    /** The categories read from the preset's file, in file order and case; empty until they were
        read (the manager reads them before it loads, selects or filters by them). */
    std::vector<juce::String> getCategories() const;

    /** True once the categories were read (or given). */
    bool hasCategories() const;

    /** Replaces the categories, as read from the file. */
    void setCategories (std::vector<juce::String> newCategories);

    /** The file changed: its categories are read again when next needed. */
    void forgetCategories();

    /** True when the last scan or load found the file or entry unreadable, unparsable, too large
        or gone; a load that succeeds clears it. */
    bool isUnreadable() const noexcept { return unreadable.load(); }

    /** A PresetType. */
    int type = presetTypeDefault;
    /** The pack the preset belongs to; not owned. */
    PresetPack* pack = nullptr;
    /** Marked as a favourite. */
    std::atomic<bool> favourite { false };
    /** The fixed names of the packs whose list shows the preset; always begins with "ALL". The
        FAVOURITES pack follows the favourite flag instead (getPackNames). */
    std::vector<juce::String> packNames { "ALL" };
    /** Full path of the file (user and pack-folder presets); empty otherwise. */
    juce::String filePath;
    /** Entry of the factory archive (archive presets); -1 otherwise. */
    int archiveIndex = -1;

private:
    friend class PresetManager;
    friend class FavouriteMarks;

    /** Null until read. */
    std::shared_ptr<const std::vector<juce::String>> categories;
    std::atomic<bool> unreadable { false };

    // The manager's own bookkeeping (and its favourites'), touched only under its lock: the file's size and time when
    // its categories were read, to see whether it changed since; and whether the favourites text
    // last read or written marks it (the star's own flag differs until a change is stored).
    storage::FileIdentity readStamp;
    bool storedFavourite = false;
};

/** One entry of the pack list. */
class PresetPack : public PresetObject
{
public:
    PresetPack (juce::String packName, int packKind);

    /** A PresetPackKind. */
    int kind;
    /** "PackName" of the pack information, "User Presets" for USER. */
    juce::String displayName;
    /** "PackDescription" or "PackDescription_desktop" of the pack information. */
    juce::String description;
    /** "WebURL" of the pack information. */
    juce::URL webUrl;
    /** "packImage.png" of the pack, the compiled-in image for USER; null otherwise. */
    juce::Image image;
    /** How many presets the archive or folder scan put into the pack. */
    std::uint64_t presetCount = 0;
};

/** What the parser reads from a preset document. */
struct ParsedPreset
{
    /** The complete parameter state that the preset gives. */
    juce::ValueTree state;
    /** The "string" values of the keys the parser keeps, by key. */
    std::map<juce::String, juce::String> stringValues;
};

/** What the parser reads from a pack information document. */
struct PackInfo
{
    /** The document carries the key "TamrelPack". */
    bool makerPack = false;
    /** The "PackName" text. */
    juce::String name;
    /** The "PackDescription_desktop" text, else the "PackDescription" text. */
    juce::String description;
    /** The "WebURL" text as a URL. */
    juce::URL webUrl;
};
