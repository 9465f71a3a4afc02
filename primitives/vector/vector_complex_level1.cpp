// Level 1 (SSE3) of the complex product (streaming large aligned products)
// and the element-wise maximum of levels 1 to 4.
#include "primitives/vector/vector_complex.h"
#include "primitives/vector/vector_complex_body.h"

namespace {

// Largest of source and vector for count elements at v (aligned).
template <int Count>
inline void MaxStep(const float* s, float* v)
{
    for (int j = 0; j < Count; j += 4)
        _mm_store_ps(v + j, _mm_max_ps(_mm_loadu_ps(s + j), _mm_load_ps(v + j)));
}

} // namespace

NuSPStatus NuVectorMulComplexLevel1(const float* first, const float* second, float* destination, int32_t n)
{
    if (!first || !second || !destination)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    MulComplex<true>(first, second, destination, n);
    return NuSPStsOk;
}

NuSPStatus NuVectorMaxEveryLevel1(const float* source, float* vector, int32_t n)
{
    if (!source || !vector)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // maxps(s, v) gives s only where s > v: ties and NaNs keep the vector's element.
    auto one = [&](int32_t k) {
        const float s = VLoadF(source + k);
        if (s > VLoadF(vector + k))
            VStoreF(vector + k, s);
    };
    int32_t k = 0;
    if (VAddr(vector) % 4 != 0) {
        for (; k < n; ++k)
            one(k);
        return NuSPStsOk;
    }
    const int32_t head = int32_t((16 - VAddr(vector) % 16) % 16) / 4;
    if (n >= head)
        for (; k < head; ++k)
            one(k);
    if (VAddr(vector + k) % 16 == 0) {
        for (; n - k >= 32; k += 32)
            MaxStep<32>(source + k, vector + k);
        if (n - k >= 16) {
            MaxStep<16>(source + k, vector + k);
            k += 16;
        }
        if (n - k >= 8) {
            MaxStep<8>(source + k, vector + k);
            k += 8;
        }
        if (n - k >= 4) {
            MaxStep<4>(source + k, vector + k);
            k += 4;
        }
    }
    if (n - k >= 2) {
        VStore2F(vector + k, _mm_max_ps(VLoad2F(source + k), VLoad2F(vector + k)));
        k += 2;
    }
    for (; k < n; ++k)
        one(k);
    return NuSPStsOk;
}
