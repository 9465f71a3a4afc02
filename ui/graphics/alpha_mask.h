#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/color.h"
#include "ui/graphics/base_bitmap.h"

class NuBitmap;
class NuStream;

// An 8-bit coverage image (0 uncovered, 255 covered) stored in sectors of
// 16 x 16 pixels; a sector without block holds one value everywhere.
class NuAlphaMask : public NuBaseBitmap {
public:
    static constexpr int32_t kSectorSide = 16;
    static constexpr int32_t kSectorBytes = kSectorSide * kSectorSide;
    // Sector counts are 16-bit: at most 32767 sectors a side.
    static constexpr int32_t kMaxSide = 32767 * kSectorSide;

    struct Sector {
        uint8_t value = 0;
        uint8_t* block = nullptr;  // 256 bytes, row by row, or null
    };

    // A maximal run of non-zero coverage in row y, x0 to x1 inclusive.
    struct Span {
        int32_t y;
        int32_t x0;
        int32_t x1;
    };

    NuAlphaMask() noexcept = default;
    ~NuAlphaMask() override;

    // A fully uncovered mask of width x height (both >= 0); blocks and spans
    // are dropped. Throws NuException for sides above kMaxSide.
    void Create(int32_t width, int32_t height);
    // Reads the mask file format: sizes, sector records, "MASK".
    void Load(NuStream& stream);
    void LoadFromMemory(const void* data, int32_t size);

    int32_t GetSectorColumns() const noexcept { return sectorColumns_; }
    int32_t GetSectorRows() const noexcept { return sectorRows_; }
    Sector* GetSectors() const noexcept { return sectors_; }
    const Sector& GetSector(int32_t column, int32_t row) const noexcept {
        return sectors_[row * sectorColumns_ + column];
    }

    uint8_t GetCoverage(int32_t x, int32_t y) const noexcept {
        const Sector& sector = sectors_[(y >> 4) * sectorColumns_ + (x >> 4)];
        return sector.block != nullptr ? sector.block[(y & 15) * kSectorSide + (x & 15)] : sector.value;
    }
    // Gives a uniform sector a block only when the value differs.
    void SetCoverage(int32_t x, int32_t y, uint8_t coverage);

    // Null unless BuildSpans ran.
    const NuArray<Span>* GetSpans() const noexcept { return spans_; }
    // Records every run of non-zero coverage, row by row (an empty list
    // when nothing is covered).
    void BuildSpans();
    // The target becomes a bitmap of the mask's size in colour, with alpha
    // ((colour alpha + 1) * coverage) >> 8.
    void ToBitmap(NuBitmap& target, const NuColor& color) const;

private:
    void Release() noexcept;

    Sector* sectors_ = nullptr;
    int16_t sectorColumns_ = 0;
    int16_t sectorRows_ = 0;
    NuArray<Span>* spans_ = nullptr;
};
