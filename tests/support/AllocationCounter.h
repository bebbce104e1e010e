#pragma once

#include <cstddef>

/**
    Counts heap allocations made on the calling thread while armed. The hooks replace the C
    library's allocator for the whole test executable, so allocations made by JUCE and the
    standard library are seen too. Not available under AddressSanitizer or ThreadSanitizer.
*/
namespace allocationcounter
{
/** False when the hooks are not built in (sanitizer builds). */
bool isAvailable() noexcept;

/** Starts counting on this thread from zero. */
void arm() noexcept;

/** Stops counting and returns the allocations made on this thread since arm(). */
std::size_t disarm() noexcept;

/** Counts allocations on the calling thread while it is in scope. */
class Scope
{
public:
    Scope() noexcept { arm(); }
    ~Scope() { if (! finished) disarm(); }

    /** Stops counting and returns the count. */
    std::size_t finish() noexcept
    {
        finished = true;
        return disarm();
    }

private:
    bool finished = false;
};
} // namespace allocationcounter
