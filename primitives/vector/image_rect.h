#pragma once
// Rectangles of 4-byte pixels: NuImageCopy8u4 copies one between images of
// their own row steps, NuImageFill8u4 fills one with a 4-byte colour (its
// bytes in memory order). Steps are byte distances between row starts and
// are used as given; source and destination must not overlap.
//
// Every level checks: a null pointer gives NuSPStsNullPtr, then a width or
// height below 1 NuSPStsSizeErr. Sizes are computed in 64 bits, and a
// rectangle of 2^31 bytes or more also gives NuSPStsSizeErr, so no product
// wraps. Nothing is written when a check fails. Large rectangles are written
// with non-temporal stores (see the kernels) followed by a store fence.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

#define NU_DECLARE_IMAGE_LEVEL(L)                                                                      \
    NuSPStatus NuImageCopy8u4Level##L(const uint8_t* source, int32_t sourceStep, uint8_t* destination, \
                                      int32_t destinationStep, NuImageSize size);                      \
    NuSPStatus NuImageFill8u4Level##L(const uint8_t* value, uint8_t* destination, int32_t destinationStep, \
                                      NuImageSize size);

NU_DECLARE_IMAGE_LEVEL(0)
NU_DECLARE_IMAGE_LEVEL(1)
NU_DECLARE_IMAGE_LEVEL(2)
NU_DECLARE_IMAGE_LEVEL(3)
NU_DECLARE_IMAGE_LEVEL(4)

#undef NU_DECLARE_IMAGE_LEVEL

// Row copy of level 1 (SSE3): length bytes; stream asks for non-temporal
// stores.
void NuImageCopyRow(const uint8_t* source, uint8_t* destination, uint32_t length, uint32_t stream);

// Rectangle copy of levels 2 to 4 (SSSE3; one code built per level): picks
// the short-row, cached or streaming path by itself (streaming from 2 MiB
// when that is at least half the processor's largest cache).
void NuImageCopyRectLevel2(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                           int32_t destinationStep, int32_t rowBytes, int32_t rows);
void NuImageCopyRectLevel3(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                           int32_t destinationStep, int32_t rowBytes, int32_t rows);
void NuImageCopyRectLevel4(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                           int32_t destinationStep, int32_t rowBytes, int32_t rows);

// Row fill of levels 1 to 4: length bytes (a multiple of 4) of the colour
// held 8 times over in the 32-byte pattern, phase 0 at the destination.
void NuImageFillRow4Level1(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);
void NuImageFillRow4Level2(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);
void NuImageFillRow4Level3(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);
void NuImageFillRow4Level4(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);
