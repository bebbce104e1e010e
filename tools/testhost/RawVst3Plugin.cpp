/*
 * Loads a VST3 module by hand and drives it through the SDK's own interfaces, leaving JUCE's
 * hosting out. load() opens the shared library, calls ModuleEntry, and takes the factory. It then
 * creates and initialises the first audio component and its edit controller, and connects the two.
 * Each step that fails stores a message in error and stops there. The destructor undoes, in
 * reverse order, whatever steps succeeded, so a partly loaded plug-in is still torn down.
 * getParameterTitle asks the controller directly.
 */
#include "RawVst3Plugin.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <sys/utsname.h>

#include <atomic>
#include <cstring>

namespace testhost
{
/** The host as the plug-in sees it: a name, and no objects of its own to create (the component
    and the controller are connected directly, so no messages travel between them).
    A member of the plug-in's owner: references are counted for the plug-in's sake only. */
class RawVst3Plugin::HostApplication final : public Steinberg::Vst::IHostApplication
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        using Steinberg::FUnknownPrivate::iidEqual;

        // Only FUnknown and IHostApplication are answered; any other interface gets null and
        // kNoInterface.
        if (iidEqual (iid, Steinberg::FUnknown::iid) || iidEqual (iid, Steinberg::Vst::IHostApplication::iid))
        {
            addRef();
            *object = this;
            return Steinberg::kResultOk;
        }

        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    // The count is never used to delete; the owning unique_ptr decides the object's lifetime.
    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

    // Copies the ASCII name character by character into the UTF-16 buffer and adds a terminating
    // zero.
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override
    {
        const char* text = "kestrove_host";
        size_t i = 0;

        for (; text[i] != 0; ++i)
            name[i] = (Steinberg::Vst::TChar) text[i];

        name[i] = 0;
        return Steinberg::kResultOk;
    }

    // Refuses every request, so the plug-in cannot get host-made objects such as messages.
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kResultFalse;
    }

private:
    std::atomic<int> references { 1 };
};

namespace
{
/** Where a bundle keeps its module for this machine: Contents/<machine>-linux/<name>.so. */
juce::File moduleOf (const juce::File& bundle)
{
    struct utsname system {};
    // When uname fails, the path falls back to x86_64, so the name becomes, for example,
    // Contents/x86_64-linux/<name>.so.
    const juce::String machine = ::uname (&system) == 0 ? system.machine : "x86_64";

    return bundle.getChildFile ("Contents")
                 .getChildFile (machine + "-linux")
                 .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

// Returns a reference the caller must release, or null when the object is null or lacks the
// interface.
template <typename Interface>
Interface* queryOrNull (Steinberg::FUnknown* object)
{
    void* found = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, &found) != Steinberg::kResultOk)
        return nullptr;

    return static_cast<Interface*> (found);
}

// String128 is UTF-16 with a terminating zero, so its bytes are read as such.
juce::String fromString128 (const Steinberg::Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}
} // namespace

// The host application is created before load() runs, because load() passes it to the factory, the
// component and the controller.
RawVst3Plugin::RawVst3Plugin (const juce::File& bundle)
    : hostApplication (std::make_unique<HostApplication>())
{
    load (bundle);
}

void RawVst3Plugin::load (const juce::File& bundle)
{
    const auto module = moduleOf (bundle);

    if (! library.open (module.getFullPathName()))
    {
        error = "cannot open " + module.getFullPathName();
        return;
    }

    using Entry = bool (*) (void*);
    using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*) ();

    // ModuleEntry is optional. When it exists it must succeed, and entered records the call so
    // that ModuleExit is called only after a successful entry.
    if (auto* moduleEntry = reinterpret_cast<Entry> (library.getFunction ("ModuleEntry")))
    {
        if (! moduleEntry (library.getNativeHandle()))
        {
            error = "ModuleEntry failed";
            return;
        }

        entered = true;
    }

    auto* getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));
    // A missing export and a factory that returns null are both treated as having no factory.
    factory = getFactory != nullptr ? getFactory() : nullptr;

    if (factory == nullptr)
    {
        error = "the module has no factory";
        return;
    }

    // Only factories that offer IPluginFactory3 get the host context; the temporary reference is
    // released right after.
    if (auto* factory3 = queryOrNull<Steinberg::IPluginFactory3> (factory))
    {
        factory3->setHostContext (hostApplication.get());
        factory3->release();
    }

    // Walks the classes until the first one that both has the audio effect category and creates an
    // IComponent; any class info that fails to read is skipped.
    for (Steinberg::int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        Steinberg::PClassInfo info {};

        if (factory->getClassInfo (i, &info) != Steinberg::kResultOk || std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;

        void* created = nullptr;

        if (factory->createInstance (info.cid, Steinberg::Vst::IComponent::iid, &created) == Steinberg::kResultOk)
            component = static_cast<Steinberg::Vst::IComponent*> (created);
    }

    // A component that was created but fails to initialise gives the same error as finding none.
    if (component == nullptr || component->initialize (hostApplication.get()) != Steinberg::kResultOk)
    {
        error = "the factory made no audio component";
        return;
    }

    Steinberg::TUID controllerClass {};
    void* created = nullptr;

    // The controller class is the one the component names. It must be created as an
    // IEditController and must not be null.
    if (component->getControllerClassId (controllerClass) != Steinberg::kResultOk
        || factory->createInstance (controllerClass, Steinberg::Vst::IEditController::iid, &created) != Steinberg::kResultOk
        || created == nullptr)
    {
        error = "the factory made no edit controller";
        return;
    }

    controller = static_cast<Steinberg::Vst::IEditController*> (created);

    if (controller->initialize (hostApplication.get()) != Steinberg::kResultOk)
    {
        error = "the edit controller did not initialise";
        return;
    }

    // The component and controller are connected in both directions; connect() sets connected only
    // when both directions succeed.
    connect (true);

    if (! connected)
        error = "the component and the edit controller could not be connected";
}

// The two connection-point references obtained here are released at the end, on every path. When
// either side lacks IConnectionPoint, connected is left as it was.
void RawVst3Plugin::connect (bool shouldConnect)
{
    auto* componentPoint = queryOrNull<Steinberg::Vst::IConnectionPoint> (component);
    auto* controllerPoint = queryOrNull<Steinberg::Vst::IConnectionPoint> (controller);

    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        if (shouldConnect)
        {
            connected = componentPoint->connect (controllerPoint) == Steinberg::kResultOk
                        && controllerPoint->connect (componentPoint) == Steinberg::kResultOk;
        }
        else
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
            connected = false;
        }
    }

    for (auto* point : { componentPoint, controllerPoint })
        if (point != nullptr)
            point->release();
}

// The teardown runs in reverse order of load(): disconnect, then terminate and release the
// controller before the component, release the factory, and only then call ModuleExit and close
// the library, since these objects' code lives in that library.
RawVst3Plugin::~RawVst3Plugin()
{
    if (connected)
        connect (false);

    if (controller != nullptr)
    {
        controller->terminate();
        controller->release();
    }

    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }

    if (factory != nullptr)
        factory->release();

    using Exit = bool (*)();

    if (entered)
        if (auto* moduleExit = reinterpret_cast<Exit> (library.getFunction ("ModuleExit")))
            moduleExit();

    library.close();
}

// A linear scan over the controller's parameters by id. It returns an empty string when there is
// no controller or no parameter has that id.
juce::String RawVst3Plugin::getParameterTitle (juce::uint32 id) const
{
    if (controller == nullptr)
        return {};

    for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info {};

        if (controller->getParameterInfo (i, info) == Steinberg::kResultOk && info.id == id)
            return fromString128 (info.title);
    }

    return {};
}
} // namespace testhost
