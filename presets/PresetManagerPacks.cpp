/*
 * Builds the list's packs and presets from two sources: a zip archive held in memory, and folders
 * on disk under the pack folder root. Each folder becomes a PresetPack, and the preset files in it
 * become Presets tied to that pack, with categories read through the parser when there is one. An
 * optional packInfo.plist and packImage.png fill in the pack's display details. Archive entries
 * are taken in their stored order, so a folder entry opens a pack that gathers the entries after
 * it until the next folder. Both scans hold listLock throughout, which the helpers re-enter, and
 * both end with sortAndAddDefault.
 */
#include "presets/PresetManager.h"

#include "engine/text/TextFromOutside.h"
#include "engine/xml/XmlSafety.h"
#include "presets/PresetDocuments.h"
#include "presets/PresetFolders.h"

#include <memory>

namespace
{
// Drops everything up to and including the first '/', so "PRESETS/FACTORY/SUB" gives
// "FACTORY/SUB"; text with no slash comes back whole.
juce::String afterFirstSlash (const juce::String& text)
{
    return text.containsChar ('/') ? text.fromFirstOccurrenceOf ("/", false, false) : text;
}

// Records how many presets the pack gathered. The first folder of a scan has no earlier pack, so a
// null pack is passed over.
void closePack (PresetPack* pack, const std::vector<Preset*>& packPresets)
{
    if (pack != nullptr)
        pack->presetCount = (std::uint64_t) packPresets.size();
}
} // namespace

void PresetManager::scanFactoryArchive()
{
    const juce::ScopedLock lock (listLock);

    // The stream reads archiveData in place without copying it, and a negative size is clamped to
    // zero, which gives an empty archive.
    juce::MemoryInputStream stream (archiveData, (size_t) juce::jmax (0, archiveSize), false);
    // The zip must not delete the stream, because the stream lives on this stack frame.
    juce::ZipFile archive (&stream, false);

    const juce::String extension (fileExtension);
    PresetPack* openPack = nullptr;
    std::vector<Preset*> packPresets;

    for (int index = 0; index < archive.getNumEntries(); ++index)
    {
        const auto* entry = archive.getEntry (index);

        if (entry == nullptr)
            continue;

        // JUCE keeps an entry's name as the archive's bytes, which need not be UTF-8.
        const auto entryName = textFromOutside (entry->filename);

        if (entryName == "Presets/")
            continue;

        // A folder entry closes the pack before it, so each pack counts only the entries that
        // follow its own folder.
        if (entryName.endsWithChar ('/'))
        {
            closePack (openPack, packPresets);

            // "Presets/Factory/" gives FACTORY, a folder inside it FACTORY/SUB.
            const auto packName = afterFirstSlash (upperCasePresetName (entryName.dropLastCharacters (1)));
            auto pack = std::make_unique<PresetPack> (packName, packKindPack);
            openPack = pack.get();
            packs.push_back (std::move (pack));
            packPresets.clear();
        }
        else if (extension.isEmpty() || entryName.contains (extension))
        {
            // Entries that come before any folder entry belong to no pack and are skipped.
            if (openPack == nullptr)
                continue;

            const auto stem = entryName.dropLastCharacters (extension.length() + 1);
            // For example, "Presets/Factory/Lead" (the dot and extension already dropped) loses
            // two leading parts and becomes "LEAD". A deeper entry keeps its subfolder, as in
            // "SUB/LEAD".
            const auto presetName = upperCasePresetName (afterFirstSlash (afterFirstSlash (stem)));
            addArchivePreset (index, openPack, presetName, packPresets, archive);
        }
        else if (entryName.contains ("packInfo.plist"))
        {
            if (openPack == nullptr)
                continue;

            const auto document = readArchiveDocument (archive, index);
            applyPackInfo (openPack, document.get());
        }
        else if (entryName.contains ("packImage.png"))
        {
            if (openPack == nullptr)
                continue;

            std::unique_ptr<juce::InputStream> imageStream (archive.createStreamForEntry (index));

            if (imageStream != nullptr)
            {
                juce::MemoryBlock data;
                imageStream->readIntoMemoryBlock (data);
                openPack->image = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
            }
        }
    }

    closePack (openPack, packPresets);
    sortAndAddDefault();
}

void PresetManager::addArchivePreset (int entryIndex, PresetPack* pack, const juce::String& presetName,
                                      std::vector<Preset*>& packPresets, juce::ZipFile& archive)
{
    const juce::ScopedLock lock (listLock);

    const auto document = readArchiveDocument (archive, entryIndex);
    auto categories = parser != nullptr ? parser->readCategories (document.get()) : std::vector<juce::String>();

    // An archive preset is identified by its entry index, not by a path. Its pack's name is its
    // only tag, and its categories are passed alongside.
    auto preset = std::make_unique<Preset> (entryIndex, presetName, pack, std::vector<juce::String> { pack->name },
                                            std::move (categories));
    // A document that could not be read still lists the preset, marked unreadable.
    preset->unreadable = document == nullptr;
    packPresets.push_back (preset.get());
    presets.push_back (std::move (preset));
}

void PresetManager::applyPackInfo (PresetPack* pack, const juce::XmlElement* document)
{
    const juce::ScopedLock lock (listLock);

    // Without a parser, the pack keeps the name it was given and its default kind.
    if (pack == nullptr || parser == nullptr)
        return;

    auto info = parser->readPackInfo (document);
    pack->displayName = info.name;
    pack->description = info.description;
    // Moved: copying an empty juce::URL copies its empty post data from a null pointer.
    pack->webUrl = std::move (info.webUrl);

    // Only a maker pack changes kind; every other pack stays packKindPack.
    if (info.makerPack)
        pack->kind = packKindMaker;
}

void PresetManager::scanPackFolders()
{
    const juce::ScopedLock lock (listLock);

    const auto presetsFolder = getPackFolder ("Presets", packFolderRoot);

    if (presetsFolder.isDirectory())
    {
        const auto wildcard = "*." + juce::String (fileExtension);

        // Only the direct subfolders become packs, and only the preset files directly inside each
        // one are listed.
        for (const auto& folder : presetsFolder.findChildFiles (juce::File::findDirectories, false, "*"))
        {
            const auto folderName = fileNameBytes (folder);
            // The folder name is taken from its raw bytes and decoded, just as archive entry names
            // are.
            packs.push_back (std::make_unique<PresetPack> (upperCasePresetName (textFromOutside (folderName.data(), folderName.size())),
                                                           packKindPack));
            auto* pack = packs.back().get();
            std::vector<Preset*> packPresets;

            for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, wildcard))
                addFolderPreset (file, pack, packPresets);

            const auto infoFile = folder.getChildFile ("packInfo.plist");

            if (infoFile.existsAsFile())
            {
                const auto document = readPresetDocument (infoFile);
                applyPackInfo (pack, document.get());
            }

            const auto imageFile = folder.getChildFile ("packImage.png");

            if (imageFile.existsAsFile())
                pack->image = juce::ImageFileFormat::loadFrom (imageFile);

            closePack (pack, packPresets);
        }
    }

    sortAndAddDefault();
}

void PresetManager::addFolderPreset (const juce::File& path, PresetPack* pack, std::vector<Preset*>& packPresets)
{
    const juce::ScopedLock lock (listLock);

    const auto document = readPresetDocument (path);
    auto categories = parser != nullptr ? parser->readCategories (document.get()) : std::vector<juce::String>();

    auto preset = std::make_unique<Preset> (path.getFullPathName(), presetNameOfFile (path), pack,
                                            std::vector<juce::String> { pack->name }, std::move (categories));
    preset->unreadable = document == nullptr;
    packPresets.push_back (preset.get());
    presets.push_back (std::move (preset));
}
