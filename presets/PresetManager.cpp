#include "presets/PresetManager.h"

#include "engine/text/TextFromOutside.h"
#include "engine/xml/XmlSafety.h"
#include "presets/PresetDocuments.h"
#include "presets/PresetFolders.h"
#include "presets/PresetNames.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
// Code-point order: the order of UTF-8's bytes, compared without decoding them.
bool namesInOrder (const juce::String& a, const juce::String& b)
{
    return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) < 0;
}
} // namespace

bool comparePresetPacks (const PresetPack* a, const PresetPack* b)
{
    if (a->kind != b->kind)
        return a->kind < b->kind;

    return namesInOrder (a->name, b->name);
}

bool comparePresets (const Preset* a, const Preset* b)
{
    const bool aIsDefault = a->type == presetTypeDefault;
    const bool bIsDefault = b->type == presetTypeDefault;

    if (aIsDefault != bIsDefault)
        return aIsDefault;

    if (namesInOrder (a->name, b->name))
        return true;

    if (namesInOrder (b->name, a->name))
        return false;

    // Presets of one name (files that list alike, a user preset of a factory preset's name) in an
    // order of their own, so that a list kept up to date and one made afresh agree: the factory's
    // first, then by their files' paths.
    if (a->type != b->type)
        return a->type > b->type;

    return std::strcmp (a->filePath.toRawUTF8(), b->filePath.toRawUTF8()) < 0;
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

    // The folders are made now; the user presets are listed when the lists are first asked for.
    getUserPresetFolder ("Presets");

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
std::unique_ptr<juce::XmlElement> PresetManager::readArchiveDocument (juce::ZipFile& archive, int entryIndex) const
{
    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (entryIndex));

    if (stream == nullptr)
        return {};

    // As bytes, read as a file's are, and no more than the parser takes.
    juce::MemoryBlock data;
    stream->readIntoMemoryBlock (data, (ssize_t) xmlsafety::maximumTextBytes + 1);
    return xmlsafety::parseData (data.getData(), data.getSize());
}

bool PresetManager::readPresetState (Preset& preset, ParsedPreset& parsed, storage::FileIdentity& fileRead) const
{
    fileRead = {};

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

        document = readArchiveDocument (archive, preset.archiveIndex);
    }
    else if (preset.type == presetTypeUser || preset.type == presetTypePackFolder)
    {
        // The identity of the bytes read: a save over the file or its delete checks it.
        document = readPresetDocument (presetFileAt (preset.filePath), &fileRead);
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
    if (preset.type == presetTypeUser)
    {
        preset.readStamp = fileRead;
        preset.setCategories (parser->readCategories (document.get()));
    }

    return true;
}

void PresetManager::readCategoriesIfNeeded (Preset& preset) const
{
    // The scans read the categories of every preset but the user's, which are read when first
    // needed, and again once their file changed.
    if (preset.type != presetTypeUser)
    {
        if (! preset.hasCategories())
            preset.setCategories ({});

        return;
    }

    const auto file = presetFileAt (preset.filePath);

    if (preset.hasCategories() && storage::identityOf (file) == preset.readStamp)
        return;

    const auto document = readPresetDocument (file, &preset.readStamp);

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

    if (preset == getLoadedPreset() && ! evenIfLoaded)
        return false;

    ParsedPreset parsed;
    storage::FileIdentity fileRead;
    const bool wasUnreadable = preset->unreadable.load();

    if (! readPresetState (*preset, parsed, fileRead))
    {
        preset->unreadable = true;

        if (! wasUnreadable)
            listChangedFlag = true;

        return false;
    }

    preset->unreadable = false;

    if (wasUnreadable)
        listChangedFlag = true;

    if (delegate != nullptr)
        delegate->presetLoaded (parsed.state.createCopy());

    // The listeners that the load set off marked the preset modified: it is not.
    CurrentPreset loaded;
    loaded.kind = CurrentPreset::Kind::listed;
    loaded.preset = preset;
    loaded.fileAsLoaded = fileRead;
    setCurrentPreset (std::move (loaded), false);

    onPresetLoaded (preset, parsed);
    return true;
}

Preset* PresetManager::findPresetByName (const juce::String& presetName)
{
    const auto wanted = upperCasePresetName (presetName);
    const auto named = [&wanted] (const auto& preset) { return preset->name == wanted; };

    // A name that none of the presets listed so far has may be a user preset's.
    auto found = std::find_if (presets.begin(), presets.end(), named);

    if (found == presets.end() && ! userPresetsListed)
    {
        ensureUserPresetsListed();
        found = std::find_if (presets.begin(), presets.end(), named);
    }

    return found != presets.end() ? found->get() : nullptr;
}

bool PresetManager::selectPresetByName (juce::String presetName, bool load)
{
    const juce::ScopedLock lock (listLock);
    auto* preset = findPresetByName (presetName);

    if (preset == nullptr)
        return false;

    if (load)
        loadPreset (preset);
    else
        setCurrentPreset (currentWithoutLoading (*preset));

    return true;
}

//==============================================================================
std::vector<Preset*> PresetManager::getPresets()
{
    const juce::ScopedLock lock (listLock);
    ensureUserPresetsListed();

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

std::vector<Preset*> PresetManager::getFilteredPresets()
{
    const juce::ScopedLock lock (listLock);
    ensureUserPresetsListed();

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
    // Typed or pasted: it is walked through at every filtering.
    searchText = textFromOutside (text);
}

juce::String PresetManager::getSearchText() const
{
    const juce::ScopedLock lock (listLock);
    return searchText;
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

    if (! housekeepingDueFlag.load())
        return;

    // Before the user presets are listed there is nothing to mark: listing them reads the
    // favourites.
    if (userPresetsListed)
    {
        if (! std::is_sorted (presets.begin(), presets.end(),
                              [] (const auto& a, const auto& b) { return comparePresets (a.get(), b.get()); }))
            sortPresets (presets);

        if (delegate != nullptr)
            delegate->loadFavourites();
    }

    housekeepingDueFlag = false;
    listChangedFlag = true;
}

bool PresetManager::isListed (const Preset* preset) const
{
    return std::any_of (presets.begin(), presets.end(), [preset] (const auto& owned) { return owned.get() == preset; });
}

void PresetManager::retire (std::unique_ptr<Preset> preset)
{
    if (preset == nullptr)
        return;

    // Its file went away: nothing to save over or delete any more.
    if (current.kind == CurrentPreset::Kind::listed && current.preset == preset.get())
        setCurrentPreset ({});

    std::string key (utf8Of (preset->filePath));
    retired.emplace (std::move (key), std::move (preset));
}

//==============================================================================
FavouritesSaveResult PresetManager::saveFavourites()
{
    const juce::ScopedLock lock (listLock);

    if (! favouriteMarks.hasChanges (presets) || delegate == nullptr)
        return FavouritesSaveResult::nothingToStore;

    const auto written = delegate->saveFavourites ([this] (const juce::String& text) { return favouriteMarks.edit (text, presets); });
    bool starsChanged = false;

    if (written.outcome != FavouritesWrite::Outcome::failed)
    {
        favouriteMarks.changesStored();

        // Stored, and the stars show it; but the disk did not confirm it, and the user is told.
        if (written.outcome == FavouritesWrite::Outcome::writtenNotDurable)
            favouritesNotDurableFlag = true;
    }
    else
    {
        starsChanged = favouriteMarks.changesRefused (presets);
        // Why, before the flag that tells it.
        favouritesFailure = written.failure;
        favouritesFailedFlag = true;
    }

    // The stored text also holds what other instances changed meanwhile.
    if (written.text.has_value())
        starsChanged |= favouriteMarks.apply (*written.text, presets);

    if (starsChanged)
        listChangedFlag = true;

    switch (written.outcome)
    {
        case FavouritesWrite::Outcome::written: return FavouritesSaveResult::written;
        case FavouritesWrite::Outcome::writtenNotDurable: return FavouritesSaveResult::writtenNotDurable;
        case FavouritesWrite::Outcome::keptPending: return FavouritesSaveResult::keptPending;
        case FavouritesWrite::Outcome::unchanged: return FavouritesSaveResult::nothingToStore;
        case FavouritesWrite::Outcome::failed: break;
    }

    return FavouritesSaveResult::notStored;
}

void PresetManager::setFavourites (juce::String text)
{
    const juce::ScopedLock lock (listLock);
    ensureUserPresetsListed();

    // Another instance's stars: the lists show them.
    if (favouriteMarks.apply (text, presets))
        listChangedFlag = true;
}
