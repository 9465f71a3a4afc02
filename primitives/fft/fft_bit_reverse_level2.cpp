// Bit-reversal permutations of level 2 (see fft_bit_reverse_body.h).

#include "primitives/fft/fft_bit_reverse_body.h"
#include "primitives/fft/fft_vector_kernels.h"

// Gives level 2 its own copies of the bit-reversal permutations, since the templates sit in an
// anonymous namespace and are built with this file's instruction set. In-place forms exchange
// partners within one array; copy forms need a separate destination. Lengths are powers of two
// counted in elements, not bytes.
void NuFFTBitReverseInPlaceComplexLevel2(void* data, int64_t n, const int32_t* table) { InPlaceIndex<8>(data, n, table); }
void NuFFTBitReverseCopyComplexLevel2(const void* src, void* dst, int64_t n, const int32_t* table)
{
    CopyIndex<8>(src, dst, n, table, 65536);
}
void NuFFTBitReverseSwapComplexLevel2(void* data, int64_t n, const int32_t* list) { InPlaceSwap<8>(data, n, list); }

void NuFFTBitReverseInPlaceFloatLevel2(void* data, int64_t n, const int32_t* table) { InPlaceIndex<4>(data, n, table); }
void NuFFTBitReverseCopyFloatLevel2(const void* src, void* dst, int64_t n, const int32_t* table)
{
    // 131072 floats fill 512 KiB, the same span as 65536 of the 8-byte elements, so both widths
    // change loop order at equal byte size.
    CopyIndex<4>(src, dst, n, table, 131072);
}
void NuFFTBitReverseInPlaceDoubleLevel2(void* data, int64_t n, const int32_t* table) { InPlaceIndex<8>(data, n, table); }
void NuFFTBitReverseCopyDoubleLevel2(const void* src, void* dst, int64_t n, const int32_t* table)
{
    CopyIndex<8>(src, dst, n, table, 65536);
}
void NuFFTBitReverseInPlaceComplexDoubleLevel2(void* data, int64_t n, const int32_t* table)
{
    // 16-byte elements skip the vector path for 8-byte ones; two partner groups, 512 bytes in all,
    // are held in local arrays before either is overwritten.
    InPlaceIndex<16>(data, n, table);
}
void NuFFTBitReverseCopyComplexDoubleLevel2(const void* src, void* dst, int64_t n, const int32_t* table)
{
    CopyIndex<16>(src, dst, n, table, 65536);
}
void NuFFTBitReverseSwapComplexA8Level2(void* data, int64_t n, const int32_t* list) { InPlaceSwap<8>(data, n, list); }
void NuFFTBitReverseSwapComplexA16Level2(void* data, int64_t n, const int32_t* list) { InPlaceSwap<8>(data, n, list); }
void NuFFTBitReverseSwapFloatLevel2(void* data, int64_t n, const int32_t* list) { InPlaceSwap<4>(data, n, list); }
void NuFFTBitReverseSwapComplexDoubleLevel2(void* data, int64_t n, const int32_t* list)
{
    InPlaceSwap<16>(data, n, list);
}
void NuFFTBitReverseSwapCopyFloatLevel2(const void* src, void* dst, int64_t n, const int32_t* list)
{
    CopySwap<4>(src, dst, n, list);
}
void NuFFTBitReverseSwapCopyComplexLevel2(const void* src, void* dst, int64_t n, const int32_t* list)
{
    // Below n = 8 the list is not read; from 8 up each listed pair is copied in both directions.
    CopySwap<8>(src, dst, n, list);
}
