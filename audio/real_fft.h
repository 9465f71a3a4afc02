#pragma once

#include <cstdint>

#include "audio/sample_array.h"

struct NuFFTSpec;

// A real transform with three sample arrays, embedded in the analyser and
// the signal generator, which make and use its parts.
struct NuRealFFT {
    NuRealFFT() noexcept = default;
    // Frees the third array, the transform record, the work buffer, the second
    // array and the first array, in that order.
    ~NuRealFFT();

    NuRealFFT(const NuRealFFT&) = delete;
    NuRealFFT& operator=(const NuRealFFT&) = delete;

    NuSampleArray first;
    NuSampleArray second;
    NuSampleArray third;
    // Made by NuFFTInitSpec; freed with NuFFTFreeSpec.
    NuFFTSpec* spec = nullptr;
    // Allocated with NuSPMalloc; freed with NuSPFree.
    uint8_t* workBuffer = nullptr;
};
