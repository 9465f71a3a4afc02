// Row kernels for other pixel layouts (SSE3, shared by levels 1 to 3).
#include "primitives/vector/pixel_rows.h"

#include "primitives/vector/periphery_pass.h"

namespace {

using NuBytes = unsigned char;

inline __m128i NuLoadU(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void NuStoreU(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
// Needs a 16-byte aligned address and faults on any other, so callers align the destination first.
inline void NuStoreA(void* p, __m128i v) { _mm_store_si128(static_cast<__m128i*>(p), v); }

// Both forms need a 16-byte aligned address. The streaming one is weakly ordered, so whoever uses
// it must issue a store fence afterwards.
template <bool kStream>
inline void NuStoreBlock(void* p, __m128i v)
{
    if constexpr (kStream)
        _mm_stream_si128(static_cast<__m128i*>(p), v);
    else
        NuStoreA(p, v);
}

// ---- fills ----

// The element at the row end (phase 0 of the pattern), written backwards
// from the end until the last `rest` bytes are covered. Every position
// counted from the row end is a multiple of the element size from its start.
template <int kElem>
inline void NuFillEnd(const NuBytes* pattern, NuBytes* end, uint32_t rest)
{
    // At most 15 bytes are left for this size, so one element plus the last four bytes of its
    // predecessor cover them. More than 12 can only remain in a row of at least two elements, so
    // end - 16 stays inside the row.
    if constexpr (kElem == 12) {
        if (rest == 0)
            return;
        std::memcpy(end - 12, pattern, 8);
        std::memcpy(end - 4, pattern + 8, 4);
        if (rest > 12)
            std::memcpy(end - 16, pattern + 8, 4); // bytes 8 to 11 of the element before
    } else if constexpr (kElem == 16) {
        // The store may overlap bytes already written, but they get the same values, because the
        // row end is also an element end.
        if (rest != 0)
            NuStoreU(end - 16, NuLoadU(pattern));
    } else {
        // Steps by whole elements, so up to kElem - 1 bytes before the rest are written again with
        // equal values. With rest = 1 and 3-byte elements, the last three bytes are stored.
        for (uint32_t done = 0; done < rest; done += kElem) {
            end -= kElem;
            if constexpr (kElem == 3) {
                std::memcpy(end, pattern, 2);
                end[2] = pattern[2];
            } else if constexpr (kElem == 6) {
                std::memcpy(end, pattern, 4);
                std::memcpy(end + 4, pattern + 4, 2);
            } else {
                std::memcpy(end, pattern, kElem);
            }
        }
    }
}

// Requires an aligned d and at least one whole block in rest, as the loop tests only at its end.
// Both are advanced for the caller. A block is a multiple of the element size, so the registers
// keep the right phase from one block to the next.
template <int kElem, bool kStream>
inline void NuFillBlocks(NuBytes*& d, uint32_t& rest, __m128i r0, __m128i r1, __m128i r2)
{
    // 48 is a multiple of both 16 and the 3, 6 or 12 byte element, so three registers repeat
    // exactly. The other sizes divide 16 and need one register.
    constexpr uint32_t kBlock = (kElem == 3 || kElem == 6 || kElem == 12) ? 48 : 64;
    do {
        if constexpr (kBlock == 48) {
            NuStoreBlock<kStream>(d, r0);
            NuStoreBlock<kStream>(d + 16, r1);
            NuStoreBlock<kStream>(d + 32, r2);
        } else {
            NuStoreBlock<kStream>(d, r0);
            NuStoreBlock<kStream>(d + 16, r0);
            NuStoreBlock<kStream>(d + 32, r0);
            NuStoreBlock<kStream>(d + 48, r0);
        }
        d += kBlock;
        rest -= kBlock;
    } while (rest >= kBlock);
    // Orders the streamed blocks before any later store, so another thread that sees such a store
    // also sees the fill.
    if constexpr (kStream)
        _mm_sfence();
}

// Fills in three stages: up to the alignment boundary, whole blocks, then the tail. r0 to r2
// always hold the pattern as it continues at d. For 60 bytes of 3-byte elements at an address 5
// past a boundary: 16 bytes are stored, d moves 11, one block takes 48 of the 49 left, and
// NuFillEnd covers the last byte by rewriting the last element.
template <int kElem>
void NuFillRow(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream)
{
    constexpr bool k48 = kElem == 3 || kElem == 6 || kElem == 12;
    constexpr uint32_t kBlock = k48 ? 48 : 64;
    NuBytes* d = destination;
    NuBytes* const end = destination + length;
    uint32_t rest = length;
    __m128i r0 = NuLoadU(pattern);
    __m128i r1 = k48 ? NuLoadU(pattern + 16) : r0;
    __m128i r2 = k48 ? NuLoadU(pattern + 32) : r0;
    // Shorter rows skip the alignment step and use unaligned stores only.
    if (rest >= kBlock) {
        const uint32_t misalign = static_cast<uint32_t>(NuAddr(d) & 15);
        if (misalign != 0) {
            // One unaligned store, then on from the boundary with the pattern
            // taken from the same phase.
            NuStoreU(d, r0);
            const uint32_t a = 16 - misalign;
            d += a;
            rest -= a;
            // The registers must restart at byte a of the pattern, as d is now a bytes into the
            // row. The highest byte read is 15 + 47 = 62, hence the 64-byte pattern of the 48-byte
            // sizes. Single bytes look the same at every phase, so their pattern needs only 16.
            const uint8_t* p = pattern + (kElem == 1 ? 0 : a);
            r0 = NuLoadU(p);
            r1 = k48 ? NuLoadU(p + 16) : r0;
            r2 = k48 ? NuLoadU(p + 32) : r0;
        }
        // Tested again because the alignment step may have taken the row below one block.
        if (rest >= kBlock) {
            if (stream)
                NuFillBlocks<kElem, true>(d, rest, r0, r1, r2);
            else
                NuFillBlocks<kElem, false>(d, rest, r0, r1, r2);
        }
    }
    if constexpr (k48) {
        // Fewer than 48 bytes are left, so two stores bring the rest below 16. r2 is not needed
        // here.
        if (rest >= 16) {
            NuStoreU(d, r0);
            d += 16;
            rest -= 16;
            if (rest >= 16) {
                NuStoreU(d, r1);
                d += 16;
                rest -= 16;
            }
        }
    } else {
        if (rest >= 16) {
            // Fewer than 64 bytes are left, and at most 16 remain afterwards. With 32 the loop
            // stops after one store and leaves 16 to the end code; with 63 it stores three times
            // and leaves 15.
            for (int i = 0; i < 3; ++i) {
                NuStoreU(d, r0);
                d += 16;
                rest -= 16;
                if (rest <= 16)
                    break;
            }
        }
    }
    if constexpr (kElem == 1) {
        for (; rest > 0; --rest)
            *d++ = pattern[0];
    } else {
        NuFillEnd<kElem>(pattern, end, rest);
    }
}

// ---- masked sets and copies ----

// High bits of the k mask bytes, set exactly for the non-zero ones.
template <int k>
inline int NuMaskBits(const NuBytes* mask)
{
    __m128i m;
    if constexpr (k == 16)
        m = NuLoadU(mask);
    else if constexpr (k == 8)
        m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask));
    else
        m = NuPassLoadPart<4>(mask);
    // The saturating add lifts every non-zero byte to 0x80 or more: 0 gives 0x7F, 1 gives 0x80,
    // and 0x81 gives 0xFF. A wrapping add would turn 0x81 into 0 and lose the element. The AND
    // keeps just the bits of this block.
    return _mm_movemask_epi8(_mm_adds_epu8(m, _mm_set1_epi8(0x7F))) & ((1 << k) - 1);
}

// Elements per block, chosen so that a block fills whole registers: 16, 32, 48 and 64 bytes for
// sizes 1 to 4, and 48 bytes for 6 and 12. An aligned destination therefore stays aligned from
// block to block.
template <int kSize>
constexpr int NuMaskBlock()
{
    return kSize == 6 ? 8 : kSize == 12 ? 4 : 16;
}

// Source of a masked kernel: a fixed value (set) or a moving row (copy).
template <int kSize>
struct NuMaskedValue {
    // Only the first kRegs entries are set by NuValueBlock; the others must not be read.
    __m128i r[4];   // one whole block of the value
    // Points into the caller's value buffer, which must stay valid while the row is processed.
    const NuBytes* element;
    static constexpr int kRegs = kSize * NuMaskBlock<kSize>() / 16;
    const NuBytes* Element(uint32_t) const { return element; }
    __m128i Reg(uint32_t, int i) const { return r[i]; }
};

template <int kSize, bool kHalves>
struct NuMaskedSource {
    const NuBytes* source;
    static constexpr int kRegs = kSize * NuMaskBlock<kSize>() / 16;
    // The index is widened before the multiplication so that the byte offset does not wrap at 32
    // bits on long rows.
    const NuBytes* Element(uint32_t i) const { return source + static_cast<size_t>(i) * kSize; }
    __m128i Reg(uint32_t first, int i) const
    {
        const NuBytes* p = source + static_cast<size_t>(first) * kSize + 16 * i;
        // Two 8-byte loads joined give the same 16 bytes as the single unaligned load.
        if constexpr (kHalves)
            return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8)));
        else
            return NuLoadU(p);
    }
};

// One loop serves sets and copies; Src supplies either single elements or whole registers of a
// block. Selected elements of partly masked blocks are copied one by one, full blocks by register,
// and empty blocks are skipped.
template <int kSize, bool kStream, class Src>
void NuMaskedRow(const Src& src, NuBytes* d, uint32_t count, const NuBytes* mask)
{
    constexpr int k = NuMaskBlock<kSize>();
    constexpr int kAll = (1 << k) - 1;
    uint32_t i = 0;
    // Single elements until the destination is 16-byte aligned.
    while (i < count && (NuAddr(d) & 15) != 0) {
        if (mask[i])
            std::memcpy(d, src.Element(i), kSize);
        d += kSize;
        ++i;
    }
    // i never exceeds count, so the subtraction cannot wrap, whereas i + k could near the top of
    // the range.
    for (; count - i >= static_cast<uint32_t>(k); i += k, d += k * kSize) {
        const int bits = NuMaskBits<k>(mask + i);
        // The loop header still advances i and d, so a skipped block leaves its destination bytes
        // neither read nor written.
        if (bits == 0)
            continue;
        // Registers are fetched from the source only when the whole block is selected, so every
        // byte read belongs to a selected element.
        if (bits == kAll) {
            for (int r = 0; r < Src::kRegs; ++r) {
                if constexpr (kStream)
                    _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16 * r), src.Reg(i, r));
                else
                    NuStoreA(d + 16 * r, src.Reg(i, r));
            }
        } else if constexpr (kSize == 1) {
            // Blend: selected bytes from the value or source, the others from
            // the destination as it is.
            const __m128i sel = _mm_cmplt_epi8(_mm_adds_epu8(NuLoadU(mask + i), _mm_set1_epi8(0x7F)),
                                               _mm_setzero_si128());
            // Unselected bytes are written back with the value just read. Larger elements take the
            // branch below, which leaves unselected ones unwritten, so only this size rewrites
            // them.
            const __m128i cur = _mm_load_si128(reinterpret_cast<const __m128i*>(d));
            NuStoreA(d, NuPassSelect(sel, src.Reg(i, 0), cur));
        } else {
            for (int e = 0; e < k; ++e)
                if (bits & (1 << e))
                    std::memcpy(d + e * kSize, src.Element(i + e), kSize);
        }
    }
    for (; i < count; ++i, d += kSize)
        if (mask[i])
            std::memcpy(d, src.Element(i), kSize);
    // Runs once per row, after the tail, and also when no block was streamed.
    if constexpr (kStream)
        _mm_sfence();
}

// The block registers of a masked set from its value buffer.
template <int kSize>
NuMaskedValue<kSize> NuValueBlock(const NuBytes* value)
{
    NuMaskedValue<kSize> v;
    v.element = value;
    if constexpr (kSize == 1) {
        v.r[0] = NuLoadU(value);
    } else if constexpr (kSize == 2) {
        // Size 2 needs two registers and size 4 needs four for their 16 elements; the value
        // repeats within each, so all are equal.
        v.r[0] = v.r[1] = NuPassBroadcast64(value);
    } else if constexpr (kSize == 4) {
        v.r[0] = v.r[1] = v.r[2] = v.r[3] = NuPassBroadcast32(value);
    } else if constexpr (kSize == 3 || kSize == 6) {
        v.r[0] = NuLoadU(value);
        v.r[1] = NuLoadU(value + 16);
        v.r[2] = NuLoadU(value + 32);
    } else {
        // 24 bytes hold two elements; a block of four is 0-15, 16-23 0-7, 8-23.
        const __m128i a = NuLoadU(value);
        const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(value + 16));
        v.r[0] = a;
        // Puts bytes 16 to 23 in the low half and wraps round to bytes 0 to 7 in the high half. No
        // load here goes past byte 23 of the value buffer.
        v.r[1] = _mm_unpacklo_epi64(tail, a);
        v.r[2] = NuLoadU(value + 8);
    }
    return v;
}

template <int kSize, bool kStream>
inline void NuSetMasked(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuMaskedRow<kSize, kStream>(NuValueBlock<kSize>(value), destination, count, mask);
}

template <int kSize, bool kStream, bool kHalves>
inline void NuCopyMasked(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuMaskedRow<kSize, kStream>(NuMaskedSource<kSize, kHalves>{source}, destination, count, mask);
}

// ---- colour copies ----

inline void NuCopyColorPixel8u(const NuBytes* s, NuBytes* d)
{
    // Three separate byte stores leave d[3] untouched and work at any address.
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// Six bytes are the three 16-bit colour channels; bytes 6 and 7, the fourth channel, are left
// alone.
inline void NuCopyColorPixel16u(const NuBytes* s, NuBytes* d) { std::memcpy(d, s, 6); }

} // namespace

// The fill entry points differ only in the element size, which selects the block layout and the
// tail code at compile time.
void NuImageFillRow1(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream)
{
    NuFillRow<1>(pattern, destination, length, stream);
}

void NuImageFillRow2(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream)
{
    NuFillRow<2>(pattern, destination, length, stream);
}

void NuImageFillRow3(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream)
{
    NuFillRow<3>(pattern, destination, length, stream);
}

void NuImageFillRow6(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream)
{
    NuFillRow<6>(pattern, destination, length, stream);
}

void NuImageFillRow8(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream)
{
    NuFillRow<8>(pattern, destination, length, stream);
}

void NuImageFillRow12(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream)
{
    NuFillRow<12>(pattern, destination, length, stream);
}

void NuImageFillRow16(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream)
{
    NuFillRow<16>(pattern, destination, length, stream);
}

// The masked sets stream full blocks for sizes 2, 4, 6 and 12, but use ordinary aligned stores for
// 1 and 3.
void NuImageSetMaskedRow1(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuSetMasked<1, false>(value, destination, count, mask);
}

void NuImageSetMaskedRow2(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuSetMasked<2, true>(value, destination, count, mask);
}

void NuImageSetMaskedRow3(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuSetMasked<3, false>(value, destination, count, mask);
}

void NuImageSetMaskedRow4(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuSetMasked<4, true>(value, destination, count, mask);
}

void NuImageSetMaskedRow6(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuSetMasked<6, true>(value, destination, count, mask);
}

void NuImageSetMaskedRow12(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuSetMasked<12, true>(value, destination, count, mask);
}

// The masked copies stream for sizes 4, 6 and 12 only. Sizes 2 and 3 read their source in 8-byte
// halves, which changes no result.
void NuImageCopyMaskedRow1(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuCopyMasked<1, false, false>(source, destination, count, mask);
}

void NuImageCopyMaskedRow2(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuCopyMasked<2, false, true>(source, destination, count, mask);
}

void NuImageCopyMaskedRow3(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuCopyMasked<3, false, true>(source, destination, count, mask);
}

void NuImageCopyMaskedRow4(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuCopyMasked<4, true, false>(source, destination, count, mask);
}

void NuImageCopyMaskedRow6(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuCopyMasked<6, true, false>(source, destination, count, mask);
}

void NuImageCopyMaskedRow12(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask)
{
    NuCopyMasked<12, true, false>(source, destination, count, mask);
}

void NuImageInsertChannelRow8u(const uint8_t* plane, uint8_t* destination, uint32_t count)
{
    uint32_t i = 0;
    // Brings plane to a 4-byte boundary. The memcpy loads below work at any address, so the result
    // does not depend on this step.
    for (; i < count && (NuAddr(plane + i) & 3) != 0; ++i)
        destination[4 * static_cast<size_t>(i)] = plane[i];
    for (; count - i >= 8; i += 8) {
        uint32_t a, b;
        std::memcpy(&a, plane + i, 4);
        std::memcpy(&b, plane + i + 4, 4);
        uint8_t* d = destination + 4 * static_cast<size_t>(i);
        for (int j = 0; j < 4; ++j) {
            // Byte j of the little-endian word is plane[i + j]: bytes 10 20 30 40 (hex) load as
            // 0x40302010, and j = 1 writes 0x20 to d[4]. Only single bytes are stored, so the
            // other channels keep their values and nothing is written past the chosen channel of
            // the last pixel.
            d[4 * j] = static_cast<uint8_t>(a >> (8 * j));
            d[16 + 4 * j] = static_cast<uint8_t>(b >> (8 * j));
        }
    }
    for (; i < count; ++i)
        destination[4 * static_cast<size_t>(i)] = plane[i];
}

void NuImageExtractChannelRow8u(const uint8_t* source, uint8_t* plane, uint32_t count)
{
    uint32_t i = 0;
    // Here it is the output that is aligned, since the packed words are stored there.
    for (; i < count && (NuAddr(plane + i) & 3) != 0; ++i)
        plane[i] = source[4 * static_cast<size_t>(i)];
    for (; count - i >= 8; i += 8) {
        const uint8_t* s = source + 4 * static_cast<size_t>(i);
        uint32_t a = 0, b = 0;
        for (int j = 0; j < 4; ++j) {
            // The cast comes before the shift because a byte of 0x80 or more, promoted to int and
            // shifted by 24, would run into the sign bit. Single-byte reads also keep the access
            // inside the last pixel when source points at a later channel.
            a |= static_cast<uint32_t>(s[4 * j]) << (8 * j);
            b |= static_cast<uint32_t>(s[16 + 4 * j]) << (8 * j);
        }
        std::memcpy(plane + i, &a, 4);
        std::memcpy(plane + i + 4, &b, 4);
    }
    for (; i < count; ++i)
        plane[i] = source[4 * static_cast<size_t>(i)];
}

void NuImageCopyColorRow8u4(const uint8_t* source, uint8_t* destination, uint32_t count)
{
    const NuBytes* s = source;
    NuBytes* d = destination;
    uint32_t pixels = count / 4;
    // Steps of four bytes can never bring such an address to a 16-byte boundary, so the whole row
    // goes pixel by pixel.
    if ((NuAddr(d) & 3) != 0) {
        for (; pixels > 0; --pixels, s += 4, d += 4)
            NuCopyColorPixel8u(s, d);
        return;
    }
    for (; pixels > 0 && (NuAddr(d) & 15) != 0; --pixels, s += 4, d += 4)
        NuCopyColorPixel8u(s, d);
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF); // bytes FF FF FF 00 per pixel
    // Taken after the head loop has moved s, and valid for all blocks because s advances by 32.
    // The load form is chosen by it; the destination is aligned in either case.
    const bool aligned = (NuAddr(s) & 15) == 0;
    for (; pixels >= 8; pixels -= 8, s += 32, d += 32) {
        for (int h = 0; h < 2; ++h) {
            const __m128i* sp = reinterpret_cast<const __m128i*>(s + 16 * h);
            const __m128i v = aligned ? _mm_load_si128(sp) : _mm_lddqu_si128(sp);
            const __m128i cur = _mm_load_si128(reinterpret_cast<const __m128i*>(d + 16 * h));
            // Source pixel 11 22 33 44 over destination AA BB CC DD gives 11 22 33 DD. The fourth
            // channel is read and stored again, not skipped as in the pixel loops.
            NuStoreA(d + 16 * h, NuPassSelect(colour, v, cur));
        }
    }
    for (; pixels > 0; --pixels, s += 4, d += 4)
        NuCopyColorPixel8u(s, d);
}

void NuImageCopyColorRow16u4(const uint16_t* source, uint16_t* destination, uint32_t count)
{
    const NuBytes* s = reinterpret_cast<const NuBytes*>(source);
    NuBytes* d = reinterpret_cast<NuBytes*>(destination);
    uint32_t pixels = count / 4;
    // Pixels are 8 bytes, so only an 8-byte aligned destination can reach a 16-byte boundary, and
    // then a single pixel is enough.
    if ((NuAddr(d) & 7) == 0) {
        if (pixels > 0 && (NuAddr(d) & 15) != 0) {
            NuCopyColorPixel16u(s, d);
            s += 8;
            d += 8;
            --pixels;
        }
        // Tested after the possible single pixel: a source and destination both 8 past a boundary
        // are both aligned now. If the source is not, the loop at the end copies all remaining
        // pixels.
        if ((NuAddr(s) & 15) == 0) {
            const __m128i colour = _mm_set1_epi64x(0x0000FFFFFFFFFFFFll); // channels 0 to 2
            for (; pixels >= 4; pixels -= 4, s += 32, d += 32) {
                for (int h = 0; h < 2; ++h) {
                    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(s + 16 * h));
                    const __m128i cur = _mm_load_si128(reinterpret_cast<const __m128i*>(d + 16 * h));
                    NuStoreA(d + 16 * h, NuPassSelect(colour, v, cur));
                }
            }
        }
    }
    // Also finishes the up to three pixels left over by the four-pixel blocks.
    for (; pixels > 0; --pixels, s += 8, d += 8)
        NuCopyColorPixel16u(s, d);
}
