#include "engine/vector/VectorOps.h"

namespace vec
{
VecStatus set (float value, float* dst, int len) noexcept
{
    if (len <= 0)
        return VecStatus::sizeError;
    for (int i = 0; i < len; ++i)
        dst[i] = value;
    return VecStatus::ok;
}
} // namespace vec
