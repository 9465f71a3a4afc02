/*
 * Keeps an 8-bit coverage mask as a grid of 16 by 16 pixel sectors, each holding either one value
 * for all its pixels or a block with a byte for each. Create sizes the grid, Load and SetCoverage
 * fill it, and BuildSpans and ToBitmap read the pixels back. The spans are a snapshot that
 * SetCoverage does not update, so BuildSpans has to run again after changes.
 */
#include "ui/graphics/alpha_mask.h"

#include <cstring>
#include <new>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/stream.h"
#include "ui/graphics/bitmap.h"

namespace {

constexpr uint32_t kTerminator = 0x4B53414D;  // "MASK"

[[noreturn]] void ThrowInvalid(const char* detail) {
    throw NuException(NuString::Concat(NuTranslate("Invalid file contents. "), NuTranslate(detail)),
                      kNuErrorStream);
}

void ReadExactly(NuStream& stream, void* buffer, int32_t count) {
    if (stream.Read(buffer, count) != count)
        NuStream::ThrowReadError();
}

// Puts the number together low byte first, whatever the machine's own order: the bytes 4D 41 53 4B
// give 0x4B53414D.
uint32_t ReadU32(NuStream& stream) {
    uint8_t bytes[4];
    ReadExactly(stream, bytes, 4);
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

}  // namespace

NuAlphaMask::~NuAlphaMask() { Release(); }

void NuAlphaMask::Release() noexcept {
    if (sectors_ != nullptr) {
        // Needs the old sector counts, so they are zeroed only further down. A uniform sector has
        // a null block, which delete[] accepts.
        const int32_t count = int32_t(sectorColumns_) * sectorRows_;
        for (int32_t i = 0; i < count; ++i)
            delete[] sectors_[i].block;
        delete[] sectors_;
        sectors_ = nullptr;
    }
    delete spans_;
    spans_ = nullptr;
    sectorColumns_ = 0;
    sectorRows_ = 0;
    width_ = 0;
    height_ = 0;
    ResetClip();
}

// Drops the old mask before checking the size, so a refused size or a failed allocation leaves an
// empty mask.
void NuAlphaMask::Create(int32_t width, int32_t height) {
    Release();
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        ThrowInvalid("Invalid alpha mask size.");
    // Rounds up so that a partly used sector still exists: a width of 17 gives (17 + 15) / 16 = 2
    // columns.
    const int32_t columns = (width + kSectorSide - 1) / kSectorSide;
    const int32_t rows = (height + kSectorSide - 1) / kSectorSide;
    if (columns > 0 && rows > 0) {
        sectors_ = new (std::nothrow) Sector[size_t(columns) * size_t(rows)];
        if (sectors_ == nullptr)
            NuThrowOutOfMemory();
    }
    sectorColumns_ = int16_t(columns);
    sectorRows_ = int16_t(rows);
    width_ = width;
    height_ = height;
    ResetClip();
}

// The pixel must lie inside the mask; nothing is checked here. For x = 18 and y = 5 the sector is
// column 1 of row 0 and the byte is 5 * 16 + 2 = 82.
void NuAlphaMask::SetCoverage(int32_t x, int32_t y, uint8_t coverage) {
    Sector& sector = sectors_[(y >> 4) * sectorColumns_ + (x >> 4)];
    if (sector.block == nullptr) {
        // A uniform sector gets a block only when a pixel really differs; the block is first
        // filled with the old value, so the other pixels keep theirs.
        if (sector.value == coverage)
            return;
        sector.block = new uint8_t[kSectorBytes];
        std::memset(sector.block, sector.value, kSectorBytes);
    }
    sector.block[(y & 15) * kSectorSide + (x & 15)] = coverage;
}

void NuAlphaMask::Load(NuStream& stream) {
    const uint32_t width = ReadU32(stream);
    const uint32_t height = ReadU32(stream);
    uint8_t ignored[12];
    ReadExactly(stream, ignored, sizeof ignored);
    // Sizes are checked before anything is allocated: sector counts are 16-bit.
    if (width > uint32_t(kMaxSide) || height > uint32_t(kMaxSide))
        ThrowInvalid("Invalid alpha mask size.");
    // Every sector record takes at least 8 bytes: a stream of known size that
    // cannot hold them all is cut short, found before the sectors are made.
    const int64_t records = int64_t((width + 15) / 16) * ((height + 15) / 16);
    // Stays -1 for a stream that cannot tell its size; missing data is then found by the reads
    // below. A 20 by 20 mask has 4 records and needs at least 4 * 8 + 4 = 36 bytes, the last 4 for
    // the terminator.
    int64_t remaining = -1;
    try {
        remaining = stream.GetSize() - stream.GetPosition();
    } catch (const NuException&) {
    }
    if (remaining >= 0 && remaining < records * 8 + 4)
        NuStream::ThrowReadError();
    Create(int32_t(width), int32_t(height));
    const int32_t count = int32_t(sectorColumns_) * sectorRows_;
    for (int32_t i = 0; i < count; ++i) {
        Sector& sector = sectors_[i];
        const uint32_t state = ReadU32(stream);
        if (state == 0) {
            sector.value = uint8_t(ReadU32(stream) & 0xFF);
        } else if (state == 1) {
            // The sector owns the block before it is read, so Release frees it even if the read
            // throws.
            sector.block = new uint8_t[kSectorBytes];
            std::memset(sector.block, sector.value, kSectorBytes);
            ReadExactly(stream, sector.block, kSectorBytes);
        } else {
            ThrowInvalid("Invalid sector state.");
        }
    }
    uint8_t terminator[4];
    if (stream.Read(terminator, 4) != 4 ||
        (uint32_t(terminator[0]) | uint32_t(terminator[1]) << 8 | uint32_t(terminator[2]) << 16 |
         uint32_t(terminator[3]) << 24) != kTerminator)
        ThrowInvalid("No alpha mask terminator found.");
}

void NuAlphaMask::LoadFromMemory(const void* data, int32_t size) {
    NuMemoryStream stream;
    stream.AttachData(data, size);
    Load(stream);
}

// Collects, row by row, the longest runs of non-zero coverage with both ends included: a row of 0
// 9 9 0 5 gives 1..2 and 4..4. An empty row adds no span.
void NuAlphaMask::BuildSpans() {
    NuArray<Span>* spans = new NuArray<Span>();
    delete spans_;
    spans_ = spans;
    for (int32_t y = 0; y < height_; ++y) {
        int32_t x = 0;
        while (x < width_) {
            while (x < width_ && GetCoverage(x, y) == 0)
                ++x;
            if (x >= width_)
                break;
            const int32_t first = x;
            while (x < width_ && GetCoverage(x, y) != 0)
                ++x;
            spans->Append(Span{y, first, x - 1});
        }
    }
}

// Writes the plain colour, not multiplied by alpha, into every pixel and scales only the alpha
// byte. Adding 1 makes an alpha of 255 a factor of 256, which leaves the coverage as it is; alpha
// 127 with coverage 200 gives 128 * 200 >> 8 = 100.
void NuAlphaMask::ToBitmap(NuBitmap& target, const NuColor& color) const {
    target.Create({width_, height_}, true);
    if (target.IsEmpty())
        return;
    target.ExpandPalette();
    const uint32_t rgb = uint32_t(color.blue) | uint32_t(color.green) << 8 | uint32_t(color.red) << 16;
    for (int32_t y = 0; y < height_; ++y) {
        uint32_t* row = target.GetRow(y);
        for (int32_t x = 0; x < width_; ++x)
            row[x] = rgb | (((uint32_t(color.alpha) + 1) * GetCoverage(x, y)) >> 8) << 24;
    }
}
