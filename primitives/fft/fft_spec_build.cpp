// Size queries, builders and record operations of every level. They read a
// level only through its kernel set, so one body serves all five.

#include <cmath>

#include "primitives/dispatch/cpu_level.h"
#include "primitives/fft/fft.h"
#include "primitives/fft/fft_tables.h"

namespace {

// Turns an order and a normalisation flag into a ready transform record and tells how much memory
// that takes. SpecSize and SpecInit describe one layout twice (record, bit reversal, complex
// tables, post table, pre table), so a size or position changed in one has to change in the other.
// InitSpec chains both with the level's allocator, while the SpecInit entries build in memory the
// caller supplies. A record's life hangs on three fields: SpecInit sets tag and level, the buffer
// query and FreeSpec test them, and owned decides whether FreeSpec releases the block.
constexpr int32_t kFixedBlockBytes = 168; // record of the straight-line orders
// The record's 136-byte limit rounds up to 160, and aligning the start of the block can cost 31
// more: 191 bytes, which fits.
constexpr int32_t kTableSlack = 192;      // record, alignment and table ends

// The flags are alternatives, not a mask: 1 | 2 = 3 is refused.
bool ValidFlag(int32_t flag) { return flag == 8 || flag == 4 || flag == 1 || flag == 2; }

// Whether the level holds every routine that an order of its needs.
bool LevelServesOrder(const NuFFTLevelKernels& k, int32_t n)
{
    // A scaled group directly follows its unscaled one, so group + 1 reaches it. All four kernels
    // are demanded because the flag is not known here and a record can be run in both directions.
    auto smallPair = [&](int32_t group, int32_t order) {
        return k.small[NuFFTDirForward][group][order] && k.small[NuFFTDirForward][group + 1][order] &&
               k.small[NuFFTDirInverse][group][order] && k.small[NuFFTDirInverse][group + 1][order];
    };
    if (n <= k.smallRealMaxOrder)
        return smallPair(NuFFTSmallReal, n);
    if (!(k.buildPostTable && k.buildPreTable && k.postProcess && k.preProcess && k.scale && k.allocate &&
          k.release))
        return false;
    // The constant sine table has order 10 and can be thinned by a stride but not refined, so
    // order 11 is the first to need a builder.
    if (n >= 11 && !k.buildSineTable)
        return false;
    // N real points run as N/2 complex ones, hence n - 1; order 6 takes the 32-point kernel at
    // index 5, the last slot.
    if (n <= 6)
        return smallPair(NuFFTSmallComplex, n - 1);
    if (n <= k.directMaxOrder) {
        if (!(k.buildBitReverseTable && k.buildRadixTable))
            return false;
        if (n <= k.onePassMaxOrder)
            return k.complexForward && k.complexInverse;
        return k.bitReverseInPlace && k.bitReverseCopy && k.radixForward && k.radixInverse;
    }
    return k.splitSize && k.setupLarge && k.largeForward && k.largeInverse;
}

// With several bad arguments the order error comes first, then the null pointer, then the flag.
// The three outputs are written on success only.
NuSPStatus SpecSize(const NuFFTLevelKernels& k, int32_t n, int32_t flag, int32_t* specBytes,
                    int32_t* scratchBytes, int32_t* workBytes)
{
    if (n < 0 || n > 30)
        return NuSPStsFFTOrderErr;
    if (!specBytes || !scratchBytes || !workBytes)
        return NuSPStsNullPtr;
    if (!ValidFlag(flag))
        return NuSPStsFFTFlagErr;
    // Orders 28 to 30 pass the range test above but stop here, as 2^28 = 0x10000000; 27 is the
    // highest order served.
    if ((int64_t(1) << n) > 0x0FFFFFFF)
        return NuSPStsFFTOrderErr;
    if (!LevelServesOrder(k, n))
        return NuSPStsUnsupportedCPU;

    const int32_t N = int32_t(1) << n;
    const int32_t H = N / 2;
    // H/4 + 1 words rounded up to 32 bytes: 35 is the extra word plus 31. For n = 11, H/4 = 256
    // gives 1028 bytes, stored as 1056.
    const int32_t bitReverseBytes = NuFFTRoundDown32(4 * (H / 4) + 35);
    const int32_t realTableBytes = 2 * NuFFTRoundDown32(8 * (N / 4) + 31);
    // The N/4 + 1 sines rounded up, plus 32 for aligning the caller's scratch: 2080 + 32 = 2112
    // bytes for n = 11.
    const int32_t sineBytes = NuFFTRoundDown32(4 * (N / 4) + 35) + 32;

    int32_t spec = 0, scratch = 0, work = 0;
    if (n <= k.smallRealMaxOrder) {
        spec = kFixedBlockBytes;
    } else if (n <= 6) {
        spec = realTableBytes + kTableSlack;
    } else if (n <= k.directMaxOrder) {
        // Level 0 fills this with H/4 + 1 records of 24 bytes: for n = 7 (H = 64) that is 408
        // bytes out of the 544 reserved.
        spec = NuFFTRoundDown32(8 * H + 39) + bitReverseBytes + realTableBytes + kTableSlack;
        if (n >= 11)
            scratch = sineBytes;
        if (k.vectorLayout)
            work = NuFFTRoundDown32(8 * H + 31) + 32;
    } else {
        int32_t largeSpec = 0, largeScratch = 0, largeWork = 0;
        k.splitSize(n - 1, &largeSpec, &largeScratch, &largeWork);
        spec = largeSpec + bitReverseBytes + realTableBytes + kTableSlack;
        scratch = largeScratch + sineBytes;
        // The extra 32 bytes let the work pointer be aligned. Zero stays zero, since it means that
        // no buffer is needed.
        work = largeWork > 0 ? largeWork + 32 : 0;
    }
    *specBytes = spec;
    *scratchBytes = scratch;
    *workBytes = work;
    return NuSPStsOk;
}

// Also entered directly with caller memory, so it repeats the checks. A failure after the zeroing
// leaves the tag cleared, which Accepts refuses, and *out is written on success only.
NuSPStatus SpecInit(int32_t level, const NuFFTLevelKernels& k, NuFFTSpec** out, int32_t n, int32_t flag,
                    int32_t hint, void* block, void* scratch)
{
    if (!out || !block)
        return NuSPStsNullPtr;
    if (n < 0 || n > 30 || (int64_t(1) << n) >= 0x10000000)
        return NuSPStsFFTOrderErr;

    auto* spec = static_cast<NuFFTSpec*>(NuFFTAlign32(block));
    NuSPZeroBytes(spec, int32_t(sizeof(NuFFTSpec)));
    spec->owned = 0;
    spec->order = n;
    spec->hint = hint;
    spec->level = level;
    const int32_t N = int32_t(1) << n;
    switch (flag) {
    case NuFFTNormForward:
        spec->scaleForward = 1;
        // N is a power of two, so 1/N is exact in float.
        spec->factor = 1.0f / float(N);
        break;
    case NuFFTNormInverse:
        spec->scaleInverse = 1;
        spec->factor = 1.0f / float(N);
        break;
    case NuFFTNormSqrt:
        spec->scaleForward = 1;
        spec->scaleInverse = 1;
        // Both directions apply the factor, which together gives 1/N: for N = 8, 0.35355 squared
        // is 0.125.
        spec->factor = float(1.0 / std::sqrt(double(N)));
        break;
    case NuFFTNormNone:
        break;
    default:
        spec->tag = NuSPContextNone;
        return NuSPStsFFTFlagErr;
    }
    if (!LevelServesOrder(k, n))
        return NuSPStsUnsupportedCPU;
    spec->tag = NuSPContextFFTSpec;

    if (n <= k.smallRealMaxOrder) {
        spec->workBytes = 0;
        *out = spec;
        return NuSPStsOk;
    }

    // Smaller orders read this table with a stride of 2^(10 - n), so order 8 uses each fourth
    // entry.
    const float* sine = NuFFTSineTable1024;
    int32_t tableOrder = 10;
    void* scratchPlace = nullptr;
    if (n >= 11) {
        if (!scratch) {
            // The tag was already set above and has to be withdrawn, or the half-built record
            // would be accepted.
            spec->tag = NuSPContextNone;
            return NuSPStsNullPtr;
        }
        auto* table = static_cast<float*>(NuFFTAlign32(scratch));
        scratchPlace = k.buildSineTable(n, table);
        sine = table;
        tableOrder = n;
    }

    const int32_t h = n - 1;
    const int32_t H = N / 2;
    uint8_t* fixedEnd = reinterpret_cast<uint8_t*>(spec) + sizeof(NuFFTSpec);
    void* next;
    if (n <= 6) {
        spec->workBytes = 0;
        next = NuFFTAlign32(fixedEnd);
    } else if (n <= k.directMaxOrder) {
        auto* bitReverse = reinterpret_cast<int32_t*>(fixedEnd);
        spec->bitReverse = bitReverse;
        next = k.buildBitReverseTable(h, bitReverse);
        spec->radixTable = static_cast<const float*>(next);
        next = k.buildRadixTable(h, sine, tableOrder, next);
        spec->workBytes = k.vectorLayout ? ((8 * H + 31) & ~31) : 0;
    } else {
        spec->bitReverse = reinterpret_cast<int32_t*>(fixedEnd);
        const int32_t bitReverseBytes = NuFFTRoundDown32(4 * (H / 4) + 35);
        // setupLarge writes the bit reversal itself, so its room is skipped by the same formula
        // SpecSize uses.
        void* area = static_cast<uint8_t*>(NuFFTAlign32(fixedEnd)) + bitReverseBytes;
        next = k.setupLarge(spec, h, sine, tableOrder, area, scratchPlace);
    }
    spec->postTable = static_cast<const float*>(next);
    next = k.buildPostTable(n, sine, tableOrder, next);
    spec->preTable = static_cast<const float*>(next);
    k.buildPreTable(n, sine, tableOrder, next);
    *out = spec;
    return NuSPStsOk;
}

NuSPStatus InitSpec(int32_t level, NuFFTSpec** out, int32_t n, int32_t flag, int32_t hint)
{
    if (!out)
        return NuSPStsNullPtr;
    const NuFFTLevelKernels& k = NuFFTKernelsOfLevel(level);
    int32_t specBytes = 0, scratchBytes = 0, workBytes = 0;
    NuSPStatus status = SpecSize(k, n, flag, &specBytes, &scratchBytes, &workBytes);
    if (status != NuSPStsOk)
        return status;
    void* block = k.allocate(specBytes);
    if (!block)
        return NuSPStsMemAllocErr;
    void* scratch = nullptr;
    if (scratchBytes > 0) {
        scratch = k.allocate(scratchBytes);
        if (!scratch) {
            k.release(block);
            return NuSPStsMemAllocErr;
        }
    }
    NuFFTSpec* spec = nullptr;
    status = SpecInit(level, k, &spec, n, flag, hint, block, scratch);
    // The scratch holds the sine table and set-up data for the build only, so it goes on success
    // and failure alike.
    if (scratch)
        k.release(scratch);
    if (status != NuSPStsOk) {
        k.release(block);
        return status;
    }
    // SpecInit leaves this 0 for caller memory. FreeSpec releases the record's address, which
    // equals the block's only if allocate returns 32-byte aligned memory.
    spec->owned = 1;
    *out = spec;
    return NuSPStsOk;
}

bool Accepts(const NuFFTSpec* spec, int32_t level)
{
    return spec->tag == NuSPContextFFTSpec && spec->level == level;
}

NuSPStatus GetBufferSize(int32_t level, const NuFFTSpec* spec, int32_t* size)
{
    if (!size || !spec)
        return NuSPStsNullPtr;
    if (!Accepts(spec, level))
        return NuSPStsContextMismatch;
    *size = spec->workBytes < 1 ? 0 : spec->workBytes + 32;
    return NuSPStsOk;
}

NuSPStatus FreeSpec(int32_t level, NuFFTSpec* spec)
{
    if (!spec)
        return NuSPStsNullPtr;
    if (!Accepts(spec, level))
        return NuSPStsContextMismatch;
    // Read before the release, after which the record is gone. A caller's block only loses its
    // tag, so freeing it twice yields NuSPStsContextMismatch.
    const uint32_t owned = spec->owned;
    spec->tag = NuSPContextNone;
    if (owned == 1)
        NuFFTKernelsOfLevel(level).release(spec);
    return NuSPStsOk;
}

} // namespace

const NuFFTLevelKernels& NuFFTKernelsOfLevel(int32_t level)
{
    // Position in the array is the level number; the index is not checked and must be 0..4.
    static const NuFFTLevelKernels* const kSets[NuSPLevelCount] = {
        &NuFFTKernelsLevel0, &NuFFTKernelsLevel1, &NuFFTKernelsLevel2, &NuFFTKernelsLevel3, &NuFFTKernelsLevel4};
    return *kSets[level];
}

NuFFTSmallKernelFn NuFFTSmallKernel(int32_t direction, int32_t level, int32_t group, int32_t order)
{
    return NuFFTKernelsOfLevel(level).small[direction][group][order];
}

// Stamps out the five public entries of one level. The size query takes the hint only to match the
// other signatures and ignores it.
#define NU_FFT_LEVEL_ENTRIES(L)                                                                                    \
    NuSPStatus NuFFTSpecSizeLevel##L(int32_t order, int32_t flag, int32_t, int32_t* specBytes,                    \
                                     int32_t* scratchBytes, int32_t* workBytes)                                   \
    {                                                                                                              \
        return SpecSize(NuFFTKernelsLevel##L, order, flag, specBytes, scratchBytes, workBytes);                    \
    }                                                                                                              \
    NuSPStatus NuFFTSpecInitLevel##L(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint, void* block,   \
                                     void* scratch)                                                               \
    {                                                                                                              \
        return SpecInit(L, NuFFTKernelsLevel##L, spec, order, flag, hint, block, scratch);                         \
    }                                                                                                              \
    NuSPStatus NuFFTInitSpecLevel##L(NuFFTSpec** spec, int32_t order, int32_t flag, int32_t hint)                 \
    {                                                                                                              \
        return InitSpec(L, spec, order, flag, hint);                                                               \
    }                                                                                                              \
    NuSPStatus NuFFTGetBufferSizeLevel##L(const NuFFTSpec* spec, int32_t* size)                                   \
    {                                                                                                              \
        return GetBufferSize(L, spec, size);                                                                       \
    }                                                                                                              \
    NuSPStatus NuFFTFreeSpecLevel##L(NuFFTSpec* spec) { return FreeSpec(L, spec); }

NU_FFT_LEVEL_ENTRIES(0)
NU_FFT_LEVEL_ENTRIES(1)
NU_FFT_LEVEL_ENTRIES(2)
NU_FFT_LEVEL_ENTRIES(3)
NU_FFT_LEVEL_ENTRIES(4)
