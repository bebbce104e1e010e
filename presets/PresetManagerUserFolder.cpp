#include "presets/PresetManager.h"

#include "engine/text/TextFromOutside.h"
#include "engine/xml/XmlSafety.h"
#include "presets/PresetDocuments.h"
#include "presets/PresetFolders.h"
#include "presets/PresetNames.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>
#include <unordered_set>

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <dirent.h>
 #include <sys/stat.h>
#endif

namespace
{
bool endsWithIgnoringAsciiCase (const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;

    return std::equal (suffix.rbegin(), suffix.rend(), text.rbegin(),
                       [] (char a, char b) { return std::tolower ((unsigned char) a) == std::tolower ((unsigned char) b); });
}

/** The names (UTF-8) of the files directly in a folder whose names end in "." and the extension,
    in any case, as the platforms' own wildcard matching has it. Only the folder's listing is read,
    never a file's details: with thousands of presets, looking at each file (as JUCE's directory
    iteration does, twice per file) took most of the time of a scan. */
std::vector<std::string> presetFileNamesIn (const juce::File& folder, const std::string& extension)
{
    std::vector<std::string> names;

    if (folder == juce::File())
        return names;

    const auto suffix = "." + extension;

   #if JUCE_WINDOWS
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries (fs::u8path (folder.getFullPathName().toStdString()),
                                    fs::directory_options::skip_permission_denied, error);

    for (; ! error && entries != fs::directory_iterator(); entries.increment (error))
    {
        auto fileName = entries->path().filename().u8string();
        std::error_code typeError;

        if (endsWithIgnoringAsciiCase (fileName, suffix) && entries->is_regular_file (typeError))
            names.push_back (std::move (fileName));
    }
   #else
    const auto folderPath = folder.getFullPathName().toStdString();
    const std::unique_ptr<DIR, int (*) (DIR*)> directory (::opendir (folderPath.c_str()), ::closedir);

    if (directory == nullptr)
        return names;

    while (const auto* entry = ::readdir (directory.get()))
    {
        std::string fileName (entry->d_name);

        if (! endsWithIgnoringAsciiCase (fileName, suffix))
            continue;

        // The listing's own file type; only a link, or a file system that gives none, is looked at.
        bool isFile = entry->d_type == DT_REG;

        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            struct stat info {};
            isFile = ::stat ((folderPath + "/" + fileName).c_str(), &info) == 0 && S_ISREG (info.st_mode);
        }

        if (isFile)
            names.push_back (std::move (fileName));
    }
   #endif

    return names;
}

} // namespace

void PresetManager::ensureUserPresetsListed()
{
    if (! userPresetsListed)
        rescanUserPresets();
}

PresetManager::UserFolderListing PresetManager::listUserFolders() const
{
    UserFolderListing listing;
    listing.presetsFolder = getUserPresetFolder ("Presets");
    listing.rootFolder = getUserPresetFolder ({});
    listing.presetsFolderIsThere = listing.presetsFolder.isDirectory();

    // Before the listings: a change while they are read shows as a change since.
    listing.listedAtMs = juce::Time::currentTimeMillis();
    listing.presetsStamp = storage::identityOf (listing.presetsFolder);
    listing.rootStamp = storage::identityOf (listing.rootFolder);

    if (listing.presetsFolderIsThere)
    {
        listing.presetsNames = presetFileNamesIn (listing.presetsFolder, fileExtension);
        listing.rootNames = presetFileNamesIn (listing.rootFolder, fileExtension);
    }

    return listing;
}

bool PresetManager::userFoldersChangedSinceListing() const
{
    UserFolderListing listed;

    {
        const juce::ScopedLock lock (listLock);

        // Never listed: as good as changed.
        if (! userPresetsListed)
            return true;

        listed = lastListing;
    }

    // A folder's time comes from a coarse clock (FAT's in steps of 2 seconds): one that changed
    // within a step before the listing may change again within the same step, and its time would
    // not show it.
    const auto changedSince = [&listed] (const juce::File& folder, const storage::FileIdentity& stamp)
    {
        return storage::identityOf (folder) != stamp
               || listed.listedAtMs - stamp.modifiedNanoseconds / 1000000 < storage::folderTimeStepMilliseconds;
    };

    return changedSince (listed.presetsFolder, listed.presetsStamp) || changedSince (listed.rootFolder, listed.rootStamp);
}

bool PresetManager::rescanUserPresetsIfChanged()
{
    if (! userFoldersChangedSinceListing())
        return false;

    rescanUserPresets();
    return true;
}

void PresetManager::rescanUserPresets()
{
    // Without the lock where the caller holds none: the listing touches nothing of the manager's.
    applyUserFolderListing (listUserFolders());
}

void PresetManager::applyUserFolderListing (UserFolderListing listing)
{
    const juce::ScopedLock lock (listLock);

    // Before the favourites are read at the end, which asks for the list.
    userPresetsListed = true;

    lastListing = UserFolderListing { listing.presetsFolder, listing.rootFolder, listing.presetsFolderIsThere, {}, {},
                                      listing.presetsStamp, listing.rootStamp, listing.listedAtMs };

    if (! listing.presetsFolderIsThere)
    {
        std::vector<std::unique_ptr<Preset>> kept;

        for (auto& preset : presets)
        {
            if (preset->type == presetTypeUser)
                retire (std::move (preset));
            else
                kept.push_back (std::move (preset));
        }

        presets = std::move (kept);
        return;
    }

    const auto presetsPath = listing.presetsFolder.getFullPathName();
    const auto rootPath = listing.rootFolder.getFullPathName();
    const auto& presetsNames = listing.presetsNames;
    auto& rootNames = listing.rootNames;

    // Files directly in the product folder are listed unless "Presets" has a file of exactly the
    // same name (which a save there moved them to); one that merely lists alike is another preset.
    if (! rootNames.empty())
    {
        const std::unordered_set<std::string> namesakes (presetsNames.begin(), presetsNames.end());
        rootNames.erase (std::remove_if (rootNames.begin(), rootNames.end(),
                                         [&namesakes] (const std::string& fileName) { return namesakes.count (fileName) > 0; }),
                         rootNames.end());
    }

    // What is listed, by folder and file name: the user records are matched against it by their
    // paths' bytes, without a string made per file.
    std::unordered_set<std::string_view> inPresets (presetsNames.begin(), presetsNames.end());
    std::unordered_set<std::string_view> inRoot (rootNames.begin(), rootNames.end());
    const auto presetsPrefix = (presetsPath + juce::File::getSeparatorString()).toStdString();
    const auto rootPrefix = (rootPath + juce::File::getSeparatorString()).toStdString();

    const auto takeListed = [&] (const Preset& preset)
    {
        const auto path = utf8Of (preset.filePath);

        for (const auto& [prefix, listed] : { std::pair { &presetsPrefix, &inPresets }, std::pair { &rootPrefix, &inRoot } })
        {
            if (path.size() <= prefix->size() || path.compare (0, prefix->size(), *prefix) != 0)
                continue;

            const auto fileName = path.substr (prefix->size());

            if (fileName.find_first_of ("/\\") == std::string_view::npos)
                return listed->erase (fileName) > 0;
        }

        return false;
    };

    // The records of files that are still there stay, in their order and as the same records, so
    // that the editor's pointers keep meaning the same presets; the others go.
    std::vector<std::unique_ptr<Preset>> kept;
    kept.reserve (presets.size() + inPresets.size() + inRoot.size());

    for (auto& preset : presets)
    {
        if (preset->type != presetTypeUser || takeListed (*preset))
            kept.push_back (std::move (preset));
        else
            retire (std::move (preset));
    }

    // New files: a record that left before comes back, or a new one.
    std::vector<std::unique_ptr<Preset>> added;

    const auto addNew = [&] (const juce::String& folderPath, const std::vector<std::string>& fileNames,
                             const std::unordered_set<std::string_view>& listed)
    {
        for (const auto& fileName : fileNames)
        {
            if (listed.count (fileName) == 0)
                continue;

            const auto path = pathInFolder (folderPath, fileName);

            if (const auto revived = retired.find (std::string (utf8Of (path))); revived != retired.end())
            {
                added.push_back (std::move (revived->second));
                retired.erase (revived);
            }
            else
            {
                added.push_back (std::make_unique<Preset> (path, presetNameOfFileName (fileName), userPack));
            }
        }
    };

    addNew (presetsPath, presetsNames, inPresets);
    addNew (rootPath, rootNames, inRoot);

    // The list was in order and stays so: only the new records need sorting, then one merge.
    if (added.empty())
    {
        presets = std::move (kept);
    }
    else
    {
        const auto byComparePresets = [] (const auto& a, const auto& b) { return comparePresets (a.get(), b.get()); };

        if (! std::is_sorted (kept.begin(), kept.end(), byComparePresets))
            std::sort (kept.begin(), kept.end(), byComparePresets);

        std::sort (added.begin(), added.end(), byComparePresets);
        presets.clear();
        presets.reserve (kept.size() + added.size());
        std::merge (std::make_move_iterator (kept.begin()), std::make_move_iterator (kept.end()),
                    std::make_move_iterator (added.begin()), std::make_move_iterator (added.end()),
                    std::back_inserter (presets), byComparePresets);
    }

    if (delegate != nullptr)
        delegate->loadFavourites();
}

void PresetManager::addUserPreset (const juce::File& path, const juce::String& presetName)
{
    const juce::ScopedLock lock (listLock);

    const auto document = readPresetDocument (path);
    auto categories = parser != nullptr ? parser->readCategories (document.get()) : std::vector<juce::String>();

    auto preset = std::make_unique<Preset> (path.getFullPathName(), presetName, userPack, std::move (categories));
    preset->unreadable = document == nullptr;
    presets.push_back (std::move (preset));
}

