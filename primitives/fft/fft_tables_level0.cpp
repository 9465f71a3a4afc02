// Table builders shared by the levels and those of level 0.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "primitives/fft/fft_level0.h"
#include "primitives/fft/fft_tables.h"

// Builds the constant tables that a transform record points to: sines, bit-reversal swaps, real
// post and pre twiddles, radix-4 records and the split tables of large orders. The twiddle tables
// are copied from one quarter-wave sine table through a stride of 2^(tableOrder - order), so the
// sine table's order must be at least that of the table being built. The builders return the next
// free place, which callers chain to pack tables into one block. NuFFTSplitSizeLevel0 reserves the
// room that the large set-up then fills, and the two walk the same split decisions through
// NuFFTSplitOrderTable.
const float NuFFTSineTable1024[257] = {
    0.0f, 0x1.921f100000000p-8f, 0x1.921d200000000p-7f, 0x1.2d936c0000000p-6f,
    0x1.9215600000000p-6f, 0x1.f693740000000p-6f, 0x1.2d86580000000p-5f, 0x1.5fc00e0000000p-5f,
    0x1.91f6600000000p-5f, 0x1.c428d20000000p-5f, 0x1.f656e80000000p-5f, 0x1.1440140000000p-4f,
    0x1.2d520a0000000p-4f, 0x1.4661180000000p-4f, 0x1.5f6d000000000p-4f, 0x1.7875860000000p-4f,
    0x1.917a6c0000000p-4f, 0x1.aa7b720000000p-4f, 0x1.c3785c0000000p-4f, 0x1.dc70ec0000000p-4f,
    0x1.f564e60000000p-4f, 0x1.072a040000000p-3f, 0x1.139f0c0000000p-3f, 0x1.20116e0000000p-3f,
    0x1.2c81060000000p-3f, 0x1.38edbc0000000p-3f, 0x1.45576c0000000p-3f, 0x1.51bdf80000000p-3f,
    0x1.5e21440000000p-3f, 0x1.6a81300000000p-3f, 0x1.76dd9e0000000p-3f, 0x1.83366e0000000p-3f,
    0x1.8f8b840000000p-3f, 0x1.9bdcc00000000p-3f, 0x1.a82a020000000p-3f, 0x1.b4732e0000000p-3f,
    0x1.c0b8260000000p-3f, 0x1.ccf8cc0000000p-3f, 0x1.d934fe0000000p-3f, 0x1.e56ca20000000p-3f,
    0x1.f19f980000000p-3f, 0x1.fdcdc20000000p-3f, 0x1.04fb800000000p-2f, 0x1.0b0d9c0000000p-2f,
    0x1.111d260000000p-2f, 0x1.172a0e0000000p-2f, 0x1.1d34440000000p-2f, 0x1.233bba0000000p-2f,
    0x1.2940620000000p-2f, 0x1.2f422e0000000p-2f, 0x1.35410c0000000p-2f, 0x1.3b3cf00000000p-2f,
    0x1.4135ca0000000p-2f, 0x1.472b8a0000000p-2f, 0x1.4d1e240000000p-2f, 0x1.530d880000000p-2f,
    0x1.58f9a80000000p-2f, 0x1.5ee2740000000p-2f, 0x1.64c7de0000000p-2f, 0x1.6aa9d80000000p-2f,
    0x1.7088540000000p-2f, 0x1.7663400000000p-2f, 0x1.7c3a940000000p-2f, 0x1.820e3c0000000p-2f,
    0x1.87de2a0000000p-2f, 0x1.8daa520000000p-2f, 0x1.9372a60000000p-2f, 0x1.9937160000000p-2f,
    0x1.9ef7940000000p-2f, 0x1.a4b4120000000p-2f, 0x1.aa6c820000000p-2f, 0x1.b020d60000000p-2f,
    0x1.b5d1000000000p-2f, 0x1.bb7cf20000000p-2f, 0x1.c1249e0000000p-2f, 0x1.c6c7f40000000p-2f,
    0x1.cc66ea0000000p-2f, 0x1.d2016e0000000p-2f, 0x1.d797760000000p-2f, 0x1.dd28f20000000p-2f,
    0x1.e2b5d40000000p-2f, 0x1.e83e0e0000000p-2f, 0x1.edc1960000000p-2f, 0x1.f3405a0000000p-2f,
    0x1.f8ba4e0000000p-2f, 0x1.fe2f640000000p-2f, 0x1.01cfc80000000p-1f, 0x1.0485620000000p-1f,
    0x1.07387a0000000p-1f, 0x1.09e9080000000p-1f, 0x1.0c97040000000p-1f, 0x1.0f426c0000000p-1f,
    0x1.11eb360000000p-1f, 0x1.14915a0000000p-1f, 0x1.1734d60000000p-1f, 0x1.19d5a00000000p-1f,
    0x1.1c73b40000000p-1f, 0x1.1f0f080000000p-1f, 0x1.21a79a0000000p-1f, 0x1.243d600000000p-1f,
    0x1.26d0540000000p-1f, 0x1.2960720000000p-1f, 0x1.2bedb20000000p-1f, 0x1.2e780e0000000p-1f,
    0x1.30ff800000000p-1f, 0x1.3384000000000p-1f, 0x1.36058c0000000p-1f, 0x1.3884180000000p-1f,
    0x1.3affa20000000p-1f, 0x1.3d78240000000p-1f, 0x1.3fed960000000p-1f, 0x1.425ff20000000p-1f,
    0x1.44cf320000000p-1f, 0x1.473b520000000p-1f, 0x1.49a44a0000000p-1f, 0x1.4c0a140000000p-1f,
    0x1.4e6cac0000000p-1f, 0x1.50cc0a0000000p-1f, 0x1.53282a0000000p-1f, 0x1.5581040000000p-1f,
    0x1.57d6940000000p-1f, 0x1.5a28d20000000p-1f, 0x1.5c77bc0000000p-1f, 0x1.5ec34a0000000p-1f,
    0x1.610b760000000p-1f, 0x1.63503a0000000p-1f, 0x1.6591920000000p-1f, 0x1.67cf780000000p-1f,
    0x1.6a09e60000000p-1f, 0x1.6c40d80000000p-1f, 0x1.6e74460000000p-1f, 0x1.70a42c0000000p-1f,
    0x1.72d0840000000p-1f, 0x1.74f9480000000p-1f, 0x1.771e760000000p-1f, 0x1.7940060000000p-1f,
    0x1.7b5df20000000p-1f, 0x1.7d78360000000p-1f, 0x1.7f8ece0000000p-1f, 0x1.81a1b40000000p-1f,
    0x1.83b0e00000000p-1f, 0x1.85bc520000000p-1f, 0x1.87c4000000000p-1f, 0x1.89c7ea0000000p-1f,
    0x1.8bc8060000000p-1f, 0x1.8dc4540000000p-1f, 0x1.8fbcca0000000p-1f, 0x1.91b1660000000p-1f,
    0x1.93a2240000000p-1f, 0x1.958efe0000000p-1f, 0x1.9777f00000000p-1f, 0x1.995cf20000000p-1f,
    0x1.9b3e040000000p-1f, 0x1.9d1b200000000p-1f, 0x1.9ef43e0000000p-1f, 0x1.a0c95e0000000p-1f,
    0x1.a29a7a0000000p-1f, 0x1.a4678c0000000p-1f, 0x1.a630920000000p-1f, 0x1.a7f5860000000p-1f,
    0x1.a9b6620000000p-1f, 0x1.ab73260000000p-1f, 0x1.ad2bca0000000p-1f, 0x1.aee04c0000000p-1f,
    0x1.b090a60000000p-1f, 0x1.b23cd40000000p-1f, 0x1.b3e4d40000000p-1f, 0x1.b588a00000000p-1f,
    0x1.b728340000000p-1f, 0x1.b8c38e0000000p-1f, 0x1.ba5aa60000000p-1f, 0x1.bbed7c0000000p-1f,
    0x1.bd7c0a0000000p-1f, 0x1.bf064e0000000p-1f, 0x1.c08c420000000p-1f, 0x1.c20de40000000p-1f,
    0x1.c38b300000000p-1f, 0x1.c504200000000p-1f, 0x1.c678b40000000p-1f, 0x1.c7e8e60000000p-1f,
    0x1.c954b20000000p-1f, 0x1.cabc160000000p-1f, 0x1.cc1f100000000p-1f, 0x1.cd7d980000000p-1f,
    0x1.ced7b00000000p-1f, 0x1.d02d500000000p-1f, 0x1.d17e780000000p-1f, 0x1.d2cb220000000p-1f,
    0x1.d4134e0000000p-1f, 0x1.d556f60000000p-1f, 0x1.d696180000000p-1f, 0x1.d7d0b00000000p-1f,
    0x1.d906bc0000000p-1f, 0x1.da383a0000000p-1f, 0x1.db65260000000p-1f, 0x1.dc8d7c0000000p-1f,
    0x1.ddb13c0000000p-1f, 0x1.ded0600000000p-1f, 0x1.dfeae60000000p-1f, 0x1.e100cc0000000p-1f,
    0x1.e212100000000p-1f, 0x1.e31eae0000000p-1f, 0x1.e426a40000000p-1f, 0x1.e529f00000000p-1f,
    0x1.e6288e0000000p-1f, 0x1.e7227e0000000p-1f, 0x1.e817ba0000000p-1f, 0x1.e908440000000p-1f,
    0x1.e9f4160000000p-1f, 0x1.eadb2e0000000p-1f, 0x1.ebbd8c0000000p-1f, 0x1.ec9b2e0000000p-1f,
    0x1.ed740e0000000p-1f, 0x1.ee482e0000000p-1f, 0x1.ef178a0000000p-1f, 0x1.efe2200000000p-1f,
    0x1.f0a7f00000000p-1f, 0x1.f168f60000000p-1f, 0x1.f225300000000p-1f, 0x1.f2dc9c0000000p-1f,
    0x1.f38f3a0000000p-1f, 0x1.f43d080000000p-1f, 0x1.f4e6040000000p-1f, 0x1.f58a2c0000000p-1f,
    0x1.f6297c0000000p-1f, 0x1.f6c3f80000000p-1f, 0x1.f7599a0000000p-1f, 0x1.f7ea620000000p-1f,
    0x1.f876500000000p-1f, 0x1.f8fd600000000p-1f, 0x1.f97f920000000p-1f, 0x1.f9fce60000000p-1f,
    0x1.fa75580000000p-1f, 0x1.fae8e80000000p-1f, 0x1.fb57980000000p-1f, 0x1.fbc1620000000p-1f,
    0x1.fc26480000000p-1f, 0x1.fc86460000000p-1f, 0x1.fce1600000000p-1f, 0x1.fd37920000000p-1f,
    0x1.fd88da0000000p-1f, 0x1.fdd53a0000000p-1f, 0x1.fe1cb00000000p-1f, 0x1.fe5f3a0000000p-1f,
    0x1.fe9cda0000000p-1f, 0x1.fed58e0000000p-1f, 0x1.ff09560000000p-1f, 0x1.ff38300000000p-1f,
    0x1.ff621e0000000p-1f, 0x1.ff871e0000000p-1f, 0x1.ffa72e0000000p-1f, 0x1.ffc2520000000p-1f,
    0x1.ffd8860000000p-1f, 0x1.ffe9cc0000000p-1f, 0x1.fff6220000000p-1f, 0x1.fffd880000000p-1f,
    0x1.0000000000000p+0f,
};

// Splitting h into s column bits leaves r = h - s row bits, which are looked up here again. Orders
// 13 to 20 leave r of 7 to 10, small enough for plain radix-4 rows; 21 and 22 leave 11 and 12,
// which need the radix-2 combine; 23 leaves 13, which is split once more into 6 and 7. Changing an
// entry changes table sizes, scratch and work bytes together.
const int32_t NuFFTSplitOrderTable[31] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0..12: no split
    6, 6, 7, 8, 8, 8,                      // 13..18
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, // 19..30
};

namespace {

// Negation that never gives -0.
inline float Neg(float x) { return 0.0f - x; }

// W_L^a from S by quadrant (a below L; stride 2^T / L).
inline void Twiddle(const float* sine, int32_t stride, int32_t L, int32_t a, float* out)
{
    // Each branch folds the angle back into the first quadrant, so the index stays within 0..Q
    // times the stride. With L = 16 and a = 6 (135 degrees), cos is -sine[2 * stride] and -sin is
    // -sine[2 * stride], both -0.7071. The boundaries belong to the lower quadrant, which the
    // closing entry sine[Q * stride] = 1 makes possible.
    const int32_t Q = L / 4;
    if (a <= Q) {
        out[0] = sine[(Q - a) * stride];
        out[1] = Neg(sine[a * stride]);
    } else if (a <= 2 * Q) {
        out[0] = Neg(sine[(a - Q) * stride]);
        out[1] = Neg(sine[(2 * Q - a) * stride]);
    } else if (a <= 3 * Q) {
        out[0] = Neg(sine[(3 * Q - a) * stride]);
        out[1] = sine[(a - 2 * Q) * stride];
    } else {
        out[0] = sine[(a - 3 * Q) * stride];
        out[1] = sine[(4 * Q - a) * stride];
    }
}

// The quarter table of L = 2^order points: W_L^k for k below L/4.
void* BuildQuarterTable(int32_t order, const float* sine, int32_t tableOrder, void* destination)
{
    // Needs tableOrder >= order, otherwise the shift count for u is negative. For order 11 read
    // from a table of order 12, u is 2 and the 512 pairs use every second sine.
    const int32_t L = int32_t(1) << order;
    const int32_t Q = L / 4;
    const int32_t u = int32_t(1) << (tableOrder - order);
    auto* out = static_cast<float*>(destination);
    for (int32_t k = 0; k < Q; ++k) {
        out[2 * k] = sine[(Q - k) * u];
        out[2 * k + 1] = Neg(sine[k * u]);
    }
    return NuFFTAlign32(out + 2 * Q);
}

} // namespace

NuSPStatus NuSPZeroBytes(void* pointer, int32_t bytes)
{
    if (!pointer)
        return NuSPStsNullPtr;
    if (bytes < 1)
        return NuSPStsSizeErr;
    // The count is at least 1 here, so the cast to size_t cannot turn a negative number into a
    // huge one.
    std::memset(pointer, 0, size_t(bytes));
    return NuSPStsOk;
}

void* NuFFTBuildSineTable(int32_t order, float* destination)
{
    const int32_t N = int32_t(1) << order;
    const double step = 6.283185307179586 / double(N);
    // Both loops keep the argument at or below pi/4, and the last entry is cos(0), exactly 1. For
    // N = 2048 the sine loop fills 0..256 and the cosine loop 257..512.
    for (int32_t k = 0; k <= N / 8; ++k)
        destination[k] = float(std::sin(double(k) * step));
    for (int32_t k = N / 8 + 1; k <= N / 4; ++k)
        destination[k] = float(std::cos(double(N / 4 - k) * step));
    return NuFFTAlign32(destination + N / 4 + 1);
}

void* NuFFTBuildBitReverseTable(int32_t halfOrder, int32_t* destination)
{
    if (halfOrder < 2)
        return destination;
    // Pairs grow from the front and self-paired entries from the back. Index 0 pairs with itself
    // but is not stored, which leaves exactly one word between the two runs for the 0 that ends
    // the pairs. For order 5 (quarter = 8) the result is 4, 16, 12, 24, 0, 28, 20, 8, 0.
    const int32_t quarter = (int32_t(1) << halfOrder) / 4;
    int32_t front = 0;
    int32_t back = quarter - 1;
    int32_t j = 0;
    for (int32_t i = 1; i < quarter; ++i) {
        // Adds one to j with the carry running from the top bit downwards, so j stays the bit
        // reversal of i without being recomputed. From i = 3 to 4 with three bits, j = 6 loses 4
        // and then 2, and gains 1.
        int32_t bit = quarter / 2;
        while (bit <= j && bit > 0) {
            j -= bit;
            bit /= 2;
        }
        j += bit;
        // Pairs with i > j were already stored from their smaller index; storing them again would
        // swap the values back.
        if (i < j) {
            destination[front] = 4 * i;
            destination[front + 1] = 4 * j;
            front += 2;
        } else if (i == j) {
            destination[back] = 4 * i;
            --back;
        }
    }
    // When no pair exists, as for order 2, this 0 stands at word 0 and the table is just two
    // zeros.
    destination[front] = 0;
    destination[quarter] = 0;
    return NuFFTAlign32(destination + quarter + 1);
}

void* NuFFTBuildRealPostTable(int32_t order, const float* sine, int32_t tableOrder, void* destination)
{
    const int32_t N = int32_t(1) << order;
    const int32_t Q = N / 4;
    const int32_t u = int32_t(1) << (tableOrder - order);
    auto* out = static_cast<float*>(destination);
    for (int32_t k = 0; k < Q; ++k) {
        // For N = 16 with the order-10 table, u is 64; k = 1 reads sine[192] and sine[64] and
        // stores 0.4619 and 0.3087.
        out[2 * k] = 0.5f * sine[(Q - k) * u];
        // Computed in double so that the result is rounded to float just once.
        out[2 * k + 1] = float(0.5 - 0.5 * double(sine[k * u]));
    }
    // For N below 4 the loop writes nothing, yet one pair is still stepped over so that the
    // returned place moves on.
    return NuFFTAlign32(out + 2 * std::max(int32_t(1), Q));
}

void* NuFFTBuildRealPreTable(int32_t order, const float* sine, int32_t tableOrder, void* destination)
{
    const int32_t N = int32_t(1) << order;
    const int32_t Q = N / 4;
    const int32_t u = int32_t(1) << (tableOrder - order);
    auto* out = static_cast<float*>(destination);
    // Same angles as the post table but without the halving: k = 0 gives (1, 0), where the post
    // table holds (0.5, 0.5).
    for (int32_t k = 0; k < Q; ++k) {
        out[2 * k] = sine[(Q - k) * u];
        out[2 * k + 1] = Neg(sine[k * u]);
    }
    return NuFFTAlign32(out + 2 * std::max(int32_t(1), Q));
}

void* NuFFTBuildRadix4Table(int32_t halfOrder, const float* sine, int32_t tableOrder, void* destination)
{
    const int32_t L = int32_t(1) << halfOrder;
    const int32_t Q = L / 4;
    const int32_t u = int32_t(1) << (tableOrder - halfOrder);
    auto* out = static_cast<float*>(destination);
    // The loop includes k = Q, so there are Q + 1 records: 257 for 1024 points, 6168 bytes, with
    // the returned place 6176 bytes on from an aligned start.
    for (int32_t k = 0; k <= Q; ++k) {
        float* r = out + 6 * k;
        r[0] = sine[(Q - k) * u];
        r[1] = Neg(sine[k * u]);
        // 2k reaches at most 2Q, so two quadrants cover W^2k.
        if (2 * k <= Q) {
            r[2] = sine[(Q - 2 * k) * u];
            r[3] = Neg(sine[2 * k * u]);
        } else {
            r[2] = Neg(sine[(2 * k - Q) * u]);
            r[3] = Neg(sine[(2 * Q - 2 * k) * u]);
        }
        // 3k reaches at most 3Q, so three quadrants cover W^3k; the last branch is the middle one,
        // Q < 3k <= 2Q. For L = 16 and k = 3, 3k = 9 gives (-sine[3u], sine[u]), which is
        // (-0.9239, 0.3827).
        if (3 * k <= Q) {
            r[4] = sine[(Q - 3 * k) * u];
            r[5] = Neg(sine[3 * k * u]);
        } else if (3 * k > 2 * Q) {
            r[4] = Neg(sine[(3 * Q - 3 * k) * u]);
            r[5] = sine[(3 * k - 2 * Q) * u];
        } else {
            r[4] = Neg(sine[(3 * k - Q) * u]);
            r[5] = Neg(sine[(2 * Q - 3 * k) * u]);
        }
    }
    return NuFFTAlign32(out + 6 * (Q + 1));
}

void NuFFTSplitSizeLevel0(int32_t halfOrder, int32_t* specBytes, int32_t* scratchBytes, int32_t* workBytes)
{
    const int32_t h = halfOrder;
    const int32_t L = int32_t(1) << h;
    const int32_t s = NuFFTSplitOrderTable[h];
    // No split: a quarter table of L/4 pairs plus the radix-4 records of the 1024-point leaves.
    // The 8224 bytes are what the 8 * R + 39 formula below gives for R = 1024, and those records
    // occupy 6176.
    if (s == 0) {
        *specBytes = NuFFTRoundDown32(8 * (L / 4) + 31) + 8224;
        *scratchBytes = 0;
        *workBytes = 0;
        return;
    }
    const int32_t r = h - s;
    const int32_t R = int32_t(1) << r;
    const int32_t P = int32_t(1) << s;
    // These three branches size the row transform of R points and have to match the branches in
    // NuFFTSetupSplitLevel0. For h = 13 (s = 6, R = 128, P = 64) this one gives 1056 bytes; adding
    // the 65536-byte matrix and 544 for the column records makes 67136.
    if (r <= 10) {
        *specBytes = NuFFTRoundDown32(8 * R + 39);
        *scratchBytes = 0;
        *workBytes = 0;
    } else if (NuFFTSplitOrderTable[r] == 0) {
        *specBytes = NuFFTRoundDown32(8 * (R / 4) + 31) + 8224;
        *scratchBytes = 0;
        *workBytes = 0;
    } else {
        // The inner split fills the outputs first, then this depth adds its own share. Scratch is
        // summed although the set-up reuses one area for both depths, so the sum is an upper
        // bound.
        NuFFTSplitSizeLevel0(r, specBytes, scratchBytes, workBytes);
    }
    *specBytes += 8 * L + NuFFTRoundDown32(8 * P + 39);
    *scratchBytes += NuFFTRoundDown32(4 * (P / 4) + 35) + 32 * P;
    *workBytes = std::max(*workBytes, 32 * P);
}

void* NuFFTSetupLargeLevel0(NuFFTSpec* spec, int32_t halfOrder, const float* sine, int32_t tableOrder, void* area,
                            void* scratch)
{
    // Written to the place SpecInit stored in the record beforehand, so bitReverse must be set
    // before this call. The table covers the full half-size order, also when the transform is
    // split.
    NuFFTBuildBitReverseTable(halfOrder, const_cast<int32_t*>(spec->bitReverse));
    if (NuFFTSplitOrderTable[halfOrder] != 0)
        return NuFFTSetupSplitLevel0(spec, halfOrder, sine, tableOrder, 0, area, scratch);
    spec->radixTable = static_cast<const float*>(area);
    // The leaves have 1024 points whatever halfOrder is, hence the fixed order 10; only the
    // combine table depends on halfOrder.
    void* next = NuFFTBuildRadix4Table(10, sine, tableOrder, area);
    spec->combineTable = static_cast<const float*>(next);
    next = BuildQuarterTable(halfOrder, sine, tableOrder, next);
    spec->workBytes = 0;
    return next;
}

void* NuFFTSetupSplitLevel0(NuFFTSpec* spec, int32_t halfOrder, const float* sine, int32_t tableOrder, int32_t depth,
                            void* area, void* scratch)
{
    const int32_t h = halfOrder;
    const int32_t L = int32_t(1) << h;
    const int32_t s = NuFFTSplitOrderTable[h];
    const int32_t r = h - s;
    const int32_t P = int32_t(1) << s;
    const int32_t R = int32_t(1) << r;

    void* next;
    // Row tables come first in the area, innermost split before outer, and this depth's column
    // tables follow. The innermost call sets radixTable and resets workBytes, so the outer levels
    // have a defined value to raise.
    if (r <= 10) {
        spec->radixTable = static_cast<const float*>(area);
        next = NuFFTBuildRadix4Table(r, sine, tableOrder, area);
        spec->workBytes = 0;
    } else if (NuFFTSplitOrderTable[r] != 0 && depth + 1 < NuFFTSplitDepths) {
        // (orders up to 27 never go deeper than depth 1)
        next = NuFFTSetupSplitLevel0(spec, r, sine, tableOrder, depth + 1, area, scratch);
    } else {
        // Reached by rows of order 11 or 12, from h = 21 and 22. The combine table is built for r,
        // the row length, not for h.
        spec->radixTable = static_cast<const float*>(area);
        next = NuFFTBuildRadix4Table(10, sine, tableOrder, area);
        spec->combineTable = static_cast<const float*>(next);
        next = BuildQuarterTable(r, sine, tableOrder, next);
        spec->workBytes = 0;
    }

    next = NuFFTAlign32(next);
    spec->columnRadix[depth] = static_cast<const float*>(next);
    // The records take order s, the column length, and the matrix starts at the aligned place
    // behind them.
    auto* matrix = static_cast<float*>(NuFFTBuildRadix4Table(s, sine, tableOrder, next));
    spec->columnTwiddle[depth] = matrix;

    // Scratch: four columns of P complex values, then their bit-reversal table.
    auto* columns = static_cast<float*>(scratch);
    // Four columns of P complex floats are 8P floats or 32P bytes, the amount the size query adds
    // to scratch. An inner split has already finished with this memory, so overwriting it here is
    // harmless.
    auto* columnReverse = reinterpret_cast<int32_t*>(columns + 8 * P);
    NuFFTBuildBitReverseTable(s, columnReverse);

    // At depth 0 tableOrder is h + 1 and the stride is 2; an inner split has a smaller h and a
    // larger stride, 2048 for h = 13 under a table of order 24.
    const int32_t stride = int32_t(1) << (tableOrder - h);
    float* out = matrix;
    // Columns are handled in groups of four, so R has to be a multiple of 4. The matrix runs by
    // group, then by row i, then by the four columns: row i of group g starts at float 8 * (g * P
    // + i).
    for (int32_t g = 0; g < R / 4; ++g) {
        for (int32_t t = 0; t < 4; ++t) {
            const int32_t c = 4 * g + t;
            float* column = columns + t * 2 * P;
            for (int32_t i = 0; i < P; ++i)
                Twiddle(sine, stride, L, i * c, column + 2 * i);
            // The exponents i * c peak at (P - 1) * (R - 1), below L, as Twiddle requires. The
            // column is then permuted, so a row's twiddles stand in bit-reversed order: with P =
            // 64, row 3 of column 5 holds the value made for i = 48, exponent 240.
            NuFFTBitReverseInPlace32fc(column, P, columnReverse);
        }
        for (int32_t i = 0; i < P; ++i) {
            for (int32_t t = 0; t < 4; ++t) {
                out[2 * t] = columns[t * 2 * P + 2 * i];
                out[2 * t + 1] = columns[t * 2 * P + 2 * i + 1];
            }
            out += 8;
        }
    }
    // The depths share one work buffer, so the largest need counts, not the sum: h = 23 has P =
    // 1024 outside and 64 inside and needs 32768 bytes. The value has to agree with
    // NuFFTSplitSizeLevel0.
    spec->workBytes = std::max(spec->workBytes, 32 * P);
    // The matrix holds L complex values, 8L bytes and thus a multiple of 32, so the returned place
    // stays aligned for the post table.
    return matrix + 2 * L;
}
