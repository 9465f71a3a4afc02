// Level 4 (AVX) of the element-wise arithmetic: the 4-wide loops in VEX form,
// the product accumulation 8 wide.
#include <immintrin.h>

#include "primitives/vector/vector_arith.h"
#include "primitives/vector/vector_arith_body.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"
#include "primitives/vector/square_kernels.h"

namespace {
// Carries no alignment requirement, so callers may pass arrays at any float address.
__m128 LoadU(const float* p) { return _mm_loadu_ps(p); }
} // namespace

NuSPStatus NuVectorAddConstInPlaceLevel4(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (value == 0.0f)
        return NuSPStsOk;
    AddConstInPlaceBlocks<LoadU>(value, vector, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddConstLevel4(const float* source, float value, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // The copy is this level's own, while the zero factor further down still uses the level 1
    // clear.
    if (value == 0.0f)
        return NuVectorCopyLevel4(source, destination, n);
    AddConstBlocks<LoadU>(source, value, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddInPlaceLevel4(const float* source, float* sum, int32_t n)
{
    if (!source || !sum)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    AddInPlaceBlocks<LoadU>(source, sum, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddLevel4(const float* first, const float* second, float* destination, int32_t n)
{
    if (!first || !second || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    AddBlocks<LoadU>(first, second, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSubInPlaceLevel4(const float* subtrahend, float* difference, int32_t n)
{
    if (!subtrahend || !difference)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    SubInPlaceBlocks<LoadU>(subtrahend, difference, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSubLevel4(const float* subtrahend, const float* minuend, float* destination, int32_t n)
{
    if (!subtrahend || !minuend || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    SubBlocks<LoadU>(subtrahend, minuend, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorMulConstInPlaceLevel4(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (value == 1.0f)
        return NuSPStsOk;
    if (value == 0.0f)
        return NuVectorZeroLevel1(vector, n);
    MulConstInPlaceBlocks<LoadU>(value, vector, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSquareLevel4(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorSquare32fLevel4(source, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorSquareInPlaceLevel4(float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    NuVectorSquare32fLevel4(vector, vector, n);
    return NuSPStsOk;
}

namespace {

// Tests whether two arrays of n floats share a byte, treating them as half-open ranges. Arrays
// that merely touch do not overlap: with n = 4, ranges starting at 1000 and 1016 are disjoint,
// since 1016 < 1000 + 16 is false.
bool Overlaps(const float* a, const float* b, int32_t n)
{
    // Widening n before multiplying keeps the byte count from overflowing 32 bits: 600,000,000
    // elements make 2,400,000,000 bytes. n must be positive, which the caller has checked.
    const uintptr_t bytes = uintptr_t(n) * 4;
    return VAddr(a) < VAddr(b) + bytes && VAddr(b) < VAddr(a) + bytes;
}

} // namespace

// Adds first[i] * second[i] to accumulator[i]. Scalar steps bring the accumulator to a 32-byte
// boundary, blocks of 16 follow, and a scalar loop finishes. The two sources may overlap each
// other freely, as they are only read.
NuSPStatus NuVectorAddProductLevel4(const float* first, const float* second, float* accumulator, int32_t n)
{
    if (!first || !second || !accumulator)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    int32_t i = 0;
    // With overlap, a store may change a source element that a later step reads. A block loads 16
    // elements before storing any, so it would miss such changes; the one-by-one loop at the end
    // handles these calls.
    const bool overlap = Overlaps(accumulator, first, n) || Overlaps(accumulator, second, n);
    // An accumulator off the 4-byte grid can never reach a 32-byte boundary in whole floats, so it
    // also stays scalar.
    if (!overlap && VAddr(accumulator) % 4 == 0) {
        // Counts the floats up to the next 32-byte boundary, 0 to 7. An address 20 past a boundary
        // gives (32 - 20) / 4 = 3; the outer remainder turns 32 into 0 when it is already aligned.
        const int32_t head = int32_t((32 - VAddr(accumulator) % 32) % 32) / 4;
        // Aligning pays only if at least one full block follows; otherwise i stays 0 and the last
        // loop does everything.
        if (n >= head + 16) {
            for (; i < head; ++i)
                VStoreF(accumulator + i, VLoadF(accumulator + i) + VLoadF(first + i) * VLoadF(second + i));
            for (; i + 16 <= n; i += 16) {
                const __m256 p0 = _mm256_mul_ps(_mm256_loadu_ps(first + i), _mm256_loadu_ps(second + i));
                const __m256 p1 = _mm256_mul_ps(_mm256_loadu_ps(first + i + 8), _mm256_loadu_ps(second + i + 8));
                // The aligned load and store fault off a 32-byte boundary, so they depend on the
                // head loop. The sources keep unaligned loads because only the accumulator was
                // aligned.
                _mm256_store_ps(accumulator + i, _mm256_add_ps(_mm256_load_ps(accumulator + i), p0));
                _mm256_store_ps(accumulator + i + 8, _mm256_add_ps(_mm256_load_ps(accumulator + i + 8), p1));
            }
        }
    }
    // Takes the tail, or the whole array if no blocks ran. With n = 40 and head = 3, the blocks
    // cover 3 to 34 and this loop 35 to 39.
    for (; i < n; ++i)
        VStoreF(accumulator + i, VLoadF(accumulator + i) + VLoadF(first + i) * VLoadF(second + i));
    return NuSPStsOk;
}
