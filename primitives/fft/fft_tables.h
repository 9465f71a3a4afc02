#pragma once
// Table builders of the real FFT shared by the levels and those of level 0.
// Notation: S is a quarter-wave sine table, S[j] = sin(2 pi j / 2^T) for
// j = 0..2^T/4 (T its table order); W_L^a = e^(-2 pi i a/L) is stored as the
// float pair (cos, -sin). Every value copied from S is S[j] or 0 - S[j], so
// tables of different orders agree exactly where their angles agree.

#include <cstdint>

#include "primitives/fft/fft_spec.h"

// sin(2 pi j/1024) rounded to float, j = 0..256: the sine source of every
// record up to order 10.
extern const float NuFFTSineTable1024[257];

// Clears bytes; -8 for null, -6 for a count below 1.
NuSPStatus NuSPZeroBytes(void* pointer, int32_t bytes);

// N/4 + 1 sines of order n (N = 2^n) in double precision rounded to float,
// the upper half from the cosine of the complementary angle; returns the
// first 32-byte boundary after them.
void* NuFFTBuildSineTable(int32_t order, float* destination);

// Swap table of order q (q >= 2): the pairs (4i, 4j), i < j = rev(i) over
// the q - 2 middle bits, a 0, the self-paired 4i in descending i, a final 0
// (N/4 + 1 words). Returns the first 32-byte boundary after word N/4;
// for q < 2 writes nothing and returns the destination.
void* NuFFTBuildBitReverseTable(int32_t halfOrder, int32_t* destination);

// Level 0: N/4 pairs (0.5 cos t_k, 0.5 - 0.5 sin t_k) and (cos t_k, -sin t_k),
// t_k = 2 pi k/N, k = 0..N/4-1; return the first 32-byte boundary after
// max(1, N/4) pairs.
void* NuFFTBuildRealPostTable(int32_t order, const float* sine, int32_t tableOrder, void* destination);
void* NuFFTBuildRealPreTable(int32_t order, const float* sine, int32_t tableOrder, void* destination);

// Level 0: radix-4 records of order q, record k = (W^k, W^2k, W^3k) of
// L = 2^q points, k = 0..L/4 (six floats each); returns the first 32-byte
// boundary after them.
void* NuFFTBuildRadix4Table(int32_t halfOrder, const float* sine, int32_t tableOrder, void* destination);

// Level 0: column bits of the split transform by half-size order (0..30);
// 0 means no split.
extern const int32_t NuFFTSplitOrderTable[31];

// Level 0: record, scratch and work bytes of the large complex FFT
// of half-size order h (11 and more).
void NuFFTSplitSizeLevel0(int32_t halfOrder, int32_t* specBytes, int32_t* scratchBytes, int32_t* workBytes);

// Level 0: the bit reversal and the combine or split tables of half-size
// order h (11 and more); returns the first free place after them.
void* NuFFTSetupLargeLevel0(NuFFTSpec* spec, int32_t halfOrder, const float* sine, int32_t tableOrder, void* area,
                            void* scratch);
void* NuFFTSetupSplitLevel0(NuFFTSpec* spec, int32_t halfOrder, const float* sine, int32_t tableOrder, int32_t depth,
                            void* area, void* scratch);
