// Level 1 (SSE3) of the dot product: a head into P0 until the anchor vector
// is on the 16-byte grid, blocks of sixteen, the common tail.
#include "primitives/vector/vector_dot.h"
#include "primitives/vector/vector_dot_body.h"

namespace {

// The casts only relabel the bits; no integer conversion takes place.
inline __m128 LoadDq(const float* p) { return _mm_castsi128_ps(_mm_lddqu_si128(reinterpret_cast<const __m128i*>(p))); }

} // namespace

NuSPStatus NuVectorDotProductLevel1(const float* first, const float* second, int32_t n, float* result)
{
    if (!first || !second || !result)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    if (n <= 15) {
        *result = ShortDot(first, second, n);
        return NuSPStsOk;
    }
    DotSums s;
    int32_t i = 0;
    const bool aAligned = VAddr(first) % 16 == 0, bAligned = VAddr(second) % 16 == 0;
    if (aAligned && bAligned) {
        i = Blocks16<LoadAligned, LoadAligned>(s, first, second, 0, n);
    } else {
        // The second vector is the anchor unless it is off the 4-byte grid and the first is on it.
        const bool anchorIsFirst = VAddr(second) % 4 != 0 && VAddr(first) % 4 == 0;
        const float* anchor = anchorIsFirst ? first : second;
        // Steps of 4 bytes cannot reach the 16-byte grid from such an address, so each product
        // goes into P0 and the tail finds nothing left.
        if (VAddr(anchor) % 4 != 0) {
            for (; i < n; ++i)
                AddToP0(s, first, second, i);
        } else {
            // At most three products: an anchor 4 past the grid needs three to advance 12 bytes.
            while (i < n && VAddr(anchor + i) % 16 != 0)
                AddToP0(s, first, second, i++);
            if (anchorIsFirst)
                i = Blocks16<LoadAligned, LoadDq>(s, first, second, i, n);
            else if (VAddr(first + i) % 16 == 0)
                i = Blocks16<LoadAligned, LoadAligned>(s, first, second, i, n);
            else
                i = Blocks16<LoadDq, LoadAligned>(s, first, second, i, n);
        }
    }
    // Takes the products, at most 15, that the blocks of sixteen leave.
    Tail(s, first, second, i, n);
    *result = Combine(s);
    return NuSPStsOk;
}
