/*
 * Checks the sparse coverage mask, which stores its area as 16 x 16 sectors, each either one
 * uniform value or a 256-byte block. The tests build masks by single writes or from mask files
 * assembled in memory, then look at the sectors, spans and bitmaps that come out. The loading
 * tests use MaskFile's bytes as they are or damage them at known offsets to provoke a particular
 * error, so its layout and the reader's must change together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"

namespace {

// Narrows each character to one byte, which is enough for the ASCII messages compared here.
std::string Message(const NuException& e) {
    std::string text;
    const NuString& m = e.GetMessageText();
    for (int32_t i = 0; i < m.GetLength(); ++i)
        text += char(m.GetChar(i));
    return text;
}

// Low byte first, whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int32_t i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// A mask file: every sector with a block holds a pattern of its index,
// the others are uniform with value uniformValue.
std::vector<uint8_t> MaskFile(uint32_t width, uint32_t height, const std::vector<bool>& blocks,
                              uint8_t uniformValue = 0) {
    std::vector<uint8_t> out;
    PutU32(out, width);
    PutU32(out, height);
    // Rounds up to whole sectors: a width of 17 gives 32 / 16 = 2 columns. With the two words
    // below, the header comes to 20 bytes, the offset the damage tests count from.
    PutU16(out, uint16_t((width + 15) / 16));
    PutU16(out, uint16_t((height + 15) / 16));
    PutU32(out, 0);
    PutU32(out, 0);
    for (size_t s = 0; s < blocks.size(); ++s) {
        if (blocks[s]) {
            // A stored sector takes 4 + 256 = 260 bytes, a uniform one 8. The factor 7 is odd, so
            // the pattern holds each byte value once, and 31 shifts it from sector to sector.
            PutU32(out, 1);
            for (int32_t i = 0; i < 256; ++i)
                out.push_back(uint8_t(i * 7 + s * 31));
        } else {
            PutU32(out, 0);
            // The value sits in the low byte; the upper three are filled so that a reader using
            // more than that byte would be noticed.
            PutU32(out, 0xABCDEF00u | uniformValue);
        }
    }
    out.insert(out.end(), {'M', 'A', 'S', 'K'});
    return out;
}

TEST(AlphaMaskTest, SectorCountsFollowTheSize) {
    struct Case {
        int32_t width, height, columns, rows;
    };
    const Case cases[] = {{17, 1, 2, 1}, {0, 0, 0, 0}, {16, 16, 1, 1}, {1, 33, 1, 3}, {0, 20, 0, 2}};
    for (const Case& c : cases) {
        NuAlphaMask mask;
        mask.Create(c.width, c.height);
        EXPECT_EQ(mask.GetSectorColumns(), c.columns) << c.width << "x" << c.height;
        EXPECT_EQ(mask.GetSectorRows(), c.rows) << c.width << "x" << c.height;
        // The clip's edges are inclusive, so a width of 0 gives -1.
        EXPECT_EQ(mask.GetClip().right, c.width - 1);
    }
}

TEST(AlphaMaskTest, WritingAllocatesABlockOnlyForADifferentValue) {
    NuAlphaMask mask;
    mask.Create(40, 20);
    // Writing the value a sector already has leaves it uniform.
    mask.SetCoverage(3, 3, 0);
    EXPECT_EQ(mask.GetSector(0, 0).block, nullptr);
    mask.SetCoverage(35, 18, 7);
    // 35 / 16 = 2 and 18 / 16 = 1. The new block takes over the old uniform 0, and one of its 256
    // bytes becomes 7.
    const NuAlphaMask::Sector& sector = mask.GetSector(2, 1);
    ASSERT_NE(sector.block, nullptr);
    int32_t zeros = 0;
    for (int32_t i = 0; i < 256; ++i)
        zeros += sector.block[i] == 0;
    EXPECT_EQ(zeros, 255);
    EXPECT_EQ(mask.GetCoverage(35, 18), 7);
}

TEST(AlphaMaskTest, BuiltInSizedFilesLoadByteForByte) {
    struct Case {
        uint32_t width, height;
        std::vector<bool> blocks;
        size_t fileSize;
    };
    // The sizes add up header, sectors and terminator: 20 + 2 * 260 + 4 = 544, and for 11 x 50,
    // with one column of four rows, 20 + 3 * 260 + 8 + 4 = 812.
    const Case cases[] = {
        {24, 12, {true, true}, 544},
        {20, 5, {true, true}, 544},
        {19, 11, {true, true}, 544},
        {11, 50, {true, true, true, false}, 812},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = MaskFile(c.width, c.height, c.blocks);
        ASSERT_EQ(file.size(), c.fileSize);
        NuAlphaMask mask;
        mask.LoadFromMemory(file.data(), int32_t(file.size()));
        ASSERT_EQ(mask.GetWidth(), int32_t(c.width));
        ASSERT_EQ(mask.GetHeight(), int32_t(c.height));
        for (int32_t s = 0; s < int32_t(c.blocks.size()); ++s) {
            const NuAlphaMask::Sector& sector = mask.GetSectors()[s];
            if (!c.blocks[s]) {
                EXPECT_EQ(sector.block, nullptr);
                EXPECT_EQ(sector.value, 0);
                continue;
            }
            ASSERT_NE(sector.block, nullptr);
            for (int32_t i = 0; i < 256; ++i)
                ASSERT_EQ(sector.block[i], uint8_t(i * 7 + s * 31)) << s << " " << i;
        }
    }
}

TEST(AlphaMaskTest, DamagedFilesFailWithTheirMessages) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* message;
    };
    std::vector<uint8_t> badState = MaskFile(20, 5, {true, false});
    // Low byte of the second sector's state word, which follows the header and one stored sector.
    badState[20 + 260] = 2;
    std::vector<uint8_t> badTerminator = MaskFile(20, 5, {false, false});
    badTerminator.back() = 'X';
    std::vector<uint8_t> cut = MaskFile(20, 5, {true, true});
    // Ends 100 bytes into the second sector: its state word and 96 of the 256 block bytes.
    cut.resize(20 + 260 + 100);
    std::vector<uint8_t> noTerminator = MaskFile(20, 5, {false, false});
    noTerminator.resize(noTerminator.size() - 4);
    // The narrowest width that rounds up to 32768 columns. It needs no sector data because the
    // size is refused first.
    const std::vector<uint8_t> tooWide = MaskFile(524273, 1, {});
    const std::vector<uint8_t> header(10, 0);
    const Case cases[] = {
        {"state 2", badState, "Invalid file contents. Invalid sector state."},
        {"terminator", badTerminator, "Invalid file contents. No alpha mask terminator found."},
        {"no terminator", noTerminator, "Could not read required data from stream."},
        {"cut block", cut, "Could not read required data from stream."},
        {"too wide", tooWide, "Invalid file contents. Invalid alpha mask size."},
        {"cut header", header, "Could not read required data from stream."},
    };
    for (const Case& c : cases) {
        NuAlphaMask mask;
        try {
            mask.LoadFromMemory(c.file.data(), int32_t(c.file.size()));
            ADD_FAILURE() << c.what;
        } catch (const NuException& e) {
            EXPECT_EQ(Message(e), c.message) << c.what;
            EXPECT_EQ(e.GetCode(), 256) << c.what;
        }
    }
}

TEST(AlphaMaskTest, SizesComeFromWidthAndHeightNotTheSectorFields) {
    std::vector<uint8_t> file = MaskFile(17, 1, {false, true});
    // The file holds two sectors, while 9 x 9 would ask for 81, so a reader going by these fields
    // would run past the end.
    file[8] = 9;  // sector columns
    file[10] = 9; // sector rows
    NuAlphaMask mask;
    mask.LoadFromMemory(file.data(), int32_t(file.size()));
    EXPECT_EQ(mask.GetSectorColumns(), 2);
    EXPECT_EQ(mask.GetSectorRows(), 1);
    EXPECT_NE(mask.GetSector(1, 0).block, nullptr);
}

TEST(AlphaMaskTest, SpansCoverEveryRunOfNonZeroCoverage) {
    struct Case {
        std::vector<uint8_t> row;
        std::vector<std::pair<int32_t, int32_t>> spans;
    };
    const Case cases[] = {
        {{0, 5, 5, 0, 7}, {{1, 2}, {4, 4}}},
        {{0, 0, 0}, {}},
        {{9, 9, 9, 9}, {{0, 3}}},
        {{1, 0, 1, 0, 1}, {{0, 0}, {2, 2}, {4, 4}}},
    };
    for (const Case& c : cases) {
        NuAlphaMask mask;
        // Row 0 stays empty, so a span with the wrong y would show. Both span ends are inclusive:
        // 0 5 5 0 7 gives 1..2 and 4..4.
        mask.Create(int32_t(c.row.size()), 2);
        for (size_t x = 0; x < c.row.size(); ++x)
            mask.SetCoverage(int32_t(x), 1, c.row[x]);
        EXPECT_EQ(mask.GetSpans(), nullptr);
        mask.BuildSpans();
        ASSERT_NE(mask.GetSpans(), nullptr);
        const NuArray<NuAlphaMask::Span>& spans = *mask.GetSpans();
        ASSERT_EQ(spans.GetCount(), int32_t(c.spans.size()));
        for (int32_t i = 0; i < spans.GetCount(); ++i) {
            EXPECT_EQ(spans[i].y, 1);
            EXPECT_EQ(spans[i].x0, c.spans[i].first);
            EXPECT_EQ(spans[i].x1, c.spans[i].second);
        }
    }
    NuAlphaMask wide;
    wide.Create(40, 1);
    for (int32_t x = 0; x < 40; ++x)
        wide.SetCoverage(x, 0, 255);
    wide.BuildSpans();
    ASSERT_EQ(wide.GetSpans()->GetCount(), 1);
    EXPECT_EQ((*wide.GetSpans())[0].x1, 39) << "runs cross sector borders";
}

TEST(AlphaMaskTest, ToBitmapScalesTheColourAlphaByCoverage) {
    NuAlphaMask mask;
    mask.Create(3, 1);
    mask.SetCoverage(0, 0, 255);
    mask.SetCoverage(1, 0, 100);
    struct Case {
        uint8_t colourAlpha;
        uint8_t expected[3];
    };
    // 127 * 100 / 255 is 49.8 and comes out as 50. The colour bytes are not scaled, even at alpha
    // 0: 10, 20, 30 fill the pixel from the low byte up, as 0x1E140A.
    const Case cases[] = {{255, {255, 100, 0}}, {0, {0, 0, 0}}, {127, {127, 50, 0}}};
    for (const Case& c : cases) {
        NuBitmap bitmap;
        mask.ToBitmap(bitmap, {10, 20, 30, c.colourAlpha});
        ASSERT_EQ(bitmap.GetWidth(), 3);
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(bitmap.GetPixels()[x] >> 24, c.expected[x]) << int(c.colourAlpha) << " " << x;
            EXPECT_EQ(bitmap.GetPixels()[x] & 0xFFFFFF, 0x1E140Au);
        }
    }
}

}  // namespace
