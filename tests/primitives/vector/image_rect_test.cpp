/*
 * Checks the fill and copy of rectangles with four bytes per pixel, byte by byte, at each dispatch
 * level. An Area supplies guarded memory for the rows, and FillIsExact or CopyIsExact then walks
 * all of it, so a stray write into a row gap is caught as well as one outside the area. Widths,
 * gaps and offsets are varied to reach different row paths, and the large-rectangle test also
 * fakes the processor's cache size before forcing a level. Copy tests must lay down the source
 * pattern before the call.
 */
#include "primitives/vector/image_rect.h"

#include <gtest/gtest.h>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/signal_test_util.h"

using namespace nu_test;

namespace {

// Four different bytes, so a colour written with its channels rotated does not pass.
const uint8_t kColour[4] = {0x11, 0x22, 0x33, 0xF4};

// A pixel area of `rows` rows `step` bytes apart (step >= row bytes), the
// first row starting `offset` bytes past a 64-byte boundary.
struct Area {
    // The last row has no gap after it, so writing past its end already hits the guard. Four rows
    // of 80 bytes at step 96 take 3 * 96 + 80 = 368 bytes.
    Area(int32_t rowBytes, int32_t rows, int32_t step, size_t offset)
        : bytes(size_t(step) * (rows - 1) + rowBytes), mem(bytes, offset)
    {
    }
    // Must stay declared before mem: members are initialised in declaration order, and mem is
    // built from this value.
    size_t bytes;
    GuardedBytes mem;
    uint8_t* Data() { return mem.Data(); }
};

// Everything but the rectangle keeps the guard value.
::testing::AssertionResult FillIsExact(Area& a, int32_t rowBytes, int32_t rows, int32_t step)
{
    // The guards cover only what lies before and after the area; the gaps between rows are checked
    // by the loop.
    if (!a.mem.GuardsIntact())
        return ::testing::AssertionFailure() << "outside the area written";
    const uint8_t* p = a.Data();
    for (size_t i = 0; i < a.bytes; ++i) {
        // With rowBytes 20 and step 28, byte 50 is row 1, column 22, which is in the gap. The step
        // must be positive here, even when the call under test was given a negative one.
        const size_t row = i / step, col = i % step;
        const bool inside = row < size_t(rows) && col < size_t(rowBytes);
        // The colour restarts at the first byte of each row, so the index is the column and not i,
        // which would drift when the step is no multiple of 4.
        const uint8_t want = inside ? kColour[col % 4] : GuardedBytes::kGuard;
        if (p[i] != want)
            return ::testing::AssertionFailure() << "byte " << i << " is " << int(p[i]) << ", want " << int(want);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult CopyIsExact(Area& src, int32_t srcStep, Area& dst, int32_t dstStep, int32_t rowBytes,
                                       int32_t rows)
{
    if (!dst.mem.GuardsIntact())
        return ::testing::AssertionFailure() << "outside the area written";
    const uint8_t* d = dst.Data();
    const uint8_t* s = src.Data();
    for (size_t i = 0; i < dst.bytes; ++i) {
        const size_t row = i / dstStep, col = i % dstStep;
        const bool inside = row < size_t(rows) && col < size_t(rowBytes);
        // The position comes from the destination step and the source byte from the source step.
        // With steps 96 and 88, destination byte 90 is row 1, column 2, and must equal source byte
        // 98.
        const uint8_t want = inside ? s[row * srcStep + col] : GuardedBytes::kGuard;
        if (d[i] != want)
            return ::testing::AssertionFailure() << "byte " << i << " is " << int(d[i]) << ", want " << int(want);
    }
    return ::testing::AssertionSuccess();
}

// The factor 7 is odd, so any 256 neighbouring bytes are all different and a copy shifted by less
// than 256 bytes shows up. The gaps of the source get the pattern too, so copying them would
// disturb the guard value in the destination.
void Pattern(Area& a)
{
    for (size_t i = 0; i < a.bytes; ++i)
        a.Data()[i] = uint8_t(i * 7 + 3);
}

TEST(ImageRect, FillWritesExactlyTheRectangleOnEveryPath)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t width : {1, 2, 3, 4, 5, 7, 8, 11, 15, 16, 17, 20, 31, 33, 64, 100, 301}) {
            for (int32_t height : {1, 3}) {
                // Gap 0 makes the rows contiguous, 8 keeps the pixel alignment from row to row,
                // and 5 moves each row start by one byte modulo 4.
                for (int32_t gap : {0, 8, 5}) {
                    for (size_t offset = 0; offset < 16; ++offset) {
                        const int32_t rowBytes = width * 4, step = rowBytes + gap;
                        // A new area for each call, so bytes left by an earlier fill cannot make
                        // this one pass.
                        Area a(rowBytes, height, step, offset);
                        ASSERT_EQ(NuImageFill8u4(kColour, a.Data(), step, {width, height}), NuSPStsOk);
                        ASSERT_TRUE(FillIsExact(a, rowBytes, height, step))
                            << "level " << level << " " << width << "x" << height << " gap " << gap << " offset "
                            << offset;
                    }
                }
            }
        }
    }
}

TEST(ImageRect, CopyWritesExactlyTheRectangleOnEveryPath)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t width : {1, 2, 3, 5, 8, 15, 16, 17, 20, 33, 64, 100, 301}) {
            for (int32_t height : {1, 3}) {
                for (int32_t gap : {0, 12, 3}) {
                    // The offsets mix pairs that are equally aligned modulo 16, such as 4 and 4,
                    // with pairs that are not, such as 1 and 0.
                    for (size_t so : {0, 1, 4, 8, 12, 7}) {
                        for (size_t d : {0, 4, 9, 13}) {
                            const int32_t rowBytes = width * 4, step = rowBytes + gap;
                            Area src(rowBytes, height, step, so), dst(rowBytes, height, step, d);
                            Pattern(src);
                            ASSERT_EQ(NuImageCopy8u4(src.Data(), step, dst.Data(), step, {width, height}),
                                      NuSPStsOk);
                            ASSERT_TRUE(CopyIsExact(src, step, dst, step, rowBytes, height))
                                << "level " << level << " " << width << "x" << height << " gap " << gap << " src "
                                << so << " dst " << d;
                        }
                    }
                }
            }
        }
    }
}

// Source and destination equally aligned, the destination 1 to 160 bytes
// beyond the source modulo 4 KiB: the backward row copy. Also steps that
// differ between source and destination.
TEST(ImageRect, CopyBackwardPathAndOwnSteps)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t width : {16, 17, 23, 40, 257}) {
            // Multiples of 16 keep source and destination equally aligned. 176 lies beyond the 160
            // named above, so the neighbouring case is run as well.
            for (size_t beyond : {16, 64, 144, 160, 176}) {
                const int32_t rowBytes = width * 4;
                // Large enough for the worst case: up to 4096 bytes to reach the boundary, 4096 +
                // 176 to the destination, then the row and the one byte read after it.
                std::vector<uint8_t> block(3 * 4096 + 2 * rowBytes + 256, 0);
                // Moves to the next 4 KiB boundary. An address that is already on one advances by
                // a full 4096, which the block size allows for.
                uint8_t* base = block.data() + (4096 - reinterpret_cast<uintptr_t>(block.data()) % 4096);
                uint8_t* s = base;
                // The extra 4096 keeps the two rows apart, the longest being 257 * 4 = 1028 bytes,
                // and leaves the distance modulo 4 KiB at beyond.
                uint8_t* d = base + 4096 + beyond;
                for (int32_t i = 0; i < rowBytes; ++i)
                    s[i] = uint8_t(i * 13 + 1);
                ASSERT_EQ(NuImageCopy8u4(s, rowBytes, d, rowBytes, {width, 1}), NuSPStsOk);
                ASSERT_EQ(std::memcmp(s, d, rowBytes), 0) << level << " " << width << " " << beyond;
                // The block was zeroed and the source row ends well before this byte, so a nonzero
                // value on either side of the destination means the copy wrote too far.
                ASSERT_EQ(d[-1], 0);
                ASSERT_EQ(d[rowBytes], 0);
            }
        }
        // Different steps for source and destination.
        Area src(80, 4, 96, 4), dst(80, 4, 88, 0);
        Pattern(src);
        ASSERT_EQ(NuImageCopy8u4(src.Data(), 96, dst.Data(), 88, {20, 4}), NuSPStsOk);
        EXPECT_TRUE(CopyIsExact(src, 96, dst, 88, 80, 4));
    }
}

// Bottom-up rows: negative steps are used as given.
TEST(ImageRect, NegativeSteps)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        const int32_t width = 18, height = 4, step = 80;
        Area src(72, height, step, 0), dst(72, height, step, 4), fill(72, height, step, 3);
        Pattern(src);
        // Start of the row that is last in memory, here byte 240. Stepping by -80 from there ends
        // at byte 0. As both images are walked backwards, rows keep their places and the checks
        // can use the positive step.
        const int32_t last = step * (height - 1);
        ASSERT_EQ(NuImageCopy8u4(src.Data() + last, -step, dst.Data() + last, -step, {width, height}), NuSPStsOk);
        EXPECT_TRUE(CopyIsExact(src, step, dst, step, 72, height));
        ASSERT_EQ(NuImageFill8u4(kColour, fill.Data() + last, -step, {width, height}), NuSPStsOk);
        EXPECT_TRUE(FillIsExact(fill, 72, height, step));
    }
}

// An Intel processor whose leaf 2 names one cache descriptor.
NuSPFakeCPUID IntelWithCache(uint8_t descriptor)
{
    NuSPFakeCPUID cpu;
    cpu.SetVendor("GenuineIntel", 2);
    // The descriptor goes into the second byte of the first register: 0x48 gives 0x4801. The shift
    // binds tighter than the bitwise or, so no parentheses are needed.
    cpu.Set(2, 0, {0x01u | uint32_t(descriptor) << 8, 0, 0, 0});
    return cpu;
}

// 4 MiB rectangles: with a 3 MiB cache the fill streams, with 6 MiB it does
// not; with a 4 MiB cache the copies of levels 2 to 4 stream (and level 1's
// above 1 MiB always). Every path writes the same bytes.
TEST(ImageRect, LargeRectanglesStreamingOrNot)
{
    // 1024 * 1024 pixels of 4 bytes are 4 MiB, between the 3 and 6 MiB caches and equal to the 4
    // MiB one.
    const int32_t width = 1024, height = 1024, rowBytes = 4096;
    for (uint8_t descriptor : {uint8_t(0x48), uint8_t(0x4E), uint8_t(0x49)}) { // 3, 6, 4 MiB
        const NuSPFakeCPUID cpu = IntelWithCache(descriptor);
        // The fake is in place before any level is forced, and cpu, being declared first, outlives
        // it.
        NuSPScopedCPUID fake(cpu);
        for (int32_t level = 1; level < NuSPLevelCount; ++level) {
            NuSPScopedLevel forced(level);
            for (int32_t gap : {0, 4}) {
                // Without a gap the rectangle is one contiguous run; a gap of 4 makes the rows
                // separate and adds 4 KiB of bytes that must stay untouched.
                const int32_t step = rowBytes + gap;
                Area a(rowBytes, height, step, 4);
                ASSERT_EQ(NuImageFill8u4(kColour, a.Data(), step, {width, height}), NuSPStsOk);
                ASSERT_TRUE(FillIsExact(a, rowBytes, height, step)) << int(descriptor) << " " << level;

                for (size_t so : {0, 3}) {
                    Area src(rowBytes, height, step, so), dst(rowBytes, height, step, 1);
                    Pattern(src);
                    ASSERT_EQ(NuImageCopy8u4(src.Data(), step, dst.Data(), step, {width, height}), NuSPStsOk);
                    ASSERT_TRUE(CopyIsExact(src, step, dst, step, rowBytes, height))
                        << int(descriptor) << " " << level << " " << gap << " " << so;
                }
            }
        }
    }
    // Rows of 16 bytes over 2 MiB still take the short-row path.
    const NuSPFakeCPUID cpu = IntelWithCache(0x49);
    NuSPScopedCPUID fake(cpu);
    for (int32_t level = 2; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        // 16 * 150000 is 2400000 bytes, above the 2097152 of 2 MiB, though each row holds only
        // four pixels.
        Area src(16, 150000, 20, 0), dst(16, 150000, 20, 8);
        Pattern(src);
        ASSERT_EQ(NuImageCopy8u4(src.Data(), 20, dst.Data(), 20, {4, 150000}), NuSPStsOk);
        ASSERT_TRUE(CopyIsExact(src, 20, dst, 20, 16, 150000));
    }
}

TEST(ImageRect, ChecksComeFirstAndWriteNothing)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        uint8_t buf[64];
        std::memset(buf, 0x5A, sizeof buf);
        const uint8_t src[64] = {};
        // The size is bad too, but the null pointer is expected to be reported first.
        EXPECT_EQ(NuImageCopy8u4(nullptr, 4, buf, 4, {0, 0}), NuSPStsNullPtr);
        EXPECT_EQ(NuImageCopy8u4(src, 4, nullptr, 4, {1, 1}), NuSPStsNullPtr);
        EXPECT_EQ(NuImageFill8u4(nullptr, buf, 4, {0, 0}), NuSPStsNullPtr);
        EXPECT_EQ(NuImageFill8u4(kColour, nullptr, 4, {1, 1}), NuSPStsNullPtr);
        for (NuImageSize size : {NuImageSize{0, 1}, NuImageSize{1, 0}, NuImageSize{-1, 5}, NuImageSize{5, -1}}) {
            EXPECT_EQ(NuImageCopy8u4(src, 4, buf, 4, size), NuSPStsSizeErr);
            EXPECT_EQ(NuImageFill8u4(kColour, buf, 4, size), NuSPStsSizeErr);
        }
        // Sizes whose byte count does not fit 31 bits are refused, not wrapped.
        for (NuImageSize size : {NuImageSize{1 << 29, 1}, NuImageSize{1 << 28, 2}, NuImageSize{65536, 8192},
                                 NuImageSize{INT32_MAX, INT32_MAX}}) {
            // The first three sizes come to exactly 2^31 bytes, one more than INT32_MAX: 65536 *
            // 8192 * 4, for example. The buffers hold 64 bytes, so the refusal has to come before
            // any row is touched.
            EXPECT_EQ(NuImageCopy8u4(src, 4, buf, 4, size), NuSPStsSizeErr);
            EXPECT_EQ(NuImageFill8u4(kColour, buf, 4, size), NuSPStsSizeErr);
        }
        for (uint8_t b : buf)
            EXPECT_EQ(b, 0x5A);
    }
}

} // namespace
