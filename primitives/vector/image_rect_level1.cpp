// Pixel rectangles of processor level 1: the fill shared with the higher
// levels, and a copy made of row copies with SSE3 unaligned loads.
#include <pmmintrin.h>

#include "primitives/vector/image_rect_body.h"

NU_DEFINE_IMAGE_FILL_LEVEL(1)

namespace {

// Compared with the pixel bytes of the whole rectangle: 512 by 512 pixels are exactly 1048576
// bytes and still use ordinary stores, while one more row streams.
constexpr int64_t kNuRowCopyStreamAbove = 1024 * 1024;

inline __m128i NuLoadDQU(const uint8_t* p) { return _mm_lddqu_si128(reinterpret_cast<const __m128i*>(p)); }

// Builds 16 bytes from two 8-byte loads; with the source on an 8-byte boundary neither load
// straddles a cache line.
inline __m128i NuLoadHalves(const uint8_t* p)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8)));
}

} // namespace

// Aligns the destination, copies 64-byte blocks in a loop chosen by stream and the source
// alignment, then finishes with smaller moves. A len below 64 uses only the small moves, whatever
// stream says.
void NuImageCopyRow(const uint8_t* s, uint8_t* d, uint32_t len, uint32_t stream)
{
    if (len >= 64) {
        // One unaligned store covers the head, but the pointers advance only to the next boundary:
        // with d ending in 5, 16 bytes are written and a is 11.
        if ((NuAddr(d) & 15) != 0) {
            NuStoreU(d, NuLoadDQU(s));
            const uint32_t a = 16 - static_cast<uint32_t>(NuAddr(d) & 15);
            s += a; d += a; len -= a;
        }
        // Tested again because the head may leave less than a block: 70 bytes minus 15 is 55, and
        // a do loop entered with that would wrap the unsigned len.
        if (len >= 64) {
            if (stream) {
                do {
                    const __m128i a = NuLoadDQU(s), b = NuLoadDQU(s + 16), c = NuLoadDQU(s + 32), f = NuLoadDQU(s + 48);
                    NuStoreNT(d, a); NuStoreNT(d + 16, b); NuStoreNT(d + 32, c); NuStoreNT(d + 48, f);
                    s += 64; d += 64; len -= 64;
                } while (len >= 64);
                // Non-temporal stores are weakly ordered; the fence makes them visible before any
                // store that follows.
                _mm_sfence();
            } else if ((NuAddr(s) & 7) != 0) {
                do {
                    const __m128i a = NuLoadDQU(s), b = NuLoadDQU(s + 16), c = NuLoadDQU(s + 32), f = NuLoadDQU(s + 48);
                    NuStoreA(d, a); NuStoreA(d + 16, b); NuStoreA(d + 32, c); NuStoreA(d + 48, f);
                    s += 64; d += 64; len -= 64;
                } while (len >= 64);
            } else if ((NuAddr(s) & 15) != 0) {
                do {
                    const __m128i a = NuLoadHalves(s), b = NuLoadHalves(s + 16);
                    const __m128i c = NuLoadHalves(s + 32), f = NuLoadHalves(s + 48);
                    NuStoreA(d, a); NuStoreA(d + 16, b); NuStoreA(d + 32, c); NuStoreA(d + 48, f);
                    s += 64; d += 64; len -= 64;
                } while (len >= 64);
            } else {
                do {
                    const __m128i a = NuLoadA(s), b = NuLoadA(s + 16), c = NuLoadA(s + 32), f = NuLoadA(s + 48);
                    NuStoreA(d, a); NuStoreA(d + 16, b); NuStoreA(d + 32, c); NuStoreA(d + 48, f);
                    s += 64; d += 64; len -= 64;
                } while (len >= 64);
            }
        }
    }
    for (; len >= 8; s += 8, d += 8, len -= 8)
        std::memcpy(d, s, 8);
    // Fewer than 8 bytes remain, so the bits of len select the moves: 7 is 4, 2 and 1.
    if (len & 4) {
        std::memcpy(d, s, 4);
        s += 4; d += 4;
    }
    if (len & 2) {
        std::memcpy(d, s, 2);
        s += 2; d += 2;
    }
    if (len & 1)
        *d = *s;
}

NuSPStatus NuImageCopy8u4Level1(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                                int32_t destinationStep, NuImageSize size)
{
    int64_t rowBytes, total;
    const NuSPStatus status = NuImageCheck(source, destination, size, rowBytes, total);
    if (status != NuSPStsOk)
        return status;
    const uint32_t stream = total > kNuRowCopyStreamAbove ? 1 : 0;
    // Without gaps the rows form one run, with a single head and tail; total fits uint32_t because
    // NuImageCheck caps it at INT32_MAX.
    if (sourceStep == rowBytes && destinationStep == rowBytes) {
        NuImageCopyRow(source, destination, static_cast<uint32_t>(total), stream);
        return NuSPStsOk;
    }
    for (int64_t y = 0; y < size.height; ++y)
        NuImageCopyRow(source + y * sourceStep, destination + y * destinationStep, static_cast<uint32_t>(rowBytes),
                       stream);
    return NuSPStsOk;
}
