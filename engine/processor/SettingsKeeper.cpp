#include "engine/processor/SettingsKeeper.h"

#include <juce_events/juce_events.h>

#include <mutex>
#include <vector>

namespace settingsfile
{
namespace
{
enum class Attempt
{
    done,
    busy
};

/** One try at a kept change, under the lock and never waiting for it. A file that cannot be used
    or written ends the change: the instance that made it is gone, and nobody is left to tell. */
Attempt tryChange (const juce::File& file, const FavouritesEdit& edit)
{
    const TryLock lock (file);

    if (! lock.isHeld())
        return Attempt::busy;

    auto reading = read (file);

    if (reading.verdict == Verdict::refused)
    {
        // As an instance does: kept under another name, and the change goes into a new file.
        if (setAside (file) == juce::File())
            return Attempt::done;

        reading = {};
    }

    juce::String stored, edited;

    if (applyChange (reading.properties, &edit, stored, edited))
        write (file, reading.properties);

    return Attempt::done;
}

class Keeper : private juce::Timer,
               private juce::DeletedAtShutdown
{
public:
    ~Keeper() override
    {
        stopTimer();

        // JUCE shuts down with the module's last instance: a moment more for what waits, as an
        // instance going away gives its own change.
        for (int attempt = 0; attempt < 25 && ! tryAll(); ++attempt)
            juce::Thread::sleep (2);

        clearSingletonInstance();
    }

    void keep (const juce::File& file, FavouritesEdit edit)
    {
        {
            const std::lock_guard<std::mutex> lock (changesLock);
            changes.push_back ({ file, std::move (edit) });
        }

        startTimer (retryMilliseconds);
    }

    JUCE_DECLARE_SINGLETON (Keeper, false)

private:
    static constexpr int retryMilliseconds = 200;

    struct Change
    {
        juce::File file;
        FavouritesEdit edit;
    };

    void timerCallback() override
    {
        if (tryAll())
            stopTimer();
    }

    /** Tries every waiting change in the order they came; true when none waits any more. */
    bool tryAll()
    {
        const std::lock_guard<std::mutex> lock (changesLock);

        for (auto it = changes.begin(); it != changes.end();)
        {
            // A later change of the same file waits behind an earlier one.
            if (tryChange (it->file, it->edit) == Attempt::busy)
                return false;

            it = changes.erase (it);
        }

        return true;
    }

    std::mutex changesLock;
    std::vector<Change> changes;
};

JUCE_IMPLEMENT_SINGLETON (Keeper)
} // namespace

void keepUntilWritten (const juce::File& settingsFile, FavouritesEdit edit)
{
    // Without JUCE's message loop nothing would try it again.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    if (auto* keeper = Keeper::getInstance())
        keeper->keep (settingsFile, std::move (edit));
}
} // namespace settingsfile
