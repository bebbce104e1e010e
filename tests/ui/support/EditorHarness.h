#pragma once

#include "editor/KestroveEditor.h"
#include "engine/processor/KestroveProcessor.h"

#include <memory>

namespace uitest
{
/** A product processor with its editor open (not on the desktop), for driving the editor the way
    the host's message thread does: call tick() for a timer tick. */
struct EditorHarness
{
    EditorHarness()
    {
        processor.prepareToPlay (48000.0, 512);
        open();
    }

    ~EditorHarness() { close(); }

    void open()
    {
        editor.reset (dynamic_cast<KestroveEditor*> (processor.createEditor()));
        // Shown, as a host shows it: a box's text field exists only while it shows.
        editor->setVisible (true);
    }

    void close() { editor.reset(); }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    /** Sets a host parameter to a plain value, as the host's automation does. */
    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = processor.parameterState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float parameterValue (const juce::String& id)
    {
        return processor.parameterState.getRawParameterValue (id)->load();
    }

    KestroveProcessor processor;
    std::unique_ptr<KestroveEditor> editor;
};
} // namespace uitest
