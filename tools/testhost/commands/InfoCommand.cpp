// info <bundle> [--json]: name, vendor, version, buses, MIDI, parameters.

#include "CommandSupport.h"
#include "Commands.h"

#include <iostream>

namespace testhost::commands
{
namespace
{
// Gives the bus's quoted name, its current layout and its default layout. ", not enabled" is
// appended only for a disabled bus.
juce::String describeBus (const juce::AudioProcessor::Bus& bus)
{
    return "\"" + bus.getName() + "\" " + layoutText (bus.getCurrentLayout())
           + ", default " + layoutText (bus.getDefaultLayout())
           + (bus.isEnabled() ? "" : ", not enabled");
}

// Prints six decimal places, so 0.5 becomes "0.500000".
juce::String describeValue (float value)
{
    return juce::String (value, 6);
}

// Builds one JSON object and writes it to standard output. It holds the description's fields, the
// instance's MIDI, latency and tail figures, one array of bus objects per direction and one object
// per parameter.
void printJson (const PluginHost& host, HostedPlugin& plugin)
{
    const auto& description = host.getDescription();
    auto& instance = plugin.getInstance();
    const auto parameters = plugin.getPluginParameters();
    const auto* bypass = plugin.getBypassParameter();

    // Each DynamicObject goes into a juce::var, which holds it by reference count. This includes
    // the root at the final toString and each bus and parameter object added to a list.
    auto* root = new juce::DynamicObject();
    root->setProperty ("name", description.name);
    root->setProperty ("vendor", description.manufacturerName);
    root->setProperty ("version", description.version);
    root->setProperty ("format", description.pluginFormatName);
    root->setProperty ("category", description.category);
    root->setProperty ("isInstrument", description.isInstrument);
    root->setProperty ("acceptsMidi", instance.acceptsMidi());
    root->setProperty ("producesMidi", instance.producesMidi());
    root->setProperty ("latencySamples", instance.getLatencySamples());
    root->setProperty ("tailSeconds", instance.getTailLengthSeconds());
    root->setProperty ("midiControllerParameters", plugin.getNumMidiControllerParameters());

    // The loop runs twice, inputs first, and fills the keys inputBuses and then outputBuses.
    for (auto isInput : { true, false })
    {
        juce::Array<juce::var> buses;

        for (int i = 0; i < instance.getBusCount (isInput); ++i)
        {
            const auto* bus = instance.getBus (isInput, i);
            auto* object = new juce::DynamicObject();
            object->setProperty ("name", bus->getName());
            object->setProperty ("layout", bus->getCurrentLayout().getDescription());
            object->setProperty ("channels", bus->getNumberOfChannels());
            object->setProperty ("enabled", bus->isEnabled());
            buses.add (juce::var (object));
        }

        root->setProperty (isInput ? "inputBuses" : "outputBuses", buses);
    }

    // The bypassParameter key appears only when the plug-in has a bypass parameter. A reader has
    // to treat a missing key as none.
    if (bypass != nullptr)
        root->setProperty ("bypassParameter", bypass->getName (64));

    juce::Array<juce::var> list;

    for (auto* parameter : parameters)
    {
        auto* object = new juce::DynamicObject();
        const auto defaultValue = parameter->getDefaultValue();
        object->setProperty ("index", parameter->getParameterIndex());

        // Only parameters that are HostedAudioProcessorParameter get an "id" key. For other
        // parameters the key is absent.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            object->setProperty ("id", hosted->getParameterID());

        object->setProperty ("name", parameter->getName (1024));
        object->setProperty ("default", defaultValue);
        object->setProperty ("defaultText", parameter->getText (defaultValue, 1024));
        // minimumText and maximumText are the parameter's texts at the normalised ends 0 and 1,
        // not at its default.
        object->setProperty ("minimumText", parameter->getText (0.0f, 1024));
        object->setProperty ("maximumText", parameter->getText (1.0f, 1024));
        object->setProperty ("steps", parameter->getNumSteps());
        object->setProperty ("automatable", parameter->isAutomatable());
        list.add (juce::var (object));
    }

    root->setProperty ("parameters", list);
    std::cout << juce::JSON::toString (juce::var (root)) << "\n";
}

// Prints the same facts as printJson as plain text, plus the file or identifier. Buses are listed
// by index, and parameters appear as tab-separated rows under one header.
void printText (const PluginHost& host, HostedPlugin& plugin)
{
    const auto& description = host.getDescription();
    auto& instance = plugin.getInstance();
    const auto parameters = plugin.getPluginParameters();
    const auto* bypass = plugin.getBypassParameter();

    std::cout << "name: " << description.name << "\n"
              << "vendor: " << description.manufacturerName << "\n"
              << "version: " << description.version << "\n"
              << "format: " << description.pluginFormatName << "\n"
              << "category: " << description.category << "\n"
              << "instrument: " << (description.isInstrument ? "yes" : "no") << "\n"
              << "file: " << description.fileOrIdentifier << "\n";

    for (auto isInput : { true, false })
    {
        std::cout << (isInput ? "input buses: " : "output buses: ") << instance.getBusCount (isInput) << "\n";

        for (int i = 0; i < instance.getBusCount (isInput); ++i)
            std::cout << "  " << i << " " << describeBus (*instance.getBus (isInput, i)) << "\n";
    }

    std::cout << "midi input: " << (instance.acceptsMidi() ? "yes" : "no") << "\n"
              << "midi output: " << (instance.producesMidi() ? "yes" : "no") << "\n"
              << "latency: " << instance.getLatencySamples() << " samples\n"
              << "tail: " << instance.getTailLengthSeconds() << " s\n"
              << "bypass parameter: " << (bypass != nullptr ? bypass->getName (64) : juce::String ("none")) << "\n"
              << "hidden MIDI CC parameters: " << plugin.getNumMidiControllerParameters() << "\n"
              << "parameters: " << (int) parameters.size() << "\n";

    // The column header is printed only when at least one parameter follows.
    if (! parameters.empty())
        std::cout << "  index\tid\tname\tdefault\trange\tsteps\tdefault text\n";

    for (auto* parameter : parameters)
    {
        const auto defaultValue = parameter->getDefaultValue();
        juce::String id;

        // The id column stays empty for parameters that are not HostedAudioProcessorParameter.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            id = hosted->getParameterID();

        std::cout << "  " << parameter->getParameterIndex()
                  << "\t" << id
                  << "\t" << parameter->getName (1024)
                  << "\t" << describeValue (defaultValue)
                  << "\t" << parameter->getText (0.0f, 1024) << " .. " << parameter->getText (1.0f, 1024)
                  << "\t" << parameter->getNumSteps()
                  << "\t" << parameter->getText (defaultValue, 1024) << "\n";
    }
}
} // namespace

// args[0] is always the bundle. "--json" anywhere in the arguments selects JSON output, otherwise
// text.
int runInfo (const juce::StringArray& args)
{
    if (args.size() < 1)
        return exitUsage;

    const auto asJson = args.contains ("--json");
    const auto opened = openPlugin (args[0]);

    if (opened.plugin == nullptr)
        return exitFailure;

    if (asJson)
        printJson (*opened.host, *opened.plugin);
    else
        printText (*opened.host, *opened.plugin);

    return 0;
}
} // namespace testhost::commands
