#pragma once
// Copying and moving: NuVectorCopy, NuVectorCopyDouble (level implementations
// only) and NuVectorMove. Bytes are copied unchanged.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

// Byte copying of each level (bytes at least 1); the float and double copies
// of a level share it. Source and destination are the same or disjoint.
void NuVectorCopyBytesLevel0(const void* source, void* destination, int64_t bytes);
void NuVectorCopyBytesLevel1(const void* source, void* destination, int64_t bytes);
void NuVectorCopyBytesLevel2(const void* source, void* destination, int64_t bytes); // levels 2 and 3
void NuVectorCopyBytesLevel4(const void* source, void* destination, int64_t bytes);

// Byte moving for any overlap.
void NuVectorMoveBytesLevel0(const void* source, void* destination, int64_t bytes);
void NuVectorMoveBytesLevel1(const void* source, void* destination, int64_t bytes);
void NuVectorMoveBytesLevel2(const void* source, void* destination, int64_t bytes); // levels 2 and 3
void NuVectorMoveBytesLevel4(const void* source, void* destination, int64_t bytes);

NuSPStatus NuVectorCopyLevel0(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorCopyLevel1(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorCopyLevel2(const float* source, float* destination, int32_t n); // slots 2 and 3
NuSPStatus NuVectorCopyLevel4(const float* source, float* destination, int32_t n);

NuSPStatus NuVectorCopyDoubleLevel0(const double* source, double* destination, int32_t n);
NuSPStatus NuVectorCopyDoubleLevel1(const double* source, double* destination, int32_t n);
NuSPStatus NuVectorCopyDoubleLevel2(const double* source, double* destination, int32_t n);
NuSPStatus NuVectorCopyDoubleLevel3(const double* source, double* destination, int32_t n);
NuSPStatus NuVectorCopyDoubleLevel4(const double* source, double* destination, int32_t n);

NuSPStatus NuVectorMoveLevel0(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorMoveLevel1(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorMoveLevel2(const float* source, float* destination, int32_t n); // slots 2 and 3
NuSPStatus NuVectorMoveLevel4(const float* source, float* destination, int32_t n);

