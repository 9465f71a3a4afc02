#pragma once
// Clearing and filling: NuVectorZero, NuVectorZeroDouble, NuVectorSet,
// NuVectorSetDouble. Values are written as bit patterns (NaN payloads,
// signalling NaNs, -0 and denormals are kept whatever the FP modes).

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

// Level implementations. Clearing is one byte-clearing routine per level,
// shared by levels 1 to 4; the float and double forms only differ in the
// byte count.
NuSPStatus NuVectorZeroLevel0(float* vector, int32_t n);
NuSPStatus NuVectorZeroLevel1(float* vector, int32_t n); // slots 1 to 4
NuSPStatus NuVectorZeroDoubleLevel0(double* vector, int32_t n);
NuSPStatus NuVectorZeroDoubleLevel1(double* vector, int32_t n); // slots 1 to 4

NuSPStatus NuVectorSetLevel0(float value, float* vector, int32_t n);
NuSPStatus NuVectorSetLevel1(float value, float* vector, int32_t n);
NuSPStatus NuVectorSetLevel2(float value, float* vector, int32_t n);
NuSPStatus NuVectorSetLevel3(float value, float* vector, int32_t n);
NuSPStatus NuVectorSetLevel4(float value, float* vector, int32_t n);

NuSPStatus NuVectorSetDoubleLevel0(double value, double* vector, int32_t n);
NuSPStatus NuVectorSetDoubleLevel1(double value, double* vector, int32_t n);
NuSPStatus NuVectorSetDoubleLevel2(double value, double* vector, int32_t n);
NuSPStatus NuVectorSetDoubleLevel3(double value, double* vector, int32_t n);
NuSPStatus NuVectorSetDoubleLevel4(double value, double* vector, int32_t n);

// Byte clearing behind the zero operations (bytes at least 1, any address).
void NuVectorZeroBytesLevel0(void* destination, int64_t bytes);
void NuVectorZeroBytesLevel1(void* destination, int64_t bytes); // levels 1 to 4

// Width kernels: n copies of the w-byte pattern at value, any destination
// address; above 1 MiB worth of elements they stream when the rest exceeds
// the largest cache. n is at least 1. They return the destination.
void* NuVectorSet16u(const void* value, void* destination, uint32_t n);
void* NuVectorSet32f(const void* value, void* destination, uint32_t n);
void* NuVectorSet64f(const void* value, void* destination, uint32_t n);
void* NuVectorSet64fc(const void* value, void* destination, uint32_t n);
// Level 0 of NuVectorSetDouble: plain stores, never streams.
void* NuVectorSet64fLevel0(uint64_t pattern, void* destination, int32_t n);
// Adapter of levels 1 to 4 of NuVectorSetDouble.
void* NuVectorSet64fAdapter(uint64_t pattern, void* destination, int32_t n);

// Element counts above which the width kernels take the large path.
constexpr uint32_t NuVectorSetLargeLimit16u = 524288;
constexpr uint32_t NuVectorSetLargeLimit32f = 262144;
constexpr uint32_t NuVectorSetLargeLimit64f = 131072;
constexpr uint32_t NuVectorSetLargeLimit64fc = 65536;
