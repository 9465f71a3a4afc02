// Bit-reversal permutations of level 3 (see fft_bit_reverse_body.h).

#include "primitives/fft/fft_bit_reverse_body.h"
#include "primitives/fft/fft_vector_kernels.h"

// Reorders FFT data at level 3 by one of two precomputed guides: an index table that moves blocks
// of 16 elements between partner groups, or a zero-terminated list that names single exchanges.
// The guide must have been built for the same n, because neither is checked against it. Applying a
// permutation twice restores the starting order.
void NuFFTBitReverseInPlaceComplexLevel3(void* data, int64_t n, const int32_t* table) { InPlaceIndex<8>(data, n, table); }
void NuFFTBitReverseCopyComplexLevel3(const void* src, void* dst, int64_t n, const int32_t* table)
{
    CopyIndex<8>(src, dst, n, table, 65536);
}
void NuFFTBitReverseSwapComplexLevel3(void* data, int64_t n, const int32_t* list) { InPlaceSwap<8>(data, n, list); }

void NuFFTBitReverseInPlaceFloatLevel3(void* data, int64_t n, const int32_t* table) { InPlaceIndex<4>(data, n, table); }
void NuFFTBitReverseCopyFloatLevel3(const void* src, void* dst, int64_t n, const int32_t* table)
{
    CopyIndex<4>(src, dst, n, table, 131072);
}
// For n = 64, table entry 1 is 16, and 16 / 8 = 2 makes groups 1 and 2 partners; the loop skips g
// = 2 and exchanges them once at g = 1.
void NuFFTBitReverseInPlaceDoubleLevel3(void* data, int64_t n, const int32_t* table) { InPlaceIndex<8>(data, n, table); }
void NuFFTBitReverseCopyDoubleLevel3(const void* src, void* dst, int64_t n, const int32_t* table)
{
    CopyIndex<8>(src, dst, n, table, 65536);
}
void NuFFTBitReverseInPlaceComplexDoubleLevel3(void* data, int64_t n, const int32_t* table)
{
    InPlaceIndex<16>(data, n, table);
}
void NuFFTBitReverseCopyComplexDoubleLevel3(const void* src, void* dst, int64_t n, const int32_t* table)
{
    // The limit counts elements, so at 16 bytes each the switch comes after 1 MiB, twice the span
    // of the 8-byte copy.
    CopyIndex<16>(src, dst, n, table, 65536);
}
// This form and the A16 one run the same code, whose memcpy moves put no alignment demand on data.
void NuFFTBitReverseSwapComplexA8Level3(void* data, int64_t n, const int32_t* list) { InPlaceSwap<8>(data, n, list); }
void NuFFTBitReverseSwapComplexA16Level3(void* data, int64_t n, const int32_t* list) { InPlaceSwap<8>(data, n, list); }
void NuFFTBitReverseSwapFloatLevel3(void* data, int64_t n, const int32_t* list) { InPlaceSwap<4>(data, n, list); }
void NuFFTBitReverseSwapComplexDoubleLevel3(void* data, int64_t n, const int32_t* list)
{
    InPlaceSwap<16>(data, n, list);
}
void NuFFTBitReverseSwapCopyFloatLevel3(const void* src, void* dst, int64_t n, const int32_t* list)
{
    CopySwap<4>(src, dst, n, list);
}
void NuFFTBitReverseSwapCopyComplexLevel3(const void* src, void* dst, int64_t n, const int32_t* list)
{
    CopySwap<8>(src, dst, n, list);
}
