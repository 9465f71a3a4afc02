/*
 * Checks row kernels for pixels byte by byte: pattern fills, masked sets and copies, inserting and
 * extracting one channel, and copies that spare the fourth channel. The table kSizes drives the
 * fill and mask tests, which skip sizes without a kernel. Inputs come from Byte, which depends
 * only on index and seed, so expected values can be recomputed in plain loops. Buffers with guard
 * bytes are placed at many offsets to expose alignment errors and writes past the row.
 */
#include "primitives/vector/pixel_rows.h"

#include <gtest/gtest.h>

#include "tests/primitives/vector/periphery_test_support.h"

using namespace nu_periphery_test;

namespace {

using FillFn = void(const uint8_t*, uint8_t*, uint32_t, uint32_t);
using MaskedFn = void(const uint8_t*, uint8_t*, uint32_t, const uint8_t*);

// Kernels for one element size in bytes; a null pointer means the size has none. In kSizes, set
// and copy are null together, and the mask tests rely on it: they test set alone before calling
// either.
struct Sized {
    int size;
    FillFn* fill;
    MaskedFn* set;
    MaskedFn* copy;
};

const Sized kSizes[] = {
    {1, NuImageFillRow1, NuImageSetMaskedRow1, NuImageCopyMaskedRow1},
    {2, NuImageFillRow2, NuImageSetMaskedRow2, NuImageCopyMaskedRow2},
    {3, NuImageFillRow3, NuImageSetMaskedRow3, NuImageCopyMaskedRow3},
    {4, nullptr, NuImageSetMaskedRow4, NuImageCopyMaskedRow4},
    {6, NuImageFillRow6, NuImageSetMaskedRow6, NuImageCopyMaskedRow6},
    {8, NuImageFillRow8, nullptr, nullptr},
    {12, NuImageFillRow12, NuImageSetMaskedRow12, NuImageCopyMaskedRow12},
    {16, NuImageFillRow16, nullptr, nullptr},
};

// Without the shifted index the sequence would repeat every 256 bytes and could hide data moved by
// that distance. Two seeds that differ modulo 256 give different bytes at every index.
uint8_t Byte(size_t i, uint32_t seed) { return static_cast<uint8_t>((i * 167 + seed * 29 + 11) ^ (i >> 3)); }

std::vector<uint8_t> Element(int size, uint32_t seed)
{
    std::vector<uint8_t> e(size);
    for (int i = 0; i < size; ++i)
        e[i] = Byte(i, seed) | 1; // never all zero, so a missed byte shows
    return e;
}

// The element repeated from its first byte on.
std::vector<uint8_t> Repeat(const std::vector<uint8_t>& e, size_t bytes)
{
    // The last copy may be cut short: three bytes repeated to 64 make 21 whole elements and one
    // byte more.
    std::vector<uint8_t> p(bytes);
    for (size_t i = 0; i < bytes; ++i)
        p[i] = e[i % e.size()];
    return p;
}

TEST(PixelRows, FillsWriteEveryElementInPhaseAndNothingElse)
{
    for (const Sized& k : kSizes) {
        if (!k.fill)
            continue;
        const std::vector<uint8_t> e = Element(k.size, k.size);
        const std::vector<uint8_t> pattern = Repeat(e, 64);
        std::vector<uint32_t> counts;
        for (uint32_t c = 0; c <= 40; ++c)
            counts.push_back(c);
        // Takes each size just past 4096 bytes: for three-byte elements, 1365 + 3 = 1368 elements,
        // or 4104 bytes.
        counts.push_back(4096 / k.size + 3);
        for (uint32_t count : counts) {
            const size_t bytes = count * static_cast<size_t>(k.size);
            for (size_t off = 0; off < 32; ++off) {
                // Both values of the last argument must produce the same bytes.
                for (uint32_t stream : {0u, 1u}) {
                    nu_test::GuardedBytes d(bytes, off);
                    // The length passed is in bytes, not elements.
                    k.fill(pattern.data(), d.Data(), static_cast<uint32_t>(bytes), stream);
                    ASSERT_TRUE(d.GuardsIntact()) << "size " << k.size << " count " << count << " +" << off;
                    // The phase counts from the start of the row, not from an aligned address. A
                    // kernel that first steps to a boundary has to carry on at the right byte of
                    // the element.
                    for (size_t i = 0; i < bytes; ++i)
                        ASSERT_EQ(d.Data()[i], e[i % k.size])
                            << "size " << k.size << " count " << count << " +" << off << " byte " << i;
                }
            }
        }
    }
}

std::vector<uint8_t> MaskPattern(int kind, size_t count, uint32_t seed)
{
    std::vector<uint8_t> m(count);
    for (size_t i = 0; i < count; ++i) {
        switch (kind) {
        case 0: m[i] = 0; break;
        // 0x80 has only the top bit and 0x01 only the lowest, so a kernel that tests a single bit
        // instead of the whole byte fails.
        case 1: m[i] = i % 2 ? 0x80 : 0x01; break;                    // every element
        case 2: m[i] = Byte(i, seed) % 3 == 0 ? 0 : Byte(i, seed); break; // mixed
        // Elements 0 to 15 are off, 16 to 31 on, and so forth.
        case 3: m[i] = (i / 16) % 2 ? 0xFF : 0; break;                // whole blocks on and off
        // For a count of 5 the zero is at index 2; 0x7F selects an element although its top bit is
        // clear.
        default: m[i] = i == count / 2 ? 0 : 0x7F; break;              // all but one
        }
    }
    return m;
}

// The value buffer of a masked set, as long as each size wants it.
std::vector<uint8_t> ValueBuffer(const std::vector<uint8_t>& e)
{
    // Indexed by element size: 1 needs 16 bytes, 2 needs 8, 3 and 6 need 48, 4 needs 4 and 12
    // needs 24. A zero marks a size without a masked set, and the table ends at 12, so a larger
    // size needs new entries first.
    const size_t bytes[] = {0, 16, 8, 48, 4, 0, 48, 0, 0, 0, 0, 0, 24};
    return Repeat(e, bytes[e.size()]);
}

TEST(PixelRows, MaskedSetsAndCopiesChangeExactlyTheSelectedElements)
{
    for (const Sized& k : kSizes) {
        if (!k.set)
            continue;
        const std::vector<uint8_t> e = Element(k.size, 3 * k.size);
        const std::vector<uint8_t> value = ValueBuffer(e);
        std::vector<uint32_t> counts;
        for (uint32_t c = 0; c <= 70; ++c)
            counts.push_back(c);
        counts.push_back(300);
        for (uint32_t count : counts) {
            const size_t bytes = count * static_cast<size_t>(k.size);
            for (int kind = 0; kind < 5; ++kind) {
                const std::vector<uint8_t> mask = MaskPattern(kind, count, count + kind);
                for (size_t off = 0; off < 32; ++off) {
                    for (int copy = 0; copy < 2; ++copy) {
                        // As 7 is odd, the 32 destination offsets meet 32 different source
                        // offsets: with count 5, offset 3 pairs with 26. A set has no source row,
                        // so its offset stays 0.
                        const size_t so = copy ? (off * 7 + count) % 32 : 0;
                        nu_test::GuardedBytes d(bytes, off), s(bytes, so);
                        std::vector<uint8_t> before(bytes), source(bytes);
                        for (size_t i = 0; i < bytes; ++i) {
                            // Seed 99 never equals 7 + count modulo 256 for the counts used, so
                            // old and source bytes differ everywhere and a copy that skips or adds
                            // an element cannot go unnoticed.
                            before[i] = d.Data()[i] = Byte(i, 99);
                            source[i] = s.Data()[i] = Byte(i, 7 + count);
                        }
                        if (copy)
                            k.copy(s.Data(), d.Data(), count, mask.data());
                        else
                            k.set(value.data(), d.Data(), count, mask.data());
                        ASSERT_TRUE(d.GuardsIntact() && s.GuardsIntact())
                            << "size " << k.size << " count " << count << " +" << off;
                        for (size_t i = 0; i < bytes; ++i) {
                            // One mask byte governs a whole element: with size 3, byte 7 is the
                            // second byte of element 2.
                            const size_t el = i / k.size;
                            const uint8_t want =
                                mask[el] ? (copy ? source[i] : e[i % k.size]) : before[i];
                            ASSERT_EQ(d.Data()[i], want) << (copy ? "copy" : "set") << " size " << k.size
                                                         << " count " << count << " mask kind " << kind << " dst+"
                                                         << off << " src+" << so << " byte " << i;
                        }
                    }
                }
            }
        }
    }
}

TEST(PixelRows, MaskedSetWithAllZeroMaskWritesNothing)
{
    for (const Sized& k : kSizes) {
        if (!k.set)
            continue;
        const std::vector<uint8_t> e = Element(k.size, 1);
        const std::vector<uint8_t> value = ValueBuffer(e);
        const std::vector<uint8_t> mask(40, 0);
        // Comparing values cannot tell an untouched byte from one rewritten with its old value; on
        // read-only pages the rewrite faults.
        RunOnReadOnly<uint8_t>(std::vector<uint8_t>(40 * k.size, 5), [&](uint8_t* p, int32_t n) {
            // The lengths arrive in bytes and are cut to whole elements: 8 bytes of size 3 make 2.
            const uint32_t count = static_cast<uint32_t>(n) / k.size;
            k.set(value.data(), p, count, mask.data());
            // Source and destination are the same row, which is harmless to the check as no
            // element is selected.
            k.copy(p, p, count, mask.data());
        });
    }
}

TEST(PixelRows, ChannelInsertAndExtract)
{
    for (uint32_t count = 0; count <= 70; ++count) {
        for (size_t po = 0; po < 8; ++po) {
            for (size_t doff = 0; doff < 8; ++doff) {
                // The row ends at its last channel byte: 3 pixels need bytes 0, 4 and 8, so 9 in
                // all. A write to the rest of the last pixel then hits the guard. Zero is handled
                // apart because 0 - 3 would wrap around.
                const size_t rowBytes = count ? 4 * static_cast<size_t>(count) - 3 : 0;
                // The shift by 3 gives the extracted plane another alignment than the original.
                nu_test::GuardedBytes plane(count, po), row(rowBytes, doff), back(count, (po + 3) % 8);
                std::vector<uint8_t> before(rowBytes);
                for (size_t i = 0; i < rowBytes; ++i)
                    before[i] = row.Data()[i] = Byte(i, 5);
                for (uint32_t i = 0; i < count; ++i)
                    plane.Data()[i] = Byte(i, 77);
                NuImageInsertChannelRow8u(plane.Data(), row.Data(), count);
                ASSERT_TRUE(row.GuardsIntact()) << count << " " << po << " " << doff;
                for (size_t i = 0; i < rowBytes; ++i)
                    ASSERT_EQ(row.Data()[i], i % 4 ? before[i] : Byte(i / 4, 77)) << count << " byte " << i;
                NuImageExtractChannelRow8u(row.Data(), back.Data(), count);
                ASSERT_TRUE(back.GuardsIntact());
                ASSERT_EQ(std::memcmp(back.Data(), plane.Data(), count), 0) << count << " " << po << " " << doff;
            }
        }
    }
}

TEST(PixelRows, ColourCopiesKeepTheFourthChannel)
{
    for (uint32_t pixels : {0u, 1u, 2u, 3u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 64u, 300u}) {
        for (size_t so = 0; so < 32; ++so) {
            for (size_t doff = 0; doff < 32; ++doff) {
                for (int wide = 0; wide < 2; ++wide) {
                    const size_t px = wide ? 8 : 4, bytes = px * pixels;
                    nu_test::GuardedBytes s(bytes, so), d(bytes, doff);
                    std::vector<uint8_t> before(bytes);
                    for (size_t i = 0; i < bytes; ++i) {
                        s.Data()[i] = Byte(i, 1);
                        before[i] = d.Data()[i] = Byte(i, 2);
                    }
                    // Both kernels take the length in channels, four per pixel, whatever the
                    // channel width.
                    if (wide)
                        NuImageCopyColorRow16u4(reinterpret_cast<const uint16_t*>(s.Data()),
                                                reinterpret_cast<uint16_t*>(d.Data()), 4 * pixels);
                    else
                        NuImageCopyColorRow8u4(s.Data(), d.Data(), 4 * pixels);
                    ASSERT_TRUE(d.GuardsIntact() && s.GuardsIntact());
                    for (size_t i = 0; i < bytes; ++i) {
                        // The first three quarters of a pixel are colour: bytes 0 to 2 of 4, or 0
                        // to 5 of 8.
                        const bool colour = (i % px) < px / 4 * 3;
                        ASSERT_EQ(d.Data()[i], colour ? Byte(i, 1) : before[i])
                            << (wide ? "16u4" : "8u4") << " pixels " << pixels << " src+" << so << " dst+" << doff
                            << " byte " << i;
                    }
                }
            }
        }
    }
}

TEST(PixelRows, ExamplesOfTheFamily)
{
    // A 1-byte masked copy over 16 aligned elements with one zero mask byte.
    alignas(16) uint8_t dst[16], src[16], mask[16];
    for (int i = 0; i < 16; ++i) {
        dst[i] = 0xEE;
        src[i] = uint8_t(i);
        // 0x40 selects an element with its top bit clear.
        mask[i] = i == 9 ? 0 : 0x40;
    }
    NuImageCopyMaskedRow1(src, dst, 16, mask);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dst[i], i == 9 ? 0xEE : i);
    // 17 three-byte pixels from an odd address.
    const uint8_t rgb[3] = {0x10, 0x20, 0x30};
    const std::vector<uint8_t> pattern = Repeat({rgb, rgb + 3}, 64);
    alignas(16) uint8_t row[64] = {};
    // 51 bytes are 17 pixels and fill row[1] to row[51], so row[0] and row[52] must keep their
    // zeros.
    NuImageFillRow3(pattern.data(), row + 1, 51, 0);
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ(row[1 + i], rgb[i % 3]);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[52], 0);
}

} // namespace
