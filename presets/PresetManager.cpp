#include "presets/PresetManager.h"

#include "engine/xml/XmlSafety.h"
#include "presets/PresetNames.h"

#include <algorithm>
#include <set>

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

namespace
{
/** Splits a text at a break character as juce::StringArray::addTokens does with the double quote
    as quote character (a quoted stretch is not split, the quotes stay), stopping after
    maximumTokens tokens. */
std::vector<juce::String> splitTokens (const juce::String& text, juce::juce_wchar breakCharacter, size_t maximumTokens)
{
    std::vector<juce::String> tokens;

    if (text.isEmpty())
        return tokens;

    auto start = text.getCharPointer();
    auto position = start;
    bool quoted = false;

    while (tokens.size() < maximumTokens)
    {
        const auto c = *position;

        if (c == 0 || (! quoted && c == breakCharacter))
        {
            tokens.emplace_back (start, position);

            if (c == 0)
                break;

            ++position;
            start = position;
            continue;
        }

        if (c == '"')
            quoted = ! quoted;

        ++position;
    }

    return tokens;
}
} // namespace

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

bool PresetManager::readPresetState (Preset& preset, ParsedPreset& parsed) const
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

    if (parser == nullptr)
    {
        parsed.state = defaultState.createCopy();
        return true;
    }

    parsed = parser->readPreset (defaultState, document.get(), list);

    // The file is read whole anyway: its categories are the ones it holds now.
    if (preset.type != presetTypeArchive)
        preset.setCategories (parser->readCategories (document.get()));

    return true;
}

void PresetManager::readCategoriesIfNeeded (Preset& preset) const
{
    if (preset.hasCategories())
        return;

    if (preset.type != presetTypeUser && preset.type != presetTypePackFolder)
    {
        preset.setCategories ({});
        return;
    }

    const auto document = xmlsafety::parseFile (juce::File (preset.filePath));

    if (document == nullptr)
        preset.unreadable = true;

    preset.setCategories (document != nullptr && parser != nullptr ? parser->readCategories (document.get())
                                                                    : std::vector<juce::String>());
}

bool PresetManager::loadPreset (Preset* preset)
{
    return loadListedPreset (preset, false);
}

bool PresetManager::loadListedPreset (Preset* preset, bool evenIfLoaded)
{
    const juce::ScopedLock lock (listLock);

    // A record that left the list (its file went away) is never loaded again through a pointer
    // that was kept.
    if (preset == nullptr || ! isListed (preset))
        return false;

    if (preset == loadedPreset && ! evenIfLoaded)
    {
        selectedPreset = preset;
        return false;
    }

    ParsedPreset parsed;
    const bool wasUnreadable = preset->unreadable.load();

    if (! readPresetState (*preset, parsed))
    {
        preset->unreadable = true;

        if (! wasUnreadable)
            presetListChanged = true;

        return false;
    }

    preset->unreadable = false;

    if (wasUnreadable)
        presetListChanged = true;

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
            // The browser shows the current preset's categories.
            readCategoriesIfNeeded (*preset);
            loadedPreset = preset;
            selectedPreset = preset;
        }

        return true;
    }

    return false;
}

//==============================================================================
std::vector<Preset*> PresetManager::getPresets() const
{
    const juce::ScopedLock lock (listLock);

    std::vector<Preset*> result;
    result.reserve (presets.size());

    for (const auto& preset : presets)
        result.push_back (preset.get());

    return result;
}

std::vector<PresetPack*> PresetManager::getPacks() const
{
    const juce::ScopedLock lock (listLock);

    std::vector<PresetPack*> result;
    result.reserve (packs.size());

    for (const auto& pack : packs)
        result.push_back (pack.get());

    return result;
}

std::vector<Preset*> PresetManager::getFilteredPresets() const
{
    const juce::ScopedLock lock (listLock);

    const juce::String packName = selectedPackName.isNotEmpty() ? selectedPackName : juce::String ("ALL");
    // Names are upper case already; comparing in upper case matches every cased letter.
    const auto search = upperCasePresetName (searchText);
    std::vector<Preset*> result;

    for (const auto& owned : presets)
    {
        auto* preset = owned.get();

        if (! preset->isInPack (packName))
            continue;

        if (search.isNotEmpty() && ! preset->name.contains (search))
            continue;

        if (! selectedCategories.empty())
        {
            // Categories of user presets are read when first needed, not by the scan.
            readCategoriesIfNeeded (*preset);
            const auto categories = preset->getCategories();
            const bool inCategory = std::any_of (selectedCategories.begin(), selectedCategories.end(),
                                                 [&categories] (const juce::String& category)
                                                 {
                                                     return std::find (categories.begin(), categories.end(), category)
                                                            != categories.end();
                                                 });

            if (! inCategory)
                continue;
        }

        result.push_back (preset);
    }

    return result;
}

Preset* PresetManager::getLoadedPreset() const
{
    const juce::ScopedLock lock (listLock);
    return loadedPreset;
}

Preset* PresetManager::getSelectedPreset() const
{
    const juce::ScopedLock lock (listLock);
    return selectedPreset;
}

juce::String PresetManager::getLoadedPresetName() const
{
    const juce::ScopedLock lock (listLock);
    return loadedPreset != nullptr ? loadedPreset->name : juce::String();
}

juce::String PresetManager::getCurrentPresetName() const
{
    const juce::ScopedLock lock (listLock);
    return currentPresetName;
}

std::vector<juce::String> PresetManager::getCategories (Preset* preset) const
{
    if (preset == nullptr)
        return {};

    const juce::ScopedLock lock (listLock);
    readCategoriesIfNeeded (*preset);
    return preset->getCategories();
}

bool PresetManager::isUnreadable (const Preset* preset) const
{
    return preset != nullptr && preset->isUnreadable();
}

//==============================================================================
void PresetManager::setSelectedPackName (juce::String packName)
{
    const juce::ScopedLock lock (listLock);
    selectedPackName = std::move (packName);
}

juce::String PresetManager::getSelectedPackName() const
{
    const juce::ScopedLock lock (listLock);
    return selectedPackName;
}

void PresetManager::setSelectedCategories (std::vector<juce::String> categories)
{
    const juce::ScopedLock lock (listLock);
    selectedCategories = std::move (categories);
}

std::vector<juce::String> PresetManager::getSelectedCategories() const
{
    const juce::ScopedLock lock (listLock);
    return selectedCategories;
}

void PresetManager::setSearchText (juce::String text)
{
    const juce::ScopedLock lock (listLock);
    searchText = std::move (text);
}

juce::String PresetManager::getSearchText() const
{
    const juce::ScopedLock lock (listLock);
    return searchText;
}

//==============================================================================
void PresetManager::applyRestoredState (const std::function<void()>& replaceParameterState, const juce::String& presetName,
                                        bool modified)
{
    const juce::ScopedLock lock (listLock);

    if (replaceParameterState != nullptr)
        replaceParameterState();

    currentPresetName = presetName;
    // After the replacement, whose listeners marked the preset modified.
    presetModified = modified;
    presetNameChanged = true;
    selectPresetByName (currentPresetName, false);
}

std::pair<juce::ValueTree, juce::String> PresetManager::copyStateWithPresetName() const
{
    const juce::ScopedLock lock (listLock);

    return { delegate != nullptr ? delegate->getState() : juce::ValueTree(),
             loadedPreset != nullptr ? loadedPreset->name : juce::String() };
}

//==============================================================================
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

void PresetManager::retire (std::unique_ptr<Preset> preset)
{
    if (preset == nullptr)
        return;

    if (loadedPreset == preset.get())
        loadedPreset = nullptr;

    if (selectedPreset == preset.get())
        selectedPreset = nullptr;

    const auto path = preset->filePath;
    retired.emplace (path, std::move (preset));
}

//==============================================================================
void PresetManager::saveFavourites()
{
    const juce::ScopedLock lock (listLock);

    juce::String text;

    for (const auto& preset : presets)
        if (preset->favourite.load())
            text << (preset->pack != nullptr ? preset->pack->name : juce::String()) << "/" << preset->name << "\n";

    if (delegate != nullptr)
        delegate->saveFavourites (text);
}

void PresetManager::setFavourites (juce::String text)
{
    const juce::ScopedLock lock (listLock);

    favouritesRead = true;

    // A text this product writes holds a line per favourite of one instance's list: lines beyond
    // the list's length and a margin for presets another instance added since are junk, and are
    // not read.
    const auto maximumLines = presets.size() + 1024;
    std::set<std::pair<juce::String, juce::String>> pairs;

    for (const auto& line : splitTokens (text, '\n', maximumLines))
    {
        const auto parts = splitTokens (line, '/', 3);

        if (parts.size() == 2)
            pairs.emplace (parts[0], storedNameToPresetName (parts[1]));
    }

    for (const auto& preset : presets)
    {
        const auto packName = preset->pack != nullptr ? preset->pack->name : juce::String();
        preset->setFavourite (! pairs.empty() && pairs.count ({ packName, preset->name }) > 0);
    }
}
