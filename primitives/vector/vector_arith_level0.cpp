// Level 0 (SSE2) of the element-wise arithmetic: one element at a time,
// except the product accumulation, which levels 0 to 3 share.
#include "primitives/vector/vector_arith.h"

#include "primitives/vector/vector_access.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"

namespace {

bool Overlaps(const float* a, const float* b, int32_t n)
{
    const uintptr_t bytes = uintptr_t(n) * 4;
    return VAddr(a) < VAddr(b) + bytes && VAddr(b) < VAddr(a) + bytes;
}

} // namespace

NuSPStatus NuVectorAddConstInPlaceLevel0(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (value == 0.0f)
        return NuSPStsOk;
    for (int32_t i = 0; i < n; ++i)
        VStoreF(vector + i, VLoadF(vector + i) + value);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddConstLevel0(const float* source, float value, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (value == 0.0f)
        return NuVectorCopyLevel0(source, destination, n);
    for (int32_t i = 0; i < n; ++i)
        VStoreF(destination + i, VLoadF(source + i) + value);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddInPlaceLevel0(const float* source, float* sum, int32_t n)
{
    if (!source || !sum)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    for (int32_t i = 0; i < n; ++i)
        VStoreF(sum + i, VLoadF(source + i) + VLoadF(sum + i));
    return NuSPStsOk;
}

NuSPStatus NuVectorAddLevel0(const float* first, const float* second, float* destination, int32_t n)
{
    if (!first || !second || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    for (int32_t i = 0; i < n; ++i)
        VStoreF(destination + i, VLoadF(first + i) + VLoadF(second + i));
    return NuSPStsOk;
}

NuSPStatus NuVectorSubInPlaceLevel0(const float* subtrahend, float* difference, int32_t n)
{
    if (!subtrahend || !difference)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    for (int32_t i = 0; i < n; ++i)
        VStoreF(difference + i, VLoadF(difference + i) - VLoadF(subtrahend + i));
    return NuSPStsOk;
}

NuSPStatus NuVectorSubLevel0(const float* subtrahend, const float* minuend, float* destination, int32_t n)
{
    if (!subtrahend || !minuend || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    for (int32_t i = 0; i < n; ++i)
        VStoreF(destination + i, VLoadF(minuend + i) - VLoadF(subtrahend + i));
    return NuSPStsOk;
}

NuSPStatus NuVectorMulConstInPlaceLevel0(float value, float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (value == 1.0f)
        return NuSPStsOk;
    if (value == 0.0f)
        return NuVectorZeroLevel0(vector, n);
    for (int32_t i = 0; i < n; ++i)
        VStoreF(vector + i, VLoadF(vector + i) * value);
    return NuSPStsOk;
}

NuSPStatus NuVectorAddProductLevel0(const float* first, const float* second, float* accumulator, int32_t n)
{
    if (!first || !second || !accumulator)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    int32_t i = 0;
    const bool overlap = Overlaps(accumulator, first, n) || Overlaps(accumulator, second, n);
    if (!overlap && VAddr(accumulator) % 4 == 0) {
        const int32_t head = int32_t((16 - VAddr(accumulator) % 16) % 16) / 4;
        if (n >= head + 8) {
            for (; i < head; ++i)
                VStoreF(accumulator + i, VLoadF(accumulator + i) + VLoadF(first + i) * VLoadF(second + i));
            for (; i + 8 <= n; i += 8) {
                const __m128 p0 = _mm_mul_ps(_mm_loadu_ps(first + i), _mm_loadu_ps(second + i));
                const __m128 p1 = _mm_mul_ps(_mm_loadu_ps(first + i + 4), _mm_loadu_ps(second + i + 4));
                _mm_store_ps(accumulator + i, _mm_add_ps(_mm_load_ps(accumulator + i), p0));
                _mm_store_ps(accumulator + i + 4, _mm_add_ps(_mm_load_ps(accumulator + i + 4), p1));
            }
        }
    }
    for (; i < n; ++i)
        VStoreF(accumulator + i, VLoadF(accumulator + i) + VLoadF(first + i) * VLoadF(second + i));
    return NuSPStsOk;
}

NuSPStatus NuVectorSquareLevel0(const float* source, float* destination, int32_t n)
{
    if (!source || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const float a = VLoadF(source + i), b = VLoadF(source + i + 1);
        const float c = VLoadF(source + i + 2), d = VLoadF(source + i + 3);
        VStoreF(destination + i, a * a);
        VStoreF(destination + i + 1, b * b);
        VStoreF(destination + i + 2, c * c);
        VStoreF(destination + i + 3, d * d);
    }
    for (; i < n; ++i) {
        const float a = VLoadF(source + i);
        VStoreF(destination + i, a * a);
    }
    return NuSPStsOk;
}

NuSPStatus NuVectorSquareInPlaceLevel0(float* vector, int32_t n)
{
    if (!vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    return NuVectorSquareLevel0(vector, vector, n);
}
