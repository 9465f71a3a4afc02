#pragma once
// Sine and cosine kernels, and the element routines behind them.
//
// Fast path (|x| <= 10000): reduction by multiples of pi/2 and a sine and a
// cosine polynomial, in double precision for NuVectorSinCos, in single
// precision with shorter polynomials for NuVectorSinCosA11 on levels 1 to 4.
// Blocks are 4 elements at level 0 and 8 at levels 1 to 4; a block with one
// element out of range (or NaN, or infinite) goes wholly to the element
// routine, as does every such tail element. The element routine works in
// double precision for any argument: a reduction by pi/32 with a 64-entry
// table, preceded by a reduction by pi/2 for |x| >= 2^17 (through the bits of
// 4/pi for |x| >= 2^30). It alone reports infinite arguments (NaN results,
// NuSPStsDomain). The source may be either destination.

#include <cstdint>

#include "primitives/vmath/vmath.h"

// Entry i for the angle i*pi/32: Cl = cos - Ch, Sh = sin, Sl = sin - Sh
// (24 significant bits), Ch = cos rounded to a power of two with its sign.
struct NuVectorSinCosTableEntry {
    double cl;
    double sh;
    double sl;
    double ch;
};
extern const NuVectorSinCosTableEntry NuVectorSinCosTable[64];

// Entry 0 is 0; entry j holds the 25 bits of (4/pi) * 2^200 of the weights
// 2^(200 - 25(j-1)) down to 2^(176 - 25(j-1)).
extern const double NuVectorSinCosFourOverPi[50];

NuSPStatus NuVectorSinCosLevel0(const float* src, float* sinDst, float* cosDst, int32_t len);
NuSPStatus NuVectorSinCosLevel1(const float* src, float* sinDst, float* cosDst, int32_t len);
NuSPStatus NuVectorSinCosLevel2(const float* src, float* sinDst, float* cosDst, int32_t len);
NuSPStatus NuVectorSinCosLevel3(const float* src, float* sinDst, float* cosDst, int32_t len);
NuSPStatus NuVectorSinCosLevel4(const float* src, float* sinDst, float* cosDst, int32_t len);
NuSPStatus NuVectorSinCosA11Level1(const float* src, float* sinDst, float* cosDst, int32_t len);
NuSPStatus NuVectorSinCosA11Level2(const float* src, float* sinDst, float* cosDst, int32_t len);
NuSPStatus NuVectorSinCosA11Level3(const float* src, float* sinDst, float* cosDst, int32_t len);
NuSPStatus NuVectorSinCosA11Level4(const float* src, float* sinDst, float* cosDst, int32_t len);

// The large-argument reduction of each level (finite x, |x| >= 2^17):
// out[0] + out[1] = x - n*pi/2 for the integer n nearest x*2/pi; returns n mod 4.
int32_t NuVectorSinCosReduceLevel0(double x, double* out);
int32_t NuVectorSinCosReduceLevel1(double x, double* out);
int32_t NuVectorSinCosReduceLevel2(double x, double* out);
int32_t NuVectorSinCosReduceLevel3(double x, double* out);
int32_t NuVectorSinCosReduceLevel4(double x, double* out);
