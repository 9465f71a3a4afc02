/*
 * Smooths a run of values with a normalised Gaussian. SetRadius builds the taps; Apply and
 * ApplyPeriodic then copy the source into the work buffer with R extra values in front and at
 * least R behind, and Convolve writes the result. Because the input is copied first, destination
 * may be source. Wide kernels are multiplied in the frequency domain, using a kernel spectrum kept
 * until the taps or the transform length change.
 */
#include "audio/smoothing_kernel.h"

#include <cmath>

#include "primitives/dispatch/catalogue.h"

namespace {

int32_t NextPowerOfTwo(int32_t n) noexcept {
    int32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

int32_t Log2(int32_t p) noexcept {
    int32_t order = 0;
    while ((int32_t(1) << order) < p)
        ++order;
    return order;
}

} // namespace

NuSmoothingKernel& NuSmoothingKernel::operator=(const NuSmoothingKernel& other) {
    if (this == &other)
        return *this;
    radius_ = other.radius_;
    taps_ = other.taps_;
    work_ = other.work_;
    spectrum_ = other.spectrum_;
    spectrumLength_ = other.spectrumLength_;
    tapSum_ = other.tapSum_;
    fft_.scaling = other.fft_.scaling;
    fft_.gain = other.fft_.gain;
    // PrepareFFT skips Create while the copied spectrumLength_ still fits, so the workspace has to
    // match that length already.
    if (fft_.size != other.fft_.size) {
        if (other.fft_.size > 0)
            fft_.Create(other.fft_.order);
        else
            fft_.Release();
    }
    return *this;
}

void NuSmoothingKernel::SetRadius(double r) {
    const int32_t R = static_cast<int32_t>(std::ceil(r));
    // The comparison is on the rounded radius: after 4.2, a call with 5.0 keeps the weights made
    // for 4.2.
    if (R == radius_)
        return;
    radius_ = R;
    const int32_t taps = R > 0 ? 2 * R + 1 : 1;
    taps_.SetSize(taps);
    const int32_t centre = taps / 2;
    taps_[centre] = 1.0f;
    double sum = 1.0;
    for (int32_t k = 1; k <= R; ++k) {
        // For r = 2 the side weights are exp(-1) = 0.368 and exp(-4) = 0.018, the sum is 1.772 and
        // the centre tap ends as 0.564.
        const double x = 2.0 * k / r;
        const float w = static_cast<float>(std::exp(-(x * x)));
        taps_[centre - k] = w;
        taps_[centre + k] = w;
        sum += 2.0 * w;
    }
    tapSum_ = sum;
    for (int32_t i = 0; i < taps; ++i)
        taps_[i] = static_cast<float>(taps_[i] / sum);
    // New taps make the stored spectrum stale; the next FFT use rebuilds it.
    spectrumLength_ = 0;
}

int32_t NuSmoothingKernel::RadiusForSmoothness(double fraction) noexcept {
    const double scaled = fraction * 1024.0;
    if (!(scaled > 2.0))
        return 1;
    const double r = std::floor(scaled + 0.5);
    // Tested again after rounding: 0.002 scales to 2.048, rounds to 2 and gives 1. A radius of 2
    // is therefore never returned.
    if (!(r > 2.0))
        return 1;
    return r > 1024.0 ? 1024 : static_cast<int32_t>(r);
}

int32_t NuSmoothingKernel::PrepareFFT(int32_t n, bool useFFT) {
    const int32_t R = radius_ > 0 ? radius_ : 0;
    const int32_t needed = n + 2 * R;
    if (!useFFT) {
        work_.Grow(needed);
        return needed;
    }
    // The product of spectra is a circular convolution. With room for n + 2R values, the n results
    // read back are free of wrap-around. For n = 1000 and R = 40, 1080 becomes 2048.
    const int32_t length = NextPowerOfTwo(needed);
    work_.Grow(length);
    if (spectrumLength_ == 0 || spectrumLength_ != length) {
        spectrum_.Grow(length);
        const int32_t taps = taps_.GetSize();
        for (int32_t i = 0; i < length; ++i)
            spectrum_[i] = i < taps ? taps_[i] : 0.0f;
        if (fft_.size != length)
            fft_.Create(Log2(length));
        fft_.Forward(spectrum_.GetData());
        for (int32_t i = 0; i < length; ++i)
            spectrum_[i] += 1e-15f;
        spectrumLength_ = length;
    }
    return length;
}

bool NuSmoothingKernel::PassesThrough(float* destination, const float* source, int32_t n) const noexcept {
    // Past this point n and R are at least 1, which the callers need for source[n - 1] and R % n.
    if (n >= 1 && radius_ >= 1 && taps_.GetSize() >= 1)
        return false;
    if (destination != source)
        for (int32_t i = 0; i < n; ++i)
            destination[i] = source[i];
    return true;
}

void NuSmoothingKernel::Apply(float* destination, const float* source, int32_t n, bool allowFFT) {
    if (PassesThrough(destination, source, n))
        return;
    const int32_t R = radius_;
    const bool useFFT = R >= 31 && allowFFT;
    const int32_t length = PrepareFFT(n, useFFT);
    float* b = work_.GetData();
    for (int32_t i = 0; i < R; ++i)
        b[i] = source[0];
    for (int32_t i = 0; i < n; ++i)
        b[R + i] = source[i];
    // Repeating the end values keeps the edges from being pulled towards 0.
    for (int32_t i = R + n; i < length; ++i)
        b[i] = source[n - 1];
    Convolve(destination, n, length, useFFT);
}

void NuSmoothingKernel::ApplyPeriodic(float* destination, const float* source, int32_t n) {
    if (PassesThrough(destination, source, n))
        return;
    const int32_t R = radius_;
    const bool useFFT = R > 30;
    const int32_t length = PrepareFFT(n, useFFT);
    // The last R values, the period, then as much of its start as the
    // buffer has room for, each wrapped as often as needed.
    float* b = work_.GetData();
    // Chosen so that b[R] is source[0]: n = 8, R = 3 starts at 5, and n = 4, R = 10 starts at 2.
    // The outer remainder turns n into 0 when R is a multiple of n.
    int32_t index = static_cast<int32_t>((static_cast<int64_t>(n) - R % n) % n);
    for (int32_t i = 0; i < length; ++i) {
        b[i] = source[index];
        if (++index == n)
            index = 0;
    }
    Convolve(destination, n, length, useFFT);
}

void NuSmoothingKernel::Convolve(float* destination, int32_t n, int32_t length, bool useFFT) {
    const int32_t R = radius_;
    float* b = work_.GetData();
    if (!useFFT) {
        const float* taps = taps_.GetData();
        const int32_t count = 2 * R + 1;
        for (int32_t j = 0; j < n; ++j) {
            float acc = 0.0f;
            // Tap R, the centre, meets b[j + R], which is source value j.
            for (int32_t k = 0; k < count; ++k)
                acc += taps[k] * b[j + k];
            destination[j] = acc;
        }
        return;
    }
    fft_.Forward(b);
    for (int32_t i = 0; i < length; ++i)
        b[i] += 1e-15f;
    const float* s = spectrum_.GetData();
    // The first two slots are separate real values; the remaining ones are complex pairs.
    b[0] *= s[0];
    b[1] *= s[1];
    for (int32_t i = 2; i + 1 < length; i += 2) {
        const float re = b[i] * s[i] - b[i + 1] * s[i + 1];
        const float im = b[i] * s[i + 1] + b[i + 1] * s[i];
        b[i] = re;
        b[i + 1] = im;
    }
    fft_.Inverse(b);
    // The padding shifts the data by R and the kernel, stored from index 0, by another R, so
    // result j lies at 2R + j.
    for (int32_t j = 0; j < n; ++j)
        destination[j] = b[2 * R + j];
}
