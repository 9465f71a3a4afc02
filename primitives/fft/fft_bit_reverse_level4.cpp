// Bit-reversal permutations of level 4 (see fft_bit_reverse_body.h).

#include "primitives/fft/fft_bit_reverse_body.h"
#include "primitives/fft/fft_vector_kernels.h"

// Provides level 4 with 8-byte permutations alone: in place or copying by index table, and in
// place by swap list. Callers supply a power-of-two n and the guide built for it.
void NuFFTBitReverseInPlaceComplexLevel4(void* data, int64_t n, const int32_t* table) { InPlaceIndex<8>(data, n, table); }
void NuFFTBitReverseCopyComplexLevel4(const void* src, void* dst, int64_t n, const int32_t* table)
{
    CopyIndex<8>(src, dst, n, table, 65536);
}
void NuFFTBitReverseSwapComplexLevel4(void* data, int64_t n, const int32_t* list) { InPlaceSwap<8>(data, n, list); }
