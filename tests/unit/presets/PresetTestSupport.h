#pragma once

#include "engine/kernel/TamrelKestroveDSPKernel.h"
#include "engine/parameters/TamrelKestroveParameterList.h"
#include "engine/processor/EffectProcessor.h"
#include "engine/processor/KestroveProcessor.h"
#include "presets/PresetFolders.h"
#include "presets/PresetManager.h"
#include "presets/PresetParser.h"

#include <algorithm>
#include <juce_audio_processors/juce_audio_processors.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace presettest
{
/** The 30 factory presets as their files are named, in archive order. */
inline const std::vector<juce::String>& factoryFileNames()
{
    static const std::vector<juce::String> names {
        "Restless", "Shift", "Hunter", "Ternary Cutter", "Dunvarrow", "Techno", "Soft Hard", "Groovyxtrem",
        "Punch", "Math", "Is That Too Much?", "The Gater", "Muffled", "Triplets", "Sub", "Deep", "Groove",
        "Distortion", "Jig", "Short", "Hip hop", "Lazers", "Industrial", "Two bars drop", "Peaky Destruction",
        "Giant Steps", "Zap", "Rave", "Shuffle", "Polyrythm"
    };
    return names;
}

using KeyValues = std::vector<std::pair<juce::String, juce::String>>;

/** A preset document as the user form writes it: CRLF, space indents, "real" values. */
inline juce::String presetDocument (const KeyValues& values, const std::vector<juce::String>& categories = {})
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist version=\"1.0\">\r\n  <dict>\r\n");

    if (! categories.empty())
    {
        text << "    <key>Categories</key>\r\n    <array>\r\n";

        for (const auto& category : categories)
            text << "      <string>" << category << "</string>\r\n";

        text << "    </array>\r\n";
    }

    for (const auto& [key, value] : values)
        text << "    <key>" << key << "</key>\r\n    <real>" << value << "</real>\r\n";

    text << "  </dict>\r\n</plist>\r\n";
    return text;
}

/** A preset document in the factory form: DOCTYPE, tabs, LF, the dict unindented. */
inline juce::String factoryDocument (const KeyValues& values)
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n<dict>\n");

    for (const auto& [key, value] : values)
        text << "\t<key>" << key << "</key>\n\t<real>" << value << "</real>\n";

    text << "</dict>\n</plist>\n";
    return text;
}

/** One archive entry: a name ending in "/" is a folder. */
struct ArchiveEntry
{
    juce::String name;
    juce::MemoryBlock data;
};

inline ArchiveEntry folderEntry (const juce::String& name)
{
    return { name, {} };
}

inline ArchiveEntry textEntry (const juce::String& name, const juce::String& text)
{
    return { name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) };
}

/** A ZIP archive with the entries in the given order (folders stored, files deflated). */
inline juce::MemoryBlock buildArchive (const std::vector<ArchiveEntry>& entries)
{
    juce::ZipFile::Builder builder;

    for (const auto& entry : entries)
    {
        const bool isFolder = entry.name.endsWithChar ('/');
        // An empty block is not copied (JUCE would copy from a null pointer).
        auto* stream = entry.data.isEmpty() ? new juce::MemoryInputStream (nullptr, 0, false)
                                            : new juce::MemoryInputStream (entry.data, true);
        builder.addEntry (stream, isFolder ? 0 : 6, entry.name, juce::Time::getCurrentTime());
    }

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

/** The 30 factory presets in "Presets/Factory/", each with its own "KickTune" (index + 30). */
inline juce::MemoryBlock factoryNamesArchive()
{
    std::vector<ArchiveEntry> entries { folderEntry ("Presets/"), folderEntry ("Presets/Factory/") };
    int index = 0;

    for (const auto& name : factoryFileNames())
        entries.push_back (textEntry ("Presets/Factory/" + name + ".kvtpx",
                                      factoryDocument ({ { "KickTune", juce::String (30 + index++) } })));

    return buildArchive (entries);
}

//==============================================================================
/** Keeps an archive alive for as long as the processor that reads it. */
struct ArchiveHolder
{
    explicit ArchiveHolder (juce::MemoryBlock block) : archive (std::move (block)) {}
    juce::MemoryBlock archive;
};

/** The product processor with another factory archive. */
class FixtureProcessor : private ArchiveHolder, public EffectProcessor
{
public:
    explicit FixtureProcessor (juce::MemoryBlock archiveData)
        : ArchiveHolder (std::move (archiveData)),
          EffectProcessor (std::make_unique<TamrelKestroveDSPKernel>(), "dovirizadaro",
                           std::make_unique<PresetManager> ("kvtpx", EmbeddedResource { archive.getData(), (int) archive.getSize() },
                                                            "Default", std::make_unique<PresetParser>()),
                           buses())
    {
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

private:
    static BusesProperties buses()
    {
        return BusesProperties()
            .withInput ("Main Input", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Main Output", juce::AudioChannelSet::stereo(), true)
            .withOutput ("Output 2", juce::AudioChannelSet::stereo(), true);
    }
};

/** The plain value of a host parameter. */
inline float valueOf (PluginProcessor& processor, const juce::String& id)
{
    return processor.parameterState.getRawParameterValue (id)->load();
}

/** Sets a host parameter's plain value as the host or the editor would. */
inline void setValue (PluginProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameterState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** The plug-in state as XML. */
inline std::unique_ptr<juce::XmlElement> savedState (PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

/** Prepares (which runs the one-time housekeeping) and renders one block, as a host starts. */
inline void runFirstBlock (PluginProcessor& processor)
{
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (4, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

inline Preset* findPreset (PresetManager& manager, const juce::String& name, int type)
{
    for (auto* preset : manager.getPresets())
        if (preset->name == name && preset->type == type)
            return preset;

    return nullptr;
}

/** The list a manager holds after scanning the factory archive: DEFAULT, then the 30 factory
    names upper-cased, in code-point order. */
inline std::vector<juce::String> defaultThenSortedFactoryNames()
{
    std::vector<juce::String> names;

    for (const auto& name : factoryFileNames())
        names.push_back (name.toUpperCase());

    std::sort (names.begin(), names.end(), [] (const auto& a, const auto& b) { return a.compare (b) < 0; });
    names.insert (names.begin(), "DEFAULT");
    return names;
}

/** The names of a list of presets or packs, owning or not. */
template <typename Pointer>
std::vector<juce::String> namesOf (const std::vector<Pointer>& objects)
{
    std::vector<juce::String> names;

    for (const auto& object : objects)
        names.push_back (object->name);

    return names;
}

/** Whether a preset list is in comparePresets order. */
inline bool isSorted (const std::vector<Preset*>& presets)
{
    return std::is_sorted (presets.begin(), presets.end(), comparePresets);
}

//==============================================================================
inline juce::File productFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile (JucePlugin_Manufacturer)
        .getChildFile (JucePlugin_Name);
}

inline juce::File userPresetFolder()
{
    return productFolder().getChildFile ("Presets");
}

/** A path whose file name holds the bytes, not made through JUCE. */
inline std::filesystem::path rawPath (const juce::File& folder, const std::string& fileName)
{
    return std::filesystem::path (folder.getFullPathName().toStdString()) / fileName;
}

/** Writes a file at a path of any bytes, creating its folders. */
inline void writeBytes (const std::filesystem::path& path, const juce::String& text)
{
    std::filesystem::create_directories (path.parent_path());
    std::ofstream out (path, std::ios::binary);
    out << text.toStdString();
}

/** A file's bytes; empty when it cannot be read. */
inline std::string readBytes (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/** Writes a file, creating its folders. */
inline juce::File writeFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    return file;
}

/** The "favorites" value of the settings file as it is on disk. */
inline juce::String storedFavourites()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    juce::PropertiesFile settings (SettingsFile::defaultLocation(), options);
    return settings.getValue ("favorites");
}

/** Writes "favorites" into the settings file as another instance would. */
inline void storeFavourites (const juce::String& text)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    juce::PropertiesFile settings (SettingsFile::defaultLocation(), options);
    settings.setValue ("favorites", text);
    settings.saveIfNeeded();
}

/** Every file below a folder with its content, to see that nothing changed. */
inline std::map<juce::String, juce::String> snapshot (const juce::File& folder)
{
    std::map<juce::String, juce::String> files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        files[file.getRelativePathFrom (folder)] = file.isDirectory() ? juce::String ("<folder>") : file.loadFileAsString();
    }

    return files;
}

//==============================================================================
/** A delegate without a processor, for tests of the manager alone. */
class FakeDelegate : public PresetManagerDelegate
{
public:
    FakeDelegate()
    {
        for (auto* parameter : parameters.all)
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", juce::String (parameter->name), nullptr);
            child.setProperty ("value", parameter->defaultValue, nullptr);
            state.appendChild (child, nullptr);
        }
    }

    void presetLoaded (juce::ValueTree newState) override
    {
        state = newState;
        ++loads;
    }

    /** The stored text is storedFavourites; each write is kept in savedFavourites. While
        settingsFail, it cannot be written. */
    FavouritesWrite saveFavourites (const std::function<juce::String (const juce::String&)>& edit) override
    {
        const auto edited = edit (storedFavourites);

        if (settingsFail && edited != storedFavourites)
            return { FavouritesWrite::Outcome::failed, storedFavourites };

        if (edited == storedFavourites)
            return { FavouritesWrite::Outcome::unchanged, storedFavourites };

        savedFavourites.push_back (storedFavourites = edited);
        return { FavouritesWrite::Outcome::written, storedFavourites };
    }

    void loadFavourites() override
    {
        if (manager != nullptr && favouritesToLoad != nullptr)
            manager->setFavourites (*favouritesToLoad);
    }

    ParameterList* getParameterList() override { return &parameters; }
    juce::ValueTree getState() override { return state.createCopy(); }

    TamrelKestroveParameterList parameters;
    juce::ValueTree state { "Parameters" };
    int loads = 0;
    juce::String storedFavourites;
    std::vector<juce::String> savedFavourites;
    bool settingsFail = false;
    PresetManager* manager = nullptr;
    const juce::String* favouritesToLoad = nullptr;
};

/** A manager over an archive, initialised with a FakeDelegate. */
struct ManagerFixture
{
    explicit ManagerFixture (juce::MemoryBlock archiveData, int sourceMode = 3, juce::File packRoot = {})
        : archive (std::move (archiveData)),
          manager ("kvtpx", { archive.getData(), (int) archive.getSize() }, "Default", std::make_unique<PresetParser>())
    {
        delegate.manager = &manager;
        manager.sourceMode = sourceMode;
        manager.packFolderRoot = packRoot;
        manager.initialise (&delegate, nullptr, delegate.state.createCopy());
    }

    /** The value of a parameter in the state the delegate was last given. */
    double stateValue (const juce::String& id) const
    {
        return (double) delegate.state.getChildWithProperty ("id", id).getProperty ("value");
    }

    juce::MemoryBlock archive;
    FakeDelegate delegate;
    PresetManager manager;
};
} // namespace presettest
