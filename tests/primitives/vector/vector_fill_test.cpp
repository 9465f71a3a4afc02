/*
 * Fills guarded buffers through the public zero and set functions and through the width kernels,
 * then compares the memory as integer words or raw bytes. Each buffer is made with its own byte
 * offset and is asked afterwards whether its guards survived, so both a missed element and an
 * overrun fail. The public functions are run once per forced level, with the level object alive
 * for the whole loop body. Where the path depends on cache size, a fake processor is installed
 * first, and its answers decide what the fill sees.
 */
#include "primitives/vector/vector_fill.h"

#include <gtest/gtest.h>
#include <vector>

#include "tests/primitives/dispatch/sp_test_support.h"

namespace {

// Forwards to the fake processor's own answers and counts the queries of leaf 2 on the way, so a
// test can tell from outside whether a fill looked up the cache size.
class CountingLeaf2 : public NuSPFakeCPUID {
public:
    void Cpuid(uint32_t leaf, uint32_t subleaf, uint32_t regs[4]) const override
    {
        if (leaf == 2)
            ++leaf2;
        NuSPFakeCPUID::Cpuid(leaf, subleaf, regs);
    }
    // Mutable because Cpuid is const. The test sets it back to 0 before each fill.
    mutable int leaf2 = 0;
};

// Arithmetic on a signalling NaN sets its quiet bit, which would turn this into 0x7FC00123.
// Finding 0x7F800123 in the buffer therefore shows that the value was moved as bits.
const uint32_t kSignallingNaN = 0x7F800123u; // payload 0x123, quiet bit clear
const uint64_t kSignallingNaN64 = 0x7FF0000000000ABCull;

// Compares integers because a float comparison would accept -0 for +0 and reject a NaN equal to
// itself. The size must be a multiple of 4, or the last memcpy reads past the end. memcpy also
// copes with buffers that start off the 4-byte grid.
bool AllWords32(NuSPGuardedBuffer& b, uint32_t pattern)
{
    for (size_t i = 0; i < b.size(); i += 4) {
        uint32_t w;
        std::memcpy(&w, b.bytes() + i, 4);
        if (w != pattern)
            return false;
    }
    return true;
}

bool AllWords64(NuSPGuardedBuffer& b, uint64_t pattern)
{
    for (size_t i = 0; i < b.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, b.bytes() + i, 8);
        if (w != pattern)
            return false;
    }
    return true;
}

TEST(NuVectorZero, ClearsExactlyTheBytesAtEveryLevelAndOffset)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n = 1; n <= 70; ++n) {
            // Offsets that are not multiples of 4 put the floats themselves off their natural
            // alignment, so a fill cannot count on reaching an aligned address by whole elements.
            for (size_t offset = 0; offset < 32; ++offset) {
                NuSPGuardedBuffer f(size_t(n) * 4, offset);
                // With all bits set beforehand, a byte the fill skips stays 0xFF and fails the
                // zero check.
                std::memset(f.bytes(), 0xFF, f.size());
                ASSERT_EQ(NuVectorZero(f.as<float>(), n), NuSPStsOk);
                ASSERT_TRUE(AllWords32(f, 0) && f.GuardsIntact()) << level << " " << n << " " << offset;

                NuSPGuardedBuffer d(size_t(n) * 8, offset);
                std::memset(d.bytes(), 0xFF, d.size());
                ASSERT_EQ(NuVectorZeroDouble(d.as<double>(), n), NuSPStsOk);
                ASSERT_TRUE(AllWords64(d, 0) && d.GuardsIntact()) << level << " " << n << " " << offset;
            }
        }
    }
}

TEST(NuVectorZero, SpecialValuesBecomeAllZeroBits)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        float v[3] = {-0.0f, NuSPFloat(0x7FC00001u), 1.0f};
        ASSERT_EQ(NuVectorZero(v, 3), NuSPStsOk);
        // The bits are compared because -0.0f equals 0.0f as a float, so a sign bit left behind
        // would go unnoticed.
        for (float x : v)
            EXPECT_EQ(NuSPBits(x), 0u) << level;
    }
}

TEST(NuVectorSet, BitPatternsAtEveryByteOffset)
{
    const uint32_t patterns[] = {kSignallingNaN, 0x80000000u /* -0 */, 0x00000001u /* denormal */, 0x3F800000u};
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        // 0x9FC0 is the default 0x1F80 plus 0x8000 and 0x0040. In this mode arithmetic would turn
        // the denormal 0x00000001 into zero, while a plain copy keeps it.
        NuSPScopedMXCSR ftz(0x9FC0); // flush-to-zero and DAZ must not matter
        for (uint32_t pattern : patterns) {
            for (int32_t n = 1; n <= 70; ++n) {
                for (size_t offset = 0; offset < 32; ++offset) {
                    NuSPGuardedBuffer b(size_t(n) * 4, offset);
                    ASSERT_EQ(NuVectorSet(NuSPFloat(pattern), b.as<float>(), n), NuSPStsOk);
                    ASSERT_TRUE(AllWords32(b, pattern) && b.GuardsIntact())
                        << level << " " << n << " " << offset << " " << std::hex << pattern;
                }
            }
        }
    }
}

TEST(NuVectorSetDouble, BitPatternsAtEveryByteOffset)
{
    const uint64_t patterns[] = {0x8000000000000000ull /* -0 */, kSignallingNaN64, 0x0000000000000001ull};
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        NuSPScopedMXCSR ftz(0x9FC0);
        for (uint64_t pattern : patterns) {
            for (int32_t n = 1; n <= 70; ++n) {
                for (size_t offset = 0; offset < 32; ++offset) {
                    NuSPGuardedBuffer b(size_t(n) * 8, offset);
                    ASSERT_EQ(NuVectorSetDouble(NuSPDouble(pattern), b.as<double>(), n), NuSPStsOk);
                    ASSERT_TRUE(AllWords64(b, pattern) && b.GuardsIntact()) << level << " " << n << " " << offset;
                }
            }
        }
    }
}

// Direct calls of the width kernels, including those no operation uses.
template <size_t W>
void CheckWidthKernel(void* (*kernel)(const void*, void*, uint32_t), uint32_t n, size_t offset)
{
    // Only the first W bytes are set, and W may be at most 16. The bytes run 0x11, 0x22 up to
    // 0xFF, and the sixteenth wraps from 0x110 to 0x10, so all differ and an element written
    // rotated or shifted cannot match.
    uint8_t value[16];
    for (size_t i = 0; i < W; ++i)
        value[i] = uint8_t(0x11 * (i + 1));
    NuSPGuardedBuffer b(n * W, offset);
    // The kernels return the destination pointer, as memset does.
    EXPECT_EQ(kernel(value, b.bytes(), n), b.bytes());
    // A failed ASSERT leaves only this helper; the calling test goes on with the next width.
    for (uint32_t e = 0; e < n; ++e)
        ASSERT_EQ(std::memcmp(b.bytes() + e * W, value, W), 0) << W << " n " << n << " offset " << offset << " e " << e;
    ASSERT_TRUE(b.GuardsIntact()) << W << " n " << n << " offset " << offset;
}

TEST(NuVectorSetKernels, EveryWidthCountAndAlignment)
{
    for (uint32_t n = 1; n <= 40; ++n) {
        for (size_t offset = 0; offset < 32; ++offset) {
            CheckWidthKernel<2>(NuVectorSet16u, n, offset);
            CheckWidthKernel<4>(NuVectorSet32f, n, offset);
            CheckWidthKernel<8>(NuVectorSet64f, n, offset);
            CheckWidthKernel<16>(NuVectorSet64fc, n, offset);
        }
    }
    // A 32-bit fill two bytes past the 4-byte grid: first and last element
    // written whole, the rest rotated.
    for (uint32_t n : {2u, 3u, 5u})
        CheckWidthKernel<4>(NuVectorSet32f, n, 2);
}

TEST(NuVectorSetKernels, Level0DoubleFillAtAnyAlignment)
{
    for (int32_t n = 1; n <= 40; ++n) {
        for (size_t offset = 0; offset < 16; ++offset) {
            NuSPGuardedBuffer b(size_t(n) * 8, offset);
            // This kernel takes the 64-bit pattern by value, not through a pointer, so it does not
            // fit CheckWidthKernel and has a loop of its own.
            EXPECT_EQ(NuVectorSet64fLevel0(kSignallingNaN64, b.bytes(), n), b.bytes());
            ASSERT_TRUE(AllWords64(b, kSignallingNaN64) && b.GuardsIntact()) << n << " " << offset;
        }
    }
}

TEST(NuVectorSetKernels, LargePathStartsAboveTheLimit)
{
    // A processor reporting an 8 MiB cache: only the large path asks leaf 2.
    CountingLeaf2 cpu;
    NuSPSetLeaf2Cache(cpu, "GenuineIntel", 0x47);
    // Declared after cpu, so it is destroyed first and the fake processor outlives its
    // installation.
    NuSPScopedCPUID scoped(cpu);
    const struct {
        void* (*kernel)(const void*, void*, uint32_t);
        size_t width;
        uint32_t limit;
    } kernels[] = {
        {NuVectorSet16u, 2, NuVectorSetLargeLimit16u},
        {NuVectorSet32f, 4, NuVectorSetLargeLimit32f},
        {NuVectorSet64f, 8, NuVectorSetLargeLimit64f},
        {NuVectorSet64fc, 16, NuVectorSetLargeLimit64fc},
    };
    // Sixteen different bytes serve all four kernels; each is compared on its first width bytes.
    const uint8_t value[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (const auto& k : kernels) {
        // The limit belongs to the ordinary path: n equal to it must not query leaf 2, and one
        // element more must.
        for (uint32_t n : {k.limit, k.limit + 1}) {
            NuSPGuardedBuffer b(size_t(n) * k.width, 0);
            cpu.leaf2 = 0;
            k.kernel(value, b.bytes(), n);
            // Only whether leaf 2 was asked matters, not how often, so a repeated lookup within
            // one fill still passes.
            EXPECT_EQ(cpu.leaf2 > 0, n > k.limit) << k.width << " " << n;
            // The comparison stops at the first mismatch and reports once, which avoids an
            // assertion per element in these large buffers.
            bool ok = true;
            for (uint32_t e = 0; e < n && ok; ++e)
                ok = std::memcmp(b.bytes() + size_t(e) * k.width, value, k.width) == 0;
            EXPECT_TRUE(ok && b.GuardsIntact()) << k.width << " " << n;
        }
    }
}

// Large fills on processors whose lookup finds a small cache (so they
// stream), finds none, or is not asked (another vendor): same contents.
TEST(NuVectorSet, LargeFillsAroundTheThresholds)
{
    const struct {
        const char* vendor;
        uint8_t descriptor;
    } cpus[] = {{"GenuineIntel", 0x43}, {"GenuineIntel", 0x2C}, {"AuthenticAMD", 0x43}};
    for (const auto& c : cpus) {
        NuSPFakeCPUID cpu;
        NuSPSetLeaf2Cache(cpu, c.vendor, c.descriptor);
        NuSPScopedCPUID scoped(cpu);
        for (int32_t level = 0; level < NuSPLevelCount; ++level) {
            NuSPScopedLevel forced(level);
            // The counts lie on both sides of powers of two in bytes. For floats 262143, 262144
            // and 262145 are 4 bytes under, exactly at and 4 bytes over 1 MiB; for doubles 131071
            // and 131073 are 8 bytes under and over it.
            for (int32_t n : {131071, 131073, 262143, 262144, 262145, 524289}) {
                for (size_t offset : {0u, 2u, 4u, 12u}) {
                    NuSPGuardedBuffer f(size_t(n) * 4, offset);
                    ASSERT_EQ(NuVectorSet(NuSPFloat(kSignallingNaN), f.as<float>(), n), NuSPStsOk);
                    ASSERT_TRUE(AllWords32(f, kSignallingNaN) && f.GuardsIntact()) << level << " " << n << " " << offset;

                    NuSPGuardedBuffer d(size_t(n) * 8, offset);
                    ASSERT_EQ(NuVectorSetDouble(NuSPDouble(kSignallingNaN64), d.as<double>(), n), NuSPStsOk);
                    ASSERT_TRUE(AllWords64(d, kSignallingNaN64) && d.GuardsIntact()) << level << " " << n;

                    // The buffer still holds the NaN pattern from the set above; filling it with
                    // ones gives the zero fill a known background in which each bit must be
                    // cleared.
                    std::memset(f.bytes(), 0xFF, f.size());
                    ASSERT_EQ(NuVectorZero(f.as<float>(), n), NuSPStsOk);
                    ASSERT_TRUE(AllWords32(f, 0) && f.GuardsIntact()) << level << " " << n << " " << offset;
                }
            }
        }
    }
}

TEST(NuVectorFill, FailuresWriteNothing)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        // The pointer is checked before the length: a null pointer with length 0 or -1 reports the
        // null pointer, not the size.
        EXPECT_EQ(NuVectorZero(nullptr, 0), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorZeroDouble(nullptr, 5), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorSet(1.0f, nullptr, 0), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorSetDouble(1.0, nullptr, -1), NuSPStsNullPtr);
        NuSPGuardedBuffer b(16, 0);
        std::memset(b.bytes(), 0x77, 16);
        // INT32_MIN is included because negating it or scaling it to bytes overflows 32 bits.
        for (int32_t n : {0, -1, INT32_MIN}) {
            EXPECT_EQ(NuVectorZero(b.as<float>(), n), NuSPStsSizeErr);
            EXPECT_EQ(NuVectorZeroDouble(b.as<double>(), n), NuSPStsSizeErr);
            EXPECT_EQ(NuVectorSet(2.0f, b.as<float>(), n), NuSPStsSizeErr);
            EXPECT_EQ(NuVectorSetDouble(2.0, b.as<double>(), n), NuSPStsSizeErr);
        }
        // One check after all the rejected calls is enough, since none of the values passed to
        // them has the byte pattern 0x77.
        EXPECT_TRUE(AllWords32(b, 0x77777777u) && b.GuardsIntact());
    }
}

} // namespace
