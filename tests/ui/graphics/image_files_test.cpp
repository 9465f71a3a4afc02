/*
 * Feeds PNG and TGA files built in memory to the bitmap loaders and compares the resulting pixels,
 * indices and palettes with values worked out by hand. PNG fixtures come from libpng or are
 * assembled chunk by chunk, TGA fixtures from a header helper followed by raw bytes; both reach
 * the loader through a memory stream. Damaged or oversized input must raise an exception with a
 * fixed message, and for some PNG files the bytes read or the memory requested are measured too.
 * Direct pixels read as 0xAARRGGBB, and palette bitmaps keep one index byte per pixel.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/resource_package.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "io/zlib_stream.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/sys_bitmap.h"
#include "tests/support/allocation_counter.h"

namespace {

// Narrows each character to a char, which is enough for the plain ASCII messages compared here.
std::string Message(const NuException& e) {
    std::string text;
    const NuString& m = e.GetMessageText();
    for (int32_t i = 0; i < m.GetLength(); ++i)
        text += char(m.GetChar(i));
    return text;
}

// A PNG file written straight with libpng, for fixtures of every kind.
struct PNGSpec {
    // The defaults describe a 2 x 2 file of 8-bit RGB, so a test sets just the fields in which it
    // differs.
    int width = 2;
    int height = 2;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    // May be shorter than the palette; PNG treats the entries left out as opaque.
    std::vector<png_byte> alphas;
    std::vector<std::vector<uint8_t>> rows;  // packed as the file stores them
};

// The write callback libpng calls for each piece of output; the I/O pointer is the vector that
// WritePNG registered.
void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> WritePNG(const PNGSpec& spec) {
    std::vector<uint8_t> out;
    // Passing the library's own version string satisfies the version check made when the structure
    // is created.
    png_structp png = png_create_write_struct(png_get_libpng_ver(nullptr), nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler installed, libpng reports an error by jumping back here; the test is
    // marked as failed and the caller gets an empty file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "fixture";
        return {};
    }
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette and alphas have to be set before png_write_info, which writes the chunks that come
    // ahead of the image data.
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.alphas.empty())
        png_set_tRNS(png, info, spec.alphas.data(), int(spec.alphas.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : spec.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    // Runs the seven Adam7 passes itself when interlacing is on, so a spec lists complete rows in
    // either case.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The vector outlives the stream, so its bytes remain valid for the whole load.
void LoadPNG(NuBitmap& bitmap, const std::vector<uint8_t>& file) {
    NuMemoryStream stream;
    stream.AttachData(file.data(), int32_t(file.size()));
    bitmap.LoadPNG(stream);
}

TEST(PNGTest, TrueColourFilesLoadAsStraightBGRA) {
    PNGSpec rgb;
    rgb.rows = {{10, 20, 30, 40, 50, 60}, {1, 2, 3, 4, 5, 6}};
    NuBitmap bitmap;
    LoadPNG(bitmap, WritePNG(rgb));
    ASSERT_EQ(bitmap.GetWidth(), 2);
    EXPECT_FALSE(bitmap.HasPalette());
    EXPECT_EQ(bitmap.GetPixels()[0], 0xFF0A141Eu);
    // Index 3 is row 1, column 1, which shows that the second row follows the first directly in
    // memory.
    EXPECT_EQ(bitmap.GetPixels()[3], 0xFF040506u);

    PNGSpec rgba;
    rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba.rows = {{10, 20, 30, 0, 1, 2, 3, 128}, {4, 5, 6, 7, 8, 9, 10, 255}};
    // Loads into the bitmap already in use, so the new image has to replace the old one.
    LoadPNG(bitmap, WritePNG(rgba));
    EXPECT_EQ(bitmap.GetPixels()[0], 0x000A141Eu) << "alpha stays straight";
    EXPECT_EQ(bitmap.GetPixels()[1], 0x80010203u);
    EXPECT_EQ(bitmap.GetPixels()[2], 0x07040506u);
}

TEST(PNGTest, GreyAndPaletteFilesBecomePaletteBitmaps) {
    PNGSpec grey;
    grey.width = 4;
    grey.height = 1;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 2;
    // 0x1B is 00 01 10 11, four samples in one byte with the leftmost pixel in the high bits.
    grey.rows = {{0x1B}};  // 0, 1, 2, 3
    NuBitmap bitmap;
    LoadPNG(bitmap, WritePNG(grey));
    ASSERT_TRUE(bitmap.HasPalette());
    // Two-bit grey is spread over the full range by a factor of 85, so 3 becomes 255; the palette
    // is then a plain ramp in which entry i is grey i.
    const uint8_t expected[4] = {0, 85, 170, 255};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(bitmap.GetIndices()[i], expected[i]);
    for (int32_t i : {0, 77, 255})
        EXPECT_EQ(bitmap.GetPalette()[i].red, i);

    PNGSpec indexed;
    indexed.width = 4;
    indexed.height = 1;
    indexed.colorType = PNG_COLOR_TYPE_PALETTE;
    indexed.bitDepth = 2;
    indexed.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {1, 2, 3}};
    indexed.alphas = {10, 20};
    // 0xE4 is 11 10 01 00. Indices, unlike grey samples, must not be scaled, or they would point
    // at the wrong entries.
    indexed.rows = {{0xE4}};  // 3, 2, 1, 0
    LoadPNG(bitmap, WritePNG(indexed));
    ASSERT_TRUE(bitmap.HasPalette());
    EXPECT_EQ(bitmap.GetIndices()[0], 3);
    EXPECT_EQ(bitmap.GetIndices()[3], 0);
    const NuColor* palette = bitmap.GetPalette();
    EXPECT_EQ(palette[0].alpha, 10);
    EXPECT_EQ(palette[1].alpha, 20);
    EXPECT_EQ(palette[2].alpha, 255);
    EXPECT_EQ(palette[3].alpha, 255);
    EXPECT_EQ(palette[0].red, 255);
    EXPECT_EQ(palette[2].blue, 255);
    EXPECT_EQ(palette[3].blue, 3);
    EXPECT_EQ(palette[200].alpha, 255) << "undefined entries are opaque black";
    EXPECT_EQ(palette[200].red, 0);
    ASSERT_NE(bitmap.GetSystemBitmap(), nullptr);
    EXPECT_EQ(bitmap.GetSystemBitmap()->GetBits()[0], 3) << "the section holds the indices";
}

TEST(PNGTest, WideSamplesInterlacingAndGreyAlphaAreReduced) {
    PNGSpec wide;
    wide.width = 1;
    wide.height = 1;
    wide.bitDepth = 16;
    // Each 16-bit sample is stored high byte first and comes out as that byte here: 0x1234 becomes
    // 0x12.
    wide.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
    NuBitmap bitmap;
    LoadPNG(bitmap, WritePNG(wide));
    EXPECT_EQ(bitmap.GetPixels()[0], 0xFF12569Au);

    PNGSpec laced;
    // Adam7 works on blocks of 8 x 8, so a side of 9 also covers the incomplete blocks at the
    // right and bottom.
    laced.width = 9;
    laced.height = 9;
    laced.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    laced.interlaced = true;
    for (int y = 0; y < 9; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 9; ++x)
            row.insert(row.end(), {uint8_t(x), uint8_t(y), uint8_t(x * y), 200});
        laced.rows.push_back(row);
    }
    LoadPNG(bitmap, WritePNG(laced));
    ASSERT_EQ(bitmap.GetWidth(), 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(bitmap.GetRow(y)[x], 0xC8000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t(x * y))
                << x << "," << y;

    PNGSpec greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.height = 1;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    // Pairs of grey and alpha: 50 and 60 become 0x3C323232, the grey repeated in three channels.
    // Alpha per pixel does not fit the grey ramp, so the result has no palette.
    greyAlpha.rows = {{50, 60, 70, 80}};
    LoadPNG(bitmap, WritePNG(greyAlpha));
    EXPECT_FALSE(bitmap.HasPalette());
    EXPECT_EQ(bitmap.GetPixels()[0], 0x3C323232u);
    EXPECT_EQ(bitmap.GetPixels()[1], 0x50464646u);
}

TEST(PNGTest, SavedImagesLoadBackUnchanged) {
    NuBitmap image({3, 2}, false);
    // Each pixel gets a different alpha, from 0x10 to 0x60, so a loss or premultiplication of
    // alpha would show.
    for (int32_t i = 0; i < 6; ++i)
        image.GetPixels()[i] = 0x10203040u * uint32_t(i + 1);
    NuMemoryStream stream;
    image.SavePNG(stream);
    // Saving leaves the position behind the last byte; without the seek the loader would find
    // nothing to read.
    stream.Seek(0, NuStream::kSeekBegin);
    NuBitmap loaded;
    loaded.LoadPNG(stream);
    ASSERT_EQ(loaded.GetWidth(), 3);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(loaded.GetPixels()[i], image.GetPixels()[i]);

    NuColor palette[256];
    for (int32_t i = 0; i < 256; ++i)
        palette[i] = {uint8_t(i), uint8_t(255 - i), 7, 255};
    NuBitmap indexed;
    indexed.CreateWithPalette({5, 1}, palette);
    // Indices 0, 50, 100, 150 and 200; the values are spread out so that a wrong bit depth would
    // alter them.
    for (int32_t i = 0; i < 5; ++i)
        indexed.GetIndices()[i] = uint8_t(i * 50);
    NuMemoryStream opaque;
    indexed.SavePNG(opaque);
    // A chunk's type is stored as plain letters, so a search of the raw bytes tells whether the
    // chunk was written.
    const std::string bytes(reinterpret_cast<const char*>(opaque.GetData()), size_t(opaque.GetLength()));
    EXPECT_EQ(bytes.find("tRNS"), std::string::npos) << "an opaque palette writes no transparency";
    // One entry below 255 is enough to require transparency in the file, even though no pixel uses
    // entry 3.
    indexed.GetPalette()[3].alpha = 9;
    NuMemoryStream translucent;
    indexed.SavePNG(translucent);
    translucent.Seek(0, NuStream::kSeekBegin);
    loaded.LoadPNG(translucent);
    ASSERT_TRUE(loaded.HasPalette());
    EXPECT_EQ(loaded.GetIndices()[4], 200);
    EXPECT_EQ(loaded.GetPalette()[3].alpha, 9);
    EXPECT_EQ(loaded.GetPalette()[200].blue, 200);
}

TEST(PNGTest, BadFilesAndEmptyImagesFail) {
    NuBitmap empty;
    NuMemoryStream out;
    try {
        empty.SavePNG(out);
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(Message(e), "Empty image cannot be saved to PNG.");
    }
    PNGSpec rgb;
    rgb.rows = {{10, 20, 30, 40, 50, 60}, {1, 2, 3, 4, 5, 6}};
    std::vector<uint8_t> cut = WritePNG(rgb);
    // Takes off the 12 bytes of IEND, the 4 of the image chunk's CRC and the last 4 of its data,
    // so the stream breaks off inside the compressed rows.
    cut.resize(cut.size() - 20);
    std::vector<uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    PNGSpec huge;
    // This file is well formed; it is refused for its width alone.
    huge.width = 16385;
    huge.height = 1;
    huge.colorType = PNG_COLOR_TYPE_GRAY;
    huge.rows = {std::vector<uint8_t>(16385, 0)};
    for (const auto& file : {cut, garbage, WritePNG(huge)}) {
        NuBitmap bitmap({2, 2}, false);
        try {
            LoadPNG(bitmap, file);
            ADD_FAILURE();
        } catch (const NuException& e) {
            EXPECT_EQ(Message(e), "Error loading a PNG file.");
        }
        // After a failure the bitmap is either empty or still has its old size, not the size of
        // the file that failed.
        EXPECT_TRUE(bitmap.GetWidth() == 0 || bitmap.GetWidth() == 2);
    }
}

// CRC-32 of a chunk's type and data, as PNG stores it.
uint32_t ChunkCRC(const uint8_t* data, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        // One step per bit: 0u - (c & 1u) is all ones when the low bit is set and zero otherwise,
        // so the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// Writes four bytes with the highest first, as PNG stores its numbers: 16384 becomes 0, 0, 0x40,
// 0. The caller provides the room.
void PutBigEndian(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (24 - 8 * i));
}

// A header that asks for more rows than its data could inflate to is
// refused before the image is allocated; the most compressible real image
// still loads.
TEST(PNGTest, AHeaderLargerThanItsDataCanHoldIsRefused) {
    // 4096 x 1024 zero bytes are 4 MiB of rows. Deflate reaches at most about 1032 to 1, so this
    // file of a few kilobytes lies close to the limit and must still pass.
    PNGSpec grey;
    grey.width = 4096;
    grey.height = 1024;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.rows.assign(1024, std::vector<uint8_t>(4096, 0));
    const std::vector<uint8_t> dense = WritePNG(grey);
    NuBitmap loaded;
    LoadPNG(loaded, dense);
    EXPECT_EQ(loaded.GetWidth(), 4096);
    EXPECT_EQ(loaded.GetHeight(), 1024);

    // The same file claiming 16384 x 16384 RGBA (1 GiB of rows): the IHDR
    // data follows the 8-byte signature and the chunk's length and type.
    std::vector<uint8_t> huge = dense;
    PutBigEndian(&huge[16], 16384);
    PutBigEndian(&huge[20], 16384);
    huge[25] = PNG_COLOR_TYPE_RGB_ALPHA;
    // The CRC at offset 29 covers the 4 letters of the type and the 13 data bytes, 17 from offset
    // 12. It is renewed so that the claimed size, not a wrong checksum, is the reason for the
    // refusal.
    PutBigEndian(&huge[29], ChunkCRC(&huge[12], 17));
    // Adds up the bytes handed out, so the test can tell how far the loader got before it gave up.
    struct CountingStream : NuMemoryStream {
        int64_t read = 0;
        int32_t Read(void* buffer, int32_t count) override {
            const int32_t n = NuMemoryStream::Read(buffer, count);
            read += n;
            return n;
        }
    } stream;
    stream.AttachData(huge.data(), int32_t(huge.size()));
    NuBitmap bitmap;
    try {
        bitmap.LoadPNG(stream);
        ADD_FAILURE();
    } catch (const NuException& e) {
        EXPECT_EQ(Message(e), "Error loading a PNG file.");
    }
    EXPECT_EQ(bitmap.GetWidth(), 0);
    // Refused at the header, not after inflating the rows into the image.
    ASSERT_GT(huge.size(), 1000u);
    // Signature and header chunk take 33 bytes, so a total under 100 means the compressed rows
    // were hardly touched.
    EXPECT_LT(stream.read, 100);
}

// A chunk's length field can claim gigabytes in a file of a few hundred
// bytes: the 4 x 1 header, then a chunk of each kind whose length reads
// 0x73737373, the file filled to 201 bytes. Each is refused with the reader's
// message and no request near the claimed size reaches the heap.
std::vector<uint8_t> ClaimingChunk(const char* kind) {
    // Signature and header chunk fill 33 bytes: 4 x 1 pixels, 8-bit grey. The zeros in the last
    // four are replaced by the CRC, so the header itself is valid.
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0, 4, 0, 0, 0, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0};
    PutBigEndian(&file[29], ChunkCRC(&file[12], 17));
    // About 1.9 billion, still under PNG's limit of 2^31 - 1, so the length cannot be rejected as
    // malformed by itself.
    file.insert(file.end(), {0x73, 0x73, 0x73, 0x73});
    file.insert(file.end(), kind, kind + 4);
    file.resize(201, 0x73);
    return file;
}

// A fuzzer's finding may fail at any step, so any message of the reader's.
void ExpectRefusedCheaply(const std::vector<uint8_t>& file, const std::string& name, const char* expected = nullptr) {
    SCOPED_TRACE(name);
    NuBitmap loaded;
    // Created just before the load, so it watches the requests made from here on.
    NuAllocationCounter counter;
    NuMemoryStream stream;
    stream.AttachData(file.data(), int32_t(file.size()));
    try {
        loaded.LoadPNG(stream);
        ADD_FAILURE() << "loaded";
    } catch (const NuException& e) {
        // Without an expected text, any message will do as long as it is not empty.
        if (expected != nullptr)
            EXPECT_EQ(Message(e), expected);
        else
            EXPECT_FALSE(Message(e).empty());
    }
    if (NuAllocationCounter::CountsMalloc()) {
        // The bound of 64 MiB leaves room for ordinary buffers but is far below the 1.9 GB a chunk
        // claims.
        EXPECT_LT(counter.GetLargestRequest(), int64_t(64) << 20);
    }
}

TEST(PNGTest, ChunksClaimingGigabytesAreRefusedWithoutTheirMemory) {
    // PLTE and IDAT are critical chunks; the others begin with a small letter, which marks them as
    // ones a reader may skip. Skipping must not hide that the data ends long before the claimed
    // length.
    for (const char* kind : {"eXIf", "tEXt", "zTXt", "iTXt", "sPLT", "iCCP", "sBIT", "tRNS", "PLTE", "IDAT", "caNv",
                             "abcD"}) {
        const std::vector<uint8_t> file = ClaimingChunk(kind);
        ASSERT_EQ(file.size(), 201u);
        ExpectRefusedCheaply(file, kind, "Error loading a PNG file.");
    }
    // Chunks the reader does not use are skipped: text, metadata and a
    // private chunk between the header and the palette change nothing.
    PNGSpec indexed;
    indexed.width = 4;
    indexed.height = 1;
    indexed.bitDepth = 8;
    indexed.colorType = PNG_COLOR_TYPE_PALETTE;
    indexed.palette = {{10, 20, 30}, {40, 50, 60}};
    indexed.alphas = {7};
    indexed.rows = {{0, 1, 1, 0}};
    std::vector<uint8_t> plain = WritePNG(indexed);
    std::vector<uint8_t> extra;
    for (const char* kind : {"tEXt", "zTXt", "abcD", "eXIf"}) {
        const uint8_t body[] = {'k', 0, 0, 'v', 'a', 'l'};
        uint8_t head[8] = {};
        // The length counts the data alone, here 6, and leaves out the type and the CRC.
        PutBigEndian(head, sizeof body);
        std::memcpy(head + 4, kind, 4);
        std::vector<uint8_t> chunk(head, head + 8);
        chunk.insert(chunk.end(), body, body + sizeof body);
        uint8_t crc[4];
        // Starts behind the length field, so it covers 4 bytes of type and 6 of data.
        PutBigEndian(crc, ChunkCRC(&chunk[4], chunk.size() - 4));
        chunk.insert(chunk.end(), crc, crc + 4);
        extra.insert(extra.end(), chunk.begin(), chunk.end());
    }
    std::vector<uint8_t> decorated = plain;
    // Offset 33 is directly behind the header chunk, the earliest place another chunk may stand.
    decorated.insert(decorated.begin() + 33, extra.begin(), extra.end());
    NuBitmap a;
    NuBitmap b;
    LoadPNG(a, plain);
    LoadPNG(b, decorated);
    ASSERT_EQ(b.GetWidth(), 4);
    EXPECT_EQ(std::memcmp(a.GetIndices(), b.GetIndices(), 4), 0);
    EXPECT_EQ(std::memcmp(a.GetPalette(), b.GetPalette(), sizeof(NuColor) * NuBitmap::kPaletteEntries), 0);
    // The transparency chunk comes after the inserted ones, so its value shows that reading went
    // on correctly behind them.
    EXPECT_EQ(b.GetPalette()[0].alpha, 7);
}

#ifdef NU_FUZZ_FOUND_DIR
// Every input the PNG fuzzer ever found, refused as cheaply.
TEST(PNGTest, TheFuzzersFindingsAreRefusedWithoutTheirMemory) {
    const std::filesystem::path folder = std::filesystem::path(NU_FUZZ_FOUND_DIR) / "png_reader_fuzz";
    // A missing folder means there are no findings to replay, and the test passes.
    if (!std::filesystem::is_directory(folder))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ExpectRefusedCheaply(file, entry.path().filename().string());
    }
}
#endif

// TGA files written byte by byte.
std::vector<uint8_t> TGAHeader(uint8_t mapType, uint8_t imageType, uint16_t mapLength, uint8_t mapBits, int16_t width,
                               int16_t height, uint8_t depth, uint8_t descriptor, uint8_t idLength = 0) {
    // The 18 header bytes, with 16-bit fields low byte first: a width of 16385 is stored as 0x01,
    // 0x40. Colour map start and image origin stay 0.
    std::vector<uint8_t> h = {idLength, mapType, imageType, 0, 0, uint8_t(mapLength), uint8_t(mapLength >> 8), mapBits,
                              0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
                              depth, descriptor};
    // Filler for the image ID, which a reader has to skip; if it did not, 0xEE would turn up in
    // the pixels.
    for (uint8_t i = 0; i < idLength; ++i)
        h.push_back(0xEE);
    return h;
}

void DecodeTGA(NuBitmap& bitmap, const std::vector<uint8_t>& file) {
    NuMemoryStream stream;
    stream.AttachData(file.data(), int32_t(file.size()));
    bitmap.DecodeTGA(stream, false);
}

TEST(TGATest, RowsArePlacedByTheDescriptor) {
    // Bit 5 of the descriptor, value 32, says that the first row in the file is the top one.
    for (const uint8_t descriptor : {uint8_t(0), uint8_t(32)}) {
        std::vector<uint8_t> file = TGAHeader(0, 2, 0, 0, 2, 2, 24, descriptor, 3);
        for (uint8_t i = 1; i <= 4; ++i)
            file.insert(file.end(), {i, 0, 0});
        NuBitmap bitmap;
        DecodeTGA(bitmap, file);
        ASSERT_EQ(bitmap.GetWidth(), 2);
        // The file's first pixel is bottom-left when the descriptor says bottom-up.
        const uint32_t first = 0xFF000001u;
        EXPECT_EQ(bitmap.GetRow(descriptor ? 0 : 1)[0], first) << int(descriptor);
        EXPECT_EQ(bitmap.GetRow(descriptor ? 1 : 0)[1], 0xFF000004u) << int(descriptor);
    }
}

TEST(TGATest, PixelFormsAndRunLengthPackets) {
    struct Case {
        const char* what;
        uint8_t depth;
        std::vector<uint8_t> data;
        std::vector<uint32_t> pixels;
    };
    // A 16-bit pixel holds five bits per colour, shifted up by 3, so 31 becomes 0xF8. The top bit
    // decides between alpha 0x80 and 0: 0xFFFF gives 0x80F8F8F8 and 0x7C00 gives 0x00F80000.
    const Case cases[] = {
        {"16-bit white with attribute", 16, {0xFF, 0xFF, 0x00, 0x7C, 0, 0, 0, 0}, {0x80F8F8F8u, 0x00F80000u, 0, 0}},
        {"grey", 8, {7, 8, 9, 10}, {0xFF070707u, 0xFF080808u, 0xFF090909u, 0xFF0A0A0Au}},
        {"32-bit", 32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x100F0E0Du}},
    };
    for (const Case& c : cases) {
        // Image type 2 is used for every case, so the 8-bit one is read as grey on account of its
        // depth.
        std::vector<uint8_t> file = TGAHeader(0, 2, 0, 0, 4, 1, c.depth, 32);
        file.insert(file.end(), c.data.begin(), c.data.end());
        NuBitmap bitmap;
        DecodeTGA(bitmap, file);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(bitmap.GetPixels()[i], c.pixels[i]) << c.what << " " << i;
    }
    // 0x83: one pixel four times; 0x02: three raw pixels; the last packet
    // reaches past the image and its excess is dropped.
    std::vector<uint8_t> file = TGAHeader(0, 10, 0, 0, 4, 2, 32, 32);
    file.insert(file.end(), {0x83, 1, 2, 3, 4});
    file.insert(file.end(), {0x02, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7});
    // A set high bit marks a run, and the low seven bits hold its length less one, so this is six
    // pixels. Seven of the eight are already placed: one is kept and five are dropped.
    file.insert(file.end(), {0x85, 9, 9, 9, 9});
    NuBitmap bitmap;
    DecodeTGA(bitmap, file);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(bitmap.GetPixels()[i], 0x04030201u);
    EXPECT_EQ(bitmap.GetPixels()[4], 0x05050505u);
    EXPECT_EQ(bitmap.GetPixels()[6], 0x07070707u);
    EXPECT_EQ(bitmap.GetPixels()[7], 0x09090909u);
}

TEST(TGATest, ColourMappedImagesBecomePaletteBitmaps) {
    // Type 9 is a run-length coded image with a colour map, here of two 24-bit entries in blue,
    // green, red order.
    std::vector<uint8_t> file = TGAHeader(1, 9, 2, 24, 3, 1, 8, 32);
    file.insert(file.end(), {10, 20, 30, 40, 50, 60});
    // Index 1 twice as a run, then index 5 as a single raw pixel. The map ends at entry 1, yet the
    // index is kept as it is.
    file.insert(file.end(), {0x81, 1, 0x00, 5});
    NuBitmap bitmap;
    DecodeTGA(bitmap, file);
    ASSERT_TRUE(bitmap.HasPalette());
    EXPECT_EQ(bitmap.GetIndices()[0], 1);
    EXPECT_EQ(bitmap.GetIndices()[1], 1);
    EXPECT_EQ(bitmap.GetIndices()[2], 5);
    EXPECT_EQ(bitmap.GetPalette()[1].blue, 40);
    EXPECT_EQ(bitmap.GetPalette()[1].alpha, 255);
    EXPECT_EQ(bitmap.GetPalette()[5].alpha, 255) << "entries beyond the map are opaque black";
    EXPECT_EQ(bitmap.GetPalette()[5].red, 0);
}

TEST(TGATest, DamagedFilesFailWithTheirMessages) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* message;
    };
    // 2 x 2 pixels of 24 bits need 12 bytes, and 4 are present.
    std::vector<uint8_t> shortData = TGAHeader(0, 2, 0, 0, 2, 2, 24, 0);
    shortData.insert(shortData.end(), {1, 2, 3, 4});
    // The files with a bad header end right after it, so getting the header message instead of the
    // one for missing data shows that the fields are checked first.
    const Case cases[] = {
        {"no header", {0, 1, 2}, "Invalid file contents. No TGA header present."},
        {"300 entries", TGAHeader(1, 1, 300, 24, 2, 2, 8, 0), "Invalid file contents. Invalid TGA header."},
        {"16-bit map", TGAHeader(1, 1, 4, 16, 2, 2, 8, 0), "Invalid file contents. Invalid TGA header."},
        {"15-bit pixels", TGAHeader(0, 2, 0, 0, 2, 2, 15, 0), "Invalid file contents. Invalid TGA header."},
        {"too wide", TGAHeader(0, 2, 0, 0, 16385, 1, 32, 0), "Invalid file contents. Invalid TGA header."},
        {"short data", shortData, "Could not read required data from stream."},
    };
    for (const Case& c : cases) {
        NuBitmap bitmap;
        try {
            DecodeTGA(bitmap, c.file);
            ADD_FAILURE() << c.what;
        } catch (const NuException& e) {
            EXPECT_EQ(Message(e), c.message) << c.what;
            EXPECT_EQ(e.GetCode(), 256) << c.what;
        }
    }
    NuBitmap empty({3, 3}, false);
    // No pixel bytes follow, and that is no error; the former 3 x 3 image still has to go.
    DecodeTGA(empty, TGAHeader(0, 2, 0, 0, 0, 10, 32, 0));
    EXPECT_TRUE(empty.IsEmpty()) << "a 0 x 10 image reads no pixels";
}

TEST(TGATest, EveryBuiltInImageDecodes) {
    const NuResourcePackage package = NuGetBuiltInResourcePackage();
    // Declared ahead of the container, so it is destroyed after it.
    NuMemoryStream stream;
    stream.AttachData(package.data, package.size);
    NuResourceContainer container;
    container.LoadFromMemory(stream);
    // With no resources the loop below would check nothing and the test would pass.
    ASSERT_GT(container.GetResourceCount(), 0);
    for (NuResourceContainer::Resource* resource : container.GetResources()) {
        // The style definition is the one record that is no image.
        if (resource->GetId() == NuString("nustyle"))
            continue;
        NuBitmap bitmap;
        EXPECT_NO_THROW(bitmap.LoadTGA(*resource, true));
        EXPECT_GT(bitmap.GetWidth(), 0);
        EXPECT_GT(bitmap.GetHeight(), 0);
    }
}

}  // namespace

namespace {

TEST(TGATest, ACompressedResourceDecodesLikeAPlainOne) {
    std::vector<uint8_t> file = TGAHeader(0, 2, 0, 0, 2, 1, 32, 32);
    file.insert(file.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    NuMemoryStream packed;
    NuZLibStream writer;
    writer.Open(&packed, true, 100);
    writer.Write(file.data(), int32_t(file.size()));
    // Compressed output can be held back until the stream is finished, so the packed bytes are
    // taken after this.
    writer.Finish();
    writer.Close();
    NuResourceContainer::Resource plain(NuString("plain"), file.data(), int32_t(file.size()), 0, nullptr);
    // The fourth argument, 0 above and 1 here, marks the data as compressed.
    NuResourceContainer::Resource compressed(NuString("packed"), packed.GetData(), packed.GetLength(), 1, nullptr);
    NuBitmap a;
    NuBitmap b;
    a.LoadTGA(plain, false);
    b.LoadTGA(compressed, false);
    ASSERT_EQ(b.GetWidth(), 2);
    EXPECT_EQ(std::memcmp(a.GetPixels(), b.GetPixels(), 8), 0);
    // Comparing with a fixed value as well rules out that both loads are wrong in the same way.
    EXPECT_EQ(b.GetPixels()[1], 0x08070605u);
}

}  // namespace
