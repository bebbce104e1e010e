#pragma once

// The new files that the file layer writes before they take their names, and the removal of those
// that a stopped write left behind. Only the file layer's own sources include this.

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

namespace storage
{
/** A new file's path in the target's folder, not there yet: hidden, ".tmp-" and up to 16
    lower-case hex digits, never a preset's or a pending change's name. */
juce::File temporaryBeside (const juce::File& target);

/** True for exactly the names temporaryBeside gives (and earlier versions gave): ".tmp-" followed
    by 1 to 16 lower-case hex digits, and nothing else. */
bool isTemporaryName (std::string_view name) noexcept;

/** Removes from the folder (its path's bytes) the regular files of temporaryBeside's names whose
    content last changed staleTemporaryMinutes or more before now (nanoseconds since the epoch, by
    the folder's clock: the time of a file just written there). Never follows a link, and never
    touches a folder or any other name. Lists a folder at most once every few minutes per process
    (the first write in it after the process started does). */
void removeStaleTemporaries (const std::string& folder, juce::int64 nowNanoseconds);
} // namespace storage
