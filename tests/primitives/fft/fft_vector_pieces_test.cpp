// Real split, bit-reversal permutations, column passes and the forward
// small-order kernels of the vector levels, each against a plain scalar
// model or the values it must give.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_radix2_combine.h"
#include "primitives/fft/fft_small.h"
#include "tests/primitives/fft/fft_vector_test_support.h"

namespace {

// ---- Real split ----

using SplitForwardFn = void (*)(float*, uint64_t, int64_t, const float*);
using SplitInverseFn = void (*)(const float*, float*, uint64_t, int64_t, const float*);
// The kernels for level L sit at index L - 1 here and in the inverse table, so both arrays must
// stay in ascending level order.
const SplitForwardFn kSplitForward[] = {NuFFTRealSplitForwardLevel1, NuFFTRealSplitForwardLevel2,
                                        NuFFTRealSplitForwardLevel3, NuFFTRealSplitForwardLevel4};
const SplitInverseFn kSplitInverse[] = {NuFFTRealSplitInverseLevel1, NuFFTRealSplitInverseLevel2,
                                        NuFFTRealSplitInverseLevel3, NuFFTRealSplitInverseLevel4};

// Holds the factors for both split directions of a real transform of N = 2^order points. Bins
// 1..N/4 need two floats each, so each table takes N/2 floats; order 7 gives 32 bins and 64
// floats. The level 1 builders fill the tables, and the tests hand the same tables to the kernels
// of the other levels, so they also pin down that the levels share one layout.
struct SplitTables {
    explicit SplitTables(int32_t order) : post(size_t(1) << (order - 1)), pre(size_t(1) << (order - 1))
    {
        // The sine table is needed only while the two builders run, so it can go out of scope with
        // the constructor.
        NuFFTTestSine sine(order);
        NuFFTBuildVectorPostTableLevel1(order, sine.data(), sine.order(), post.data());
        NuFFTBuildVectorPreTableLevel1(order, sine.data(), sine.order(), pre.data());
    }
    // Lane of bin k (1..N/4) in a table of blocks of four.
    static size_t At(size_t k, bool second) { return 8 * ((k - 1) / 4) + (second ? 4 : 0) + (k - 1) % 4; }
    NuFFTAligned post, pre;
};

// The split formulas one bin at a time.
void ModelForward(std::vector<float>& d, size_t h, const SplitTables& t)
{
    // Bins k and h - k are handled as a pair, and the four inputs are read before either bin is
    // written, which is what lets the model work in place. Points 0 and 1 of the array, the packed
    // bin 0, are not touched.
    for (size_t k = 1; k < h / 2; ++k) {
        const float w0 = t.post.data()[SplitTables::At(k, false)], w1 = t.post.data()[SplitTables::At(k, true)];
        const float ar = d[2 * k], ai = d[2 * k + 1], br = d[2 * (h - k)], bi = d[2 * (h - k) + 1];
        const float dr = ar - br, si = ai + bi;
        // The comparison with the kernels is on bits, so the order of the products and sums here
        // is part of the expected result. Rewriting an expression into an algebraically equal one
        // can change the last bit.
        const float p = w1 * si - w0 * dr, q = w0 * si + w1 * dr;
        d[2 * k] = br + q;
        d[2 * k + 1] = p - bi;
        d[2 * (h - k)] = ar - q;
        d[2 * (h - k) + 1] = p - ai;
    }
    // Bin h/2 is its own mirror, so the loop stops short of it. All that is left of the split
    // there is a sign change of the imaginary part, which lives at index 2 (h/2) + 1 = h + 1.
    d[h + 1] = -d[h + 1];
}

// The inverse counterpart, from s into a separate d. It leaves d[0] and d[1] as they were, so the
// caller's fill value survives there and must match the fill used for the kernel's output.
void ModelInverse(const std::vector<float>& s, std::vector<float>& d, size_t h, const SplitTables& t)
{
    // The middle bin pairs with itself: its sum with itself doubles the real part, and the
    // imaginary part is doubled and negated.
    d[h] = s[h] * 2.0f;
    d[h + 1] = s[h + 1] * -2.0f;
    for (size_t k = 1; k < h / 2; ++k) {
        const float ci = t.pre.data()[SplitTables::At(k, false)], sn = t.pre.data()[SplitTables::At(k, true)];
        const float ar = s[2 * k], ai = s[2 * k + 1], br = s[2 * (h - k)], bi = s[2 * (h - k) + 1];
        const float sr = ar + br, dr = ar - br, si = ai + bi, di = ai - bi;
        const float u = sn * si + ci * dr, v = sn * dr - ci * si;
        d[2 * k] = sr + v;
        d[2 * k + 1] = di + u;
        d[2 * (h - k)] = sr - v;
        d[2 * (h - k) + 1] = u - di;
    }
}

TEST(FFTVectorSplit, EveryLevelFollowsTheFormulasBitForBit)
{
    // Order 5 gives h = 16, so the paired loop covers bins 1 to 7 with bin 8 as the middle; order
    // 16 gives h = 32768.
    for (int32_t order = 5; order <= 16; ++order) {
        const size_t h = size_t(1) << (order - 1);
        const SplitTables t(order);
        const std::vector<float> z = NuFFTTestSignal(order, uint32_t(order));
        std::vector<float> model = z;
        ModelForward(model, h, t);
        // The 9.0 fill marks the two floats the inverse does not write. The kernel's output buffer
        // gets the same fill, so a stray write to bin 0 shows up as a difference.
        std::vector<float> modelInverse(z.size(), 9.0f);
        ModelInverse(z, modelInverse, h, t);
        for (int32_t level = 1; level <= 4; ++level) {
            if (!NuFFTTestLevelRunnable(level))
                continue;
            SCOPED_TRACE("level " + std::to_string(level) + ", order " + std::to_string(order));
            for (size_t offset : {size_t(0), size_t(4), size_t(8)}) {
                // The models are computed once per order and compared at each offset, so a result
                // that depended on the placement of the data would fail.
                NuFFTAligned data(z.size(), offset);
                data.Load(z);
                kSplitForward[level - 1](data.data(), h, 1, t.post.data());
                EXPECT_TRUE(NuFFTSameBits(data.Get(), model));
                // Out of place writes points 1..h-1 only; in place agrees.
                NuFFTAligned out(z.size(), offset);
                out.Fill(9.0f);
                kSplitInverse[level - 1](z.data(), out.data(), h, -1, t.pre.data());
                EXPECT_TRUE(NuFFTSameBits(out.Get(), modelInverse));
                // The forward call above has overwritten the buffer, so the input has to be loaded
                // again before the in-place inverse.
                data.Load(z);
                kSplitInverse[level - 1](data.data(), data.data(), h, -1, t.pre.data());
                std::vector<float> inPlace = data.Get();
                // In place, the first two floats start as input rather than as the 9.0 fill. They
                // are set to the marker so that the comparison covers bins 1..h-1 only.
                inPlace[0] = inPlace[1] = 9.0f;
                EXPECT_TRUE(NuFFTSameBits(inPlace, modelInverse));
            }
        }
    }
}

// The split of the spectrum of a real cosine at bin k0 leaves N/2 there.
TEST(FFTVectorSplit, CosineLandsInItsBin)
{
    const int32_t order = 7;
    const size_t N = 128, h = 64;
    const SplitTables t(order);
    // The chosen bins are the first one, one inside, the last one handled as a pair (31, with
    // mirror 33) and the middle one (32), which takes the separate sign-change path.
    for (size_t k0 : {size_t(1), size_t(5), size_t(31), size_t(32)}) {
        std::vector<float> x(N);
        for (size_t j = 0; j < N; ++j)
            x[j] = float(std::cos(2 * 3.14159265358979323846 * double(k0 * j) / double(N)));
        std::vector<float> z(N);
        // The N real samples are read as h complex points, even samples as real parts and odd
        // samples as imaginary parts. The 64-point transform of those is the input that the split
        // turns into the real spectrum.
        const std::vector<double> Z = NuFFTComplexReference(x, -1);
        for (size_t i = 0; i < N; ++i)
            z[i] = float(Z[i]);
        const float y0 = z[0], y1 = z[1];
        // Bin 0 of the half-length transform holds the sum of the even samples in z[0] and of the
        // odd ones in z[1]. Their sum is bin 0 of the real transform and their difference is bin
        // N/2, packed into the two slots that the split skips. Both old values are saved first
        // because each result needs both.
        z[0] = y0 + y1;
        z[1] = y0 - y1;
        NuFFTRealSplitForwardLevel1(z.data(), h, 1, t.post.data());
        for (size_t k = 1; k < h; ++k) {
            ASSERT_NEAR(z[2 * k], k == k0 ? 64.0 : 0.0, 1e-4) << k;
            ASSERT_NEAR(z[2 * k + 1], 0.0, 1e-4) << k;
        }
    }
}

// ---- Bit reversal ----

using InPlaceFn = void (*)(void*, int64_t, const int32_t*);
using CopyFn = void (*)(const void*, void*, int64_t, const int32_t*);

// The plain model: element i goes to the index with its bits reversed. The size must be a power of
// two; for 8 elements bits is 3 and element 1 goes to index 4. Reversal is its own inverse, so
// writing to the reversed index and reading from it give the same permutation.
template <typename T>
std::vector<T> Reversed(const std::vector<T>& v)
{
    int32_t bits = 0;
    while ((size_t(1) << bits) < v.size())
        ++bits;
    std::vector<T> out(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        out[NuFFTReverseBits(i, bits)] = v[i];
    return out;
}

// A 16-byte element for the complex double kernels, which only move data, so integers serve as
// well as doubles and compare exactly. The equality operator is needed to compare whole vectors in
// CheckSwapKernel.
struct Element16 {
    uint64_t a, b;
    bool operator==(const Element16& o) const { return a == o.a && b == o.b; }
};

// Builds n distinct elements. The bytes are first filled with a pattern that depends on i, then
// the first four are replaced by i itself, so the memset has to come first. Element 1 of an 8-byte
// type holds 1 in its first four bytes and 48 in each of the others. The pattern reveals a kernel
// that moves only part of an element.
template <typename T>
std::vector<T> Numbers(size_t n)
{
    std::vector<T> v(n);
    for (size_t i = 0; i < n; ++i)
        std::memset(&v[i], int(i * 37 + 11), sizeof(T)), reinterpret_cast<uint32_t*>(&v[i])[0] = uint32_t(i);
    return v;
}

// Checks one in-place and one copying kernel that read the index table, for 8 up to 2^maxBits
// elements. T only sets the element size; the kernels take untyped pointers.
template <typename T>
void CheckIndexKernels(InPlaceFn inPlace, CopyFn copy, int32_t maxBits)
{
    for (int32_t bits = 3; bits <= maxBits; ++bits) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        const size_t n = size_t(1) << bits;
        std::vector<int32_t> table(n / 4 + 16);
        NuFFTBuildVectorBitReverseTableLevel1(bits, table.data());
        const std::vector<T> v = Numbers<T>(n), want = Reversed(v);
        for (size_t offset : {size_t(0), size_t(4), size_t(8)}) {
            // The 32 spare bytes cover at most 15 to reach a 16-byte boundary plus an offset of up
            // to 8.
            std::vector<uint8_t> a(n * sizeof(T) + 32), b(n * sizeof(T) + 32);
            // Rounds the address up to a multiple of 16 and then adds the offset in bytes, so the
            // start is off that boundary by exactly 0, 4 or 8. An address that is 5 past a
            // boundary gets 11 bytes of padding; the outer remainder keeps the padding at 0 when
            // the address is already on one.
            T* data = reinterpret_cast<T*>(a.data() + (16 - reinterpret_cast<uintptr_t>(a.data()) % 16) % 16 + offset);
            T* dst = reinterpret_cast<T*>(b.data() + (16 - reinterpret_cast<uintptr_t>(b.data()) % 16) % 16 + offset);
            std::memcpy(data, v.data(), n * sizeof(T));
            inPlace(data, int64_t(n), table.data());
            // Bytes, not elements: the buffers are deliberately off the elements' alignment.
            EXPECT_EQ(std::memcmp(want.data(), data, n * sizeof(T)), 0);
            copy(v.data(), dst, int64_t(n), table.data());
            EXPECT_EQ(std::memcmp(want.data(), dst, n * sizeof(T)), 0);
            // Reversing twice must bring back the input. This starts from the result of the first
            // in-place call, so nothing may reload the buffer in between.
            inPlace(data, int64_t(n), table.data());
            EXPECT_EQ(std::memcmp(v.data(), data, n * sizeof(T)), 0);
        }
    }
}

TEST(FFTVectorBitReverse, IndexTableKernelsGiveThePlainReversal)
{
    // The members are filled by position and the four in-place pointers share one type, as do the
    // four copying ones. Two swapped names in a row would still compile, so the rows must follow
    // this order.
    struct Set {
        int32_t level;
        InPlaceFn complex, floats, doubles, complexDouble;
        CopyFn complexCopy, floatCopy, doubleCopy, complexDoubleCopy;
    };
    const Set sets[] = {
        {1, NuFFTBitReverseInPlaceComplexLevel1, NuFFTBitReverseInPlaceFloatLevel1, NuFFTBitReverseInPlaceDoubleLevel1,
         NuFFTBitReverseInPlaceComplexDoubleLevel1, NuFFTBitReverseCopyComplexLevel1, NuFFTBitReverseCopyFloatLevel1,
         NuFFTBitReverseCopyDoubleLevel1, NuFFTBitReverseCopyComplexDoubleLevel1},
        {2, NuFFTBitReverseInPlaceComplexLevel2, NuFFTBitReverseInPlaceFloatLevel2, NuFFTBitReverseInPlaceDoubleLevel2,
         NuFFTBitReverseInPlaceComplexDoubleLevel2, NuFFTBitReverseCopyComplexLevel2, NuFFTBitReverseCopyFloatLevel2,
         NuFFTBitReverseCopyDoubleLevel2, NuFFTBitReverseCopyComplexDoubleLevel2},
        {3, NuFFTBitReverseInPlaceComplexLevel3, NuFFTBitReverseInPlaceFloatLevel3, NuFFTBitReverseInPlaceDoubleLevel3,
         NuFFTBitReverseInPlaceComplexDoubleLevel3, NuFFTBitReverseCopyComplexLevel3, NuFFTBitReverseCopyFloatLevel3,
         NuFFTBitReverseCopyDoubleLevel3, NuFFTBitReverseCopyComplexDoubleLevel3},
    };
    for (const Set& s : sets) {
        if (!NuFFTTestLevelRunnable(s.level))
            continue;
        SCOPED_TRACE("level " + std::to_string(s.level));
        // 2^16 and 2^17 complex values straddle the copy's read-order switch.
        CheckIndexKernels<uint64_t>(s.complex, s.complexCopy, 17);
        CheckIndexKernels<uint32_t>(s.floats, s.floatCopy, 18);
        CheckIndexKernels<uint64_t>(s.doubles, s.doubleCopy, 12);
        CheckIndexKernels<Element16>(s.complexDouble, s.complexDoubleCopy, 17);
    }
    // Level 4 is not in the table above because only its complex kernels are tested here; the
    // other element types have entries for levels 1 to 3.
    if (NuFFTTestLevelRunnable(4))
        CheckIndexKernels<uint64_t>(NuFFTBitReverseInPlaceComplexLevel4, NuFFTBitReverseCopyComplexLevel4, 17);
}

// The counterpart of CheckIndexKernels for kernels driven by the swap list. It starts at a single
// element, and either kernel may be null when there is nothing to check for it. The offset applies
// to the in-place buffer only; the copy runs between ordinary vectors.
template <typename T>
void CheckSwapKernel(InPlaceFn inPlace, CopyFn copy, int32_t maxBits, size_t offset)
{
    for (int32_t bits = 0; bits <= maxBits; ++bits) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        const size_t n = size_t(1) << bits;
        // Entries the builder does not write stay at -1, an index no element has.
        std::vector<int32_t> list(n / 4 + 16, -1);
        NuFFTBuildBitReverseTable(bits, list.data());
        if (bits < 2)
            list.assign(list.size(), 0); // no list below 4 elements; the kernels read none
        const std::vector<T> v = Numbers<T>(n), want = Reversed(v);
        std::vector<uint8_t> a(n * sizeof(T) + 32);
        T* data = reinterpret_cast<T*>(a.data() + (16 - reinterpret_cast<uintptr_t>(a.data()) % 16) % 16 + offset);
        std::memcpy(data, v.data(), n * sizeof(T));
        if (inPlace) {
            inPlace(data, int64_t(n), list.data());
            EXPECT_EQ(std::memcmp(want.data(), data, n * sizeof(T)), 0);
        }
        if (copy) {
            std::vector<T> out(n);
            copy(v.data(), out.data(), int64_t(n), list.data());
            EXPECT_TRUE(out == want);
        }
    }
}

TEST(FFTVectorBitReverse, SwapListKernelsGiveThePlainReversal)
{
    for (int32_t level = 1; level <= 4; ++level) {
        if (!NuFFTTestLevelRunnable(level))
            continue;
        SCOPED_TRACE("level " + std::to_string(level));
        const InPlaceFn swap[] = {NuFFTBitReverseSwapComplexLevel1, NuFFTBitReverseSwapComplexLevel2,
                                  NuFFTBitReverseSwapComplexLevel3, NuFFTBitReverseSwapComplexLevel4};
        for (size_t offset : {size_t(0), size_t(4), size_t(8)})
            CheckSwapKernel<uint64_t>(swap[level - 1], nullptr, 14, offset);
        // The arrays below have entries for levels 1 to 3 only, so level 4 must leave here before
        // its index 3 is used.
        if (level == 4)
            continue;
        const int i = level - 1;
        const InPlaceFn a8[] = {NuFFTBitReverseSwapComplexA8Level1, NuFFTBitReverseSwapComplexA8Level2,
                                NuFFTBitReverseSwapComplexA8Level3};
        const InPlaceFn a16[] = {NuFFTBitReverseSwapComplexA16Level1, NuFFTBitReverseSwapComplexA16Level2,
                                 NuFFTBitReverseSwapComplexA16Level3};
        const InPlaceFn floats[] = {NuFFTBitReverseSwapFloatLevel1, NuFFTBitReverseSwapFloatLevel2,
                                    NuFFTBitReverseSwapFloatLevel3};
        const InPlaceFn doubles[] = {NuFFTBitReverseSwapComplexDoubleLevel1, NuFFTBitReverseSwapComplexDoubleLevel2,
                                     NuFFTBitReverseSwapComplexDoubleLevel3};
        const CopyFn copyFloat[] = {NuFFTBitReverseSwapCopyFloatLevel1, NuFFTBitReverseSwapCopyFloatLevel2,
                                    NuFFTBitReverseSwapCopyFloatLevel3};
        const CopyFn copyComplex[] = {NuFFTBitReverseSwapCopyComplexLevel1, NuFFTBitReverseSwapCopyComplexLevel2,
                                      NuFFTBitReverseSwapCopyComplexLevel3};
        for (size_t offset : {size_t(0), size_t(4), size_t(8)}) {
            // The complex copy kernel rides along with this call only; the next one passes null so
            // that the same copy is not checked twice.
            CheckSwapKernel<uint64_t>(a8[i], copyComplex[i], 12, offset);
            CheckSwapKernel<uint64_t>(a16[i], nullptr, 12, offset);
            CheckSwapKernel<uint32_t>(floats[i], copyFloat[i], 12, offset);
            CheckSwapKernel<Element16>(doubles[i], nullptr, 12, offset);
        }
    }
}

// A 4096-point tile: element y 64 + x moves to rev6(x) 64 + rev6(y).
TEST(FFTVectorBitReverse, TileReversal)
{
    std::vector<int32_t> list(1025 + 16);
    NuFFTBuildBitReverseTable(12, list.data());
    std::vector<uint64_t> tile(4096);
    for (size_t i = 0; i < tile.size(); ++i)
        tile[i] = i;
    NuFFTBitReverseSwapComplexLevel1(tile.data(), 4096, list.data());
    // The 12-bit index is y in the high six bits and x in the low six, so reversing it swaps the
    // halves and reverses each. Element 1 (y = 0, x = 1) moves to 32 * 64 + 0 = 2048.
    for (uint64_t y = 0; y < 64; ++y)
        for (uint64_t x = 0; x < 64; ++x)
            ASSERT_EQ(tile[NuFFTReverseBits(x, 6) * 64 + NuFFTReverseBits(y, 6)], y * 64 + x);
}

// ---- Column passes ----

// One pass by the scalar formulas: x w products first, then the sums.
void ModelColumnPass(int radix, bool inverse, const float* src, float* dst, int64_t lanes, int64_t groups,
                     const float* tw)
{
    // Rows of a group arrive in bit-reversed order and leave in natural order. For radix 8, input
    // n = 1 is read from row 4 and n = 3 from row 6.
    const int rev4[4] = {0, 2, 1, 3}, rev8[8] = {0, 4, 2, 6, 1, 5, 3, 7}, rev2[2] = {0, 1};
    // The constants are given by their bits so that the model multiplies by an exact float. The
    // two differ only in the sign bit.
    const float h = NuSPFloat(0x3F3504F4), nh = NuSPFloat(0xBF3504F4);
    struct Z {
        float re, im;
    };
    auto add = [](Z a, Z b) { return Z{a.re + b.re, a.im + b.im}; };
    auto sub = [](Z a, Z b) { return Z{a.re - b.re, a.im - b.im}; };
    // d - i u (forward), d + i u (inverse)
    auto mi = [&](Z d, Z u) { return inverse ? Z{d.re - u.im, d.im + u.re} : Z{d.re + u.im, d.im - u.re}; };
    // The opposite sign to mi. Swapping the two according to the direction lets the butterflies
    // below be written once for forward and inverse.
    auto pi = [&](Z d, Z u) { return inverse ? Z{d.re + u.im, d.im - u.re} : Z{d.re - u.im, d.im + u.re}; };
    for (int64_t g = 0; g < groups; ++g)
        for (int64_t lane = 0; lane < lanes; ++lane) {
            // A group is radix rows of lanes values each, so this is the index of the first value
            // in row p of group g.
            auto at = [&](int p) { return (g * radix + p) * lanes; };
            auto value = [&](const float* base, int p) {
                // Values are stored in blocks of four real parts followed by their four imaginary
                // parts. Value 6 is in the second block, with its real part at float 10 and its
                // imaginary part at float 14.
                const int64_t v = at(p) + lane;
                return Z{base[2 * (v - v % 4) + v % 4], base[2 * (v - v % 4) + 4 + v % 4]};
            };
            Z e[8];
            // The first input has no factor, which is why the table holds radix - 1 slots per
            // block of lanes rather than radix.
            e[0] = value(src, 0);
            for (int n = 1; n < radix; ++n) {
                const int p = radix == 2 ? rev2[n] : radix == 4 ? rev4[n] : rev8[n];
                const Z x = value(src, p);
                // Each block of four lanes has radix - 1 slots of eight floats, four real parts
                // and then four imaginary ones. Slots go by the natural index n, not by the row p.
                // For radix 8, lane 5 and n = 3 the slot starts at 8 * (7 + 2) = 72, with the
                // factor at 73 and 77. The group does not enter, so all groups share the same
                // factors.
                const float* slot = tw + 8 * ((radix - 1) * (lane / 4) + (n - 1));
                const float wr = slot[lane % 4], wi = slot[4 + lane % 4];
                // The inverse multiplies by the conjugate of the stored factor, so one table
                // serves both directions.
                e[n] = inverse ? Z{x.re * wr + x.im * wi, x.im * wr - x.re * wi}
                               : Z{x.re * wr - x.im * wi, x.re * wi + x.im * wr};
            }
            Z y[8];
            if (radix == 2) {
                y[0] = add(e[0], e[1]);
                y[1] = sub(e[0], e[1]);
            } else if (radix == 4) {
                // Two radix-2 steps in one: s and d come from the even inputs, t and u from the
                // odd ones. Forward, output 1 is d - i u and output 3 is d + i u.
                const Z s = add(e[0], e[2]), d = sub(e[0], e[2]), t = add(e[1], e[3]), u = sub(e[1], e[3]);
                y[0] = add(s, t);
                y[2] = sub(s, t);
                y[1] = mi(d, u);
                y[3] = pi(d, u);
            } else {
                // Radix 8 splits into two 4-point transforms: c0..c3 from the even inputs and
                // c4..c7 from the odd ones. The odd half is then turned by an eighth of a circle
                // per output before the halves are added and subtracted.
                const Z a0 = add(e[0], e[4]), a1 = sub(e[0], e[4]), a2 = add(e[2], e[6]), a3 = sub(e[2], e[6]);
                const Z a4 = add(e[1], e[5]), a5 = sub(e[1], e[5]), a6 = add(e[3], e[7]), a7 = sub(e[3], e[7]);
                const Z c0 = add(a0, a2), c2 = sub(a0, a2), c4 = add(a4, a6), c6 = sub(a4, a6);
                const Z c1 = mi(a1, a3), c3 = pi(a1, a3), c5 = mi(a5, a7), c7 = pi(a5, a7);
                // Outputs 1 and 5 need c5 turned by an eighth of a circle. Adding the parts first
                // and multiplying by h once per part fixes the rounding that the kernels must
                // reproduce.
                const Z e5 = inverse ? Z{(c5.re - c5.im) * h, (c5.im + c5.re) * h}
                                     : Z{(c5.re + c5.im) * h, (c5.im - c5.re) * h};
                // The turn by three eighths, for outputs 3 and 7. The minus sign is carried by nh,
                // so the sums inside the brackets keep this exact form.
                const Z e7 = inverse ? Z{(c7.re + c7.im) * nh, (c7.im - c7.re) * nh}
                                     : Z{(c7.re - c7.im) * nh, (c7.re + c7.im) * nh};
                y[0] = add(c0, c4);
                y[4] = sub(c0, c4);
                // Outputs 2 and 6 need a quarter turn of c6, which is a swap of parts with a sign
                // change and takes no multiplication.
                y[2] = mi(c2, c6);
                y[6] = pi(c2, c6);
                y[1] = add(c1, e5);
                y[5] = sub(c1, e5);
                y[3] = add(c3, e7);
                y[7] = sub(c3, e7);
            }
            // The inputs of this lane were all read into e beforehand, so writing the rows back
            // cannot disturb them.
            for (int p = 0; p < radix; ++p) {
                const int64_t v = at(p) + lane;
                dst[2 * (v - v % 4) + v % 4] = y[p].re;
                dst[2 * (v - v % 4) + 4 + v % 4] = y[p].im;
            }
        }
}

TEST(FFTVectorColumnPass, RadixPassesFollowTheScalarModel)
{
    using Pass = std::function<void(float*, int64_t, int64_t, const float*)>;
    for (int32_t level = 1; level <= 4; ++level) {
        if (!NuFFTTestLevelRunnable(level))
            continue;
        struct Case {
            int radix;
            bool inverse;
            Pass pass;
        };
        // Picks the kernel for this level. The element type is taken from the level 1 function, so
        // the other levels must have the same signature to compile.
        const auto r2f = std::vector<decltype(&NuFFTColumnRadix2ForwardLevel1)>{
            NuFFTColumnRadix2ForwardLevel1, NuFFTColumnRadix2ForwardLevel2, NuFFTColumnRadix2ForwardLevel3,
            NuFFTColumnRadix2ForwardLevel4}[size_t(level - 1)];
        const auto r2i = std::vector<decltype(&NuFFTColumnRadix2InverseLevel1)>{
            NuFFTColumnRadix2InverseLevel1, NuFFTColumnRadix2InverseLevel2, NuFFTColumnRadix2InverseLevel3,
            NuFFTColumnRadix2InverseLevel4}[size_t(level - 1)];
        const auto r4f = std::vector<decltype(&NuFFTColumnRadix4ForwardLevel1)>{
            NuFFTColumnRadix4ForwardLevel1, NuFFTColumnRadix4ForwardLevel2, NuFFTColumnRadix4ForwardLevel3,
            NuFFTColumnRadix4ForwardLevel4}[size_t(level - 1)];
        const auto r4i = std::vector<decltype(&NuFFTColumnRadix4InverseLevel1)>{
            NuFFTColumnRadix4InverseLevel1, NuFFTColumnRadix4InverseLevel2, NuFFTColumnRadix4InverseLevel3,
            NuFFTColumnRadix4InverseLevel4}[size_t(level - 1)];
        const auto r8f = std::vector<decltype(&NuFFTColumnRadix8ForwardLevel1)>{
            NuFFTColumnRadix8ForwardLevel1, NuFFTColumnRadix8ForwardLevel2, NuFFTColumnRadix8ForwardLevel3,
            NuFFTColumnRadix8ForwardLevel4}[size_t(level - 1)];
        const auto r8i = std::vector<decltype(&NuFFTColumnRadix8InverseLevel1)>{
            NuFFTColumnRadix8InverseLevel1, NuFFTColumnRadix8InverseLevel2, NuFFTColumnRadix8InverseLevel3,
            NuFFTColumnRadix8InverseLevel4}[size_t(level - 1)];
        // The wrappers give the kernels one signature and run them in place. Radix 2 and 4 take
        // the buffer as both source and destination, while radix 8 gets a null second pointer and
        // leaves its result in the first. The lambdas hold references to the local function
        // pointers and must not outlive this loop iteration.
        const Case cases[] = {
            {2, false, [&](float* d, int64_t l, int64_t g, const float* t) { r2f(d, d, l, g, t); }},
            {2, true, [&](float* d, int64_t l, int64_t g, const float* t) { r2i(d, d, l, g, t); }},
            {4, false, [&](float* d, int64_t l, int64_t g, const float* t) { r4f(d, d, l, g, t); }},
            {4, true, [&](float* d, int64_t l, int64_t g, const float* t) { r4i(d, d, l, g, t); }},
            {8, false, [&](float* d, int64_t l, int64_t g, const float* t) { r8f(d, nullptr, l, g, t); }},
            {8, true, [&](float* d, int64_t l, int64_t g, const float* t) { r8i(d, nullptr, l, g, t); }},
        };
        for (const Case& c : cases) {
            const int64_t lanes = 16, groups = 3;
            const size_t values = size_t(lanes * groups * c.radix);
            const std::vector<float> input = NuFFTTestSignal(12, uint32_t(c.radix));
            // The model reads 8 * (radix - 1) * lanes / 4 factor floats, which is 224 for radix 8
            // and 16 lanes; the buffer holds twice that.
            NuFFTAligned data(2 * values), tw(size_t(8 * (c.radix - 1) * lanes / 4 * 2));
            data.Load(std::vector<float>(input.begin(), input.begin() + long(2 * values)));
            // The factors are arbitrary test values, not points on the unit circle. The pass is
            // checked as plain arithmetic, so a kernel must not rely on any relation between them.
            const std::vector<float> twiddles = NuFFTTestSignal(12, 99);
            tw.Load(std::vector<float>(twiddles.begin(), twiddles.begin() + long(tw.size())));
            std::vector<float> want(2 * values);
            // The model has to run before the pass, which overwrites the shared input.
            ModelColumnPass(c.radix, c.inverse, data.data(), want.data(), lanes, groups, tw.data());
            c.pass(data.data(), lanes, groups, tw.data());
            EXPECT_TRUE(NuFFTSameBits(data.Get(), want)) << "level " << level << " radix " << c.radix;
        }
        // A separate destination of the radix-4 pass gives the same values.
        NuFFTAligned src(2 * 128), dst(2 * 128), same(2 * 128), tw(256);
        src.Load(NuFFTTestSignal(8, 1));
        same.Load(src.Get());
        tw.Load(NuFFTTestSignal(8, 2));
        r4f(src.data(), dst.data(), 32, 1, tw.data());
        r4f(same.data(), same.data(), 32, 1, tw.data());
        EXPECT_TRUE(NuFFTSameBits(dst.Get(), same.Get()));
    }
}

TEST(FFTVectorColumnPass, GatherScatterAndCopy)
{
    const std::vector<float> v = NuFFTTestSignal(12, 5); // 2048 values
    for (size_t offset : {size_t(0), size_t(8), size_t(4)}) {
        // Sixteen rows of 16 values fill the buffer exactly: 16 * 16 * 2 = 512 floats.
        NuFFTAligned data(v.size(), offset), buffer(512), back(v.size(), offset);
        data.Load(v);
        back.Load(v);
        // Rows of 16 values at stride 64 from value 8.
        NuFFTGatherBlockLevel1(data.data() + 16, buffer.data(), 64, 16, 16);
        for (int a = 0; a < 16; ++a)
            EXPECT_TRUE(NuFFTSameBits(buffer.data() + 32 * a, v.data() + 16 + 128 * a, 32));
        NuFFTScatterBlockLevel2(back.data() + 16, buffer.data(), 64, 16, 16, 0);
        // The destination started as v, so comparing all of it also shows that the values between
        // the rows were left alone.
        EXPECT_TRUE(NuFFTSameBits(back.Get(), v));
        // With the last argument 1 the scatter changes the layout on the way out: a block of four
        // real and four imaginary parts becomes four interleaved pairs. With 0, as above, the
        // blocks are written as they are.
        NuFFTScatterBlockLevel4(back.data() + 16, buffer.data(), 64, 16, 16, 1);
        for (int a = 0; a < 16; ++a)
            for (int g = 0; g < 4; ++g)
                for (int l = 0; l < 4; ++l) {
                    const float* out = back.data() + 16 + 128 * a + 8 * g;
                    const float* in = buffer.data() + 32 * a + 8 * g;
                    ASSERT_EQ(out[2 * l], in[l]);
                    ASSERT_EQ(out[2 * l + 1], in[4 + l]);
                }
    }
    float a[4] = {1, 2, 3, 4}, b[4] = {};
    EXPECT_EQ(NuFFTCopyBytesLevel1(a, b, 0), NuSPStsSizeErr);
    EXPECT_EQ(NuFFTCopyBytesLevel3(nullptr, b, 8), NuSPStsNullPtr);
    // Neither of the two failing calls may write, so the destination still holds its initial zero.
    // The length counts bytes: the 16 below covers all four floats.
    EXPECT_EQ(b[0], 0.0f);
    EXPECT_EQ(NuFFTCopyBytesLevel4(a, b, 16), NuSPStsOk);
    EXPECT_EQ(b[3], 4.0f);
}

// ---- Forward small-order kernels ----

using SmallFn = void (*)(const float*, float*, float);

// Each array is indexed by the order k, for transforms of 2^k points. The four arrays have the
// same type and are filled by position, so a row must list real, scaled real, complex and scaled
// complex in that order.
struct SmallSet {
    int32_t level;
    SmallFn real[6], realScaled[6], complex[6], complexScaled[6];
};

// Orders 0 and 1 use the same functions in each row, and level 3 takes the level 2 kernel for real
// order 2. There is no row for level 4.
const SmallSet kSmall[] = {
    {1,
     {NuFFTRealOrder0, NuFFTRealOrder1, NuFFTRealForwardOrder2Level1, NuFFTRealForwardOrder3Level1,
      NuFFTRealForwardOrder4Level1, NuFFTRealForwardOrder5Level1},
     {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTRealForwardScaledOrder2Level1,
      NuFFTRealForwardScaledOrder3Level1, NuFFTRealForwardScaledOrder4Level1, NuFFTRealForwardScaledOrder5Level1},
     {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTComplexForwardOrder2Level1, NuFFTComplexForwardOrder3Level1,
      NuFFTComplexForwardOrder4Level1, NuFFTComplexForwardOrder5Level1},
     {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTComplexForwardScaledOrder2Level1,
      NuFFTComplexForwardScaledOrder3Level1, NuFFTComplexForwardScaledOrder4Level1,
      NuFFTComplexForwardScaledOrder5Level1}},
    {2,
     {NuFFTRealOrder0, NuFFTRealOrder1, NuFFTRealForwardOrder2Level2, NuFFTRealForwardOrder3Level2,
      NuFFTRealForwardOrder4Level2, NuFFTRealForwardOrder5Level2},
     {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTRealForwardScaledOrder2Level2,
      NuFFTRealForwardScaledOrder3Level2, NuFFTRealForwardScaledOrder4Level2, NuFFTRealForwardScaledOrder5Level2},
     {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTComplexForwardOrder2Level2, NuFFTComplexForwardOrder3Level2,
      NuFFTComplexForwardOrder4Level2, NuFFTComplexForwardOrder5Level2},
     {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTComplexForwardScaledOrder2Level2,
      NuFFTComplexForwardScaledOrder3Level2, NuFFTComplexForwardScaledOrder4Level2,
      NuFFTComplexForwardScaledOrder5Level2}},
    {3,
     {NuFFTRealOrder0, NuFFTRealOrder1, NuFFTRealForwardOrder2Level2, NuFFTRealForwardOrder3Level3,
      NuFFTRealForwardOrder4Level3, NuFFTRealForwardOrder5Level3},
     {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTRealForwardScaledOrder2Level2,
      NuFFTRealForwardScaledOrder3Level3, NuFFTRealForwardScaledOrder4Level3, NuFFTRealForwardScaledOrder5Level3},
     {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTComplexForwardOrder2Level3, NuFFTComplexForwardOrder3Level3,
      NuFFTComplexForwardOrder4Level3, NuFFTComplexForwardOrder5Level3},
     {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTComplexForwardScaledOrder2Level3,
      NuFFTComplexForwardScaledOrder3Level3, NuFFTComplexForwardScaledOrder4Level3,
      NuFFTComplexForwardScaledOrder5Level3}},
};

std::vector<float> RunSmall(SmallFn fn, const std::vector<float>& in, float factor, size_t offset = 0,
                            bool inPlace = false)
{
    // Source and destination get different offsets: 0 pairs with 12, 4 with 8 and 8 with 4. The
    // offset must not exceed 12, since the subtraction is unsigned.
    NuFFTAligned src(in.size(), offset), dst(in.size(), 12 - offset);
    src.Load(in);
    if (inPlace) {
        fn(src.data(), src.data(), factor);
        return src.Get();
    }
    fn(src.data(), dst.data(), factor);
    return dst.Get();
}

TEST(FFTVectorSmall, KernelsMatchTheReferenceAndAgreeAcrossLevels)
{
    const float f = NuSPFloat(0x3DCCCCCD); // nearest float to 0.1
    for (int32_t k = 0; k <= 5; ++k) {
        SCOPED_TRACE("order " + std::to_string(k));
        // Order k means 2^k floats for the real kernels and 2^k pairs, so 2^(k+1) floats, for the
        // complex ones.
        const std::vector<float> real = NuFFTTestSignal(k, 3), complex = NuFFTTestSignal(k + 1, 4);
        const std::vector<double> realRef = NuFFTReferenceForward(real);
        const std::vector<double> complexRef = NuFFTComplexReference(complex, -1);
        // Keeps each output of the first level that can run, one per kernel group. Later levels
        // must match it bit for bit, which is stricter than the tolerance against the reference.
        std::vector<float> first[4];
        for (const SmallSet& s : kSmall) {
            if (!NuFFTTestLevelRunnable(s.level))
                continue;
            const std::vector<float> out[4] = {RunSmall(s.real[k], real, f), RunSmall(s.realScaled[k], real, f),
                                               RunSmall(s.complex[k], complex, f),
                                               RunSmall(s.complexScaled[k], complex, f)};
            EXPECT_LT(NuFFTRelativeRms(out[0].data(), realRef), 1e-6);
            // The scaled real kernels are held to a tolerance rather than to out[0] * f, because
            // they apply the factor before the last additions and may round differently.
            EXPECT_LT(NuFFTRelativeRms(out[1].data(), realRef, double(f)), 1e-6);
            EXPECT_LT(NuFFTRelativeRms(out[2].data(), complexRef), 1e-6);
            // The scaled complex output is exactly the unscaled one times f.
            for (size_t i = 0; i < out[2].size(); ++i)
                ASSERT_EQ(out[3][i], out[2][i] * f);
            // Factor 1 gives the unscaled bits; in place and misaligned agree.
            EXPECT_TRUE(NuFFTSameBits(RunSmall(s.realScaled[k], real, 1.0f), out[0]));
            EXPECT_TRUE(NuFFTSameBits(RunSmall(s.complexScaled[k], complex, 1.0f), out[2]));
            EXPECT_TRUE(NuFFTSameBits(RunSmall(s.real[k], real, f, 4, true), out[0]));
            EXPECT_TRUE(NuFFTSameBits(RunSmall(s.realScaled[k], real, f, 8, true), out[1]));
            EXPECT_TRUE(NuFFTSameBits(RunSmall(s.complex[k], complex, f, 4, true), out[2]));
            // This one runs out of place, with the source at offset 8 and the destination at
            // offset 4.
            EXPECT_TRUE(NuFFTSameBits(RunSmall(s.complexScaled[k], complex, f, 8), out[3]));
            for (int g = 0; g < 4; ++g) {
                if (first[g].empty())
                    first[g] = out[g];
                EXPECT_TRUE(NuFFTSameBits(out[g], first[g])) << "group " << g << " level " << s.level;
            }
        }
    }
}

TEST(FFTVectorSmall, ExactValues)
{
    for (const SmallSet& s : kSmall) {
        if (!NuFFTTestLevelRunnable(s.level))
            continue;
        // The unscaled kernels share the signature with a factor but must ignore it: passing 0
        // would otherwise wipe out the results.
        EXPECT_EQ(RunSmall(s.real[1], {3, 5}, 0), (std::vector<float>{8, -2}));
        // The packed order is bin 0, bin N/2, then real and imaginary parts of the bins between.
        // Here that is 1+2+3+4 = 10, 1-2+3-4 = -2, and bin 1 = (1-3) + i (4-2) = -2 + 2i.
        EXPECT_EQ(RunSmall(s.real[2], {1, 2, 3, 4}, 0), (std::vector<float>{10, -2, -2, 2}));
        // The factor acts on the first-stage sums: (4 f) - (6 f).
        const float f = NuSPFloat(0x3DCCCCCD);
        const std::vector<float> scaled = RunSmall(s.realScaled[2], {1, 2, 3, 4}, f);
        EXPECT_EQ(scaled[0], 4 * f + 6 * f);
        // 6 f rounds up, so 4 f - 6 f ends one float step beyond -2 f. Multiplying the finished -2
        // by f would give the float nearest to -0.2 instead, so this bit check tells the two
        // orders of work apart.
        EXPECT_EQ(NuSPBits(scaled[1]), NuSPBits(-0.20000002f));
        EXPECT_EQ(scaled[2], (1.0f - 3.0f) * f);
        EXPECT_EQ(scaled[3], (4.0f - 2.0f) * f);
        // A constant input has only bin 0, and the cancellation must be exact.
        const std::vector<float> ones = RunSmall(s.real[3], std::vector<float>(8, 1.0f), 0);
        EXPECT_EQ(ones[0], 8.0f);
        for (size_t i = 1; i < 8; ++i)
            EXPECT_EQ(ones[i], 0.0f);
        std::vector<float> impulse(16, 0.0f);
        impulse[0] = 1.0f;
        // An impulse at point 0 has the value 1 in each bin. The packed form therefore starts with
        // two ones, for bins 0 and N/2, and continues with pairs of 1 and 0.
        const std::vector<float> flat = RunSmall(s.real[4], impulse, 0);
        EXPECT_EQ(flat[0], 1.0f);
        EXPECT_EQ(flat[1], 1.0f);
        for (size_t b = 1; b < 8; ++b) {
            EXPECT_EQ(flat[2 * b], 1.0f);
            EXPECT_EQ(flat[2 * b + 1], 0.0f);
        }
        // The two points 1 + 2i and 3 + 4i give their sum 4 + 6i and their difference -2 - 2i.
        EXPECT_EQ(RunSmall(s.complex[1], {1, 2, 3, 4}, 0), (std::vector<float>{4, 6, -2, -2}));
        EXPECT_EQ(RunSmall(s.complex[2], {1, 0, 0, 0, 0, 0, 0, 0}, 0), (std::vector<float>{1, 0, 1, 0, 1, 0, 1, 0}));
    }
}

} // namespace

// ---- Radix-2 combining pass of level 4 ----

// With the factors W_2T^m in the table, four 256-point transforms of the
// subsequences x[rev2(p) + 4m] merge into the 1024-point transform of x.
TEST(FFTVectorCombine, MergesTransformsIntoTheWholeOne)
{
    if (!NuFFTTestLevelRunnable(4))
        GTEST_SKIP() << "processor cannot run level 4";
    const size_t total = 1024, span = 256;
    const std::vector<float> x = NuFFTTestSignal(11, 6);
    std::vector<float> data(2 * total);
    // The order of the blocks makes neighbours mergeable: blocks 0 and 1 hold the subsequences
    // starting at 0 and 2, which join into the even points, and blocks 2 and 3 join into the odd
    // ones. A last step then merges even and odd into 1024 points.
    const size_t rev2[4] = {0, 2, 1, 3};
    for (size_t p = 0; p < 4; ++p) {
        std::vector<float> sub(2 * span);
        for (size_t m = 0; m < span; ++m) {
            sub[2 * m] = x[2 * (rev2[p] + 4 * m)];
            sub[2 * m + 1] = x[2 * (rev2[p] + 4 * m) + 1];
        }
        const std::vector<double> t = NuFFTComplexReference(sub, -1);
        for (size_t i = 0; i < 2 * span; ++i)
            data[2 * span * p + i] = float(t[i]);
    }
    std::vector<float> table(2 * total);
    // The table covers half a circle in steps of 1/2048 of a turn. Factors for shorter transforms
    // are a subset of it: W_1024^m equals entry 2m, and W_512^m equals entry 4m.
    for (size_t m = 0; m < total; ++m) {
        const double a = 2 * 3.14159265358979323846 * double(m) / double(2 * total);
        table[2 * m] = float(std::cos(a));
        table[2 * m + 1] = float(-std::sin(a));
    }
    // The result must not depend on the width. The values tried are equal to the span, below it
    // and above the whole transform.
    for (int64_t width : {int64_t(256), int64_t(64), int64_t(2048)}) {
        std::vector<float> merged = data;
        NuFFTRadix2CombineLevel4(merged.data(), int64_t(total), int64_t(span), table.data(), 0, width);
        EXPECT_LT(NuFFTRelativeRms(merged.data(), NuFFTComplexReference(x, -1)), 1e-6);
    }
    // A single transform is left alone.
    std::vector<float> one = data;
    // The total equals the span, so there is nothing to merge. The whole buffer is compared, which
    // also covers the points beyond the first 256.
    NuFFTRadix2CombineLevel4(one.data(), int64_t(span), int64_t(span), table.data(), 0, 256);
    EXPECT_TRUE(NuFFTSameBits(one, data));
}
