#pragma once
// The stored form of a 1024-point display spectrum: the 4096 bytes of its
// floats (little-endian, 20 Hz first) as upper-case hexadecimal text, the
// item's value. Used by the comparison curve and the product's analyses.

#include <cstdint>

struct NuStoreContext;

constexpr int32_t kNuStoredSpectrumPoints = 1024;

// Saving writes the spectrum as the item's value. Loading reads it back;
// a value that does not decode to exactly 4096 bytes gives 1024 zeros.
void NuStoreSpectrum(float* spectrum, const NuStoreContext& context);
