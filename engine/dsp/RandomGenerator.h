#pragma once

#include <cstdint>

/**
    A small pseudo-random generator yielding 0 ... 32767, the range the engine's formulas expect
    (they divide by 32767). Each owner has its own, so no state is shared between threads.
*/
class RandomGenerator
{
public:
    static constexpr int maxValue = 32767;

    explicit RandomGenerator (std::uint32_t seed = 1) noexcept { setSeed (seed); }

    void setSeed (std::uint32_t seed) noexcept { state = seed != 0 ? seed : 0x9e3779b9u; }

    /** The next value, 0 ... 32767. */
    int next() noexcept
    {
        // xorshift32: full period over the non-zero states, no lock, no allocation
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (int) (state >> 17);
    }

private:
    std::uint32_t state = 1;
};
