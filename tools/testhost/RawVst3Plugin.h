#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Steinberg
{
class IPluginFactory;

namespace Vst
{
class IComponent;
class IEditController;
} // namespace Vst
} // namespace Steinberg

namespace testhost
{
/** A plug-in loaded from its bundle as a host without JUCE's hosting loads it: the module opened
    and entered, its factory told the host, the component and its edit controller created from the
    factory, initialised and connected to each other. Everything is undone in reverse order when it
    goes. For the calls a host makes to the plug-in's own interfaces, with nothing of JUCE's
    hosting between them; one per process.

    Use it on the thread that created it.
*/
class RawVst3Plugin
{
public:
    /** Loads a ".vst3" bundle's module and creates the plug-in; see isValid() and getError(). */
    explicit RawVst3Plugin (const juce::File& bundle);
    ~RawVst3Plugin();

    bool isValid() const noexcept { return error.isEmpty(); }
    const juce::String& getError() const noexcept { return error; }

    /** The component and its connected edit controller (null when the plug-in is not valid). */
    Steinberg::Vst::IComponent* getComponent() const noexcept { return component; }
    Steinberg::Vst::IEditController* getController() const noexcept { return controller; }

    /** The title of the controller's parameter with this ID; empty when it has none. */
    juce::String getParameterTitle (juce::uint32 id) const;

    RawVst3Plugin (const RawVst3Plugin&) = delete;
    RawVst3Plugin& operator= (const RawVst3Plugin&) = delete;

private:
    class HostApplication;

    void load (const juce::File& bundle);
    void connect (bool shouldConnect);

    std::unique_ptr<HostApplication> hostApplication;
    juce::DynamicLibrary library;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    bool connected = false;
    juce::String error;
};
} // namespace testhost
