#pragma once
// A real FFT set-up record with its work buffer, owned together.

#include <cstdint>

struct NuFFTSpec;

struct NuFFTWorkspace {
    int32_t size = 0;
    // On: the inverse divides by the size (set-up flag 2); off: no
    // division in either direction (flag 8).
    bool scaling = true;
    float gain = 1.0f;
    int32_t order = 0;
    NuFFTSpec* spec = nullptr;
    uint8_t* buffer = nullptr;

    NuFFTWorkspace() noexcept = default;
    ~NuFFTWorkspace() { Release(); }
    NuFFTWorkspace(NuFFTWorkspace&& other) noexcept;
    NuFFTWorkspace& operator=(NuFFTWorkspace&& other) noexcept;
    NuFFTWorkspace(const NuFFTWorkspace&) = delete;
    NuFFTWorkspace& operator=(const NuFFTWorkspace&) = delete;

    // Frees what exists and makes a set-up record of 2^order points with
    // its work buffer; size becomes 2^order. Throws NuException when the
    // primitives refuse (the workspace is then empty).
    void Create(int32_t newOrder);
    // Forward real FFT in place (packed spectrum).
    void Forward(float* data) const noexcept;
    // Inverse real FFT in place, then data * gain over size values unless
    // the gain is within 1e-20 of 1.
    void Inverse(float* data) const noexcept;
    // Frees the set-up record and the buffer; size and order become 0.
    void Release() noexcept;
};
