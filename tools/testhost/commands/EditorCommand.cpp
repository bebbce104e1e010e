// editor <bundle> <out.png> [options]: opens the editor in a window, applies the options in order
// and writes what the screen shows.

#include "CommandSupport.h"
#include "Commands.h"
#include "EditorWindow.h"
#include "PluginState.h"

#include <iostream>

namespace testhost::commands
{
namespace
{
void printEditorReport (HostedPlugin& plugin, const juce::Rectangle<int>& bounds)
{
    std::cout << "editor: " << bounds.getWidth() << "x" << bounds.getHeight() << "\n";

    for (auto* parameter : plugin.getPluginParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            std::cout << "parameter " << hosted->getParameterID() << " " << parameter->getName (64) << " "
                      << juce::String (parameter->getValue(), 6) << "\n";

    if (auto xml = state::xmlFromProcessorBytes (plugin.getProcessorState()))
        std::cout << "preset: " << xml->getStringAttribute ("PresetName")
                  << ", modified: " << (xml->getBoolAttribute ("HasPresetBeenModified") ? "yes" : "no") << "\n";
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
        else
        {
            reportError ("unknown editor option " + option);
            return exitUsage;
        }
    }

    const auto image = window->grab();
    const auto output = argumentFile (args[1]);
    output.deleteFile();

    if (juce::FileOutputStream stream (output); ! image.isValid() || ! stream.openedOk()
                                                || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        reportError ("cannot grab the window into " + output.getFullPathName());
        return exitFailure;
    }

    printEditorReport (*plugin, window->getBounds());
    window.reset();
    plugin->release();
    return 0;
}
} // namespace testhost::commands
