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
// Writes into the target's folder and renames over the target only once the whole document is on
// disk, so a failed write leaves the earlier file as it was. (The folder is given: the target's
// path is taken as its bytes, see presetFileAt.)
bool writeDocument (const juce::XmlElement& document, const juce::File& target, const juce::File& folder)
{
    // Not named like a preset file, so that a rescan never lists a write in progress, nor after the
    // preset, so that every name that fits the file system as a preset's file name can be saved.
    const auto temporary = folder.getNonexistentChildFile (
        ".saving-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), ".tmp", false);
    juce::TemporaryFile writer (target, temporary);

    {
        juce::FileOutputStream out (writer.getFile());

        if (! out.openedOk())
            return false;

        document.writeTo (out, {});
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return writer.overwriteTargetFileWithTemporary();
}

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

/** A listed file's path, with the name's bytes as the file system gave them, valid UTF-8 or not:
    only its name is decoded (presetNameOfFileName), the path must keep addressing that file. */
juce::String pathIn (const juce::String& folderPath, const std::string& fileName)
{
    // Copied as bytes (JUCE's fromUTF8 would assert on them).
    const juce::String name (juce::CharPointer_UTF8 (fileName.c_str()), juce::CharPointer_UTF8 (fileName.c_str() + fileName.size()));
    return folderPath + juce::File::getSeparatorString() + name;
}
} // namespace

void PresetManager::ensureUserPresetsListed()
{
    if (! userPresetsListed)
        rescanUserPresets();
}

void PresetManager::rescanUserPresets()
{
    const juce::ScopedLock lock (listLock);

    // Before the favourites are read at the end, which asks for the list.
    userPresetsListed = true;

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory())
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

    const auto rootFolder = getUserPresetFolder ({});
    const auto presetsPath = presetsFolder.getFullPathName();
    const auto rootPath = rootFolder.getFullPathName();
    const auto presetsNames = presetFileNamesIn (presetsFolder, fileExtension);
    auto rootNames = presetFileNamesIn (rootFolder, fileExtension);

    // Files directly in the product folder are listed unless "Presets" has a namesake.
    if (! rootNames.empty())
    {
        std::unordered_set<std::string> namesakes;

        for (const auto& fileName : presetsNames)
            namesakes.insert (presetNameOfFileName (fileName).toStdString());

        rootNames.erase (std::remove_if (rootNames.begin(), rootNames.end(),
                                         [&namesakes] (const std::string& fileName)
                                         { return namesakes.count (presetNameOfFileName (fileName).toStdString()) > 0; }),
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

            const auto path = pathIn (folderPath, fileName);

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

Preset* PresetManager::findUserPresetToSaveOver (const juce::String& presetName) const
{
    const auto upperName = upperCasePresetName (presetName);
    const auto presetsFolder = getUserPresetFolder ("Presets");
    Preset* found = nullptr;

    // The loaded preset first: files whose names differ on disk (in case, or in bytes that are not
    // UTF-8) can list under one name, and saving over writes the file the user has loaded.
    const bool loadedHasTheName = loadedPreset != nullptr && loadedPreset->type == presetTypeUser
                                  && loadedPreset->name == upperName;

    if (loadedHasTheName && isDirectlyIn (loadedPreset->filePath, presetsFolder))
        return loadedPreset;

    for (const auto& preset : presets)
    {
        if (preset->type != presetTypeUser || preset->name != upperName)
            continue;

        // One in the presets folder first, whatever the case of its name on disk.
        if (isDirectlyIn (preset->filePath, presetsFolder))
            return preset.get();

        if (found == nullptr)
            found = preset.get();
    }

    // Else one of the product folder, again the loaded one first.
    return loadedHasTheName ? loadedPreset : found;
}

PresetSaveResult PresetManager::resolveSaveTarget (const juce::String& typedName, juce::File& target) const
{
    target = juce::File();

    // Typed or pasted: a new file's name is valid UTF-8.
    const auto presetName = textFromOutside (typedName);

    // Saving over an existing preset writes that preset's own file: the name rule is for new names
    // only (a preset copied in from another machine may carry a name this one would refuse).
    auto* existing = findUserPresetToSaveOver (presetName);
    const bool validName = isValidPresetName (presetName, readOnlyPresetNames());

    if (existing == nullptr && ! validName)
        return PresetSaveResult::nameRefused;

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory())
        return PresetSaveResult::cannotWrite;

    const auto existingFile = existing != nullptr ? presetFileAt (existing->filePath) : juce::File();

    if (existing != nullptr && isDirectlyIn (existing->filePath, presetsFolder))
        target = existingFile;
    else if (existing != nullptr && validName)
        // A preset of the product folder moves into the presets folder under its own file's name,
        // so that the product folder loses that file and no other that lists alike.
        target = presetFileAt (pathIn (presetsFolder.getFullPathName(), std::string (fileNameBytes (existingFile))));
    else if (validName)
        target = presetsFolder.getChildFile (presetName + "." + juce::String (fileExtension));
    else
        // A product-folder preset whose name cannot be a new file's: its own file.
        target = existingFile;

    return PresetSaveResult::saved;
}

bool PresetManager::savingWouldReplace (const juce::String& presetName)
{
    const juce::ScopedLock lock (listLock);

    // The folder as it is now: another instance may have saved under that name meanwhile.
    rescanUserPresets();

    if (findUserPresetToSaveOver (presetName) != nullptr)
        return true;

    juce::File target;
    return resolveSaveTarget (presetName, target) == PresetSaveResult::saved && target.existsAsFile();
}

juce::File PresetManager::getUserPresetFile (const juce::String& presetName)
{
    const juce::ScopedLock lock (listLock);
    ensureUserPresetsListed();

    juce::File target;
    return resolveSaveTarget (presetName, target) == PresetSaveResult::saved ? target : juce::File();
}

PresetSaveResult PresetManager::savePreset (const juce::String& presetName, const std::vector<juce::String>& categories)
{
    const juce::ScopedLock lock (listLock);
    ensureUserPresetsListed();

    if (delegate == nullptr || parser == nullptr)
        return PresetSaveResult::cannotWrite;

    juce::File file;

    if (const auto result = resolveSaveTarget (presetName, file); result != PresetSaveResult::saved)
        return result;

    const auto document = parser->writePreset (delegate->getState(), delegate->getParameterList(), categories);

    // A target outside the presets folder is a file of the product folder's own.
    const bool inPresetsFolder = isDirectlyIn (file.getFullPathName(), getUserPresetFolder ("Presets"));
    const auto folder = inPresetsFolder ? getUserPresetFolder ("Presets") : getUserPresetFolder ({});

    if (document == nullptr || ! writeDocument (*document, file, folder))
        return PresetSaveResult::cannotWrite;

    if (inPresetsFolder)
        deleteRootLevelPreset (fileNameBytes (file));

    rescanUserPresets();

    // Load the preset just written, not a factory preset or DEFAULT of the same name; also when it
    // is the loaded one, so that the state is what its file now holds and is not modified.
    const auto path = file.getFullPathName();

    for (const auto& preset : presets)
    {
        // By the paths' bytes: JUCE compares decoded characters, and two names that are not
        // UTF-8 can read alike there.
        if (preset->type == presetTypeUser && utf8Of (preset->filePath) == utf8Of (path))
        {
            loadListedPreset (preset.get(), true);
            break;
        }
    }

    return PresetSaveResult::saved;
}

bool PresetManager::deletePreset (Preset* preset)
{
    const juce::ScopedLock lock (listLock);

    // Only the user's own presets; a factory preset or DEFAULT must never reach a user's file.
    if (preset == nullptr || ! isListed (preset) || preset->type != presetTypeUser)
        return false;

    const auto presetsFolder = getUserPresetFolder ("Presets");

    if (! presetsFolder.isDirectory())
        return false;

    const auto file = presetFileAt (preset->filePath);

    if (! file.existsAsFile() || ! isDirectlyIn (preset->filePath, presetsFolder))
        return false;

    if (! file.deleteFile() || file.exists())
        return false;

    const auto pair = favouritePairOf (*preset);
    deleteRootLevelPreset (fileNameBytes (file));
    rescanUserPresets();

    loadedPreset = nullptr;
    selectedPreset = nullptr;
    unlistedPresetName = {};
    unlistedPresetFile = {};

    // Its line goes from the stored favourites (whoever starred it), unless a preset of that pack
    // and name is still listed; it is kept until it is stored.
    if (std::none_of (presets.begin(), presets.end(), [&pair] (const auto& p) { return favouritePairOf (*p) == pair; }))
        favouriteRemovals.push_back (pair);

    saveFavourites();
    return true;
}

juce::StringArray PresetManager::readOnlyPresetNames() const
{
    const juce::ScopedLock lock (listLock);
    juce::StringArray names;

    for (const auto& preset : presets)
        if (preset->type != presetTypeUser)
            names.addIfNotAlreadyThere (preset->name);

    return names;
}

void PresetManager::deleteRootLevelPreset (std::string_view presetFileName)
{
    // By the name's bytes and case: files that list alike are other presets.
    const auto lastDot = presetFileName.rfind ('.');
    const auto stem = lastDot != std::string_view::npos && lastDot > 0 ? presetFileName.substr (0, lastDot) : presetFileName;
    const auto rootFolder = getUserPresetFolder ({});

    if (stem.empty() || rootFolder == juce::File())
        return;

    const auto file = presetFileAt (pathIn (rootFolder.getFullPathName(), std::string (stem) + "." + fileExtension));

    if (file.existsAsFile())
        file.deleteFile();
}
