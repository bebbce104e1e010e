#include "presets/PresetManager.h"

#include "engine/xml/XmlSafety.h"
#include "presets/PresetNames.h"

#include <algorithm>

namespace
{
// Earlier versions upper-cased only ASCII letters, so a name they stored holds no ASCII lower
// case but may hold other lower-case letters ("USER/BäSS"): it names the preset "BÄSS". Any other
// name is taken as it stands.
juce::String storedNameToPresetName (const juce::String& stored)
{
    for (auto c : stored)
        if (c >= 'a' && c <= 'z')
            return stored;

    return upperCasePresetName (stored);
}
} // namespace

bool comparePresetPacks (const PresetPack* a, const PresetPack* b)
{
    if (a->kind != b->kind)
        return a->kind < b->kind;

    return a->name.compare (b->name) < 0;
}

bool comparePresets (const Preset* a, const Preset* b)
{
    const bool aIsDefault = a->type == presetTypeDefault;
    const bool bIsDefault = b->type == presetTypeDefault;

    if (aIsDefault != bIsDefault)
        return aIsDefault;

    return a->name.compare (b->name) < 0;
}

void sortPresets (std::vector<std::unique_ptr<Preset>>& presets)
{
    std::sort (presets.begin(), presets.end(),
               [] (const auto& a, const auto& b) { return comparePresets (a.get(), b.get()); });
}

//==============================================================================
PresetManager::PresetManager (std::string extension, EmbeddedResource archive, std::string startupName,
                              std::unique_ptr<PresetParser> parserToOwn)
    : parser (std::move (parserToOwn)),
      fileExtension (std::move (extension)),
      startupPresetName (std::move (startupName)),
      archiveData (archive.data),
      archiveSize (archive.size)
{
    auto user = std::make_unique<PresetPack> ("USER", packKindUser);
    userPack = user.get();
    packs.push_back (std::make_unique<PresetPack> ("ALL", packKindAll));
    packs.push_back (std::make_unique<PresetPack> ("FAVOURITES", packKindFavourites));
    packs.push_back (std::move (user));
}

void PresetManager::initialise (PresetManagerDelegate* newDelegate, DSPKernel* kernel, juce::ValueTree state)
{
    const juce::ScopedLock lock (listLock);

    delegate = newDelegate;
    defaultState = state;

    prepare (kernel);

    if (sourceMode == 4)
        scanPackFolders();
    else
        scanFactoryArchive();

    rescanUserPresets();

    onPresetListBuilt();
    onPresetListReady();

    userPack->displayName = "User Presets";
    userPack->description = "Your own amazing presets!";

    const auto image = userPresetsImage();

    if (image.data != nullptr && image.size > 0)
        userPack->image = juce::ImageFileFormat::loadFrom (image.data, (size_t) image.size);

    if (! startupPresetName.empty())
        selectPresetByName (juce::String (startupPresetName), true);
}

//==============================================================================
juce::String PresetManager::readArchiveEntry (juce::ZipFile& archive, int entryIndex) const
{
    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (entryIndex));
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String();
}

bool PresetManager::readPresetState (const Preset& preset, ParsedPreset& parsed)
{
    auto* list = delegate != nullptr ? delegate->getParameterList() : nullptr;

    if (preset.type == presetTypeDefault)
    {
        parsed.state = defaultState.createCopy();
        return true;
    }

    std::unique_ptr<juce::XmlElement> document;

    if (preset.type == presetTypeArchive)
    {
        juce::MemoryInputStream stream (archiveData, (size_t) juce::jmax (0, archiveSize), false);
        juce::ZipFile archive (&stream, false);

        if (preset.archiveIndex < 0 || preset.archiveIndex >= archive.getNumEntries())
            return false;

        document = xmlsafety::parse (readArchiveEntry (archive, preset.archiveIndex));
    }
    else if (preset.type == presetTypeUser || preset.type == presetTypePackFolder)
    {
        document = xmlsafety::parseFile (juce::File (preset.filePath));
    }
    else
    {
        return false;
    }

    // A preset that cannot be read must not load as DEFAULT, or half of it, under its own name: a
    // later save would overwrite the real file with it.
    if (document == nullptr)
        return false;

    if (parser != nullptr)
        parsed = parser->readPreset (defaultState, document.get(), list);
    else
        parsed.state = defaultState.createCopy();

    return true;
}

bool PresetManager::loadPreset (Preset* preset)
{
    const juce::ScopedLock lock (listLock);

    if (preset == nullptr)
        return false;

    if (preset == loadedPreset)
    {
        selectedPreset = preset;
        return false;
    }

    ParsedPreset parsed;

    if (! readPresetState (*preset, parsed))
        return false;

    selectedPreset = preset;

    if (delegate != nullptr)
        delegate->presetLoaded (parsed.state.createCopy());

    // The listeners that the load set off marked the preset modified: it is not.
    presetModified = false;
    presetNameChanged = true;

    onPresetLoaded (preset, parsed);

    loadedPreset = preset;
    return true;
}

bool PresetManager::selectPresetByName (juce::String presetName, bool load)
{
    const juce::ScopedLock lock (listLock);

    const auto wanted = upperCasePresetName (presetName);

    for (const auto& owned : presets)
    {
        auto* preset = owned.get();

        if (preset->name != wanted)
            continue;

        if (load)
        {
            loadPreset (preset);
        }
        else
        {
            loadedPreset = preset;
            selectedPreset = preset;
        }

        return true;
    }

    return false;
}

std::vector<Preset*> PresetManager::getFilteredPresets() const
{
    const juce::ScopedLock lock (listLock);

    const juce::String packName = selectedPackName != nullptr ? *selectedPackName : juce::String ("ALL");
    // Names are upper case already; comparing in upper case matches every cased letter.
    const auto search = upperCasePresetName (searchText);
    std::vector<Preset*> result;

    for (const auto& owned : presets)
    {
        auto* preset = owned.get();

        if (std::find (preset->packNames.begin(), preset->packNames.end(), packName) == preset->packNames.end())
            continue;

        if (! selectedCategories.empty())
        {
            const bool inCategory = std::any_of (selectedCategories.begin(), selectedCategories.end(),
                                                 [preset] (const juce::String& category)
                                                 {
                                                     return std::find (preset->categories.begin(),
                                                                       preset->categories.end(),
                                                                       category) != preset->categories.end();
                                                 });

            if (! inCategory)
                continue;
        }

        if (search.isNotEmpty() && ! preset->name.contains (search))
            continue;

        result.push_back (preset);
    }

    return result;
}

void PresetManager::sortAndAddDefault()
{
    const juce::ScopedLock lock (listLock);

    std::sort (packs.begin(), packs.end(),
               [] (const auto& a, const auto& b) { return comparePresetPacks (a.get(), b.get()); });
    sortPresets (presets);

    auto defaultPreset = std::make_unique<Preset>();
    defaultPreset->pack = packs.empty() ? nullptr : packs.front().get();
    presets.insert (presets.begin(), std::move (defaultPreset));
}

void PresetManager::runFirstHousekeeping()
{
    const juce::ScopedLock lock (listLock);

    if (! needsFirstSort.load())
        return;

    sortPresets (presets);

    if (delegate != nullptr)
        delegate->loadFavourites();

    needsFirstSort = false;
    presetListChanged = true;
}

bool PresetManager::isListed (const Preset* preset) const
{
    return std::any_of (presets.begin(), presets.end(), [preset] (const auto& owned) { return owned.get() == preset; });
}

//==============================================================================
void PresetManager::saveFavourites()
{
    const juce::ScopedLock lock (listLock);

    juce::String text;

    for (const auto& preset : presets)
        if (preset->favourite)
            text << (preset->pack != nullptr ? preset->pack->name : juce::String()) << "/" << preset->name << "\n";

    if (delegate != nullptr)
        delegate->saveFavourites (text);
}

void PresetManager::setFavourites (juce::String text)
{
    const juce::ScopedLock lock (listLock);

    favouritesRead = true;

    struct Pair
    {
        juce::String pack, name;
    };

    std::vector<Pair> pairs;
    juce::StringArray lines;
    lines.addTokens (text, "\n", "\"");

    for (const auto& line : lines)
    {
        juce::StringArray parts;
        parts.addTokens (line, "/", "\"");

        if (parts.size() == 2)
            pairs.push_back ({ parts[0], storedNameToPresetName (parts[1]) });
    }

    for (const auto& preset : presets)
    {
        preset->setFavourite (false);

        const auto packName = preset->pack != nullptr ? preset->pack->name : juce::String();

        for (const auto& pair : pairs)
        {
            if (pair.name == preset->name && pair.pack == packName)
            {
                preset->setFavourite (true);
                break;
            }
        }
    }
}
