#pragma once

#include <cstdint>

// Reverses the byte order of every sample of bytesPerSample (2, 3 or 4)
// bytes in place; other sizes leave the buffer as it is. A trailing partial
// sample is left alone.
void NuSwapSampleBytes(uint8_t* buffer, int64_t byteCount, int32_t bytesPerSample) noexcept;

// The value of an 80-bit IEEE 754 extended-precision number (big-endian):
// 0 for all-zero exponent and mantissa, infinity for the exponent 0x7FFF.
double NuReadExtended80(const uint8_t bytes[10]) noexcept;
