/*
 * Exposes a block's prepared parameter queues to a VST3 processor through the SDK's COM-style
 * interfaces, without copying any points. Each Queue refers to one caller-owned ParameterQueue, so
 * the vector passed to the constructor must outlive this object. Any attempt by the plug-in to add
 * queues or points is refused.
 */
#include "RawParameterChanges.h"

namespace testhost
{
namespace
{
// Shared queryInterface for both classes. It answers FUnknown and the one interface given, and
// adds a reference as COM rules require.
template <typename Interface>
Steinberg::tresult answer (Interface* face, const Steinberg::TUID iid, void** object)
{
    using Steinberg::FUnknownPrivate::iidEqual;

    if (iidEqual (iid, Steinberg::FUnknown::iid) || iidEqual (iid, Interface::iid))
    {
        face->addRef();
        *object = face;
        return Steinberg::kResultOk;
    }

    *object = nullptr;
    return Steinberg::kNoInterface;
}
} // namespace

// The queue list is sized once, before it is filled, so the pointers that getParameterData hands
// out point at fixed elements. Each Queue keeps a reference to its element of changes.
RawParameterChanges::RawParameterChanges (const std::vector<ParameterQueue>& changes)
{
    queues.reserve (changes.size());

    for (const auto& queue : changes)
        queues.emplace_back (queue);
}

Steinberg::tresult PLUGIN_API RawParameterChanges::queryInterface (const Steinberg::TUID iid, void** object)
{
    return answer<Steinberg::Vst::IParameterChanges> (this, iid, object);
}

Steinberg::int32 PLUGIN_API RawParameterChanges::getParameterCount()
{
    return (Steinberg::int32) queues.size();
}

// Returns null for any index outside [0, count), including negative ones.
Steinberg::Vst::IParamValueQueue* PLUGIN_API RawParameterChanges::getParameterData (Steinberg::int32 index)
{
    return index >= 0 && (size_t) index < queues.size() ? &queues[(size_t) index] : nullptr;
}

// Sets index to -1 and returns null, refusing the new queue because the changes are read-only.
Steinberg::Vst::IParamValueQueue* PLUGIN_API RawParameterChanges::addParameterData (const Steinberg::Vst::ParamID&,
                                                                                   Steinberg::int32& index)
{
    index = -1;
    return nullptr;
}

Steinberg::tresult PLUGIN_API RawParameterChanges::Queue::queryInterface (const Steinberg::TUID iid, void** object)
{
    return answer<Steinberg::Vst::IParamValueQueue> (this, iid, object);
}

// Returns kResultFalse for an index outside the points; the outputs are then left untouched.
Steinberg::tresult PLUGIN_API RawParameterChanges::Queue::getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                                                     Steinberg::Vst::ParamValue& value)
{
    if (index < 0 || (size_t) index >= source.points.size())
        return Steinberg::kResultFalse;

    offset = (Steinberg::int32) source.points[(size_t) index].offset;
    value = source.points[(size_t) index].value;
    return Steinberg::kResultTrue;
}
} // namespace testhost
