#pragma once
// Integer square kernels with scaling: each element is squared exactly,
// multiplied by 2^-scaleFactor, rounded to the nearest integer (a quotient
// exactly halfway goes to the even neighbour) and saturated to the element
// type, for every scaleFactor from -2^31 to 2^31 - 1:
//   8u   0..255              16s  0..32767 (a square is never negative)
//   16u  0..65535            16sc (re, im) pairs, each part -32768..32767,
//                            from re*re - im*im and 2*re*im
// The computation path is chosen once from scaleFactor. Source and
// destination are the same vector or do not overlap. One implementation
// (SSE2 integer arithmetic and the SSE3 unaligned load) serves processor
// levels 1 to 4. The kernels check nothing; n counts elements (a complex
// pair is one) and a value below 1 writes nothing.

#include <cstdint>

void NuVectorSquare8uScaled(const uint8_t* src, uint8_t* dst, int32_t n, int32_t scaleFactor);
void NuVectorSquare16sScaled(const int16_t* src, int16_t* dst, int32_t n, int32_t scaleFactor);
void NuVectorSquare16uScaled(const uint16_t* src, uint16_t* dst, int32_t n, int32_t scaleFactor);
void NuVectorSquare16scScaled(const int16_t* src, int16_t* dst, int32_t n, int32_t scaleFactor);
