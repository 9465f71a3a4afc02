#pragma once
// The real-FFT record (NuFFTSpec) and the kernel sets of the processor
// levels that build and read it.
//
// One record layout serves every level; what differs is the tables behind
// the fixed part, which each level lays out for its own kernels. A record is
// built by one level's builder and only that level's drivers accept it (the
// `level` field), so the layouts never meet.
//
// How a level plugs in
// --------------------
// Each level owns one NuFFTLevelKernels object, defined in
// primitives/fft/fft_kernel_set_level<L>.cpp (level 0: fft_kernel_set_level0.cpp).
// The shared size query, builder and drivers (fft_spec_build.cpp,
// fft_driver.cpp) read nothing of a level but that object:
//   - the order ranges of the level (small kernels, one-pass routine, direct
//     range) and whether its tables follow the vector layout;
//   - its small straight-line kernels, forward and inverse, by group and order;
//   - its table builders (sine table, bit reversal, radix/stage table, post
//     and pre tables, large set-up and its size query);
//   - its transform routines (one-pass complex, bit reversal in place / copy,
//     radix routine on bit-reversed data, large routine, post- and
//     pre-processing), its scaling routine and its allocator.
// A level fills the pointers of its object with its own functions (an
// adapter where its function's arguments differ from the slot's type). A
// null slot means "not present": the builder then refuses every order that
// would need it with NuSPStsUnsupportedCPU and builds nothing, so a level
// never computes with another level's code.
//
// Level 0 is complete in the fft_*_level0.cpp files, forward and inverse
// (including its inverse small kernels and inverse large transform).

#include <cstdint>

#include "primitives/dispatch/catalogue.h"
#include "primitives/dispatch/status.h"

// Normalisation flags of NuFFTInitSpec.
enum NuFFTNorm : int32_t {
    NuFFTNormForward = 1, // forward result times 1/N
    NuFFTNormInverse = 2, // inverse result times 1/N
    NuFFTNormSqrt = 4,    // both directions times 1/sqrt(N)
    NuFFTNormNone = 8,    // no scaling: forward then inverse gives N times the input
};

constexpr int32_t NuFFTMaxOrder = 27;
constexpr int32_t NuFFTSplitDepths = 3;

struct NuFFTSpec {
    uint32_t tag;          // NuSPContextFFTSpec (6) while live, 0 after NuFFTFreeSpec
    int32_t order;         // n: N = 2^n real points
    uint32_t scaleForward; // 1: the forward transform multiplies by factor
    uint32_t scaleInverse; // 1: the inverse transform multiplies by factor
    float factor;          // 1/N or 1/sqrt(N); 0 without scaling
    int32_t hint;          // stored unchanged, never read
    int32_t workBytes;     // work buffer the transforms need; 0 = none
    uint32_t owned;        // 1 when NuFFTInitSpec allocated the block

    // Bit reversal of the half-size complex FFT: level 0 the swap table;
    // levels 1-4 their own table, or the tiled table of the large orders.
    const int32_t* bitReverse;
    // Twiddles of the complex FFT kernels: level 0 radix-4 records (also of
    // the 1024-point leaves and the innermost rows); levels 1-4 the stage table.
    const float* radixTable;
    const float* combineTable;      // level 0: quarter table of the radix-2 combine
    const float* outerCombineTable; // never set by the present levels
    const float* postTable;         // forward real post-processing (forward split table)
    const float* preTable;          // inverse real pre-processing (inverse split table)
    // Per split depth: level 0 the radix-4 records of the column FFTs.
    const float* columnRadix[NuFFTSplitDepths];
    // Per split depth: level 0 the row/column twiddle matrix; levels 1-4 the
    // column-pass twiddles.
    const float* columnTwiddle[NuFFTSplitDepths];

    int32_t level; // processor level that built the record
};

// The fixed part must leave the room the size formulas reserve for it.
static_assert(sizeof(NuFFTSpec) <= 136, "FFT record fixed part too large");

// ---- Kernel slots (one type per kind; adapters where a level's own
// function takes other or further arguments) ----

// Small straight-line kernels: source and destination may be the same array;
// unscaled kernels ignore the factor.
using NuFFTSmallKernelFn = void (*)(const float* source, float* destination, float factor);

enum NuFFTSmallGroup : int32_t {
    NuFFTSmallReal = 0,          // real transform of 2^k points, packed spectrum
    NuFFTSmallRealScaled = 1,    // the same times the factor
    NuFFTSmallComplex = 2,       // complex transform of 2^k points, natural order
    NuFFTSmallComplexScaled = 3, // the same times the factor
};
constexpr int32_t NuFFTSmallGroups = 4;
constexpr int32_t NuFFTSmallOrders = 6; // orders 0..5

enum NuFFTDirection : int32_t {
    NuFFTDirForward = 0,
    NuFFTDirInverse = 1,
};

// Builders. Each returns the next free place after what it wrote.
using NuFFTSineTableFn = void* (*)(int32_t order, float* destination);
using NuFFTBitReverseTableFn = void* (*)(int32_t halfOrder, int32_t* destination);
using NuFFTRadixTableFn = void* (*)(int32_t halfOrder, const float* sine, int32_t tableOrder, void* destination);
using NuFFTRealTableFn = void* (*)(int32_t order, const float* sine, int32_t tableOrder, void* destination);
// Record, scratch and work counts of the large complex FFT (above the direct range).
using NuFFTSplitSizeFn = void (*)(int32_t halfOrder, int32_t* specBytes, int32_t* scratchBytes, int32_t* workBytes);
// Builds the bit reversal at spec->bitReverse and the large tables from
// `area`, sets workBytes; `scratch` is the place after the sine table.
using NuFFTSetupLargeFn = void* (*)(NuFFTSpec* spec, int32_t halfOrder, const float* sine, int32_t tableOrder,
                                    void* area, void* scratch);

// Transforms. Points = H = N/2 complex values; work is 32-byte aligned (or
// null when the record's workBytes is 0).
// One-pass complex FFT, natural order in and out (inverse: source == destination).
using NuFFTComplexPassFn = void (*)(const float* source, float* destination, int32_t points,
                                    const float* radixTable, const int32_t* bitReverse, void* work);
using NuFFTBitReverseInPlaceFn = void (*)(float* data, int32_t points, const int32_t* bitReverse);
using NuFFTBitReverseCopyFn = void (*)(const float* source, float* destination, int32_t points,
                                       const int32_t* bitReverse);
// Complex FFT of bit-reversed data in place, natural-order output (interleave 1).
using NuFFTRadixFn = void (*)(float* data, int32_t points, const float* radixTable, void* work, int32_t interleave);
// Large complex FFT from source (natural order) into destination; scales itself.
using NuFFTLargeFn = void (*)(const NuFFTSpec* spec, const float* source, float* destination, int32_t halfOrder,
                              void* work);
// Forward: complex spectrum (slot 0 already split) to packed real spectrum, in place.
using NuFFTPostProcessFn = void (*)(float* data, int32_t points, int32_t direction, const float* postTable);
// Inverse: packed spectrum slots 1..H-1 to the half-size complex spectrum.
using NuFFTPreProcessFn = void (*)(const float* source, float* destination, int32_t points, int32_t direction,
                                   const float* preTable);
using NuFFTScaleFn = NuSPStatus (*)(float factor, float* data, int32_t n);
using NuFFTMallocFn = void* (*)(int32_t bytes);
using NuFFTFreeFn = void (*)(void* block);

struct NuFFTLevelKernels {
    // Real orders: straight-line real kernels for 0..smallRealMaxOrder; the
    // small complex kernels above that up to order 6; the one-pass routine
    // for 7..onePassMaxOrder (level 0: 6, none); bit reversal and the radix
    // routine up to directMaxOrder; the large routine above.
    int32_t smallRealMaxOrder;
    int32_t onePassMaxOrder;
    int32_t directMaxOrder;
    // Levels 1 to 4: 8H bytes of work in the direct range, post and pre tables
    // from order 5, the vector bit-reversal table.
    bool vectorLayout;

    NuFFTSmallKernelFn small[2][NuFFTSmallGroups][NuFFTSmallOrders]; // [direction][group][order]

    NuFFTSineTableFn buildSineTable;
    NuFFTBitReverseTableFn buildBitReverseTable;
    NuFFTRadixTableFn buildRadixTable;
    NuFFTRealTableFn buildPostTable;
    NuFFTRealTableFn buildPreTable;
    NuFFTSplitSizeFn splitSize;
    NuFFTSetupLargeFn setupLarge;

    NuFFTComplexPassFn complexForward;
    NuFFTComplexPassFn complexInverse;
    NuFFTBitReverseInPlaceFn bitReverseInPlace;
    NuFFTBitReverseCopyFn bitReverseCopy;
    NuFFTRadixFn radixForward;
    NuFFTRadixFn radixInverse;
    NuFFTLargeFn largeForward;
    NuFFTLargeFn largeInverse;
    NuFFTPostProcessFn postProcess;
    NuFFTPreProcessFn preProcess;

    NuFFTScaleFn scale; // NuVectorMulConstInPlaceLevel<L>
    NuFFTMallocFn allocate;
    NuFFTFreeFn release;
};

extern const NuFFTLevelKernels NuFFTKernelsLevel0;
extern const NuFFTLevelKernels NuFFTKernelsLevel1;
extern const NuFFTLevelKernels NuFFTKernelsLevel2;
extern const NuFFTLevelKernels NuFFTKernelsLevel3;
extern const NuFFTLevelKernels NuFFTKernelsLevel4;

// The kernel set of a level (0..4).
const NuFFTLevelKernels& NuFFTKernelsOfLevel(int32_t level);

// NuFFTSmallKernelTable[direction][level][group][order]: the straight-line
// kernel of that slot (null when the level does not provide it).
NuFFTSmallKernelFn NuFFTSmallKernel(int32_t direction, int32_t level, int32_t group, int32_t order);

// First 32-byte boundary at or after p.
inline void* NuFFTAlign32(void* p)
{
    return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t(31));
}
// x rounded down to a multiple of 32 (signed 32-bit arithmetic).
constexpr int32_t NuFFTRoundDown32(int32_t x) { return x & ~int32_t(31); }
