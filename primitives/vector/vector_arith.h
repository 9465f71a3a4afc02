#pragma once
// Element-wise arithmetic on float vectors. Every result is one
// single-precision operation per element (the product of NuVectorAddProduct
// rounded before the sum), so all levels agree bit for bit.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

// Levels 2 and 3 share one implementation where only Level2 is declared.
NuSPStatus NuVectorAddConstInPlaceLevel0(float value, float* vector, int32_t n);
NuSPStatus NuVectorAddConstInPlaceLevel1(float value, float* vector, int32_t n);
NuSPStatus NuVectorAddConstInPlaceLevel2(float value, float* vector, int32_t n);
NuSPStatus NuVectorAddConstInPlaceLevel4(float value, float* vector, int32_t n);

NuSPStatus NuVectorAddConstLevel0(const float* source, float value, float* destination, int32_t n);
NuSPStatus NuVectorAddConstLevel1(const float* source, float value, float* destination, int32_t n);
NuSPStatus NuVectorAddConstLevel2(const float* source, float value, float* destination, int32_t n);
NuSPStatus NuVectorAddConstLevel3(const float* source, float value, float* destination, int32_t n);
NuSPStatus NuVectorAddConstLevel4(const float* source, float value, float* destination, int32_t n);

NuSPStatus NuVectorAddInPlaceLevel0(const float* source, float* sum, int32_t n);
NuSPStatus NuVectorAddInPlaceLevel1(const float* source, float* sum, int32_t n);
NuSPStatus NuVectorAddInPlaceLevel2(const float* source, float* sum, int32_t n);
NuSPStatus NuVectorAddInPlaceLevel4(const float* source, float* sum, int32_t n);

NuSPStatus NuVectorAddLevel0(const float* first, const float* second, float* destination, int32_t n);
NuSPStatus NuVectorAddLevel1(const float* first, const float* second, float* destination, int32_t n);
NuSPStatus NuVectorAddLevel2(const float* first, const float* second, float* destination, int32_t n);
NuSPStatus NuVectorAddLevel4(const float* first, const float* second, float* destination, int32_t n);

NuSPStatus NuVectorSubInPlaceLevel0(const float* subtrahend, float* difference, int32_t n);
NuSPStatus NuVectorSubInPlaceLevel1(const float* subtrahend, float* difference, int32_t n);
NuSPStatus NuVectorSubInPlaceLevel2(const float* subtrahend, float* difference, int32_t n);
NuSPStatus NuVectorSubInPlaceLevel4(const float* subtrahend, float* difference, int32_t n);

NuSPStatus NuVectorSubLevel0(const float* subtrahend, const float* minuend, float* destination, int32_t n);
NuSPStatus NuVectorSubLevel1(const float* subtrahend, const float* minuend, float* destination, int32_t n);
NuSPStatus NuVectorSubLevel2(const float* subtrahend, const float* minuend, float* destination, int32_t n);
NuSPStatus NuVectorSubLevel4(const float* subtrahend, const float* minuend, float* destination, int32_t n);

// Named entries of their own: the FFT transforms scale through the one of
// their level. A value of exactly 1 writes nothing, 0 clears to +0.0.
NuSPStatus NuVectorMulConstInPlaceLevel0(float value, float* vector, int32_t n);
NuSPStatus NuVectorMulConstInPlaceLevel1(float value, float* vector, int32_t n);
NuSPStatus NuVectorMulConstInPlaceLevel2(float value, float* vector, int32_t n);
NuSPStatus NuVectorMulConstInPlaceLevel3(float value, float* vector, int32_t n);
NuSPStatus NuVectorMulConstInPlaceLevel4(float value, float* vector, int32_t n);

// Levels 0 to 3 share one implementation; level 4 works 8 wide.
NuSPStatus NuVectorAddProductLevel0(const float* first, const float* second, float* accumulator, int32_t n);
NuSPStatus NuVectorAddProductLevel4(const float* first, const float* second, float* accumulator, int32_t n);

NuSPStatus NuVectorSquareLevel0(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorSquareLevel1(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorSquareLevel2(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorSquareLevel3(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorSquareLevel4(const float* source, float* destination, int32_t n);

NuSPStatus NuVectorSquareInPlaceLevel0(float* vector, int32_t n);
NuSPStatus NuVectorSquareInPlaceLevel1(float* vector, int32_t n);
NuSPStatus NuVectorSquareInPlaceLevel2(float* vector, int32_t n);
NuSPStatus NuVectorSquareInPlaceLevel3(float* vector, int32_t n);
NuSPStatus NuVectorSquareInPlaceLevel4(float* vector, int32_t n);

// Block loops that levels 2 and 3 share (level 3 pairs them with its own
// copy and clear).
void NuVectorAddConstBlocksLevel2(const float* source, float value, float* destination, int32_t n);
void NuVectorMulConstBlocksLevel2(float value, float* vector, int32_t n);
