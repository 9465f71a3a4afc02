#pragma once
// Table builders of the vector levels (1 to 4): the bit-reversal index
// table, the stage tables of the complex kernels, the real split tables and
// the large-size set-up (split plans, column-pass twiddles).
//
// Notation: h is the half-size order (H = 2^h complex points), n the real
// order. S is the quarter-wave sine table of order T (fft_tables.h); W_L^a is
// stored as the float pair (cos, -sin) and every stored value is an entry of
// S or 0 - entry, so tables of different orders agree where their angles do.
//
// Each level keeps its own named copy of every builder (levels 2 and 3 share
// some, as noted); copies of one kind build identical tables except where
// the stage plans of the levels differ.

#include <cstdint>

#include "primitives/fft/fft_spec.h"

// ---- Stage plans of the complex kernels ----
// Radices of the stages after the first 4-point stage, first to last, for
// H = 2^h points (h >= 4; h = 2, 3 have none). Returns the count (<= 14).
int32_t NuFFTStagePlanLevel1(int32_t halfOrder, int32_t* radices);
int32_t NuFFTStagePlanLevel2(int32_t halfOrder, int32_t* radices); // levels 2 and 3
int32_t NuFFTStagePlanLevel4(int32_t halfOrder, int32_t* radices);

// ---- Direct-range tables ----
// G + 1 entries (G = H/4): entry k = 2 rev_{h-2}(k), entry G = 0; returns the
// first 32-byte boundary after entry G. h < 2: writes nothing, returns the
// destination.
void* NuFFTBuildVectorBitReverseTableLevel1(int32_t halfOrder, int32_t* destination);
void* NuFFTBuildVectorBitReverseTableLevel2(int32_t halfOrder, int32_t* destination); // levels 2 and 3
void* NuFFTBuildVectorBitReverseTableLevel4(int32_t halfOrder, int32_t* destination);

// Twiddles of every stage of the level's plan, stage by stage: per group of
// W consecutive k (W = 4; level 4: 8, except 4 for the stage from 4 points),
// for j = 1..R-1, W cosines then W negated sines of 2 pi jk/L. Writes nothing
// for h <= 3. Returns destination + 8H bytes.
void* NuFFTBuildStageTableLevel1(int32_t halfOrder, const float* sine, int32_t tableOrder, void* destination);
void* NuFFTBuildStageTableLevel2(int32_t halfOrder, const float* sine, int32_t tableOrder, void* destination);
void* NuFFTBuildStageTableLevel4(int32_t halfOrder, const float* sine, int32_t tableOrder, void* destination);

// Real split tables of order n (N >= 32), k = 1..N/4 in blocks of four:
// post: 0.5 cos, then 0.5 - 0.5 sin; pre: cos, then -sin. Each returns
// destination + 2N bytes.
void* NuFFTBuildVectorPostTableLevel1(int32_t order, const float* sine, int32_t tableOrder, void* destination);
void* NuFFTBuildVectorPostTableLevel2(int32_t order, const float* sine, int32_t tableOrder, void* destination);
void* NuFFTBuildVectorPostTableLevel3(int32_t order, const float* sine, int32_t tableOrder, void* destination);
void* NuFFTBuildVectorPostTableLevel4(int32_t order, const float* sine, int32_t tableOrder, void* destination);
void* NuFFTBuildVectorPreTableLevel1(int32_t order, const float* sine, int32_t tableOrder, void* destination);
void* NuFFTBuildVectorPreTableLevel2(int32_t order, const float* sine, int32_t tableOrder, void* destination); // levels 2 and 3
void* NuFFTBuildVectorPreTableLevel4(int32_t order, const float* sine, int32_t tableOrder, void* destination);

// ---- Large-size set-up (half-size orders above the direct range) ----
// Column bits and column-block order by the order being split (index 0..30;
// 0 where unused).
extern const int32_t NuFFTColumnOrderTableLevel1[31];
extern const int32_t NuFFTBlockOrderTableLevel1[31];
extern const int32_t NuFFTColumnOrderTableLevel2[31];
extern const int32_t NuFFTBlockOrderTableLevel2[31];
extern const int32_t NuFFTColumnOrderTableLevel3[31];
extern const int32_t NuFFTBlockOrderTableLevel3[31];
extern const int32_t NuFFTColumnOrderTableLevel4[31];
extern const int32_t NuFFTBlockOrderTableLevel4[31];

// Rows longer than this are split again one depth deeper.
constexpr int32_t NuFFTRowLimitLevel1 = 16;
constexpr int32_t NuFFTRowLimitLevel2 = 17; // also levels 3 and 4
// From this half-size order on the bit reversal goes by 64 x 64 tiles.
constexpr int32_t NuFFTTiledOrderLevel1 = 20;
constexpr int32_t NuFFTTiledOrderLevel2 = 19; // also levels 3 and 4

// Record, scratch (always 0) and work counts of the large complex
// FFT of half-size order h.
void NuFFTSplitSizeLevel1(int32_t halfOrder, int32_t* specBytes, int32_t* scratchBytes, int32_t* workBytes);
void NuFFTSplitSizeLevel2(int32_t halfOrder, int32_t* specBytes, int32_t* scratchBytes, int32_t* workBytes);
void NuFFTSplitSizeLevel3(int32_t halfOrder, int32_t* specBytes, int32_t* scratchBytes, int32_t* workBytes);
void NuFFTSplitSizeLevel4(int32_t halfOrder, int32_t* specBytes, int32_t* scratchBytes, int32_t* workBytes);

// Builds the bit-reversal table at spec->bitReverse, the stage table of the
// innermost rows and the column-pass tables from `area`, sets workBytes, and
// returns the first free place after the tables. `scratch` is unused.
void* NuFFTSetupLargeLevel1(NuFFTSpec* spec, int32_t halfOrder, const float* sine, int32_t tableOrder, void* area,
                            void* scratch);
void* NuFFTSetupLargeLevel2(NuFFTSpec* spec, int32_t halfOrder, const float* sine, int32_t tableOrder, void* area,
                            void* scratch);
void* NuFFTSetupLargeLevel3(NuFFTSpec* spec, int32_t halfOrder, const float* sine, int32_t tableOrder, void* area,
                            void* scratch);
void* NuFFTSetupLargeLevel4(NuFFTSpec* spec, int32_t halfOrder, const float* sine, int32_t tableOrder, void* area,
                            void* scratch);

// One depth of the split (order n being split) and the deeper ones.
void* NuFFTSetupSplitLevel1(NuFFTSpec* spec, int32_t order, const float* sine, int32_t tableOrder, int32_t depth,
                            void* area, void* scratch);
void* NuFFTSetupSplitLevel2(NuFFTSpec* spec, int32_t order, const float* sine, int32_t tableOrder, int32_t depth,
                            void* area, void* scratch);
void* NuFFTSetupSplitLevel3(NuFFTSpec* spec, int32_t order, const float* sine, int32_t tableOrder, int32_t depth,
                            void* area, void* scratch);
void* NuFFTSetupSplitLevel4(NuFFTSpec* spec, int32_t order, const float* sine, int32_t tableOrder, int32_t depth,
                            void* area, void* scratch);
