// kestrove_host: loads a VST3 bundle through JUCE's own hosting and drives it like a DAW.

#include "EditorWindow.h"
#include "HostEnvironment.h"
#include "HostedPlugin.h"
#include "PluginHost.h"
#include "PluginState.h"
#include "Scenario.h"
#include "WavFiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <iostream>

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

#include <optional>

namespace
{
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

void printUsage()
{
    std::cerr <<
        "usage: kestrove_host [--real-home] [--keep-display] <command> ...\n"
        "\n"
        "  info <bundle> [--json]                  name, vendor, version, buses, MIDI, parameters\n"
        "  render <bundle> <scenario.json> <outdir> renders outdir/main.wav and outdir/output2.wav\n"
        "  state <bundle> [scenario.json]          prints the processor's state after the scenario's settings\n"
        "  state-roundtrip <bundle> [scenario.json] saves a state, restores it into a new instance, compares\n"
        "  restore <bundle> <bytes-file>            hands the file's bytes to the processor as its state, prints the state after\n"
        "  layouts <bundle>                        which bus layouts the plug-in accepts\n"
        "  bench <bundle> <scenario.json> [runs] [--baseline <bundle>]\n"
        "                                          times renders of the scenario (real-time factor); with a\n"
        "                                          baseline (an empty plug-in), also the plug-in's own share\n"
        "  editor <bundle> <out.png> [options]     opens the editor in a window (needs --keep-display and X),\n"
        "                                          writes what the screen shows; options, applied in order:\n"
        "      --size WxH        resize the editor    --click X,Y  left click (xdotool)\n"
        "      --right-click X,Y right click          --reopen     close and open it again\n"
        "  editor-stress <bundle> [count]          opens and closes the editor count times (200) while\n"
        "                                          another thread plays audio and automates parameters"
        "\n"
        "  --real-home     use the real HOME (by default a temporary one, deleted afterwards)\n"
        "  --keep-display  keep DISPLAY (by default the host runs without a display)\n";
}

juce::String layoutText (const juce::AudioChannelSet& set)
{
    if (set.isDisabled())
        return "disabled";

    return set.getDescription() + " (" + juce::String (set.size()) + " ch)";
}

juce::String describeBus (const juce::AudioProcessor::Bus& bus)
{
    return "\"" + bus.getName() + "\" " + layoutText (bus.getCurrentLayout())
           + ", default " + layoutText (bus.getDefaultLayout())
           + (bus.isEnabled() ? "" : ", not enabled");
}

juce::String describeValue (float value)
{
    return juce::String (value, 6);
}

std::unique_ptr<testhost::HostedPlugin> createOrReport (const testhost::PluginHost& host)
{
    if (! host.isValid())
    {
        std::cerr << "error: " << host.getError() << "\n";
        return nullptr;
    }

    juce::String error;
    auto plugin = host.createPlugin (error);

    if (plugin == nullptr)
        std::cerr << "error: " << error << "\n";

    return plugin;
}

//==============================================================================
int runInfo (const juce::StringArray& args)
{
    if (args.size() < 1)
        return exitUsage;

    const auto asJson = args.contains ("--json");
    testhost::PluginHost host (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    auto plugin = createOrReport (host);

    if (plugin == nullptr)
        return exitFailure;

    const auto& description = host.getDescription();
    auto& instance = plugin->getInstance();
    const auto parameters = plugin->getPluginParameters();
    const auto* bypass = plugin->getBypassParameter();

    if (asJson)
    {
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
        root->setProperty ("midiControllerParameters", plugin->getNumMidiControllerParameters());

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

        if (bypass != nullptr)
            root->setProperty ("bypassParameter", bypass->getName (64));

        juce::Array<juce::var> list;

        for (auto* parameter : parameters)
        {
            auto* object = new juce::DynamicObject();
            const auto defaultValue = parameter->getDefaultValue();
            object->setProperty ("index", parameter->getParameterIndex());

            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                object->setProperty ("id", hosted->getParameterID());

            object->setProperty ("name", parameter->getName (1024));
            object->setProperty ("default", defaultValue);
            object->setProperty ("defaultText", parameter->getText (defaultValue, 1024));
            object->setProperty ("minimumText", parameter->getText (0.0f, 1024));
            object->setProperty ("maximumText", parameter->getText (1.0f, 1024));
            object->setProperty ("steps", parameter->getNumSteps());
            object->setProperty ("automatable", parameter->isAutomatable());
            list.add (juce::var (object));
        }

        root->setProperty ("parameters", list);
        std::cout << juce::JSON::toString (juce::var (root)) << "\n";
        return 0;
    }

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
              << "hidden MIDI CC parameters: " << plugin->getNumMidiControllerParameters() << "\n"
              << "parameters: " << (int) parameters.size() << "\n";

    if (! parameters.empty())
        std::cout << "  index\tid\tname\tdefault\trange\tsteps\tdefault text\n";

    for (auto* parameter : parameters)
    {
        const auto defaultValue = parameter->getDefaultValue();
        juce::String id;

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

    return 0;
}

//==============================================================================
void printBusSummary (const char* name, const juce::AudioBuffer<float>& buffer)
{
    int nonFinite = 0;
    float peak = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (! std::isfinite (samples[i]))
                ++nonFinite;
            else
                peak = std::max (peak, std::abs (samples[i]));
        }
    }

    std::cout << name << ": " << buffer.getNumChannels() << " ch, " << buffer.getNumSamples()
              << " samples, peak " << peak << ", non-finite samples " << nonFinite << "\n";
}

int runRender (const juce::StringArray& args)
{
    if (args.size() < 3)
        return exitUsage;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    testhost::Scenario scenario;

    if (auto error = testhost::loadScenario (cwd.getChildFile (args[1]), scenario); error.isNotEmpty())
    {
        std::cerr << "error: " << error << "\n";
        return exitFailure;
    }

    testhost::PluginHost host (cwd.getChildFile (args[0]));
    auto plugin = createOrReport (host);

    if (plugin == nullptr)
        return exitFailure;

    const auto outputFolder = cwd.getChildFile (args[2]);

    if (! outputFolder.createDirectory())
    {
        std::cerr << "error: cannot create " << outputFolder.getFullPathName() << "\n";
        return exitFailure;
    }

    const auto result = testhost::renderScenario (*plugin, scenario);

    for (const auto& [name, buffer] : { std::pair { "main.wav", &result.main }, std::pair { "output2.wav", &result.output2 } })
    {
        if (auto error = testhost::writeFloatWav (outputFolder.getChildFile (name), *buffer, scenario.sampleRate); error.isNotEmpty())
        {
            std::cerr << "error: " << error << "\n";
            return exitFailure;
        }
    }

    std::cout << "blocks: " << result.numBlocks << "\n";
    printBusSummary ("main", result.main);
    printBusSummary ("output2", result.output2);
    std::cout << "midi out events: " << result.midiOut.getNumEvents() << "\n";
    return 0;
}

//==============================================================================
std::optional<testhost::Scenario> optionalScenario (const juce::StringArray& args, int index, bool& failed)
{
    failed = false;

    if (args.size() <= index)
        return std::nullopt;

    testhost::Scenario scenario;

    if (auto error = testhost::loadScenario (juce::File::getCurrentWorkingDirectory().getChildFile (args[index]), scenario);
        error.isNotEmpty())
    {
        std::cerr << "error: " << error << "\n";
        failed = true;
        return std::nullopt;
    }

    return scenario;
}

/** Applies the scenario's settings and plays one short block, so the processor has taken them. */
bool settle (testhost::HostedPlugin& plugin, const std::optional<testhost::Scenario>& scenario)
{
    if (scenario)
    {
        if (auto error = testhost::applyScenarioSettings (plugin, *scenario); error.isNotEmpty())
        {
            std::cerr << "error: " << error << "\n";
            return false;
        }
    }

    plugin.prepare (scenario ? scenario->sampleRate : 48000.0, 64);
    plugin.renderSilence (64, 64);
    plugin.release();
    return true;
}

void printProcessorState (const juce::MemoryBlock& bytes)
{
    std::cout << "processor state: " << bytes.getSize() << " bytes\n";

    if (auto xml = testhost::state::xmlFromProcessorBytes (bytes))
        std::cout << xml->toString() << "\n";
    else if (bytes.getSize() > 0)
        std::cout << "(not binary XML) " << juce::String::toHexString (bytes.getData(), (int) std::min<size_t> (bytes.getSize(), 64)) << "\n";
}

int runState (const juce::StringArray& args)
{
    if (args.size() < 1)
        return exitUsage;

    bool failed = false;
    const auto scenario = optionalScenario (args, 1, failed);

    if (failed)
        return exitFailure;

    testhost::PluginHost host (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    auto plugin = createOrReport (host);

    if (plugin == nullptr || ! settle (*plugin, scenario))
        return exitFailure;

    const auto component = testhost::state::splitComponentState (testhost::state::componentStateFromHostState (plugin->getState()));
    printProcessorState (component.processorBytes);
    std::cout << "client private data: " << (component.hasPrivateData ? "yes" : "no")
              << ", bypass " << testhost::state::bypassFromPrivateData (component.privateData) << "\n";
    return 0;
}

int runStateRoundtrip (const juce::StringArray& args)
{
    if (args.size() < 1)
        return exitUsage;

    bool failed = false;
    const auto scenario = optionalScenario (args, 1, failed);

    if (failed)
        return exitFailure;

    testhost::PluginHost host (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    auto source = createOrReport (host);
    auto destination = createOrReport (host);

    if (source == nullptr || destination == nullptr || ! settle (*source, scenario))
        return exitFailure;

    const auto saved = source->getState();
    destination->setState (saved);

    if (! settle (*destination, std::nullopt))
        return exitFailure;

    const auto before = testhost::state::processorBytesFromHostState (saved);
    const auto after = destination->getProcessorState();
    printProcessorState (before);

    auto sameBytes = before == after;
    std::cout << "processor state after restore: " << after.getSize() << " bytes, "
              << (sameBytes ? "identical" : "DIFFERENT") << "\n";

    int differentValues = 0;
    const auto sourceParameters = source->getPluginParameters();
    const auto destinationParameters = destination->getPluginParameters();

    for (size_t i = 0; i < std::min (sourceParameters.size(), destinationParameters.size()); ++i)
    {
        if (sourceParameters[i]->getValue() != destinationParameters[i]->getValue())
        {
            ++differentValues;
            std::cout << "parameter " << sourceParameters[i]->getName (1024) << ": "
                      << sourceParameters[i]->getCurrentValueAsText() << " became "
                      << destinationParameters[i]->getCurrentValueAsText() << "\n";
        }
    }

    std::cout << "parameters with other values after restore: " << differentValues << "\n";
    return (sameBytes && differentValues == 0) ? 0 : exitFailure;
}

int runRestore (const juce::StringArray& args)
{
    if (args.size() < 2)
        return exitUsage;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::MemoryBlock bytes;

    if (! cwd.getChildFile (args[1]).loadFileAsData (bytes))
    {
        std::cerr << "error: cannot read " << args[1] << "\n";
        return exitFailure;
    }

    testhost::PluginHost host (cwd.getChildFile (args[0]));
    auto plugin = createOrReport (host);

    if (plugin == nullptr)
        return exitFailure;

    plugin->setProcessorState (bytes.getData(), bytes.getSize());
    printProcessorState (plugin->getProcessorState());
    return 0;
}

//==============================================================================
int runLayouts (const juce::StringArray& args)
{
    if (args.size() < 1)
        return exitUsage;

    testhost::PluginHost host (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    auto plugin = createOrReport (host);

    if (plugin == nullptr)
        return exitFailure;

    const juce::AudioChannelSet sets[] = { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono(),
                                           juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1() };

    std::cout << "main input\tmain output\toutput 2\taccepted\n";

    for (const auto& input : sets)
        for (const auto& output : sets)
            for (const auto& output2 : sets)
                std::cout << layoutText (input) << "\t" << layoutText (output) << "\t" << layoutText (output2) << "\t"
                          << (plugin->supportsLayout (testhost::HostedPlugin::makeLayout (input, output, output2)) ? "yes" : "no")
                          << "\n";

    return 0;
}

/** Times runs of a scenario, after one run to warm up; the seconds of each run. */
std::vector<double> timeRenders (testhost::HostedPlugin& plugin, const testhost::Scenario& scenario, int runs)
{
    testhost::renderScenario (plugin, scenario); // warm-up
    std::vector<double> seconds;

    for (int run = 0; run < runs; ++run)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        testhost::renderScenario (plugin, scenario);
        seconds.push_back ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
    }

    return seconds;
}

double medianOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

int runBench (juce::StringArray args)
{
    // --baseline <bundle>: a plug-in that does nothing, hosted the same way; its time is the
    // host's own share of a render, taken off the plug-in's.
    juce::String baselinePath;

    if (const auto flag = args.indexOf ("--baseline"); flag >= 0)
    {
        if (flag + 1 >= args.size())
            return exitUsage;

        baselinePath = args[flag + 1];
        args.removeRange (flag, 2);
    }

    if (args.size() < 2)
        return exitUsage;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    testhost::Scenario scenario;

    if (auto error = testhost::loadScenario (cwd.getChildFile (args[1]), scenario); error.isNotEmpty())
    {
        std::cerr << "error: " << error << "\n";
        return exitFailure;
    }

    const auto runs = juce::jmax (1, args.size() > 2 ? args[2].getIntValue() : 5);
    testhost::PluginHost host (cwd.getChildFile (args[0]));
    auto plugin = createOrReport (host);

    if (plugin == nullptr)
        return exitFailure;

    std::unique_ptr<testhost::PluginHost> baselineHost;
    std::unique_ptr<testhost::HostedPlugin> baseline;

    if (baselinePath.isNotEmpty())
    {
        baselineHost = std::make_unique<testhost::PluginHost> (cwd.getChildFile (baselinePath));
        baseline = createOrReport (*baselineHost);

        if (baseline == nullptr)
            return exitFailure;
    }

   #if defined (__GLIBC__)
    // Each render allocates its result buffers: kept on the heap, they are reused from run to run
    // instead of mapped and faulted in afresh, which only adds noise to the timings.
    mallopt (M_MMAP_THRESHOLD, 1 << 30);
    mallopt (M_TRIM_THRESHOLD, 1 << 30);
   #endif

    // The baseline has none of the plug-in's parameters: it renders the same blocks without them.
    auto baselineScenario = scenario;
    baselineScenario.parameters.clear();

    for (auto& change : baselineScenario.changes)
        change.parameters.clear();

    // The two in turn, a run at a time, so that both see the same load on the machine.
    std::vector<double> times, baselineTimes;

    for (int run = 0; run < runs; ++run)
    {
        times.push_back (timeRenders (*plugin, scenario, 1).front());

        if (baseline != nullptr)
            baselineTimes.push_back (timeRenders (*baseline, baselineScenario, 1).front());
    }

    const auto audioSeconds = (double) scenario.numSamples / scenario.sampleRate;
    const auto best = *std::min_element (times.begin(), times.end());
    const auto median = medianOf (times);

    std::cout << "audio: " << audioSeconds << " s in blocks of " << scenario.getMaximumBlockSize() << " at "
              << scenario.sampleRate << " Hz, " << runs << " runs\n"
              << "best: " << best << " s (" << audioSeconds / best << "x real time)\n"
              << "median: " << median << " s (" << audioSeconds / median << "x real time)\n";

    if (baseline != nullptr)
    {
        const auto baselineBest = *std::min_element (baselineTimes.begin(), baselineTimes.end());
        const auto baselineMedian = medianOf (baselineTimes);
        const auto ownBest = best - baselineBest;
        const auto ownMedian = median - baselineMedian;
        std::cout << "baseline best: " << baselineBest << " s, median: " << baselineMedian << " s\n"
                  << "plug-in's own best: " << ownBest << " s (" << audioSeconds / ownBest << "x real time)\n"
                  << "plug-in's own median: " << ownMedian << " s (" << audioSeconds / ownMedian << "x real time)\n";
    }

    return 0;
}
//==============================================================================
void printEditorReport (testhost::HostedPlugin& plugin, const juce::Rectangle<int>& bounds)
{
    std::cout << "editor: " << bounds.getWidth() << "x" << bounds.getHeight() << "\n";

    for (auto* parameter : plugin.getPluginParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            std::cout << "parameter " << hosted->getParameterID() << " " << parameter->getName (64) << " "
                      << juce::String (parameter->getValue(), 6) << "\n";

    if (auto xml = testhost::state::xmlFromProcessorBytes (plugin.getProcessorState()))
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

int runEditor (const juce::StringArray& args)
{
    if (args.size() < 2)
        return exitUsage;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    testhost::PluginHost host (cwd.getChildFile (args[0]));
    auto plugin = createOrReport (host);

    if (plugin == nullptr)
        return exitFailure;

    plugin->prepare (48000.0, 512);
    auto window = std::make_unique<testhost::EditorWindow> (*plugin);

    if (! window->isOpen())
    {
        std::cerr << "error: the plug-in opened no editor\n";
        return exitFailure;
    }

    for (int i = 2; i < args.size(); ++i)
    {
        const auto& option = args[i];
        int a = 0, b = 0;

        if (option == "--reopen")
        {
            window.reset();
            window = std::make_unique<testhost::EditorWindow> (*plugin);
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
                std::cerr << "error: xdotool could not click\n";
                return exitFailure;
            }
            ++i;
        }
        else
        {
            std::cerr << "error: unknown editor option " << option << "\n";
            return exitUsage;
        }
    }

    const auto image = window->grab();
    const auto output = cwd.getChildFile (args[1]);
    output.deleteFile();

    if (juce::FileOutputStream stream (output); ! image.isValid() || ! stream.openedOk()
                                                || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "error: cannot grab the window into " << output.getFullPathName() << "\n";
        return exitFailure;
    }

    printEditorReport (*plugin, window->getBounds());
    window.reset();
    plugin->release();
    return 0;
}

int runEditorStress (const juce::StringArray& args)
{
    if (args.size() < 1)
        return exitUsage;

    const auto count = args.size() > 1 ? juce::jmax (1, args[1].getIntValue()) : 200;
    testhost::PluginHost host (juce::File::getCurrentWorkingDirectory().getChildFile (args[0]));
    auto plugin = createOrReport (host);

    if (plugin == nullptr)
        return exitFailure;

    auto& instance = plugin->getInstance();
    plugin->prepare (48000.0, 512);
    auto parameters = plugin->getPluginParameters();
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        float position = 0.0f;

        while (running.load())
        {
            // Automation as a host sends it with the block.
            for (size_t i = 0; i < parameters.size(); i += 5)
                parameters[i]->setValue (std::fmod (position + 0.1f * (float) i, 1.0f));

            position += 0.037f;
            buffer.clear();
            midi.clear();
            instance.processBlock (buffer, midi);
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    int opened = 0;

    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

        if (editor != nullptr)
        {
            ++opened;
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            testhost::pumpMessages (i % 10 == 0 ? 40 : 5);
            editor->removeFromDesktop();
        }

        editor.reset();
        testhost::pumpMessages (1);
    }

    running = false;
    audio.join();
    plugin->release();

    std::cout << "editor openings: " << opened << " of " << count << ", audio blocks: " << blocks.load() << "\n";
    return opened == count ? 0 : exitFailure;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    const auto realHome = args.contains ("--real-home");
    const auto keepDisplay = args.contains ("--keep-display");
    args.removeString ("--real-home");
    args.removeString ("--keep-display");

    // Set up before JUCE starts: the plug-in finds its folders and the display from the environment.
    std::optional<testhost::ScopedTemporaryHome> temporaryHome;

    if (! realHome)
        temporaryHome.emplace ("kestrove-host");

    testhost::prepareProcessForHosting (keepDisplay);

    if (args.isEmpty())
    {
        printUsage();
        return exitUsage;
    }

    const auto command = args[0];
    args.remove (0);

    int result = exitUsage;

    try
    {
        juce::ScopedJuceInitialiser_GUI juce;

        if (command == "info")
            result = runInfo (args);
        else if (command == "render")
            result = runRender (args);
        else if (command == "state")
            result = runState (args);
        else if (command == "state-roundtrip")
            result = runStateRoundtrip (args);
        else if (command == "restore")
            result = runRestore (args);
        else if (command == "layouts")
            result = runLayouts (args);
        else if (command == "bench")
            result = runBench (args);
        else if (command == "editor")
            result = runEditor (args);
        else if (command == "editor-stress")
            result = runEditorStress (args);
    }
    catch (const std::exception& e)
    {
        std::cerr << "error: " << e.what() << "\n";
        return exitFailure;
    }

    if (result == exitUsage)
        printUsage();

    return result;
}
