#pragma once
// A symmetric Gaussian smoothing kernel over spectra, applied directly or,
// for wide kernels, by FFT convolution.

#include <cstdint>

#include "audio/sample_array.h"
#include "audio/fft_workspace.h"

class NuSmoothingKernel {
public:
    NuSmoothingKernel() = default;
    // Copies radius, taps, work buffer, the kernel spectrum and its length;
    // the FFT set-up is made anew for that length, never shared.
    NuSmoothingKernel& operator=(const NuSmoothingKernel& other);
    NuSmoothingKernel(const NuSmoothingKernel&) = delete;

    // Radius R = ceil(r); taps 2R + 1 with weights exp(-(2k / r)^2),
    // normalised to sum 1. Nothing happens when R is unchanged.
    void SetRadius(double r);
    // The radius for a smoothness fraction of 1024 display points:
    // round half up of fraction * 1024, clamped to 1024, when above 2; else 1.
    static int32_t RadiusForSmoothness(double fraction) noexcept;

    // Sizes the work buffer (and, with FFT, the kernel spectrum and the
    // workspace) for n values; returns the length the work buffer is used to.
    int32_t PrepareFFT(int32_t n, bool useFFT);

    // Smooths n values; destination may be source. The FFT route is taken
    // for radii of 31 and more when allowFFT is set.
    void Apply(float* destination, const float* source, int32_t n, bool allowFFT);
    // Smooths one period of n values, the signal continued periodically on
    // both sides; destination may be source. Radii of 31 and more go
    // through the FFT.
    void ApplyPeriodic(float* destination, const float* source, int32_t n);

    int32_t GetRadius() const noexcept { return radius_; }
    const NuSampleArray& GetTaps() const noexcept { return taps_; }
    double GetTapSum() const noexcept { return tapSum_; }

private:
    // Copies the source when there is nothing to smooth; true then.
    bool PassesThrough(float* destination, const float* source, int32_t n) const noexcept;
    // The taps over the filled work buffer of length values into n values.
    void Convolve(float* destination, int32_t n, int32_t length, bool useFFT);

    int32_t radius_ = 0;
    NuSampleArray taps_;
    NuSampleArray work_;
    int32_t spectrumLength_ = 0; // 0: stale
    NuFFTWorkspace fft_;
    NuSampleArray spectrum_;
    double tapSum_ = 0.0;
};
