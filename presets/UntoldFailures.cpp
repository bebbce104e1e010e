#include "presets/UntoldFailures.h"

#include <atomic>

namespace
{
/** One bit per kind: a failure told once however often it happened. */
std::atomic<unsigned> untold { 0 };

constexpr unsigned bitOf (UntoldFailure failure) noexcept
{
    return 1u << static_cast<unsigned> (failure);
}
} // namespace

void keepUntoldFailure (UntoldFailure failure) noexcept
{
    untold.fetch_or (bitOf (failure));
}

std::vector<UntoldFailure> takeUntoldFailures()
{
    const auto taken = untold.exchange (0);
    std::vector<UntoldFailure> failures;

    for (const auto failure : { UntoldFailure::presetFoldersNotDurable, UntoldFailure::settingsNotDurable })
        if ((taken & bitOf (failure)) != 0)
            failures.push_back (failure);

    return failures;
}
