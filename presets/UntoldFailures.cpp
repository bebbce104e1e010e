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

UntoldFailures takeUntoldFailures() noexcept
{
    const auto taken = untold.exchange (0);
    return { (taken & bitOf (UntoldFailure::presetFoldersNotDurable)) != 0, (taken & bitOf (UntoldFailure::settingsNotDurable)) != 0 };
}
