#pragma once

#include <cstdint>

/**
    Reads a table at fractional positions with linear interpolation: positions below 0 give the
    first entry, positions at or beyond the last index the last entry. An empty table gives 0.
*/
void readTableInterpolated (const float* positions, const float* table, std::uint64_t tableSize,
                            float* out, std::uint64_t count) noexcept;
