// Table builders of the vector levels (see fft_vector_tables.h). Plain
// scalar code: the values are copies of the sine source, no arithmetic on
// them but negation as 0 - x and the halving of the post table.

#include "primitives/fft/fft_vector_tables.h"

#include "primitives/fft/fft_tables.h"
#include "primitives/fft/fft_tiled_table.h"

namespace {

// W_L^a read from S by quadrant (0 <= a < L, 4 <= L <= 2^T).
void Twiddle(const float* sine, int32_t tableOrder, int64_t length, int64_t a, float& c, float& ms)
{
    // q is a quarter turn and u the stride that maps steps of 1/L onto the sine table, so indices
    // stay within 0..2^T/4. For L = 32, T = 10 and a = 21: q = 8, u = 32, the third quadrant
    // applies, c = -S[96] and ms = S[160].
    const int64_t q = length / 4;
    const int64_t u = (int64_t(1) << tableOrder) / length;
    if (a <= q) {
        c = sine[(q - a) * u];
        // Subtracting from zero gives +0 for a zero sine, where a unary minus would give -0.
        ms = 0.0f - sine[a * u];
    } else if (a <= 2 * q) {
        c = 0.0f - sine[(a - q) * u];
        ms = 0.0f - sine[(2 * q - a) * u];
    } else if (a <= 3 * q) {
        c = 0.0f - sine[(3 * q - a) * u];
        ms = sine[(a - 2 * q) * u];
    } else {
        c = sine[(a - 3 * q) * u];
        ms = sine[(4 * q - a) * u];
    }
}

// Level 3 has no value of its own: it runs on the Level2 plan.
enum class Plan { Level1, Level2, Level4 };

// Lists the radices of the passes after the first one, which covers 2 bits; c counts the bits done
// so far. Needs h >= 4 for the radices to add up to h - 2. For h = 10, Level1 gives 8, 8, 4, while
// the other two give 4, 8, 8.
int32_t StagePlan(Plan plan, int32_t h, int32_t* radices)
{
    int32_t count = 0;
    for (int32_t c = 2; c < h;) {
        const int32_t rem = h - c;
        bool eight;
        switch (plan) {
        case Plan::Level1:
            // A remainder of 4 always becomes 4, 4: a radix-8 pass there would leave a single bit,
            // which no pass can take. The listed h values are those that open with radix 8
            // although more than 3 bits remain.
            eight = rem == 3 || (rem >= 5 && c >= 3) ||
                    (c == 2 && (h == 7 || h == 10 || h == 11 || h == 13 || h == 14));
            break;
        case Plan::Level2:
            // Radix-4 passes come first, at most two of them, until the remainder is a multiple of
            // 3; from then on all passes are radix 8. For h = 12 that is 4, 4, 8, 8.
            eight = rem % 3 == 0;
            break;
        default:
            eight = rem == 3 || (rem >= 5 && c >= 3);
            break;
        }
        radices[count++] = eight ? 8 : 4;
        c += eight ? 3 : 2;
    }
    return count;
}

// Writes 2 rev(k) for the 2^(h-2) values of k, reversed over h - 2 bits, then a closing 0. For h =
// 4 the words are 0, 4, 2, 6, 0. Below h = 2 nothing is written and the pointer comes back
// unchanged.
void* VectorBitReverse(int32_t h, int32_t* destination)
{
    if (h < 2)
        return destination;
    const int32_t g = int32_t(1) << (h - 2);
    destination[0] = 0;
    int32_t j = 0;
    for (int32_t k = 1; k < g; ++k) {
        int32_t b = g / 2;
        // Adds one to a counter whose lowest bit is at the top: the carry clears set bits
        // downwards until it meets a clear one.
        while (b > 0 && b <= j) {
            j -= b;
            b /= 2;
        }
        j += b;
        destination[k] = 2 * j;
    }
    destination[g] = 0;
    return NuFFTAlign32(destination + g + 1);
}

// Writes the twiddles pass by pass in the order StagePlan gives. Within a pass, each group of
// `width` neighbouring k holds, for j = 1 to r - 1, `width` cosines and then `width` negated
// sines.
void* StageTable(Plan plan, int32_t h, const float* sine, int32_t tableOrder, void* destination)
{
    auto* out = static_cast<float*>(destination);
    const int64_t points = int64_t(1) << h;
    // These sizes have no pass after the first, so nothing is written, but the reserved size stays
    // the same formula.
    if (h <= 3)
        return out + 2 * points;
    int32_t radices[16];
    const int32_t count = StagePlan(plan, h, radices);
    // The first radix-4 pass has no entries here; the table starts with the pass that combines
    // 4-point transforms.
    int64_t span = 4;
    for (int32_t s = 0; s < count; ++s) {
        const int32_t r = radices[s];
        const int64_t length = span * r;
        // Groups of 8 need a span that 8 divides. The pass at span 4 has only four k, so it keeps
        // groups of 4 at Level4 too.
        const int64_t width = (plan == Plan::Level4 && span > 4) ? 8 : 4;
        for (int64_t k0 = 0; k0 < span; k0 += width) {
            for (int32_t j = 1; j < r; ++j) {
                float* cosines = out;
                float* sines = out + width;
                // j * k stays below length because j < r and k < span, as Twiddle requires.
                for (int64_t lane = 0; lane < width; ++lane)
                    Twiddle(sine, tableOrder, length, j * (k0 + lane), cosines[lane], sines[lane]);
                out += 2 * width;
            }
        }
        span = length;
    }
    // The end follows from the size, not from `out`. A pass fills 2 (length - span) floats, so all
    // passes together fill 2 (points - 4), and the last 8 floats of the area stay unwritten.
    return static_cast<float*>(destination) + 2 * points;
}

// For k = 1 to n/4, in groups of four, stores half the cosine of 2 pi k/n and then (1 - sine)/2.
// Needs order >= 4: n/4 must be a multiple of 4, or the last group would index the sine table
// below 0.
void* PostTable(int32_t order, const float* sine, int32_t tableOrder, void* destination)
{
    auto* out = static_cast<float*>(destination);
    const int64_t n = int64_t(1) << order;
    const int64_t q = n / 4;
    const int64_t u = (int64_t(1) << tableOrder) / n;
    for (int64_t k0 = 1; k0 <= q; k0 += 4) {
        for (int64_t lane = 0; lane < 4; ++lane) {
            const int64_t k = k0 + lane;
            out[lane] = 0.5f * sine[(q - k) * u];
            // Computed in double so that the only rounding to float is the final cast.
            out[4 + lane] = float(0.5 - 0.5 * double(sine[k * u]));
        }
        out += 8;
    }
    // n/4 pairs of floats take exactly 2n bytes, so the returned pointer is also where `out`
    // ended.
    return static_cast<uint8_t*>(destination) + 2 * n;
}

// Same grouping, size and order >= 4 condition as PostTable, but with the full cosine and the
// negated sine, that is W_n^k itself.
void* PreTable(int32_t order, const float* sine, int32_t tableOrder, void* destination)
{
    auto* out = static_cast<float*>(destination);
    const int64_t n = int64_t(1) << order;
    const int64_t q = n / 4;
    const int64_t u = (int64_t(1) << tableOrder) / n;
    for (int64_t k0 = 1; k0 <= q; k0 += 4) {
        for (int64_t lane = 0; lane < 4; ++lane) {
            const int64_t k = k0 + lane;
            out[lane] = sine[(q - k) * u];
            out[4 + lane] = 0.0f - sine[k * u];
        }
        out += 8;
    }
    return static_cast<uint8_t*>(destination) + 2 * n;
}

// ---- Large-size set-up ----

struct LargeLevel {
    // Selects the radices and the group width of the row transforms' stage table.
    Plan plan;
    // Indexed by the order being split: log2 of the column transform length. The rest of the order
    // is the row length.
    const int32_t* columnOrder;
    // Same index: log2 of the points in one column block, which is 2^s rows by 2^(b-s) columns.
    const int32_t* blockOrder;
    // Rows up to this order get a stage table; longer rows are split again.
    int32_t rowLimit;
    // From this order on the bit reversal uses the tiled table instead of the plain index table.
    int32_t tiledOrder;
    void* (*tileTable)(int32_t, int32_t, int32_t*);
    void* (*bitReverse)(int32_t, int32_t*);
};

// Rounds down to a multiple of 32, so callers add their margin first. For r >= 2, adding 31 leaves
// 8 * 2^r as it is and adding 39 gives 32 bytes more.
constexpr int32_t a32(int64_t x) { return int32_t(x & ~int64_t(31)); }

// Must reserve what SetupSplit later lays out: 8 * 2^order bytes of column twiddles per depth plus
// the stage table of the final rows. The work size is the largest single need, not a sum. The
// order needs a non-zero columnOrder entry, since s = 0 would leave r equal to order. With order
// 17 at level 1 and rows of order 14 within the limit, the spec part is 131104 + 1048576 bytes.
void SplitSize(const LargeLevel& level, int32_t order, int32_t* specBytes, int32_t* workBytes)
{
    const int32_t s = level.columnOrder[order];
    const int32_t r = order - s;
    const int32_t b = level.blockOrder[order];
    if (r <= level.rowLimit) {
        *specBytes = a32(8 * (int64_t(1) << r) + 39);
        *workBytes = a32(8 * (int64_t(1) << r) + 31);
    } else {
        SplitSize(level, r, specBytes, workBytes);
    }
    *specBytes += int32_t(8 * (int64_t(1) << order));
    const int32_t block = int32_t(8 * (int64_t(1) << b));
    if (*workBytes < block)
        *workBytes = block;
}

void LargeSize(const LargeLevel& level, int32_t h, int32_t* specBytes, int32_t* scratchBytes, int32_t* workBytes)
{
    SplitSize(level, h, specBytes, workBytes);
    // The same minimum is applied to spec->workBytes in SetupLarge; change both together.
    if (h >= level.tiledOrder && *workBytes < 65536)
        *workBytes = 65536;
    *scratchBytes = 0;
}

// The column-pass twiddles of one depth, block by block, pass by pass.
void ColumnTable(const LargeLevel& level, int32_t order, const float* sine, int32_t tableOrder, float* out)
{
    // Each pass writes 2 (length - span) floats, in total 2 (2^order - rows), so the table fits
    // the 8 * 2^order bytes set aside for it.
    const int32_t s = level.columnOrder[order];
    const int32_t r = order - s;
    const int64_t rows = int64_t(1) << r; // points per row
    const int64_t columns = int64_t(1) << (level.blockOrder[order] - s);
    int32_t radices[4];
    int32_t passes = 0;
    // Factors s into radix 8 and radix 4 without leaving a single bit: 5 gives 8, 4; 6 gives 8, 8;
    // 8 gives 8, 8, 4.
    for (int32_t rem = s; rem > 0;) {
        const int32_t radix = (rem == 2 || rem == 4) ? 4 : 8;
        radices[passes++] = radix;
        rem -= radix == 4 ? 2 : 3;
    }
    // The block loop is outermost, so all passes over one block of columns find their twiddles in
    // one consecutive run. Any reader has to walk blocks, passes and groups in this same order.
    for (int64_t c0 = 0; c0 < rows; c0 += columns) {
        // The rows are already transformed when the columns are combined, so the first span is the
        // row length.
        int64_t span = rows;
        for (int32_t p = 0; p < passes; ++p) {
            const int32_t radix = radices[p];
            const int64_t length = span * radix;
            for (int64_t q = 0; q < span / rows; ++q) {
                for (int64_t g = 0; g < columns / 4; ++g) {
                    for (int32_t j = 1; j < radix; ++j) {
                        for (int64_t lane = 0; lane < 4; ++lane) {
                            // Position of the column within the current span: q selects one of the
                            // row-length pieces that earlier passes merged, c0 + 4g + lane the
                            // column inside it.
                            const int64_t k = q * rows + c0 + 4 * g + lane;
                            Twiddle(sine, tableOrder, length, j * k, out[lane], out[4 + lane]);
                        }
                        out += 8;
                    }
                }
            }
            span = length;
        }
    }
}

// Lays out the area from the inside out: the stage table of the final rows first, then the column
// twiddles of the deepest split, and those of depth 0 last. Returns the first byte behind them.
void* SetupSplit(const LargeLevel& level, NuFFTSpec* spec, int32_t order, const float* sine, int32_t tableOrder,
                 int32_t depth, void* area)
{
    const int32_t s = level.columnOrder[order];
    const int32_t r = order - s;
    const int32_t b = level.blockOrder[order];
    void* next;
    // Orders up to 26 nest at most once.
    if (r > level.rowLimit && depth + 1 < NuFFTSplitDepths) {
        next = SetupSplit(level, spec, r, sine, tableOrder, depth + 1, area);
    } else {
        // Only the innermost call sets radixTable and starts workBytes; the calls around it then
        // raise workBytes, so the recursion has to finish before the comparison below.
        spec->radixTable = static_cast<const float*>(area);
        next = StageTable(level.plan, r, sine, tableOrder, area);
        spec->workBytes = int32_t(8 * (int64_t(1) << r));
    }
    auto* table = static_cast<float*>(next);
    spec->columnTwiddle[depth] = table;
    void* result = static_cast<uint8_t*>(next) + 8 * (int64_t(1) << order);
    ColumnTable(level, order, sine, tableOrder, table);
    const int32_t block = int32_t(8 * (int64_t(1) << b));
    // One column block of 2^b points must fit the work buffer as well as the longest row that is
    // transformed directly.
    if (spec->workBytes < block)
        spec->workBytes = block;
    return result;
}

// Fills the bit-reversal table and then the twiddle area. The returned pointer concerns the area
// alone, as the bit-reversal table has its own storage.
void* SetupLarge(const LargeLevel& level, NuFFTSpec* spec, int32_t h, const float* sine, int32_t tableOrder,
                 void* area)
{
    // The spec holds this pointer as const, but the table is written here, so the caller must have
    // pointed it at writable memory beforehand.
    auto* bitReverse = const_cast<int32_t*>(spec->bitReverse);
    if (h < level.tiledOrder)
        level.bitReverse(h, bitReverse);
    else
        level.tileTable(h, 6, bitReverse);
    void* result = SetupSplit(level, spec, h, sine, tableOrder, 0, area);
    // Comes after SetupSplit because that call overwrites workBytes.
    if (h >= level.tiledOrder && spec->workBytes >= 0 && spec->workBytes < 65536)
        spec->workBytes = 65536;
    return result;
}

// Plan tables by the order being split: the values of 17 to 22, then the
// value of 23 to 30.
#define NU_FFT_BY_SPLIT_ORDER(a17, a18, a19, a20, a21, a22, rest)                                                           \
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, a17, a18, a19, a20, a21, a22, rest, rest, rest, rest, rest,   \
     rest, rest, rest}

const LargeLevel kLevel1 = {Plan::Level1,
                            NuFFTColumnOrderTableLevel1,
                            NuFFTBlockOrderTableLevel1,
                            NuFFTRowLimitLevel1,
                            NuFFTTiledOrderLevel1,
                            NuFFTBuildTiledBitReverseTableLevel1,
                            NuFFTBuildVectorBitReverseTableLevel1};
const LargeLevel kLevel2 = {Plan::Level2,
                            NuFFTColumnOrderTableLevel2,
                            NuFFTBlockOrderTableLevel2,
                            NuFFTRowLimitLevel2,
                            NuFFTTiledOrderLevel2,
                            NuFFTBuildTiledBitReverseTableLevel2,
                            NuFFTBuildVectorBitReverseTableLevel2};
// Level 3 differs from level 2 only in its column and block orders.
const LargeLevel kLevel3 = {Plan::Level2,
                            NuFFTColumnOrderTableLevel3,
                            NuFFTBlockOrderTableLevel3,
                            NuFFTRowLimitLevel2,
                            NuFFTTiledOrderLevel2,
                            NuFFTBuildTiledBitReverseTableLevel2,
                            NuFFTBuildVectorBitReverseTableLevel2};
// Level 4 has its own plan and builders but keeps the row limit and tiling threshold of level 2.
const LargeLevel kLevel4 = {Plan::Level4,
                            NuFFTColumnOrderTableLevel4,
                            NuFFTBlockOrderTableLevel4,
                            NuFFTRowLimitLevel2,
                            NuFFTTiledOrderLevel2,
                            NuFFTBuildTiledBitReverseTableLevel4,
                            NuFFTBuildVectorBitReverseTableLevel4};

} // namespace

// Order 21 at level 1 becomes 2^5-point columns over rows of order 16; order 22 takes 2^8-point
// columns and leaves rows of order 14.
const int32_t NuFFTColumnOrderTableLevel1[31] = NU_FFT_BY_SPLIT_ORDER(3, 4, 4, 4, 5, 8, 8);
const int32_t NuFFTBlockOrderTableLevel1[31] = NU_FFT_BY_SPLIT_ORDER(9, 10, 10, 10, 13, 15, 15);
const int32_t NuFFTColumnOrderTableLevel2[31] = NU_FFT_BY_SPLIT_ORDER(3, 4, 4, 4, 5, 8, 8);
const int32_t NuFFTBlockOrderTableLevel2[31] = NU_FFT_BY_SPLIT_ORDER(9, 10, 10, 10, 13, 15, 15);
// The 0 for order 17 means this level does not split that order; the first one it splits is 18.
const int32_t NuFFTColumnOrderTableLevel3[31] = NU_FFT_BY_SPLIT_ORDER(0, 4, 4, 6, 6, 6, 8);
const int32_t NuFFTBlockOrderTableLevel3[31] = NU_FFT_BY_SPLIT_ORDER(0, 10, 10, 13, 13, 13, 14);
const int32_t NuFFTColumnOrderTableLevel4[31] = NU_FFT_BY_SPLIT_ORDER(0, 4, 4, 6, 6, 6, 8);
const int32_t NuFFTBlockOrderTableLevel4[31] = NU_FFT_BY_SPLIT_ORDER(0, 10, 10, 13, 13, 13, 14);

int32_t NuFFTStagePlanLevel1(int32_t halfOrder, int32_t* radices) { return StagePlan(Plan::Level1, halfOrder, radices); }
int32_t NuFFTStagePlanLevel2(int32_t halfOrder, int32_t* radices) { return StagePlan(Plan::Level2, halfOrder, radices); }
int32_t NuFFTStagePlanLevel4(int32_t halfOrder, int32_t* radices) { return StagePlan(Plan::Level4, halfOrder, radices); }

void* NuFFTBuildVectorBitReverseTableLevel1(int32_t h, int32_t* destination) { return VectorBitReverse(h, destination); }
void* NuFFTBuildVectorBitReverseTableLevel2(int32_t h, int32_t* destination) { return VectorBitReverse(h, destination); }
void* NuFFTBuildVectorBitReverseTableLevel4(int32_t h, int32_t* destination) { return VectorBitReverse(h, destination); }

// t is log2 of the full circle the sine table is based on; it must be at least h, or the stride in
// Twiddle becomes 0.
void* NuFFTBuildStageTableLevel1(int32_t h, const float* sine, int32_t t, void* destination)
{
    return StageTable(Plan::Level1, h, sine, t, destination);
}
void* NuFFTBuildStageTableLevel2(int32_t h, const float* sine, int32_t t, void* destination)
{
    return StageTable(Plan::Level2, h, sine, t, destination);
}
void* NuFFTBuildStageTableLevel4(int32_t h, const float* sine, int32_t t, void* destination)
{
    return StageTable(Plan::Level4, h, sine, t, destination);
}

void* NuFFTBuildVectorPostTableLevel1(int32_t n, const float* sine, int32_t t, void* d) { return PostTable(n, sine, t, d); }
void* NuFFTBuildVectorPostTableLevel2(int32_t n, const float* sine, int32_t t, void* d) { return PostTable(n, sine, t, d); }
void* NuFFTBuildVectorPostTableLevel3(int32_t n, const float* sine, int32_t t, void* d) { return PostTable(n, sine, t, d); }
void* NuFFTBuildVectorPostTableLevel4(int32_t n, const float* sine, int32_t t, void* d) { return PostTable(n, sine, t, d); }
void* NuFFTBuildVectorPreTableLevel1(int32_t n, const float* sine, int32_t t, void* d) { return PreTable(n, sine, t, d); }
void* NuFFTBuildVectorPreTableLevel2(int32_t n, const float* sine, int32_t t, void* d) { return PreTable(n, sine, t, d); }
void* NuFFTBuildVectorPreTableLevel4(int32_t n, const float* sine, int32_t t, void* d) { return PreTable(n, sine, t, d); }

// Binds the three large-size entry points of a level to its kLevel record. The last void* of both
// set-up functions is accepted and ignored.
#define NU_FFT_LARGE_SETUP(L)                                                                                      \
    void NuFFTSplitSizeLevel##L(int32_t h, int32_t* specBytes, int32_t* scratchBytes, int32_t* workBytes)          \
    {                                                                                                              \
        LargeSize(kLevel##L, h, specBytes, scratchBytes, workBytes);                                               \
    }                                                                                                              \
    void* NuFFTSetupLargeLevel##L(NuFFTSpec* spec, int32_t h, const float* sine, int32_t t, void* area, void*)    \
    {                                                                                                              \
        return SetupLarge(kLevel##L, spec, h, sine, t, area);                                                      \
    }                                                                                                              \
    void* NuFFTSetupSplitLevel##L(NuFFTSpec* spec, int32_t order, const float* sine, int32_t t, int32_t depth,     \
                                  void* area, void*)                                                               \
    {                                                                                                              \
        return SetupSplit(kLevel##L, spec, order, sine, t, depth, area);                                           \
    }

NU_FFT_LARGE_SETUP(1)
NU_FFT_LARGE_SETUP(2)
NU_FFT_LARGE_SETUP(3)
NU_FFT_LARGE_SETUP(4)
