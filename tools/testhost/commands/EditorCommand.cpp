// editor <bundle> <out.png> [options]: opens the editor in a window, applies the options in order
// and writes what the screen shows, then reports the parameters and their change gestures.

#include "CommandSupport.h"
#include "Commands.h"
#include "EditorWindow.h"
#include "PluginState.h"

#include <iostream>
#include <map>
#include <vector>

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
    void print() const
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

            std::cout << "gestures " << parameter->getName (64) << ": " << begun << " begun, " << ended << " ended"
                      << (begun != ended ? " (unbalanced)" : "") << "\n";
        }

        std::cout << "gestures: " << begunInAll << " begun, " << endedInAll << " ended\n";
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

void printEditorReport (HostedPlugin& plugin, const juce::Rectangle<int>& bounds, const GestureCounter& gestures)
{
    std::cout << "editor: " << bounds.getWidth() << "x" << bounds.getHeight() << "\n";

    for (auto* parameter : plugin.getPluginParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            std::cout << "parameter " << hosted->getParameterID() << " " << parameter->getName (64) << " "
                      << juce::String (parameter->getValue(), 6) << "\n";

    if (auto xml = state::xmlFromProcessorBytes (plugin.getProcessorState()))
        std::cout << "preset: " << xml->getStringAttribute ("PresetName")
                  << ", modified: " << (xml->getBoolAttribute ("HasPresetBeenModified") ? "yes" : "no") << "\n";

    gestures.print();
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

    const auto opened = openPlugin (args[0]);
    auto* plugin = opened.plugin.get();

    if (plugin == nullptr)
        return exitFailure;

    plugin->prepare (48000.0, 512);
    GestureCounter gestures (*plugin);
    auto window = std::make_unique<EditorWindow> (*plugin);

    if (! window->isOpen())
    {
        reportError ("the plug-in opened no editor");
        return exitFailure;
    }

    for (int i = 2; i < args.size(); ++i)
    {
        const auto& option = args[i];
        int a = 0, b = 0;

        if (option == "--reopen")
        {
            window.reset();
            window = std::make_unique<EditorWindow> (*plugin);
        }
        else if (option == "--close")
        {
            window.reset();
        }
        else if (option == "--release")
        {
            if (! releaseMouseButton())
            {
                reportError ("xdotool could not release the button");
                return exitFailure;
            }
        }
        else if (window == nullptr)
        {
            reportError ("the editor is closed: " + option + " needs it open (--reopen)");
            return exitUsage;
        }
        else if (i + 1 < args.size() && option == "--size" && parsePair (args[i + 1], "x", a, b))
        {
            window->resize (a, b);
            ++i;
        }
        else if (i + 1 < args.size() && (option == "--click" || option == "--right-click") && parsePair (args[i + 1], ",", a, b))
        {
            if (! window->click ({ a, b }, option == "--click" ? 1 : 3))
            {
                reportError ("xdotool could not click");
                return exitFailure;
            }
            ++i;
        }
        else if (i + 1 < args.size() && option == "--press" && parsePair (args[i + 1], ",", a, b))
        {
            if (! window->press ({ a, b }))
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

    // The picture shows the editor as it opens again after a close.
    if (window == nullptr)
        window = std::make_unique<EditorWindow> (*plugin);

    const auto image = window->grab();
    const auto output = argumentFile (args[1]);
    output.deleteFile();

    if (juce::FileOutputStream stream (output); ! image.isValid() || ! stream.openedOk()
                                                || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        reportError ("cannot grab the window into " + output.getFullPathName());
        return exitFailure;
    }

    printEditorReport (*plugin, window->getBounds(), gestures);
    window.reset();
    plugin->release();
    return 0;
}
} // namespace testhost::commands
