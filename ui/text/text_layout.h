#pragma once

#include <cstdint>

#include "core/string.h"
#include "ui/graphics/geometry.h"

class NuFont;

// The characters of a text as the layout and the text drawing read them:
// UTF-16 units, or the bytes of a narrow text widened without their sign.
class NuTextReader {
public:
    explicit NuTextReader(const NuString& text) noexcept
        : narrow_(text.GetNarrowData()), wide_(narrow_ != nullptr ? nullptr : text.GetWideData()) {}
    char16_t operator[](int32_t index) const noexcept {
        return narrow_ != nullptr ? static_cast<char16_t>(static_cast<unsigned char>(narrow_[index])) : wide_[index];
    }

private:
    const char* narrow_;
    const char16_t* wide_;
};

// Layout flags: bits 0 and 1 the horizontal alignment, 4 bottom, 8 vertical
// centre (wins over 4), 16 single line.
enum NuTextLayoutFlags : uint8_t {
    kNuTextLeft = 0,
    kNuTextCentre = 1,
    kNuTextRight = 2,
    kNuTextJustify = 3,
    kNuTextBottom = 4,
    kNuTextVerticalCentre = 8,
    kNuTextSingleLine = 16,
};

// The lines of a text in a rectangle: Begin measures the whole text (line
// count, total height, widest line), places the block vertically and lays
// out the first line; drawers go on line by line with NextLine. Lines break
// after the last break character (codes 0 to 32) that fits and at line
// feeds; a word wider than the rectangle is cut at the character that does
// not fit.
struct NuTextLayout {
    struct Source {
        NuString text;
        NuFont* font = nullptr;
        int32_t position = 0;  // the next character to read
    };

    int32_t x = 0;  // where the current line's first character is drawn
    int32_t y = 0;  // top of the current line
    int32_t lineAscent = 0;
    int32_t lineWidth = 0;
    int32_t lineHeight = 0;
    int32_t lineHeightRead = 0;
    int32_t drawCount = 0;      // characters of the line to draw
    int32_t consumedCount = 0;  // drawCount plus the break that ended the line
    bool hardEnd = false;       // ended at a line feed or the end of the text
    bool endOfText = false;
    Source* source = nullptr;
    int32_t spaceCount = 0;  // the spaces and tabs a justified line widens
    int32_t justifyRemainder = 0;
    int32_t justifyExtra = 0;
    NuRect rect{0, 0, -1, -1};
    int32_t nextY = 0;
    int32_t rectWidth = 0;
    int32_t rectHeight = 0;
    int32_t consumedTotal = 0;  // where the next line starts
    int32_t totalHeight = 0;
    int32_t maxWidth = 0;
    int32_t lineCount = 0;
    int32_t lineIndex = 0;
    uint8_t flags = 0;

    // The rectangle measuring code lays texts out in.
    static constexpr int32_t kUnbounded = 0x7FFFFFFD;

    // Fills the record; consumedCount 0 on return means there is no line
    // to draw. The source's position is left at the first line's start.
    static NuTextLayout& Begin(NuTextLayout& layout, const NuRect& rect, Source& source, uint8_t flags);
    // Lays out the line after the current one; false when there is none.
    static bool NextLine(NuTextLayout& layout);
};
