#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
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

    /** The name shown in the lists; upper case for everything the manager creates. */
    juce::String name;
    /** 0 a preset, 1 a pack. */
    int objectType = 0;
};

/** One preset of any origin: a user file, DEFAULT, a factory archive entry or a pack-folder file. */
class Preset : public PresetObject
{
public:
    /** DEFAULT: the initial parameter state; the manager sets its pack. */
    Preset();

    /** A user file, in the USER pack. */
    Preset (juce::String path, juce::String presetName, PresetPack* userPack, std::vector<juce::String> presetCategories);

    /** An entry of the factory archive. */
    Preset (int entryIndex, juce::String presetName, PresetPack* archivePack, std::vector<juce::String> extraPackNames,
            std::vector<juce::String> presetCategories);

    /** A file of a pack folder on disk. */
    Preset (juce::String path, juce::String presetName, PresetPack* folderPack, std::vector<juce::String> extraPackNames,
            std::vector<juce::String> presetCategories);

    virtual ~Preset() = default;

    /** Marks or unmarks the preset as a favourite; the "FAVOURITES" pack name follows the flag. */
    void setFavourite (bool on);

    /** A PresetType. */
    int type = presetTypeDefault;
    /** The pack the preset belongs to; not owned. */
    PresetPack* pack = nullptr;
    /** Marked as a favourite. */
    bool favourite = false;
    /** Names of the packs whose list shows the preset; always begins with "ALL". */
    std::vector<juce::String> packNames { "ALL" };
    /** As read from the preset's file, in file order and case. */
    std::vector<juce::String> categories;
    /** Full path of the file (user and pack-folder presets); empty otherwise. */
    juce::String filePath;
    /** Entry of the factory archive (archive presets); -1 otherwise. */
    int archiveIndex = -1;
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
