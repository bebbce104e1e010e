// midi-mapping <bundle> <bus> <channel> <controller> [...]: the edit controller's answers to
// IMidiMapping::getMidiControllerAssignment, asked as a host without JUCE's hosting asks.

#include "CommandSupport.h"
#include "Commands.h"
#include "RawVst3Plugin.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <iostream>
#include <limits>
#include <optional>

namespace testhost::commands
{
namespace
{
/** A whole decimal integer within the type's range; none for anything else. */
template <typename Integer>
std::optional<Integer> integerArgument (const juce::String& text)
{
    // The text is trimmed and one leading minus is set aside before the digits are checked. More
    // than 12 digits is rejected before parsing, so the 64-bit parse always holds the true value.
    // For example, "-5" gives -5, while "+5", "5x" and "" give none.
    const auto trimmed = text.trim();
    const auto digits = trimmed.startsWithChar ('-') ? trimmed.substring (1) : trimmed;

    if (digits.isEmpty() || digits.length() > 12 || ! digits.containsOnly ("0123456789"))
        return {};

    const auto value = trimmed.getLargeIntValue();

    // The range check follows the requested type, so "40000" is rejected for an int16 but accepted
    // for an int32.
    if (value < std::numeric_limits<Integer>::min() || value > std::numeric_limits<Integer>::max())
        return {};

    return (Integer) value;
}

// Names four results. Any other value prints as "result " followed by its number.
juce::String resultName (Steinberg::tresult result)
{
    switch (result)
    {
        case Steinberg::kResultTrue: return "kResultTrue";
        case Steinberg::kResultFalse: return "kResultFalse";
        case Steinberg::kInvalidArgument: return "kInvalidArgument";
        case Steinberg::kNotImplemented: return "kNotImplemented";
        default: return "result " + juce::String (result);
    }
}
} // namespace

int runMidiMapping (const juce::StringArray& args)
{
    // Expects the bundle followed by whole triples of bus, channel and controller. Four arguments
    // give one question and seven give two, while five give the usage exit because 4 % 3 is not 0.
    if (args.size() < 4 || (args.size() - 1) % 3 != 0)
        return exitUsage;

    struct Question
    {
        Steinberg::int32 bus;
        Steinberg::int16 channel;
        Steinberg::Vst::CtrlNumber controller;
    };

    std::vector<Question> questions;

    // Every triple is checked before the plug-in is loaded, so one bad argument ends the command
    // without loading anything.
    for (int i = 1; i < args.size(); i += 3)
    {
        const auto bus = integerArgument<Steinberg::int32> (args[i]);
        const auto channel = integerArgument<Steinberg::int16> (args[i + 1]);
        const auto controller = integerArgument<Steinberg::Vst::CtrlNumber> (args[i + 2]);

        if (! bus || ! channel || ! controller)
        {
            reportError ("not a bus (32 bits), a channel and a controller (16 bits each): "
                         + args[i] + " " + args[i + 1] + " " + args[i + 2]);
            return exitUsage;
        }

        questions.push_back ({ *bus, *channel, *controller });
    }

    RawVst3Plugin plugin (argumentFile (args[0]));

    if (! plugin.isValid())
    {
        reportError (plugin.getError());
        return exitFailure;
    }

    Steinberg::Vst::IMidiMapping* mapping = nullptr;

    // A successful queryInterface adds a reference to the interface, and the release after the
    // loop gives that reference back.
    if (plugin.getController()->queryInterface (Steinberg::Vst::IMidiMapping::iid, (void**) &mapping) != Steinberg::kResultOk
        || mapping == nullptr)
    {
        reportError ("the edit controller has no IMidiMapping");
        return exitFailure;
    }

    for (const auto& question : questions)
    {
        // The answer's slot holds a value no answer gives, so an untouched one shows.
        Steinberg::Vst::ParamID id = 0xffffffff;
        // The question is flushed before the call, so it is already visible if the call hangs or
        // crashes.
        std::cout << "bus " << question.bus << " channel " << question.channel << " controller "
                  << question.controller << ": " << std::flush;
        const auto result = mapping->getMidiControllerAssignment (question.bus, question.channel, question.controller, id);
        std::cout << resultName (result);

        // The id and its title are printed only for kResultTrue. With any other result the id is
        // not read.
        if (result == Steinberg::kResultTrue)
            std::cout << " id " << id << " \"" << plugin.getParameterTitle (id) << "\"";

        std::cout << std::endl;
    }

    mapping->release();
    return 0;
}
} // namespace testhost::commands
