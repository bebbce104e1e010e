// A MessageManagerLock taken from another thread while JUCE's message loop runs on a thread of its
// own, and destroyed as soon as it is granted, round after round, as a host's thread does when it
// destroys a plug-in instance. The message thread grants the lock by setting its flags and then
// signalling its event; a locking thread that finds the flags set does not wait for the event, and
// unless the lock waits for the message thread to leave that signal
// (cmake/patches/juce-events-message-lock.patch), the lock is destroyed under it: ThreadSanitizer
// reports the race, and a host would touch freed memory.
//
// The window is narrow by itself. Two calls are slowed in this executable only, to open it every
// round: the locking thread sleeps after it writes the byte that wakes the message loop (the last
// step of posting its message), so that it finds the flags set; the message thread sleeps before it
// wakes a waiter (pthread_cond_broadcast, where WaitableEvent::signal ends), so that it is still
// inside the signal. Both are defined here, ahead of the C library's, and pass the call on to the
// next definition: ThreadSanitizer's, which sees it, then the C library's.

#include <juce_events/juce_events.h>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
constexpr int rounds = 50;

thread_local bool sleepAfterWriting = false;
thread_local bool sleepBeforeWaking = false;

// Set by the message thread as it starts its slow wake-up. Relaxed, so that it orders nothing:
// ThreadSanitizer must see only the synchronisation that JUCE's code does.
std::atomic<bool> messageThreadWaking { false };

void sleepFor (int milliseconds)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
}
} // namespace

extern "C" ssize_t write (int descriptor, const void* data, size_t size)
{
    static const auto next = reinterpret_cast<ssize_t (*) (int, const void*, size_t)> (::dlsym (RTLD_NEXT, "write"));
    const auto result = next (descriptor, data, size);

    if (sleepAfterWriting)
    {
        // And on a loaded machine until the message thread has granted the lock, so that the
        // lock never waits for its event.
        sleepFor (2);

        while (! messageThreadWaking.load (std::memory_order_relaxed))
            sleepFor (1);
    }

    return result;
}

extern "C" int pthread_cond_broadcast (pthread_cond_t* condition) noexcept
{
    static const auto next = reinterpret_cast<int (*) (pthread_cond_t*)> (::dlsym (RTLD_NEXT, "pthread_cond_broadcast"));

    if (sleepBeforeWaking)
    {
        messageThreadWaking.store (true, std::memory_order_relaxed);
        sleepFor (5);
    }

    return next (condition);
}

int main()
{
    // Made and deleted here, after the message thread has ended: stopDispatchLoop writes to the
    // message manager after it has posted the message that ends the loop.
    const juce::ScopedJuceInitialiser_GUI initialiser;
    auto* messageManager = juce::MessageManager::getInstance();
    juce::WaitableEvent loopRunning;

    std::thread messageThread ([messageManager, &loopRunning]
    {
        messageManager->setCurrentThreadAsMessageThread();
        sleepBeforeWaking = true;
        juce::MessageManager::callAsync ([&loopRunning] { loopRunning.signal(); });
        messageManager->runDispatchLoop();
    });

    loopRunning.wait();
    int notGranted = 0;

    for (int round = 0; round < rounds; ++round)
    {
        {
            messageThreadWaking.store (false, std::memory_order_relaxed);
            sleepAfterWriting = true;
            const juce::MessageManagerLock lock;
            sleepAfterWriting = false;

            if (! lock.lockWasGained())
                ++notGranted;
        }

        // The next round once the message thread is done with this one: rounds that overlap would
        // hide each other's window.
        messageManager->callFunctionOnMessageThread ([] (void*) -> void* { return nullptr; }, nullptr);
    }

    messageManager->stopDispatchLoop();
    messageThread.join();

    std::printf ("%d rounds, %d locks not granted\n", rounds, notGranted);
    return notGranted == 0 ? 0 : 1;
}
