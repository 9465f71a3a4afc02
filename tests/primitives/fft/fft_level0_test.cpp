// Level-0 FFT pieces: the table builders, the bit reversal, the complex
// kernels and the straight-line kernels of the smallest orders.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "primitives/fft/fft_level0.h"
#include "primitives/fft/fft_small.h"
#include "primitives/fft/fft_tables.h"
#include "tests/primitives/fft/fft_test_support.h"

namespace {

using Complex = std::complex<double>;
// Checks the tables first and then the kernels that consume them, against closed-form values or a
// direct double-precision DFT. The radix-4 kernels expect a twiddle table built for their size and
// points already in bit-reversed order, so their tests build the tables, permute and then
// transform. The small kernels take input in natural order and are mostly fetched by direction,
// level, group and order. Complex data is interleaved as real and imaginary floats. Exact
// comparisons serve where the value is fully determined, tolerances where rounding may differ.
constexpr double kPi = 3.14159265358979323846;

// Moves bit b to position bits - 1 - b, so Reverse(3, 3) turns 011 into 110, which is 6. With zero
// bits the result is 0.
uint32_t Reverse(uint32_t i, int32_t bits)
{
    uint32_t r = 0;
    for (int32_t b = 0; b < bits; ++b)
        r |= ((i >> b) & 1u) << (bits - 1 - b);
    return r;
}

// Sums the definition directly in quadratic time, without scaling; sign -1 is the forward
// direction and +1 the inverse. It expects and returns natural order.
std::vector<Complex> Dft(const std::vector<Complex>& z, int sign)
{
    const size_t n = z.size();
    std::vector<Complex> out(n);
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n; ++j)
            out[k] += z[j] * std::polar(1.0, sign * 2.0 * kPi * double((j * k) % n) / double(n));
    return out;
}

// Pairs up interleaved floats, so the result has half as many elements as the input.
std::vector<Complex> ToComplex(const std::vector<float>& f)
{
    std::vector<Complex> z(f.size() / 2);
    for (size_t i = 0; i < z.size(); ++i)
        z[i] = Complex(f[2 * i], f[2 * i + 1]);
    return z;
}

// Returns the largest distance in the complex plane, not a relative error. The loop runs over
// want, so got has to hold at least twice as many floats.
double MaxError(const std::vector<float>& got, const std::vector<Complex>& want)
{
    double e = 0;
    for (size_t i = 0; i < want.size(); ++i)
        e = std::max(e, std::abs(Complex(got[2 * i], got[2 * i + 1]) - want[i]));
    return e;
}

TEST(FFTLevel0Tables, StaticSineTable)
{
    // Comparing bits demands a positive zero, which a plain float comparison would not tell from a
    // negative one.
    EXPECT_EQ(NuSPBits(NuFFTSineTable1024[0]), 0u);
    EXPECT_EQ(NuFFTSineTable1024[256], 1.0f);
    // The table covers a quarter wave with both ends included, 257 entries. Each has to equal the
    // double-precision sine rounded once to float.
    for (int j = 0; j <= 256; ++j)
        EXPECT_EQ(NuFFTSineTable1024[j], float(std::sin(2.0 * kPi * j / 1024.0))) << j;
}

TEST(FFTLevel0Tables, ComputedSineTable)
{
    for (int32_t order : {11, 14}) {
        const int32_t N = 1 << order;
        // Order 11 gives N = 2048 and 513 entries, indices 0 to 512. The extra floats hold a
        // marker and leave room for the aligned end pointer.
        std::vector<float> table(N / 4 + 16, -5.0f);
        void* end = NuFFTBuildSineTable(order, table.data());
        // The builder returns the next 32-byte boundary behind its last entry, where another table
        // can follow.
        EXPECT_EQ(end, NuFFTAlign32(table.data() + N / 4 + 1));
        const double step = 6.283185307179586 / N;
        for (int32_t k = 0; k <= N / 4; ++k) {
            // Above an eighth of a turn the expected value is the cosine of the complementary
            // angle. For N = 2048 and k = 300 that is cos(212 * step), mathematically the same
            // sine, but the formula decides the last bit. At k = N / 4 it gives exactly 1.
            const float want = k <= N / 8 ? float(std::sin(k * step)) : float(std::cos((N / 4 - k) * step));
            ASSERT_EQ(NuSPBits(table[k]), NuSPBits(want)) << k;
        }
        // The first float behind the table still holds the marker, so the builder stopped at entry
        // N / 4.
        EXPECT_EQ(table[N / 4 + 1], -5.0f);
    }
}

TEST(FFTLevel0Tables, SwapTables)
{
    // Expected contents for q = 2 to 6. A table has 2^(q-2) + 1 entries, so the lengths run 2, 3,
    // 5, 9, 17.
    const std::vector<std::vector<int32_t>> want = {
        {0, 0},
        {0, 4, 0},
        {4, 8, 0, 12, 0},
        {4, 16, 12, 24, 0, 28, 20, 8, 0},
        {4, 32, 8, 16, 12, 48, 20, 40, 28, 56, 44, 52, 0, 60, 36, 24, 0},
    };
    for (int32_t q = 2; q <= 6; ++q) {
        alignas(32) int32_t table[40];
        // The largest table takes 17 of the 40 entries, and -1 occurs in none of them, so it marks
        // the first untouched slot.
        std::fill(std::begin(table), std::end(table), -1);
        void* end = NuFFTBuildBitReverseTable(q, table);
        const std::vector<int32_t>& w = want[size_t(q - 2)];
        EXPECT_EQ(std::vector<int32_t>(table, table + w.size()), w) << q;
        EXPECT_EQ(table[w.size()], -1);
        EXPECT_EQ(end, NuFFTAlign32(table + w.size()));
    }
    alignas(32) int32_t table[16] = {};
    // Five entries take 20 bytes and round up to 32; nine entries take 36 and round up to 64. The
    // exact offsets hold because the array itself is 32-byte aligned.
    EXPECT_EQ(NuFFTBuildBitReverseTable(4, table), static_cast<void*>(reinterpret_cast<uint8_t*>(table) + 32));
    EXPECT_EQ(NuFFTBuildBitReverseTable(5, table), static_cast<void*>(reinterpret_cast<uint8_t*>(table) + 64));
    // For q = 0 and q = 1 the builder writes nothing and returns the pointer it was given. The 77
    // would be lost if it stored even one entry.
    table[0] = 77;
    EXPECT_EQ(NuFFTBuildBitReverseTable(0, table), static_cast<void*>(table));
    EXPECT_EQ(NuFFTBuildBitReverseTable(1, table), static_cast<void*>(table));
    EXPECT_EQ(table[0], 77);
}

// The in-place reversal and the reversed copy both order every point by
// its bit-reversed index, and the in-place one undoes itself.
TEST(FFTLevel0Tables, BitReversalPermutes)
{
    for (int32_t q = 0; q <= 13; ++q) {
        const int32_t H = 1 << q;
        std::vector<int32_t> table(size_t(H / 4) + 16);
        NuFFTBuildBitReverseTable(q, table.data());
        std::vector<float> data(2 * size_t(H)), copy(2 * size_t(H), -1.0f);
        for (int32_t i = 0; i < H; ++i) {
            // Each point carries its own index, negated in the imaginary part, so a misplaced
            // point or a mix-up of the two parts is visible. Indices up to 8191 are exact in
            // float.
            data[2 * i] = float(i);
            data[2 * i + 1] = float(-i);
        }
        const std::vector<float> original = data;
        // The copy reads the saved original because the in-place call overwrites data.
        NuFFTBitReverseCopy32fc(original.data(), copy.data(), H, table.data());
        NuFFTBitReverseInPlace32fc(data.data(), H, table.data());
        for (int32_t i = 0; i < H; ++i) {
            // With q = 3, point 1 has to hold 4, since 001 reversed is 100. Below q = 2 the order
            // does not change.
            const float want = q < 2 ? float(i) : float(Reverse(uint32_t(i), q));
            ASSERT_EQ(data[2 * i], want) << "q " << q << " point " << i;
            ASSERT_EQ(data[2 * i + 1], -want);
        }
        EXPECT_EQ(copy, data) << q;
        // Reversing the bits twice restores an index, so a second pass with the same table has to
        // bring back the input.
        NuFFTBitReverseInPlace32fc(data.data(), H, table.data());
        EXPECT_EQ(data, original) << q;
    }
}

TEST(FFTLevel0Tables, Order10TablesCopyTheSineTable)
{
    NuSPScopedLevel scoped(0);
    NuFFTTestSpec spec(10, NuFFTNormNone);
    ASSERT_EQ(spec.status(), NuSPStsOk);
    // Accepts a table value or its negative, bit for bit. Writing the negation as 0.0f - s turns
    // zero into positive zero, so an entry of negative zero is rejected.
    auto isSineEntry = [](float v) {
        for (float s : NuFFTSineTable1024)
            if (NuSPBits(v) == NuSPBits(s) || NuSPBits(v) == NuSPBits(0.0f - s))
                return true;
        return false;
    };
    const NuFFTSpec* s = spec.get();
    // Order 10 means 512 complex points, whose radix-4 table has 512 / 4 + 1 = 129 records of six
    // floats.
    for (int32_t i = 0; i < 6 * (512 / 4 + 1); ++i)
        ASSERT_TRUE(isSineEntry(s->radixTable[i])) << i;
    for (int32_t i = 0; i < 2 * 256; ++i)
        ASSERT_TRUE(isSineEntry(s->preTable[i])) << i;
    for (int32_t k = 0; k < 256; ++k) {
        // The first float of each pair is half a sine-table entry. Doubling is exact in binary
        // floating point, so the bit comparison remains valid.
        ASSERT_TRUE(isSineEntry(2.0f * s->postTable[2 * k])) << k;
        // The second float is computed in double and rounded once. At k = 0 the sine is 0 and the
        // entry is 0.5.
        ASSERT_EQ(s->postTable[2 * k + 1], float(0.5 - 0.5 * double(NuFFTSineTable1024[k]))) << k;
    }
    EXPECT_EQ(s->postTable[0], 0.5f);
    EXPECT_EQ(s->postTable[1], 0.5f);
}

TEST(FFTLevel0Tables, Radix4RecordsAtTheEnds)
{
    for (int32_t q : {2, 6, 10}) {
        const int32_t L = 1 << q;
        // Records run from k = 0 to k = L / 4 inclusive, hence L / 4 + 1 of them with six floats
        // each.
        std::vector<float> records(6 * size_t(L / 4 + 1) + 8);
        NuFFTBuildRadix4Table(q, NuFFTSineTable1024, 10, records.data());
        // A record holds the twiddles W^k, W^2k and W^3k as real and imaginary pairs. At k = 0 all
        // three are 1.
        const float first[6] = {1, 0, 1, 0, 1, 0};
        // At k = L / 4 the angles are a quarter, a half and three quarters of a turn clockwise,
        // which gives -i, -1 and i. The bit comparison also fixes the sign of each zero.
        const float last[6] = {0, -1, -1, 0, 0, 1};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(NuSPBits(records[i]), NuSPBits(first[i])) << q << " " << i;
            EXPECT_EQ(NuSPBits(records[6 * (L / 4) + i]), NuSPBits(last[i])) << q << " " << i;
        }
        // Every record against the exact twiddles.
        for (int32_t k = 0; k <= L / 4; ++k)
            for (int32_t m = 1; m <= 3; ++m) {
                const Complex w = std::polar(1.0, -2.0 * kPi * m * k / L);
                EXPECT_NEAR(records[6 * k + 2 * (m - 1)], w.real(), 1e-7);
                EXPECT_NEAR(records[6 * k + 2 * (m - 1) + 1], w.imag(), 1e-7);
            }
    }
}

TEST(FFTLevel0Tables, SplitTablesOfTheLargeOrders)
{
    NuSPScopedLevel scoped(0);
    // h = 13: one depth of 64 x 128 with a twiddle matrix W_L^(rev(i) c).
    NuFFTTestSpec spec(14, NuFFTNormNone);
    ASSERT_EQ(spec.status(), NuSPStsOk);
    const NuFFTSpec* s = spec.get();
    // A single depth fills only the first twiddle slot and needs no combine table.
    ASSERT_NE(s->columnTwiddle[0], nullptr);
    EXPECT_EQ(s->columnTwiddle[1], nullptr);
    EXPECT_EQ(s->combineTable, nullptr);
    const int32_t L = 1 << 13, P = 64, R = 128;
    const float* m = s->columnTwiddle[0];
    // The loops follow the storage order: groups of four columns, then the 64 rows, then the
    // columns within the group. For g = 1, i = 1, t = 2 the matrix entry is number 4 * 65 + 2 =
    // 262.
    for (int32_t g = 0; g < R / 4; ++g)
        for (int32_t i = 0; i < P; ++i)
            for (int32_t t = 0; t < 4; ++t) {
                const int32_t c = 4 * g + t;
                // The row index is bit-reversed over six bits. With i = 1 and c = 6 the exponent
                // is 32 * 6 = 192. The largest product, 63 * 127 = 8001, stays below L, so no
                // reduction is needed.
                const Complex w = std::polar(1.0, -2.0 * kPi * double(Reverse(uint32_t(i), 6) * c) / L);
                ASSERT_NEAR(m[0], w.real(), 2e-7);
                ASSERT_NEAR(m[1], w.imag(), 2e-7);
                m += 2;
            }
    // h = 21 splits 10 + 11 with rows through 1024-point blocks and a combine;
    // h = 23 splits again at depth 1.
    NuFFTTestSpec rows(22, NuFFTNormNone);
    ASSERT_EQ(rows.status(), NuSPStsOk);
    EXPECT_NE(rows.get()->combineTable, nullptr);
    EXPECT_EQ(rows.get()->columnTwiddle[1], nullptr);
    NuFFTTestSpec deep(24, NuFFTNormNone);
    ASSERT_EQ(deep.status(), NuSPStsOk);
    // The second depth needs both its own twiddle matrix and its own radix table, and a null third
    // slot shows that the splitting ends there.
    EXPECT_NE(deep.get()->columnTwiddle[1], nullptr);
    EXPECT_NE(deep.get()->columnRadix[1], nullptr);
    EXPECT_EQ(deep.get()->columnTwiddle[2], nullptr);
}

TEST(FFTLevel0Kernels, Radix4OnFourPoints)
{
    std::vector<float> records(6 * 2 + 8);
    NuFFTBuildRadix4Table(2, NuFFTSineTable1024, 10, records.data());
    const std::vector<Complex> z = {{1, 2}, {-3, 0.5}, {0.25, -1}, {4, 3}};
    // The kernel wants bit-reversed input, which for four points swaps z1 and z2. The expected DFT
    // is taken from the natural order in z.
    std::vector<float> data = {1, 2, 0.25f, -1, -3, 0.5f, 4, 3}; // z0, z2, z1, z3
    NuFFTRadix4Forward32fc(data.data(), 4, records.data());
    EXPECT_LT(MaxError(data, Dft(z, -1)), 1e-6);
    std::vector<float> back = {1, 2, 0.25f, -1, -3, 0.5f, 4, 3};
    // The inverse uses the same records as the forward kernel and starts from a fresh buffer,
    // because both work in place.
    NuFFTInverseComplexLevel0(back.data(), 4, records.data());
    EXPECT_LT(MaxError(back, Dft(z, +1)), 1e-6);
}

// The complex kernels on bit-reversed input against a direct DFT, every size.
TEST(FFTLevel0Kernels, ComplexKernelsAgainstDft)
{
    for (int32_t q = 2; q <= 10; ++q) {
        const int32_t n = 1 << q;
        std::vector<float> records(6 * size_t(n / 4 + 1) + 8);
        NuFFTBuildRadix4Table(q, NuFFTSineTable1024, 10, records.data());
        std::vector<int32_t> table(size_t(n / 4) + 16);
        NuFFTBuildBitReverseTable(q, table.data());
        // An order of q + 1 gives 2^(q+1) floats, which are n complex points.
        const std::vector<float> x = NuFFTTestSignal(q + 1, uint32_t(q));
        const std::vector<Complex> z = ToComplex(x);
        for (int sign : {-1, 1}) {
            std::vector<float> data = x;
            // The permutation comes before either kernel; skipping it would feed the points in the
            // wrong order.
            NuFFTBitReverseInPlace32fc(data.data(), n, table.data());
            if (sign < 0)
                NuFFTRadix4Forward32fc(data.data(), n, records.data());
            else
                NuFFTInverseComplexLevel0(data.data(), n, records.data());
            // The allowed error grows with the square root of the length, from 4e-6 at n = 4 to
            // 6.4e-5 at n = 1024.
            EXPECT_LT(MaxError(data, Dft(z, sign)), 2e-6 * std::sqrt(double(n))) << "n " << n << " sign " << sign;
        }
    }
}

// A unit impulse gives all ones on the radix, combine and split paths,
// times the factor when forward scaling is on.
TEST(FFTLevel0Kernels, LargeComplexImpulse)
{
    NuSPScopedLevel scoped(0);
    for (int32_t order : {12, 13, 14, 17, 22}) {
        for (int32_t flag : {NuFFTNormNone, NuFFTNormForward}) {
            NuFFTTestSpec spec(order, flag);
            ASSERT_EQ(spec.status(), NuSPStsOk);
            const int32_t H = 1 << (order - 1);
            // BufferSize counts bytes, so dividing by 4 gives floats. The extra eight floats are
            // the 32 bytes that aligning the start may consume.
            std::vector<float> data(2 * size_t(H), 0.0f), work(size_t(spec.BufferSize()) / 4 + 8);
            data[0] = 1.0f;
            // Runs in place on H = 2^(order-1) points in natural order.
            NuFFTLargeForwardLevel0(spec.get(), data.data(), data.data(), order - 1, NuFFTAlign32(work.data()));
            const float want = flag == NuFFTNormForward ? spec.get()->factor : 1.0f;
            for (int32_t i = 0; i < H; ++i) {
                // An impulse at index 0 has zero phase in every bin, so each real part has to
                // equal the factor exactly and each imaginary part zero.
                ASSERT_EQ(data[2 * i], want) << order << " " << i;
                ASSERT_EQ(data[2 * i + 1], 0.0f) << order << " " << i;
            }
        }
    }
}

// ---- Straight-line kernels ----

struct SmallKernel {
    // The indices with which fn was looked up at level 0. They also give the buffer size and label
    // failures.
    int32_t direction, group, order;
    NuFFTSmallKernelFn fn;
};

// Lists the full product of directions, groups and orders, so tests can loop over the lookup table
// without naming kernels.
std::vector<SmallKernel> Level0SmallKernels()
{
    std::vector<SmallKernel> all;
    for (int32_t d = 0; d < 2; ++d)
        for (int32_t g = 0; g < NuFFTSmallGroups; ++g)
            for (int32_t k = 0; k < NuFFTSmallOrders; ++k)
                all.push_back({d, g, k, NuFFTSmallKernel(d, 0, g, k)});
    return all;
}

// Complex groups are numbered from NuFFTSmallComplex upward and need two floats per point: order 3
// takes 8 floats for real data and 16 for complex.
size_t Floats(const SmallKernel& k) { return (size_t(1) << k.order) * (k.group >= NuFFTSmallComplex ? 2 : 1); }

// Runs a kernel out of place into a buffer of equal size. The -9 fill exposes outputs it fails to
// write, and the default factor of 1 suits unscaled kernels.
std::vector<float> Apply(NuFFTSmallKernelFn fn, std::vector<float> x, float factor = 1.0f)
{
    std::vector<float> out(x.size(), -9.0f);
    fn(x.data(), out.data(), factor);
    return out;
}

TEST(FFTSmallKernels, InPlaceEqualsSeparateAtAnyAlignment)
{
    for (const SmallKernel& k : Level0SmallKernels()) {
        ASSERT_NE(k.fn, nullptr);
        SCOPED_TRACE("direction " + std::to_string(k.direction) + " group " + std::to_string(k.group) + " order " +
                     std::to_string(k.order));
        const size_t n = Floats(k);
        // The signal order follows from the float count: a complex kernel of order 3 uses 16
        // floats and so a signal of order 4.
        const std::vector<float> x = NuFFTTestSignal(int32_t(n == 1 ? 0 : std::log2(n)), 17);
        const std::vector<float> separate = Apply(k.fn, x, 0.375f);
        for (size_t offset : {size_t(0), size_t(4), size_t(8), size_t(12)}) {
            NuFFTTestFloats data(n, offset);
            data.Load(x);
            k.fn(data.data(), data.data(), 0.375f);
            // Compares raw bytes, so even the sign of a zero has to agree with the separate-buffer
            // result.
            EXPECT_EQ(std::memcmp(data.data(), separate.data(), n * 4), 0);
        }
    }
}

TEST(FFTSmallKernels, ComplexKernelsAgainstDft)
{
    for (const SmallKernel& k : Level0SmallKernels()) {
        if (k.group < NuFFTSmallComplex)
            continue;
        const bool scaled = k.group == NuFFTSmallComplexScaled;
        const std::vector<float> x = NuFFTTestSignal(k.order + 1, 23);
        const std::vector<Complex> want = Dft(ToComplex(x), k.direction == NuFFTDirForward ? -1 : 1);
        std::vector<Complex> scaledWant = want;
        // The factor 0.125 is passed to both kinds of kernel, but only the scaled group may apply
        // it. The unscaled ones have to ignore it and match the plain DFT.
        for (Complex& c : scaledWant)
            c *= scaled ? 0.125 : 1.0;
        EXPECT_LT(MaxError(Apply(k.fn, x, 0.125f), scaledWant), 1e-5)
            << "direction " << k.direction << " group " << k.group << " order " << k.order;
    }
    // A unit value at j gives e^(+2 pi i j n/N) from the inverse kernels.
    for (int32_t order = 2; order <= 5; ++order) {
        const int32_t N = 1 << order;
        for (int32_t j = 0; j < N; ++j) {
            std::vector<float> x(2 * size_t(N), 0.0f);
            x[2 * j] = 1.0f;
            std::vector<Complex> want(static_cast<size_t>(N));
            // The positive exponent makes this sensitive to a kernel running in the wrong
            // direction: for N = 4 and j = 1 the outputs are 1, i, -1, -i.
            for (int32_t n = 0; n < N; ++n)
                want[n] = std::polar(1.0, 2.0 * kPi * j * n / N);
            EXPECT_LT(MaxError(Apply(NuFFTSmallKernel(NuFFTDirInverse, 0, NuFFTSmallComplex, order), x), want), 3e-7);
        }
    }
    // 64 floats are the 32 complex points of order 5.
    std::vector<float> impulse(64, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> ones = Apply(NuFFTForwardComplexOrder5, impulse);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(ones[2 * i], 1.0f);
        EXPECT_EQ(ones[2 * i + 1], 0.0f);
    }
    EXPECT_EQ(Apply(NuFFTInverseComplexOrder2, {0, 0, 1, 0, 0, 0, 0, 0}),
              (std::vector<float>{1, 0, 0, 1, -1, 0, 0, -1}));
    EXPECT_EQ(Apply(NuFFTInverseComplexOrder2, {1, 0, 0, 0, 0, 0, 0, 0}),
              (std::vector<float>{1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST(FFTSmallKernels, RealKernelsAgainstReference)
{
    for (int32_t order = 0; order <= 5; ++order) {
        const std::vector<float> x = NuFFTTestSignal(order, 29);
        const std::vector<double> spectrum = NuFFTReferenceForward(x);
        // The reference spectrum is rounded to float before the inverse reference is computed, so
        // kernel and reference start from the same input.
        const std::vector<float> packed(spectrum.begin(), spectrum.end());
        const std::vector<double> samples = NuFFTReferenceInverse(packed);
        const float f = 0.0625f;
        EXPECT_LT(NuFFTRelativeRms(Apply(NuFFTSmallKernel(0, 0, NuFFTSmallReal, order), x).data(), spectrum), 2e-7);
        // The factor goes to both the kernel and the comparison, which scales the expected values
        // by it.
        EXPECT_LT(NuFFTRelativeRms(Apply(NuFFTSmallKernel(0, 0, NuFFTSmallRealScaled, order), x, f).data(), spectrum, f),
                  2e-7);
        EXPECT_LT(NuFFTRelativeRms(Apply(NuFFTSmallKernel(1, 0, NuFFTSmallReal, order), packed).data(), samples), 2e-7);
        EXPECT_LT(
            NuFFTRelativeRms(Apply(NuFFTSmallKernel(1, 0, NuFFTSmallRealScaled, order), packed, f).data(), samples, f),
            2e-7);
        // Forward then inverse gives 2^k x; the scaled pair with 2^-k gives x.
        const float N = float(1 << order);
        const std::vector<float> twice =
            Apply(NuFFTSmallKernel(1, 0, NuFFTSmallReal, order), Apply(NuFFTSmallKernel(0, 0, NuFFTSmallReal, order), x));
        EXPECT_LT(NuFFTRelativeRms(twice.data(), x, N), 2e-7);
        const std::vector<float> back = Apply(NuFFTSmallKernel(1, 0, NuFFTSmallRealScaled, order),
                                            Apply(NuFFTSmallKernel(0, 0, NuFFTSmallReal, order), x), 1.0f / N);
        EXPECT_LT(NuFFTRelativeRms(back.data(), x), 2e-7);
    }
}

TEST(FFTSmallKernels, ExactValues)
{
    // Real spectra are packed as bin 0, bin N / 2, then real and imaginary pairs. The sum is 10,
    // the alternating sum 1 - 2 + 3 - 4 = -2, and bin 1 is -2 + 2i.
    EXPECT_EQ(Apply(NuFFTForwardRealOrder2, {1, 2, 3, 4}), (std::vector<float>{10, -2, -2, 2}));
    EXPECT_EQ(Apply(NuFFTInverseRealOrder2, {1, 0, 0, 0}), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(Apply(NuFFTInverseRealOrder2, {0, 1, 0, 0}), (std::vector<float>{1, -1, 1, -1}));
    // A packed bin 1 also stands for its conjugate, so a real part of 1 gives 2 cos(pi n / 2),
    // hence the doubled amplitude.
    EXPECT_EQ(Apply(NuFFTInverseRealOrder2, {0, 0, 1, 0}), (std::vector<float>{2, 0, -2, 0}));
    // An imaginary part of 1 gives -2 sin(pi n / 2), which makes the second sample -2.
    EXPECT_EQ(Apply(NuFFTInverseRealOrder2, {0, 0, 0, 1}), (std::vector<float>{0, -2, 0, 2}));
    EXPECT_EQ(Apply(NuFFTInverseRealScaledOrder2, {4, 0, 0, 0}, 0.25f), (std::vector<float>{1, 1, 1, 1}));
    // The square root of 2 as a float, the value of 2 cos(pi / 4) at the odd samples of the
    // eight-point case.
    const float r = 1.4142135f;
    EXPECT_EQ(Apply(NuFFTInverseRealOrder3, {0, 0, 1, 0, 0, 0, 0, 0}),
              (std::vector<float>{2, r, 0, -r, -2, -r, 0, r}));
    EXPECT_EQ(Apply(NuFFTRealOrder1, {3, 5}), (std::vector<float>{8, -2}));
    EXPECT_EQ(Apply(NuFFTRealScaledOrder1, {3, 5}, 0.5f), (std::vector<float>{4, -1}));
    EXPECT_EQ(Apply(NuFFTRealScaledOrder0, {3}, 0.5f), (std::vector<float>{1.5f}));
    // Two points give their sum and difference: (1 + 2i) + (3 + 5i) = 4 + 7i and (1 + 2i) - (3 +
    // 5i) = -2 - 3i.
    EXPECT_EQ(Apply(NuFFTComplexOrder1, {1, 2, 3, 5}), (std::vector<float>{4, 7, -2, -3}));
    EXPECT_EQ(Apply(NuFFTComplexScaledOrder1, {1, 2, 3, 5}, 2.0f), (std::vector<float>{8, 14, -4, -6}));
    EXPECT_EQ(Apply(NuFFTComplexScaledOrder0, {1, 2}, 3.0f), (std::vector<float>{3, 6}));
}

// Both directions of a table share the order-0 and order-1 kernels at levels 0 to 3.
TEST(FFTSmallKernels, SharedSlots)
{
    for (int32_t level = 0; level <= 3; ++level)
        for (int32_t d = 0; d < 2; ++d) {
            // Function addresses are compared, so an equivalent but separate kernel would fail.
            // Sharing works because one point needs no twiddle and two points only a sum and a
            // difference, whatever the direction.
            EXPECT_EQ(NuFFTSmallKernel(d, level, NuFFTSmallReal, 0), &NuFFTRealOrder0);
            EXPECT_EQ(NuFFTSmallKernel(d, level, NuFFTSmallReal, 1), &NuFFTRealOrder1);
            EXPECT_EQ(NuFFTSmallKernel(d, level, NuFFTSmallRealScaled, 1), &NuFFTRealScaledOrder1);
            EXPECT_EQ(NuFFTSmallKernel(d, level, NuFFTSmallComplex, 1), &NuFFTComplexOrder1);
            EXPECT_EQ(NuFFTSmallKernel(d, level, NuFFTSmallComplexScaled, 0), &NuFFTComplexScaledOrder0);
        }
}

} // namespace
