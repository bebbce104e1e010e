#pragma once

// What the sources of the vector primitives share: the build attributes of their loops, bit access
// that the vectoriser sees through, and the loop shapes. Only engine/vector/*.cpp include it.

#include "engine/vector/VectorOps.h"

#include <cstdint>
#include <cstring>

// The loops below are written so that the compiler vectorises them: plain indexed loops over
// restrict-qualified pointers, branch-free bodies and no libm calls. Every exported function with
// a loop is built for AVX-512, AVX2 and baseline x86-64, and the loader picks the variant the CPU
// supports, as IPP does. These sources are compiled without contraction into fused multiply-adds
// and the reductions keep a fixed lane layout, so all variants give bit-identical results.
//
// Under ThreadSanitizer only the baseline is built: the loader runs the variant resolvers before
// the sanitizer's run time is ready, and they crash there.

#if defined(__SANITIZE_THREAD__)
 #define VEC_MULTIVERSION
#elif defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
 #define VEC_MULTIVERSION __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
 #define VEC_MULTIVERSION
#endif

#if defined(__GNUC__)
 #define VEC_RESTRICT __restrict__
 #define VEC_INLINE inline __attribute__ ((always_inline))
#else
 #define VEC_RESTRICT
 #define VEC_INLINE inline
#endif

#define VEC_CHECK_LEN(len) if ((len) <= 0) return VecStatus::sizeError
#define VEC_CHECK_PTR(p) if ((p) == nullptr) return VecStatus::nullPointerError

namespace vec
{
namespace
{
//==============================================================================
// Bit access that the vectoriser sees through

VEC_INLINE std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t u;
    std::memcpy (&u, &x, sizeof (u));
    return u;
}

VEC_INLINE float floatOf (std::uint32_t u) noexcept
{
    float x;
    std::memcpy (&x, &u, sizeof (x));
    return x;
}

VEC_INLINE std::uint64_t bitsOf (double x) noexcept
{
    std::uint64_t u;
    std::memcpy (&u, &x, sizeof (u));
    return u;
}

VEC_INLINE double doubleOf (std::uint64_t u) noexcept
{
    double x;
    std::memcpy (&x, &u, sizeof (x));
    return x;
}

constexpr std::uint32_t kSignBit = 0x80000000u;

// c ? a : b as bit masks. With a plain conditional the compiler tends to move the work of one arm
// behind a branch, which it then cannot vectorise.
VEC_INLINE float select (bool c, float a, float b) noexcept
{
    const std::uint32_t mask = 0u - (std::uint32_t) c;
    return floatOf ((bitsOf (a) & mask) | (bitsOf (b) & ~mask));
}

VEC_INLINE double select (bool c, double a, double b) noexcept
{
    const std::uint64_t mask = 0u - (std::uint64_t) c;
    return doubleOf ((bitsOf (a) & mask) | (bitsOf (b) & ~mask));
}

VEC_INLINE float absOf (float x) noexcept { return floatOf (bitsOf (x) & ~kSignBit); }
VEC_INLINE float withSignOf (float magnitude, float sign) noexcept { return floatOf (bitsOf (magnitude) | (bitsOf (sign) & kSignBit)); }
VEC_INLINE bool isNaN (float x) noexcept { return x != x; }

//==============================================================================
// Loop shapes. An in-place call gets its own loop so that the restrict promises hold.

template <typename Op>
VEC_INLINE void mapInPlace (float* VEC_RESTRICT srcDst, int len, Op op) noexcept
{
    for (int i = 0; i < len; ++i)
        srcDst[i] = op (srcDst[i]);
}

template <typename Op>
VEC_INLINE void mapDistinct (const float* VEC_RESTRICT src, float* VEC_RESTRICT dst, int len, Op op) noexcept
{
    for (int i = 0; i < len; ++i)
        dst[i] = op (src[i]);
}

template <typename Op>
VEC_INLINE void map (const float* src, float* dst, int len, Op op) noexcept
{
    if (src == dst)
        mapInPlace (dst, len, op);
    else
        mapDistinct (src, dst, len, op);
}

template <typename Op>
VEC_INLINE void zipIntoFirst (float* VEC_RESTRICT srcDst, const float* VEC_RESTRICT b, int len, Op op) noexcept
{
    for (int i = 0; i < len; ++i)
        srcDst[i] = op (srcDst[i], b[i]);
}

template <typename Op>
VEC_INLINE void zipIntoSecond (const float* VEC_RESTRICT a, float* VEC_RESTRICT srcDst, int len, Op op) noexcept
{
    for (int i = 0; i < len; ++i)
        srcDst[i] = op (a[i], srcDst[i]);
}

template <typename Op>
VEC_INLINE void zipDistinct (const float* VEC_RESTRICT a, const float* VEC_RESTRICT b, float* VEC_RESTRICT dst, int len, Op op) noexcept
{
    for (int i = 0; i < len; ++i)
        dst[i] = op (a[i], b[i]);
}

template <typename Op>
VEC_INLINE void zip (const float* a, const float* b, float* dst, int len, Op op) noexcept
{
    if (a == dst && b == dst)
        mapInPlace (dst, len, [op] (float x) { return op (x, x); });
    else if (a == dst)
        zipIntoFirst (dst, b, len, op);
    else if (b == dst)
        zipIntoSecond (a, dst, len, op);
    else
        zipDistinct (a, b, dst, len, op);
}
} // namespace
} // namespace vec
