#pragma once
// Row kernels for pixel layouts beside the 4-byte one: fills of elements of
// 1, 2, 3, 6, 8, 12 and 16 bytes, masked sets and copies that change only
// the elements whose mask byte is non-zero, insertion and extraction of one
// channel of a 4-channel 8-bit row, and copies of the three colour channels
// that keep the fourth channel of the destination. Each works on one row;
// the row loop and the argument checks belong to a caller. One
// implementation (up to SSE3) serves the processor levels that carry them.
// The kernels check nothing; a count or length of 0 writes nothing.

#include <cstdint>

// Fills: length in bytes, a multiple of the element size; the pattern holds
// the element repeated from its first byte on, at least 16 bytes for Row1,
// 32 for Row2/8/16 and 64 for Row3/6/12. A non-zero stream stores the whole
// 48- or 64-byte blocks non-temporally, followed by one store fence.
void NuImageFillRow1(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);
void NuImageFillRow2(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);
void NuImageFillRow3(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);
void NuImageFillRow6(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);
void NuImageFillRow8(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);
void NuImageFillRow12(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);
void NuImageFillRow16(const uint8_t* pattern, uint8_t* destination, uint32_t length, uint32_t stream);

// Masked sets: count elements, one mask byte each. The value buffer holds the
// element repeated: 16 bytes for size 1, 8 for 2, 48 for 3, 4 for 4, 48 for 6
// and 24 for 12.
void NuImageSetMaskedRow1(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask);
void NuImageSetMaskedRow2(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask);
void NuImageSetMaskedRow3(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask);
void NuImageSetMaskedRow4(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask);
void NuImageSetMaskedRow6(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask);
void NuImageSetMaskedRow12(const uint8_t* value, uint8_t* destination, uint32_t count, const uint8_t* mask);

// Masked copies: count elements of source and destination, one mask byte each.
void NuImageCopyMaskedRow1(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask);
void NuImageCopyMaskedRow2(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask);
void NuImageCopyMaskedRow3(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask);
void NuImageCopyMaskedRow4(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask);
void NuImageCopyMaskedRow6(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask);
void NuImageCopyMaskedRow12(const uint8_t* source, uint8_t* destination, uint32_t count, const uint8_t* mask);

// destination[4i] = plane[i]; destination points at the chosen channel of the
// first pixel.
void NuImageInsertChannelRow8u(const uint8_t* plane, uint8_t* destination, uint32_t count);
// plane[i] = source[4i].
void NuImageExtractChannelRow8u(const uint8_t* source, uint8_t* plane, uint32_t count);

// Channels 0 to 2 of each pixel copied, channel 3 of the destination kept;
// count is in channel values (bytes, respectively 16-bit values), a
// multiple of 4.
void NuImageCopyColorRow8u4(const uint8_t* source, uint8_t* destination, uint32_t count);
void NuImageCopyColorRow16u4(const uint16_t* source, uint16_t* destination, uint32_t count);
