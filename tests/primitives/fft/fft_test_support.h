#pragma once
// Helpers for real-FFT tests: deterministic signals, a double-precision
// reference transform in the packed layout, error measures, and records and
// buffers that clean up after themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "primitives/dispatch/status.h"
#include "primitives/fft/fft.h"
#include "tests/primitives/dispatch/sp_test_support.h"

// Uniform values in [-1, 1) from a fixed seed.
inline std::vector<float> NuFFTTestSignal(int32_t order, uint32_t seed = 1)
{
    std::vector<float> x(size_t(1) << order);
    uint64_t s = 0x9E3779B97F4A7C15ull ^ seed;
    for (float& v : x) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        v = float(int32_t(uint32_t(s >> 32)) * (1.0 / 2147483648.0));
    }
    return x;
}

namespace nu_fft_test_detail {

// In-place radix-2 complex FFT in double precision (sign -1 forward, +1
// inverse), twiddles from the library cosine of each exact angle.
inline void ComplexFFT(std::vector<double>& re, std::vector<double>& im, int sign)
{
    const size_t n = re.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    std::vector<double> wr(n / 2), wi(n / 2);
    const double pi = 3.14159265358979323846;
    for (size_t k = 0; k < n / 2; ++k) {
        wr[k] = std::cos(2.0 * pi * double(k) / double(n));
        wi[k] = sign * std::sin(2.0 * pi * double(k) / double(n));
    }
    // Each stage's twiddles side by side (stage len from len/2 - 1), read in
    // order instead of at a stride across the whole table.
    std::vector<double> sr(n), si(n);
    for (size_t len = 2; len <= n; len <<= 1)
        for (size_t k = 0, stride = n / len; k < len / 2; ++k) {
            sr[len / 2 - 1 + k] = wr[k * stride];
            si[len / 2 - 1 + k] = wi[k * stride];
        }
    // One stage over the points [from, to).
    auto stage = [&](size_t len, size_t from, size_t to) {
        const size_t half = len / 2;
        const double* twr = sr.data() + half - 1;
        const double* twi = si.data() + half - 1;
        for (size_t start = from; start < to; start += len) {
            for (size_t k = 0; k < half; ++k) {
                const double cr = twr[k], ci = twi[k];
                const size_t a = start + k, b = a + half;
                const double tr = re[b] * cr - im[b] * ci;
                const double ti = re[b] * ci + im[b] * cr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
            }
        }
    };
    // The stages within a block run block by block, so that the large
    // orders stay in the cache for most stages; every butterfly is the same.
    const size_t block = std::min(n, size_t(1) << 14);
    for (size_t from = 0; from < n; from += block)
        for (size_t len = 2; len <= block; len <<= 1)
            stage(len, from, from + block);
    for (size_t len = 2 * block; len <= n; len <<= 1)
        stage(len, 0, n);
}

} // namespace nu_fft_test_detail

// X[k] = sum x[n] e^(-2 pi i k n/N) in the packed layout (X[0], X[N/2],
// then re/im of X[1..N/2-1]), in double precision.
inline std::vector<double> NuFFTReferenceForward(const std::vector<float>& x)
{
    const size_t N = x.size();
    std::vector<double> out(N);
    if (N == 1) {
        out[0] = x[0];
        return out;
    }
    if (N == 2) {
        out[0] = double(x[0]) + double(x[1]);
        out[1] = double(x[0]) - double(x[1]);
        return out;
    }
    // Half-size complex FFT of z[j] = x[2j] + i x[2j+1], then the split.
    const size_t H = N / 2;
    std::vector<double> re(H), im(H);
    for (size_t j = 0; j < H; ++j) {
        re[j] = x[2 * j];
        im[j] = x[2 * j + 1];
    }
    nu_fft_test_detail::ComplexFFT(re, im, -1);
    const double pi = 3.14159265358979323846;
    out[0] = re[0] + im[0];
    out[1] = re[0] - im[0];
    for (size_t k = 1; k < H; ++k) {
        // E = (Z[k] + conj Z[H-k]) / 2, O = (Z[k] - conj Z[H-k]) / 2i, X = E + W^k O.
        const double er = 0.5 * (re[k] + re[H - k]), ei = 0.5 * (im[k] - im[H - k]);
        const double orr = 0.5 * (im[k] + im[H - k]), oi = -0.5 * (re[k] - re[H - k]);
        const double c = std::cos(2.0 * pi * double(k) / double(N)), s = -std::sin(2.0 * pi * double(k) / double(N));
        out[2 * k] = er + orr * c - oi * s;
        out[2 * k + 1] = ei + orr * s + oi * c;
    }
    return out;
}

// x[n] = sum over all N bins of X[k] e^(+2 pi i k n/N) from a packed
// spectrum, unnormalised, in double precision.
inline std::vector<double> NuFFTReferenceInverse(const std::vector<float>& packed)
{
    const size_t N = packed.size();
    std::vector<double> out(N);
    if (N == 1) {
        out[0] = packed[0];
        return out;
    }
    if (N == 2) {
        out[0] = double(packed[0]) + double(packed[1]);
        out[1] = double(packed[0]) - double(packed[1]);
        return out;
    }
    // Z[k] = E + i W^-k O rebuilt from X[k] and X[H-k]; z = inverse FFT of Z.
    const size_t H = N / 2;
    auto bin = [&](size_t k, double& r, double& i) {
        if (k == 0) {
            r = packed[0];
            i = 0;
        } else if (k == H) {
            r = packed[1];
            i = 0;
        } else {
            r = packed[2 * k];
            i = packed[2 * k + 1];
        }
    };
    const double pi = 3.14159265358979323846;
    std::vector<double> re(H), im(H);
    for (size_t k = 0; k < H; ++k) {
        double ar, ai, br, bi;
        bin(k, ar, ai);
        bin(H - k, br, bi);
        bi = -bi; // X[N/2 + k] = conj X[H - k]
        // E = X[k] + X[k+H], O = (X[k] - X[k+H]) e^(+2 pi i k/N).
        const double er = ar + br, ei = ai + bi;
        const double dr = ar - br, di = ai - bi;
        const double c = std::cos(2.0 * pi * double(k) / double(N)), s = std::sin(2.0 * pi * double(k) / double(N));
        const double orr = dr * c - di * s, oi = dr * s + di * c;
        re[k] = er - oi;
        im[k] = ei + orr;
    }
    nu_fft_test_detail::ComplexFFT(re, im, +1);
    for (size_t j = 0; j < H; ++j) {
        out[2 * j] = re[j];
        out[2 * j + 1] = im[j];
    }
    return out;
}

// sqrt(sum (got - want)^2 / sum want^2); the absolute RMS when want is all zero.
inline double NuFFTRelativeRms(const float* got, const std::vector<double>& want, double scale = 1.0)
{
    double err = 0, ref = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        const double w = want[i] * scale;
        err += (double(got[i]) - w) * (double(got[i]) - w);
        ref += w * w;
    }
    return ref > 0 ? std::sqrt(err / ref) : std::sqrt(err / double(want.size()));
}

inline double NuFFTRelativeRms(const float* got, const std::vector<float>& want, double scale = 1.0)
{
    return NuFFTRelativeRms(got, std::vector<double>(want.begin(), want.end()), scale);
}

// Whether this processor can run the given level's code.
inline bool NuFFTTestLevelRunnable(int32_t level)
{
    uint64_t mask = 0;
    if (!NuSPGetFeatureMask(&mask))
        return level == 0;
    return level <= NuSPLevelFromFeatureMask(mask);
}

// Skips the current test when the processor cannot run the level.
#define NU_FFT_REQUIRE_LEVEL(level)                                                                               \
    do {                                                                                                           \
        if (!NuFFTTestLevelRunnable(level))                                                                       \
            GTEST_SKIP() << "processor cannot run level " << (level);                                             \
    } while (0)

// A record made by NuFFTInitSpec at the level in force, freed at the end.
class NuFFTTestSpec {
public:
    NuFFTTestSpec(int32_t order, int32_t flag, int32_t hint = 1)
    {
        m_status = NuFFTInitSpec(&m_spec, order, flag, hint);
    }
    ~NuFFTTestSpec()
    {
        if (m_spec && m_status == NuSPStsOk)
            NuFFTFreeSpec(m_spec);
    }
    NuFFTTestSpec(const NuFFTTestSpec&) = delete;
    NuFFTTestSpec& operator=(const NuFFTTestSpec&) = delete;

    NuSPStatus status() const { return m_status; }
    NuFFTSpec* get() const { return m_spec; }
    int32_t BufferSize() const
    {
        int32_t size = -1;
        NuFFTGetBufferSize(m_spec, &size);
        return size;
    }

private:
    NuFFTSpec* m_spec = nullptr;
    NuSPStatus m_status = NuSPStsNullPtr;
};

// Float storage starting `offsetBytes` (a multiple of 4) past a 64-byte boundary.
class NuFFTTestFloats {
public:
    NuFFTTestFloats(size_t count, size_t offsetBytes = 0) : m_storage(count * 4 + offsetBytes + 64)
    {
        const uintptr_t base = reinterpret_cast<uintptr_t>(m_storage.data());
        m_start = (64 - base % 64) % 64 + offsetBytes;
        m_count = count;
    }
    float* data() { return reinterpret_cast<float*>(m_storage.data() + m_start); }
    size_t size() const { return m_count; }
    void Load(const std::vector<float>& v) { std::memcpy(data(), v.data(), v.size() * 4); }
    std::vector<float> Get() { return std::vector<float>(data(), data() + m_count); }

private:
    std::vector<uint8_t> m_storage;
    size_t m_start = 0;
    size_t m_count = 0;
};
