#pragma once

#include <cstdint>

class NuString;

// The per-pixel rule of a colour-taking drawing operation. Values outside
// 1 to 16 draw nothing.
enum NuColorOp : int32_t {
    kNuColorOpNone = 0,
    kNuColorOpAlphablend = 1,
    kNuColorOpModulate = 2,
    kNuColorOpCopy = 3,
    kNuColorOpOverlay = 4,
    kNuColorOpColor = 5,
    kNuColorOpInvert = 6,
    kNuColorOpAdd = 7,
    kNuColorOpSubtract = 8,
    kNuColorOpLighten = 9,
    kNuColorOpDarken = 10,
    kNuColorOpDifference = 11,
    kNuColorOpIncContrast = 12,
    kNuColorOpDecContrast = 13,
    kNuColorOpLightenByContrast = 14,
    kNuColorOpDarkenByContrast = 15,
    kNuColorOpAddAndOverflow = 16,
};

// Number of colour operations that draw (1 to 16).
constexpr int32_t kNuColorOpCount = 16;

// Whether an operation value selects a routine.
constexpr bool NuColorOpDraws(int32_t op) noexcept { return op >= 1 && op <= kNuColorOpCount; }

// How a style fills an area with a bitmap.
enum NuBitmapFill : uint8_t {
    kNuBitmapFillStretch = 0,
    kNuBitmapFillHPattern = 1,
    kNuBitmapFillVPattern = 2,
    kNuBitmapFillPattern = 3,
    // Accepted in definitions, refused when drawn.
    kNuBitmapFillNone = 4,
};

// Horizontal (0 centre, 1 left, 2 right) + 4 * vertical (0 centre, 1 top,
// 2 bottom); 3 and 7 are no alignment.
using NuAlignment = uint8_t;

// Parsers of the identifiers, without regard to case or accents; the empty
// text gives Alphablend, Stretch and "center,center". Unknown
// texts throw NuException "Invalid ... identifier to parse (text).".
NuColorOp NuColorOpFromText(const NuString& text);
NuBitmapFill NuBitmapFillFromText(const NuString& text);
NuAlignment NuAlignmentFromText(const NuString& text);
