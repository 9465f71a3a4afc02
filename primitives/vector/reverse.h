#pragma once
// Reversal of the element order of a vector, elements moved as bit
// patterns: out of place destination[i] = source[n - 1 - i]; in place the
// ends are exchanged pairwise, the middle element of an odd n staying.
//
// Kernels (one implementation up to SSE3, shared by processor levels 1 to 4):
// they check nothing; source and destination of the out-of-place kernels do
// not overlap; n is an element count and 0 does nothing. Any alignment is
// accepted; the widest path is taken when length and alignment allow.
//
// NuVectorReverse and NuVectorReverseInPlace (primitives/dispatch/
// catalogue.h) dispatch to the level entries below: NuSPStsNullPtr for a null
// pointer, then NuSPStsSizeErr for n below 1, writing nothing; level 0
// reverses with its own loop, levels 1 to 4 call the 32-bit kernels.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

void NuVectorReverse8u(const uint8_t* src, uint8_t* dst, uint32_t n);
void NuVectorReverse16u(const uint16_t* src, uint16_t* dst, uint32_t n);
void NuVectorReverse32u(const uint32_t* src, uint32_t* dst, uint32_t n);
void NuVectorReverse8uInPlace(uint8_t* vector, uint32_t n);
void NuVectorReverse16uInPlace(uint16_t* vector, uint32_t n);
void NuVectorReverse32uInPlace(uint32_t* vector, uint32_t n);

NuSPStatus NuVectorReverseLevel0(const uint32_t* source, uint32_t* destination, int32_t n);
NuSPStatus NuVectorReverseLevel1(const uint32_t* source, uint32_t* destination, int32_t n);
NuSPStatus NuVectorReverseLevel2(const uint32_t* source, uint32_t* destination, int32_t n);
NuSPStatus NuVectorReverseLevel3(const uint32_t* source, uint32_t* destination, int32_t n);
NuSPStatus NuVectorReverseLevel4(const uint32_t* source, uint32_t* destination, int32_t n);

NuSPStatus NuVectorReverseInPlaceLevel0(uint32_t* vector, int32_t n);
NuSPStatus NuVectorReverseInPlaceLevel1(uint32_t* vector, int32_t n);
NuSPStatus NuVectorReverseInPlaceLevel2(uint32_t* vector, int32_t n);
NuSPStatus NuVectorReverseInPlaceLevel3(uint32_t* vector, int32_t n);
NuSPStatus NuVectorReverseInPlaceLevel4(uint32_t* vector, int32_t n);
