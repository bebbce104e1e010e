#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/**
    Hands host parameter changes from the tree's listener to a container's refresh on the
    editor's timer. The listener runs on whatever thread changed the parameter (the audio thread
    for automation), so it only stores: the newest value and the pending flag, which the message
    thread takes. A pipe may listen to several parameters; its handler then says what each change
    stores (view positions, say), and the value is whatever the handler posts.

    The pipe owns its registrations and removes them when it goes, and the tree's removal waits
    for a call in progress: declared after everything its handler writes to, it stops the calls
    before those go. The tree outlives its pipes (the processor that owns it outlives its editor).
*/
template <typename Value = float>
class ParameterPipe final : private juce::AudioProcessorValueTreeState::Listener
{
public:
    /** Runs on the thread that changed a parameter, with its ID and new plain value; it may only
        store (atomics, flags), usually through post(). */
    using Handler = std::function<void (const juce::String& parameterId, float newValue)>;

    /** Without a handler every change is posted as it is. */
    explicit ParameterPipe (Handler handlerToUse = {}, Value initialValue = {})
        : handler (std::move (handlerToUse)), value (initialValue)
    {
    }

    ~ParameterPipe() override { stopListening(); }

    ParameterPipe (const ParameterPipe&) = delete;
    ParameterPipe& operator= (const ParameterPipe&) = delete;

    /** Listens to the tree's parameter of an ID from now on and returns it; null (and nothing to
        hear) when the tree has none of that ID. A pipe moved to another tree leaves the first. */
    juce::RangedAudioParameter* listen (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
    {
        if (tree != &state)
            stopListening();

        tree = &state;

        if (parameterId.isNotEmpty() && ! ids.contains (parameterId))
        {
            state.addParameterListener (parameterId, this);
            ids.add (parameterId);
        }

        return state.getParameter (parameterId);
    }

    void stopListening()
    {
        if (tree != nullptr)
            for (const auto& id : ids)
                tree->removeParameterListener (id, this);

        ids.clear();
        tree = nullptr;
    }

    /** The tree listened to; null before listen(). */
    juce::AudioProcessorValueTreeState* getTree() const noexcept { return tree; }

    /** Any thread: stores a new value and raises the pending flag. */
    void post (Value newValue) noexcept
    {
        value.store (newValue, std::memory_order_relaxed);
        pending.store (true, std::memory_order_release);
    }

    /** Raises the pending flag for the value as it is. */
    void raise() noexcept { pending.store (true, std::memory_order_release); }

    /** Stores a value without raising the flag: the message thread's own change. */
    void set (Value newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

    Value get() const noexcept { return value.load (std::memory_order_relaxed); }

    /** Message thread: clears the pending flag and says whether it was raised. It is cleared
        before the value is read, so a change arriving meanwhile waits for the next take. A flag
        that is down is only read: an idle tick writes nothing. */
    bool take() noexcept
    {
        return pending.load (std::memory_order_acquire) && pending.exchange (false, std::memory_order_acquire);
    }

    /** take(), with the newest value when the flag was raised. */
    bool take (Value& newest) noexcept
    {
        if (! take())
            return false;

        newest = get();
        return true;
    }

    bool isPending() const noexcept { return pending.load (std::memory_order_acquire); }

private:
    void parameterChanged (const juce::String& parameterId, float newValue) override
    {
        if (handler != nullptr)
            handler (parameterId, newValue);
        else
            post (static_cast<Value> (newValue));
    }

    const Handler handler;
    std::atomic<Value> value;
    std::atomic<bool> pending { false };
    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::StringArray ids;
};
