/*
 * Checks copying and moving of float arrays, and the per-level copies of doubles, by comparing
 * bytes rather than numbers. Pattern supplies data that contains bit patterns which float
 * arithmetic could change, and guarded buffers show writes outside the target. Copies are tested
 * over small lengths with all offsets in a range, and over large lengths under several simulated
 * processors. Moves are compared with memmove for overlaps in both directions.
 */
#include "primitives/vector/vector_copy.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "tests/primitives/dispatch/sp_test_support.h"

namespace {

// Bytes that include signalling NaNs, denormals and -0 when read as floats.
std::vector<uint8_t> Pattern(size_t bytes, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(bytes);
    for (auto& b : v)
        b = uint8_t(rng());
    const uint32_t specials[] = {0x7F800001u, 0x00000003u, 0x80000000u, 0xFFBFFFFFu};
    // A special is placed every 28 bytes, or 7 floats. Successive ones fall at 0, 12, 8 and 4
    // within a 16-byte block, so each kind of special does not stay in one place for all positions
    // of a block. Fewer than 4 remaining bytes are left random.
    for (size_t i = 0; i + 4 <= bytes; i += 28)
        std::memcpy(&v[i], &specials[(i / 28) % 4], 4);
    return v;
}

using CopyDoubleFn = NuSPStatus (*)(const double*, double*, int32_t);
// Entry i belongs to level i. The double copies are called through this table with the current
// level, not through a common function.
const CopyDoubleFn kCopyDouble[] = {NuVectorCopyDoubleLevel0, NuVectorCopyDoubleLevel1, NuVectorCopyDoubleLevel2,
                                    NuVectorCopyDoubleLevel3, NuVectorCopyDoubleLevel4};

TEST(NuVectorCopy, BitExactAtEveryLengthAndByteOffset)
{
    // Under flush-to-zero, a copy that did arithmetic on the values could lose the denormal
    // 0x00000003; a plain move of bits keeps it.
    NuSPScopedMXCSR ftz(0x9FC0);
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n = 1; n <= 70; ++n) {
            // Sized for n doubles. The float copy uses only the first half of these bytes.
            const auto data = Pattern(size_t(n) * 8, uint32_t(n));
            for (size_t so = 0; so < 16; ++so) {
                // 16 source and 32 destination offsets in single bytes make 512 pairs for each
                // length, including addresses that are not multiples of the element size.
                for (size_t dof = 0; dof < 32; ++dof) {
                    NuSPGuardedBuffer s(size_t(n) * 4, so), d(size_t(n) * 4, dof);
                    s.Load(data.data());
                    ASSERT_EQ(NuVectorCopy(s.as<float>(), d.as<float>(), n), NuSPStsOk);
                    ASSERT_TRUE(d.Equals(data.data()) && d.GuardsIntact() && s.Equals(data.data()))
                        << level << " n " << n << " src " << so << " dst " << dof;

                    NuSPGuardedBuffer s8(size_t(n) * 8, so), d8(size_t(n) * 8, dof);
                    s8.Load(data.data());
                    ASSERT_EQ(kCopyDouble[level](s8.as<double>(), d8.as<double>(), n), NuSPStsOk);
                    ASSERT_TRUE(d8.Equals(data.data()) && d8.GuardsIntact()) << level << " " << n;
                }
            }
        }
    }
}

TEST(NuVectorCopy, SameSourceAndDestinationIsLeftAsItWas)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        // Passing one pointer twice must leave both the data and the guard bytes unchanged.
        for (int32_t n : {1, 7, 16, 63, 64, 65, 1000}) {
            for (size_t offset : {0u, 4u, 8u, 3u}) {
                const auto data = Pattern(size_t(n) * 4, 9);
                NuSPGuardedBuffer b(size_t(n) * 4, offset);
                b.Load(data.data());
                EXPECT_EQ(NuVectorCopy(b.as<float>(), b.as<float>(), n), NuSPStsOk);
                EXPECT_TRUE(b.Equals(data.data()) && b.GuardsIntact()) << level << " " << n;
            }
        }
    }
}

// Copies around the streaming thresholds (512 KiB and 1 MiB), on a processor
// with a small cache (streams), with no recognised cache, and of another
// vendor; aligned and misaligned sources.
TEST(NuVectorCopy, LargeCopiesAroundTheThresholds)
{
    const struct {
        const char* vendor;
        uint8_t descriptor;
    } cpus[] = {{"GenuineIntel", 0x43}, {"GenuineIntel", 0x2C}, {"AuthenticAMD", 0x43}};
    // 131072 floats are 524288 bytes, or 512 KiB, and 262144 floats are 1 MiB. Each limit is
    // tested exactly and with one element less and more; 300001 lies beyond both.
    const int32_t lengths[] = {131071, 131072, 131073, 262143, 262144, 262145, 300001};
    // Each pair is the source offset and then the destination offset, in bytes.
    const size_t offsets[][2] = {{0, 0}, {4, 0}, {0, 4}, {8, 12}, {1, 2}, {16, 16}};
    // Made once for the longest length; shorter copies use the front part of it.
    const auto data = Pattern(size_t(300001) * 4, 5);
    for (const auto& c : cpus) {
        // The cache description is filled in before it is put in force. cpu is declared before
        // scoped, so it is also destroyed after it.
        NuSPFakeCPUID cpu;
        NuSPSetLeaf2Cache(cpu, c.vendor, c.descriptor);
        NuSPScopedCPUID scoped(cpu);
        for (int32_t level = 0; level < NuSPLevelCount; ++level) {
            NuSPScopedLevel forced(level);
            for (int32_t n : lengths) {
                for (const auto& o : offsets) {
                    NuSPGuardedBuffer s(size_t(n) * 4, o[0]), d(size_t(n) * 4, o[1]);
                    s.Load(data.data());
                    ASSERT_EQ(NuVectorCopy(s.as<float>(), d.as<float>(), n), NuSPStsOk);
                    ASSERT_TRUE(d.Equals(data.data()) && d.GuardsIntact())
                        << c.vendor << " " << level << " n " << n << " " << o[0] << "/" << o[1];
                }
            }
        }
    }
}

// The move must equal a copy through a temporary for every overlap.
void CheckMove(int32_t level, int32_t n, ptrdiff_t shiftBytes, size_t baseOffset)
{
    // One buffer holds source and destination together. For n = 5 and a shift of -8 the span is 20
    // + 8 = 28 bytes, with the source at byte 8 and the destination at byte 0. For +8 the two
    // places swap.
    const size_t span = size_t(n) * 4 + size_t(shiftBytes < 0 ? -shiftBytes : shiftBytes);
    NuSPGuardedBuffer b(span, baseOffset);
    const auto data = Pattern(span, uint32_t(n * 131 + shiftBytes));
    b.Load(data.data());
    uint8_t* src = b.bytes() + (shiftBytes < 0 ? -shiftBytes : 0);
    uint8_t* dst = src + shiftBytes;
    std::vector<uint8_t> expected(data);
    // Reads from data and writes into the separate copy expected, so the overlap cannot affect the
    // model. Bytes outside the destination keep their old values and are compared as well.
    std::memmove(expected.data() + (dst - b.bytes()), data.data() + (src - b.bytes()), size_t(n) * 4);
    ASSERT_EQ(NuVectorMove(reinterpret_cast<const float*>(src), reinterpret_cast<float*>(dst), n), NuSPStsOk);
    ASSERT_TRUE(b.Equals(expected.data()) && b.GuardsIntact())
        << "level " << level << " n " << n << " shift " << shiftBytes << " base " << baseOffset;
}

TEST(NuVectorMove, EveryOverlapAtEveryLevel)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n = 1; n <= 70; ++n) {
            // Runs from two elements of gap below the source, through all overlaps and shift 0, to
            // two elements of gap above. For n = 1 the shifts are -12 to 12 bytes.
            for (ptrdiff_t shift = -4 * (n + 2); shift <= 4 * (n + 2); shift += 4)
                for (size_t base : {0u, 4u, 12u})
                    CheckMove(level, n, shift, base);
            // These shifts are not multiples of 4, so source and destination elements straddle
            // each other.
            for (ptrdiff_t shift : {-7, -3, -2, -1, 1, 2, 3, 5, 17})
                CheckMove(level, n, shift, 1);
        }
        for (int32_t n : {998, 1000, 1003}) {
            for (ptrdiff_t elements = 3; elements <= 20; ++elements) {
                CheckMove(level, n, elements * 4, 0);
                CheckMove(level, n, -elements * 4, 8);
            }
        }
        // 300000 floats are 1200000 bytes, more than 1 MiB, and the ranges still overlap: 4000
        // bytes upwards, then 12 bytes downwards.
        CheckMove(level, 300000, 4 * 1000, 4);
        CheckMove(level, 300000, -4 * 3, 0);
    }
}

TEST(NuVectorMove, Examples)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        float down[5] = {1, 2, 3, 4, 5};
        // The last 5 lies past the four written elements and must stay.
        EXPECT_EQ(NuVectorMove(down + 1, down, 4), NuSPStsOk);
        EXPECT_EQ(std::vector<float>(down, down + 5), (std::vector<float>{2, 3, 4, 5, 5}));
        float up[5] = {1, 2, 3, 4, 5};
        // Copying from the front one element at a time would spread the first value and give 1, 1,
        // 1, 1, 1, so an upward move has to read values before overwriting them.
        EXPECT_EQ(NuVectorMove(up, up + 1, 4), NuSPStsOk);
        EXPECT_EQ(std::vector<float>(up, up + 5), (std::vector<float>{1, 1, 2, 3, 4}));
        float same[3] = {1, 2, 3};
        EXPECT_EQ(NuVectorMove(same, same, 3), NuSPStsOk);
        EXPECT_EQ(std::vector<float>(same, same + 3), (std::vector<float>{1, 2, 3}));
    }
}

TEST(NuVectorCopy, FailuresTouchNothing)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        NuSPGuardedBuffer s(16, 0), d(16, 0);
        EXPECT_EQ(NuVectorCopy(nullptr, d.as<float>(), 0), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorCopy(s.as<float>(), nullptr, 4), NuSPStsNullPtr);
        // A null pointer is reported even though the length is negative too.
        EXPECT_EQ(NuVectorMove(nullptr, d.as<float>(), -1), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMove(s.as<float>(), nullptr, 4), NuSPStsNullPtr);
        EXPECT_EQ(kCopyDouble[level](nullptr, d.as<double>(), 2), NuSPStsNullPtr);
        for (int32_t n : {0, -1}) {
            EXPECT_EQ(NuVectorCopy(s.as<float>(), d.as<float>(), n), NuSPStsSizeErr);
            EXPECT_EQ(NuVectorMove(s.as<float>(), d.as<float>(), n), NuSPStsSizeErr);
            EXPECT_EQ(kCopyDouble[level](s.as<double>(), d.as<double>(), n), NuSPStsSizeErr);
        }
        std::vector<uint8_t> fill(16, NuSPGuardedBuffer::kFill);
        // d was never loaded, so the fill byte must still be everywhere in it.
        EXPECT_TRUE(d.Equals(fill.data()) && d.GuardsIntact());
    }
}

} // namespace
