// Bit-reversal permutations of level 1 (see fft_bit_reverse_body.h).

#include "primitives/fft/fft_bit_reverse_body.h"
#include "primitives/fft/fft_vector_kernels.h"

// Exports the 4-, 8- and 16-byte instances of the shared permutation templates under level 1
// names. Elements move as raw bytes, so double reuses the complex float code. Index forms read
// `table` and swap forms read `list`; the two layouts cannot be interchanged, and nothing here
// checks pointers.
void NuFFTBitReverseInPlaceComplexLevel1(void* data, int64_t n, const int32_t* table) { InPlaceIndex<8>(data, n, table); }
void NuFFTBitReverseCopyComplexLevel1(const void* src, void* dst, int64_t n, const int32_t* table)
{
    // 65536 values of 8 bytes are 512 KiB: up to and including that n the source is read in order,
    // from 131072 the destination is written in order, with equal results.
    CopyIndex<8>(src, dst, n, table, 65536);
}
// For n = 16 the list 4, 8, 0, 12, 0 swaps 2-4, 3-12, 10-5 and 11-13, then 1-8, then 7-14.
void NuFFTBitReverseSwapComplexLevel1(void* data, int64_t n, const int32_t* list) { InPlaceSwap<8>(data, n, list); }

void NuFFTBitReverseInPlaceFloatLevel1(void* data, int64_t n, const int32_t* table) { InPlaceIndex<4>(data, n, table); }
void NuFFTBitReverseCopyFloatLevel1(const void* src, void* dst, int64_t n, const int32_t* table)
{
    CopyIndex<4>(src, dst, n, table, 131072);
}
void NuFFTBitReverseInPlaceDoubleLevel1(void* data, int64_t n, const int32_t* table) { InPlaceIndex<8>(data, n, table); }
void NuFFTBitReverseCopyDoubleLevel1(const void* src, void* dst, int64_t n, const int32_t* table)
{
    CopyIndex<8>(src, dst, n, table, 65536);
}
void NuFFTBitReverseInPlaceComplexDoubleLevel1(void* data, int64_t n, const int32_t* table)
{
    InPlaceIndex<16>(data, n, table);
}
void NuFFTBitReverseCopyComplexDoubleLevel1(const void* src, void* dst, int64_t n, const int32_t* table)
{
    CopyIndex<16>(src, dst, n, table, 65536);
}
void NuFFTBitReverseSwapComplexA8Level1(void* data, int64_t n, const int32_t* list) { InPlaceSwap<8>(data, n, list); }
void NuFFTBitReverseSwapComplexA16Level1(void* data, int64_t n, const int32_t* list) { InPlaceSwap<8>(data, n, list); }
void NuFFTBitReverseSwapFloatLevel1(void* data, int64_t n, const int32_t* list) { InPlaceSwap<4>(data, n, list); }
void NuFFTBitReverseSwapComplexDoubleLevel1(void* data, int64_t n, const int32_t* list)
{
    InPlaceSwap<16>(data, n, list);
}
void NuFFTBitReverseSwapCopyFloatLevel1(const void* src, void* dst, int64_t n, const int32_t* list)
{
    // Source and destination must not overlap, since some elements are written before others are
    // read.
    CopySwap<4>(src, dst, n, list);
}
void NuFFTBitReverseSwapCopyComplexLevel1(const void* src, void* dst, int64_t n, const int32_t* list)
{
    CopySwap<8>(src, dst, n, list);
}
