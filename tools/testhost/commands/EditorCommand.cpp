// editor <bundle> <out.png> [options]: opens the editor in a window, applies the options in order
// and writes what the screen shows, then reports the parameters and their change gestures.

#include "CommandSupport.h"
#include "Commands.h"
#include "EditorWindow.h"
#include "PluginState.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testhost::commands
{
namespace
{
/** Counts the change gestures (the plug-in's beginEdit and endEdit) of each parameter, as a DAW's
    touch automation follows them. */
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (HostedPlugin& plugin) : parameters (plugin.getPluginParameters())
    {
        for (auto* parameter : parameters)
            parameter->addListener (this);
    }

    ~GestureCounter() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener (this);
    }

    /** One line per parameter that had a gesture, then whether every begun gesture ended. */
    void print (std::ostream& out) const
    {
        int begunInAll = 0, endedInAll = 0;

        for (auto* parameter : parameters)
        {
            const auto it = counts.find (parameter->getParameterIndex());

            if (it == counts.end())
                continue;

            const auto& [begun, ended] = it->second;
            begunInAll += begun;
            endedInAll += ended;

            out << "gestures " << parameter->getName (64) << ": " << begun << " begun, " << ended << " ended"
                << (begun != ended ? " (unbalanced)" : "") << "\n";
        }

        out << "gestures: " << begunInAll << " begun, " << endedInAll << " ended\n";
    }

private:
    void parameterValueChanged (int, float) override {}

    // The plug-in calls beginEdit and endEdit from its editor, on the message thread.
    void parameterGestureChanged (int index, bool starting) override
    {
        auto& [begun, ended] = counts[index];
        ++(starting ? begun : ended);
    }

    std::vector<juce::AudioProcessorParameter*> parameters;
    std::map<int, std::pair<int, int>> counts;
};

/** Every parameter's value, the preset the saved state names and the change gestures. */
std::string pluginReport (HostedPlugin& plugin, const GestureCounter& gestures)
{
    std::ostringstream out;

    for (auto* parameter : plugin.getPluginParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            out << "parameter " << hosted->getParameterID() << " " << parameter->getName (64) << " "
                << juce::String (parameter->getValue(), 6) << "\n";

    if (auto xml = state::xmlFromProcessorBytes (plugin.getProcessorState()))
        out << "preset: " << xml->getStringAttribute ("PresetName")
            << ", modified: " << (xml->getBoolAttribute ("HasPresetBeenModified") ? "yes" : "no") << "\n";

    gestures.print (out);
    return out.str();
}

/** The share of a picture's pixels that differ from the editor's background (0xff1d1d1d) in any
    channel: an editor that shows only its background and its corner has almost none. */
int percentUnlikeBackground (const juce::Image& image)
{
    const auto background = juce::Colour (0xff1d1d1du);
    juce::int64 unlike = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);

            if (std::abs (c.getRed() - background.getRed()) > 4 || std::abs (c.getGreen() - background.getGreen()) > 4
                || std::abs (c.getBlue() - background.getBlue()) > 4)
                ++unlike;
        }

    const auto all = (juce::int64) image.getWidth() * image.getHeight();
    return all > 0 ? (int) (100 * unlike / all) : 0;
}

/** An instance of the plug-in, owned, with its editor in a window of its own, and the gestures it
    sent. */
struct EditedInstance
{
    EditedInstance (std::unique_ptr<HostedPlugin> p, juce::Point<int> topLeft)
        : owned (std::move (p)), plugin (*owned), gestures (plugin), position (topLeft)
    {
    }

    ~EditedInstance()
    {
        window.reset();
        plugin.release();
    }

    bool open()
    {
        window = std::make_unique<EditorWindow> (plugin, position);
        return window->isOpen();
    }

    std::unique_ptr<HostedPlugin> owned;
    HostedPlugin& plugin;
    GestureCounter gestures;
    juce::Point<int> position;
    std::unique_ptr<EditorWindow> window;
};

/** The folder the plug-in keeps its user presets in, under the (temporary) home: Documents /
    maker / plug-in name / "Presets". */
juce::File userPresetFolder (const juce::PluginDescription& description)
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile (description.manufacturerName)
        .getChildFile (description.name)
        .getChildFile ("Presets");
}

/** The plug-in's settings file, in the user's application-data folder. */
juce::File settingsFile (const juce::PluginDescription& description)
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (description.manufacturerName)
        .getChildFile (description.name)
        .getChildFile (description.name + ".settings");
}

/** The settings file's lock, held as another process of the user's would hold it (a DAW stopped
    or hung while writing): on a description of the lock file of its own, so the plug-in in this
    process cannot take it either. */
class SettingsLock
{
public:
    explicit SettingsLock (const juce::File& settings)
    {
        const auto lockFile = settings.getSiblingFile (settings.getFileName() + ".lock");
        lockFile.getParentDirectory().createDirectory();
        descriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        held = descriptor >= 0 && ::flock (descriptor, LOCK_EX | LOCK_NB) == 0;
    }

    ~SettingsLock()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool isHeld() const noexcept { return held; }

private:
    int descriptor = -1;
    bool held = false;
};

/** The favourites the settings file holds on disk, one line: "none" without a file. */
void printSettings (const juce::File& file)
{
    if (! file.existsAsFile())
    {
        std::cout << "settings: none\n";
        return;
    }

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.millisecondsBeforeSaving = -1;
    const juce::PropertiesFile settings (file, options);
    const auto favourites = settings.getValue ("favorites").trimEnd();
    std::cout << "settings: appName " << settings.getValue ("appName") << ", favorites "
              << (favourites.isEmpty() ? juce::String ("none") : juce::StringArray::fromLines (favourites).joinIntoString (" ")) << "\n";
}

/** Each preset file of the user folder with its "KickTune" value, to see what a save wrote. */
void printUserPresets (const juce::File& folder)
{
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.kvtpx"))
    {
        juce::String tune ("-");

        if (auto xml = juce::parseXML (file))
            if (auto* dict = xml->getFirstChildElement())
                for (auto* key = dict->getFirstChildElement(); key != nullptr; key = key->getNextElement())
                    if (key->hasTagName ("key") && key->getAllSubText() == "KickTune" && key->getNextElement() != nullptr)
                        tune = key->getNextElement()->getAllSubText();

        std::cout << "user preset: " << file.getFileName() << " KickTune " << tune << "\n";
    }
}

/** Makes the user preset folder read-only for the plug-in, as a locked or full disk would. Root
    writes into read-only folders, so a root process also gives up its rights (until
    ~ReadOnlyPresets) after opening the way to the folder to others. */
class ReadOnlyPresets
{
public:
    explicit ReadOnlyPresets (const juce::File& presetFolder) : folder (presetFolder)
    {
        if (::geteuid() == 0)
        {
            for (auto f = folder.getParentDirectory(); f.exists() && f != juce::File ("/tmp") && f != juce::File ("/");
                 f = f.getParentDirectory())
                ::chmod (f.getFullPathName().toRawUTF8(), 0755);

            for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
                ::chmod (file.getFullPathName().toRawUTF8(), 0644);
        }

        ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
        effective = ::geteuid() != 0 || (switchedUser = ::seteuid (65534) == 0);
    }

    ~ReadOnlyPresets()
    {
        if (switchedUser)
            (void) ::seteuid (0);

        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    }

    bool isEffective() const noexcept { return effective; }

private:
    juce::File folder;
    bool switchedUser = false, effective = false;
};

/** The pixels of an area of the editor's picture within 64 of a colour in each of red, green and
    blue: a solid fill, or the stronger pixels of text in that colour. */
int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (std::abs (pixel.getRed() - colour.getRed()) <= 64 && std::abs (pixel.getGreen() - colour.getGreen()) <= 64
                && std::abs (pixel.getBlue() - colour.getBlue()) <= 64)
                ++count;
        }
    }

    return count;
}

/** How many pixels of two pictures of one size differ in any channel; -1 when their sizes differ. */
juce::int64 countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;

    juce::int64 count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                ++count;

    return count;
}

bool parseArea (const juce::String& text, juce::Rectangle<int>& area)
{
    juce::StringArray numbers;
    numbers.addTokens (text, ",", {});

    for (const auto& number : numbers)
        if (number.isEmpty() || ! number.containsOnly ("0123456789"))
            return false;

    if (numbers.size() != 4)
        return false;

    area = { numbers[0].getIntValue(), numbers[1].getIntValue(), numbers[2].getIntValue(), numbers[3].getIntValue() };
    return true;
}

bool parseColour (const juce::String& text, juce::Colour& colour)
{
    if (text.length() != 6 || ! text.containsOnly ("0123456789abcdefABCDEF"))
        return false;

    colour = juce::Colour ((juce::uint32) text.getHexValue32() | 0xff000000u);
    return true;
}

bool parsePair (const juce::String& text, juce::String separator, int& a, int& b)
{
    const auto first = text.upToFirstOccurrenceOf (separator, false, false);
    const auto second = text.fromFirstOccurrenceOf (separator, false, false);

    if (! first.containsOnly ("0123456789") || ! second.containsOnly ("0123456789") || first.isEmpty() || second.isEmpty())
        return false;

    a = first.getIntValue();
    b = second.getIntValue();
    return true;
}
} // namespace

int runEditor (const juce::StringArray& args)
{
    if (args.size() < 2)
        return exitUsage;

    OpenedPlugin opened;
    opened.host = std::make_unique<PluginHost> (argumentFile (args[0]));
    const auto presetFolder = userPresetFolder (opened.host->getDescription());

    // Files that are in the user preset folder before the plug-in starts.
    for (int i = 2; i + 2 < args.size(); ++i)
    {
        if (args[i] != "--user-preset")
            continue;

        const auto source = argumentFile (args[i + 1]);
        const auto target = presetFolder.getChildFile (args[i + 2]);

        if (! target.getParentDirectory().createDirectory() || ! source.copyFileTo (target))
        {
            reportError ("cannot copy " + source.getFullPathName() + " into the user presets");
            return exitFailure;
        }
    }

    // Held before the plug-in starts, as by a DAW that was already running.
    std::unique_ptr<SettingsLock> settingsLock;

    if (args.contains ("--lock-settings"))
    {
        settingsLock = std::make_unique<SettingsLock> (settingsFile (opened.host->getDescription()));

        if (! settingsLock->isHeld())
        {
            reportError ("cannot take the settings file's lock");
            return exitFailure;
        }
    }

    opened.plugin = createOrReport (*opened.host);
    auto* plugin = opened.plugin.get();

    if (plugin == nullptr)
        return exitFailure;

    plugin->prepare (48000.0, 512);

    // A project's state (as --save-state wrote it) restored before the editor opens, as a DAW
    // reopening a project does.
    for (int i = 2; i + 1 < args.size(); ++i)
    {
        if (args[i] != "--restore-state")
            continue;

        juce::MemoryBlock hostState;

        if (! argumentFile (args[i + 1]).loadFileAsData (hostState))
        {
            reportError ("cannot read " + args[i + 1]);
            return exitFailure;
        }

        plugin->setState (hostState);
    }

    std::vector<std::unique_ptr<EditedInstance>> instances;
    instances.push_back (std::make_unique<EditedInstance> (std::move (opened.plugin), EditorWindow::firstPosition));
    // The instance whose editor the options act on.
    auto* current = instances.front().get();
    std::unique_ptr<ReadOnlyPresets> readOnly;
    // The pictures kept by --keep-picture, by name.
    std::map<juce::String, juce::Image> keptPictures;

    if (! current->open())
    {
        reportError ("the plug-in opened no editor");
        return exitFailure;
    }

    for (int i = 2; i < args.size(); ++i)
    {
        const auto& option = args[i];
        int a = 0, b = 0;
        juce::Rectangle<int> area;
        juce::Colour colour;

        if (option == "--user-preset" && i + 2 < args.size())
        {
            i += 2; // done before the plug-in started
        }
        else if (option == "--lock-settings")
        {
            // taken before the plug-in started
        }
        else if (option == "--unlock-settings")
        {
            settingsLock.reset();
        }
        else if (option == "--settings")
        {
            // What is on disk at this point, after the last click has landed.
            pumpMessages (100);
            printSettings (settingsFile (opened.host->getDescription()));
        }
        else if (option == "--read-only-presets")
        {
            readOnly = std::make_unique<ReadOnlyPresets> (presetFolder);

            if (! readOnly->isEffective())
            {
                reportError ("cannot make the user presets read-only");
                return exitFailure;
            }
        }
        else if (option == "--restore-state" && i + 1 < args.size())
        {
            ++i; // done before the editor opened
        }
        else if (option == "--add-preset" && i + 2 < args.size())
        {
            // Now, with the editor open: as another program or instance puts a file there.
            const auto source = argumentFile (args[i + 1]);
            const auto target = presetFolder.getChildFile (args[i + 2]);

            if (! target.getParentDirectory().createDirectory() || ! source.copyFileTo (target))
            {
                reportError ("cannot copy " + source.getFullPathName() + " into the user presets");
                return exitFailure;
            }

            i += 2;
        }
        else if (option == "--set-state" && i + 1 < args.size() && current != nullptr)
        {
            // Now, with the editor open: as a DAW restores a state into a running instance (an
            // undo, another snapshot of the project).
            juce::MemoryBlock hostState;

            if (! argumentFile (args[i + 1]).loadFileAsData (hostState))
            {
                reportError ("cannot read " + args[i + 1]);
                return exitFailure;
            }

            current->plugin.setState (hostState);
            ++i;
        }
        else if (option == "--save-state" && i + 1 < args.size() && current != nullptr)
        {
            // The state a DAW would save with its project now.
            const auto hostState = current->plugin.getState();

            if (! argumentFile (args[i + 1]).replaceWithData (hostState.getData(), hostState.getSize()))
            {
                reportError ("cannot write " + args[i + 1]);
                return exitFailure;
            }

            ++i;
        }
        else if (i + 1 < args.size() && option == "--wait" && args[i + 1].containsOnly ("0123456789")
                 && args[i + 1].isNotEmpty())
        {
            pumpMessages (args[i + 1].getIntValue());
            ++i;
        }
        else if (option == "--second-instance" || option == "--new-instance")
        {
            const bool second = option == "--second-instance";

            if (second ? instances.size() != 1 : ! instances.empty())
            {
                reportError (second ? "--second-instance needs one instance" : "--new-instance needs none (--remove-instance)");
                return exitUsage;
            }

            // From the same host in this process, as a DAW's second track: the two share the
            // host's run loop and the plug-in's module. A new one takes the removed one's place.
            auto created = createOrReport (*opened.host);

            if (created == nullptr)
                return exitFailure;

            created->prepare (48000.0, 512);
            instances.push_back (std::make_unique<EditedInstance> (std::move (created),
                                                                   second ? EditorWindow::secondPosition : EditorWindow::firstPosition));
            current = instances.back().get();

            if (! current->open())
            {
                reportError ("the new instance opened no editor");
                return exitFailure;
            }
        }
        else if (option == "--remove-instance")
        {
            if (instances.size() != 1)
            {
                reportError ("--remove-instance removes the only instance");
                return exitUsage;
            }

            // As a DAW removes a plug-in from its track: the editor closes, the instance goes; with
            // the module's last instance the plug-in's JUCE shuts down, while the host runs on.
            current = nullptr;
            instances.clear();
        }
        else if (current == nullptr)
        {
            reportError ("no instance: " + option + " needs one (--new-instance)");
            return exitUsage;
        }
        else if (i + 1 < args.size() && option == "--on" && (args[i + 1] == "1" || args[i + 1] == "2"))
        {
            const auto index = (size_t) args[i + 1].getIntValue() - 1;

            if (index >= instances.size())
            {
                reportError ("no instance " + args[i + 1] + " (--second-instance makes the second)");
                return exitUsage;
            }

            current = instances[index].get();
            ++i;
        }
        else if (option == "--reopen")
        {
            current->window.reset();
            current->open();
        }
        else if (option == "--close")
        {
            current->window.reset();
        }
        else if (option == "--release")
        {
            if (! releaseMouseButton())
            {
                reportError ("xdotool could not release the button");
                return exitFailure;
            }
        }
        else if (current->window == nullptr)
        {
            reportError ("the editor is closed: " + option + " needs it open (--reopen)");
            return exitUsage;
        }
        else if (i + 1 < args.size() && option == "--size" && parsePair (args[i + 1], "x", a, b))
        {
            current->window->resize (a, b);
            ++i;
        }
        else if (i + 1 < args.size() && option == "--drag-corner" && parsePair (args[i + 1], "x", a, b))
        {
            if (! current->window->dragCorner (a, b))
            {
                reportError ("xdotool could not drag the corner");
                return exitFailure;
            }
            ++i;
        }
        else if (i + 1 < args.size() && (option == "--click" || option == "--right-click") && parsePair (args[i + 1], ",", a, b))
        {
            if (! current->window->click ({ a, b }, option == "--click" ? 1 : 3))
            {
                reportError ("xdotool could not click");
                return exitFailure;
            }
            ++i;
        }
        else if (i + 1 < args.size() && option == "--type")
        {
            if (! current->window->type (args[i + 1]))
            {
                reportError ("xdotool could not type");
                return exitFailure;
            }
            ++i;
        }
        else if (i + 1 < args.size() && option == "--key" && args[i + 1].isNotEmpty())
        {
            if (! current->window->key (args[i + 1]))
            {
                reportError ("xdotool could not press " + args[i + 1]);
                return exitFailure;
            }
            ++i;
        }
        else if (i + 2 < args.size() && option == "--probe" && parseArea (args[i + 1], area) && parseColour (args[i + 2], colour))
        {
            // What the screen shows now, after the options before this one.
            pumpMessages (300);
            std::cout << "probe " << args[i + 1] << " " << args[i + 2] << ": "
                      << countPixelsNear (current->window->grab(), area, colour) << " pixels\n";
            i += 2;
        }
        else if (i + 1 < args.size() && option == "--keep-picture" && args[i + 1].isNotEmpty())
        {
            pumpMessages (300);
            keptPictures[args[i + 1]] = current->window->grab();
            ++i;
        }
        else if (i + 1 < args.size() && option == "--compare-picture" && args[i + 1].isNotEmpty())
        {
            const auto kept = keptPictures.find (args[i + 1]);

            if (kept == keptPictures.end())
            {
                reportError ("no picture kept as " + args[i + 1] + " (--keep-picture keeps one)");
                return exitUsage;
            }

            pumpMessages (300);
            const auto now = current->window->grab();
            const auto differing = countDifferingPixels (kept->second, now);
            std::cout << "compare-picture " << args[i + 1] << ": ";

            if (differing < 0)
                std::cout << "sizes differ (" << kept->second.getWidth() << "x" << kept->second.getHeight() << " kept, "
                          << now.getWidth() << "x" << now.getHeight() << " now)\n";
            else
                std::cout << differing << " pixels differ\n";

            ++i;
        }
        else if (i + 1 < args.size() && option == "--press" && parsePair (args[i + 1], ",", a, b))
        {
            if (! current->window->press ({ a, b }))
            {
                reportError ("xdotool could not press");
                return exitFailure;
            }
            ++i;
        }
        else
        {
            reportError ("unknown editor option " + option);
            return exitUsage;
        }
    }

    // X events keep their order, so only the last click can still be on its way: let it land.
    pumpMessages (500);

    // What the plug-ins hold now, before a closed editor opens again for its picture: an opening
    // can let through events that waited for it.
    std::vector<std::string> reports;

    for (auto& instance : instances)
        reports.push_back (pluginReport (instance->plugin, instance->gestures));

    readOnly.reset(); // the rights back, to write the pictures

    for (size_t n = 0; n < instances.size(); ++n)
    {
        auto& instance = *instances[n];

        // The picture shows the editor as it opens again after a close.
        if (instance.window == nullptr)
        {
            instance.open();
            pumpMessages (500);
        }

        const auto image = instance.window->grab();
        // The second instance's picture beside the first's: out.png, out-2.png.
        auto output = argumentFile (args[1]);
        if (n > 0)
            output = output.getSiblingFile (output.getFileNameWithoutExtension() + "-" + juce::String (n + 1)
                                            + output.getFileExtension());
        output.deleteFile();

        if (juce::FileOutputStream stream (output); ! image.isValid() || ! stream.openedOk()
                                                    || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        {
            reportError ("cannot grab the window into " + output.getFullPathName());
            return exitFailure;
        }

        const auto bounds = instance.window->getBounds();

        if (n > 0)
            std::cout << "instance " << (n + 1) << "\n";

        std::cout << "editor: " << bounds.getWidth() << "x" << bounds.getHeight() << "\n"
                  << "picture: " << percentUnlikeBackground (image) << "% unlike the background\n"
                  << reports[n];
    }

    printUserPresets (presetFolder);

    // Each instance's editor closes, then the instance is released and goes.
    instances.clear();
    return 0;
}
} // namespace testhost::commands
