#pragma once

#include "HostedPlugin.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <vector>

namespace testhost
{
/** A block's parameter changes as a host hands them to IAudioProcessor::process: one queue per
    parameter, each with its points in the order given. Read-only: the plug-in cannot add to it.
    It lives on the host's stack; references are counted for the plug-in's sake only.
*/
class RawParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    explicit RawParameterChanges (const std::vector<ParameterQueue>& changes);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override;

private:
    class Queue final : public Steinberg::Vst::IParamValueQueue
    {
    public:
        explicit Queue (const ParameterQueue& queue) : source (queue) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
        Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return source.id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) source.points.size(); }
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                                Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
        {
            return Steinberg::kResultFalse;
        }

    private:
        const ParameterQueue& source;
        int references = 1;
    };

    std::vector<Queue> queues;
    int references = 1;
};
} // namespace testhost
