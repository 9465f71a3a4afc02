#pragma once
// Helpers for the kernel tests of the vector levels: aligned blocks, the
// tables a level's record would hold for one complex size, a complex
// reference DFT and bit-exact comparisons.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "primitives/dispatch/aligned_block.h"
#include "primitives/fft/fft_tables.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "tests/primitives/fft/fft_test_support.h"

// A 32-byte-aligned heap block of floats, optionally `offsetBytes` past the
// boundary.
class NuFFTAligned {
public:
    explicit NuFFTAligned(size_t floats, size_t offsetBytes = 0)
        : m_block(static_cast<uint8_t*>(NuSPMalloc(int32_t(floats * 4 + offsetBytes + 64))), NuSPFree),
          m_data(reinterpret_cast<float*>(m_block.get() + offsetBytes)), m_size(floats)
    {
    }
    float* data() const { return m_data; }
    size_t size() const { return m_size; }
    void Load(const std::vector<float>& v) { std::memcpy(m_data, v.data(), v.size() * 4); }
    std::vector<float> Get() const { return std::vector<float>(m_data, m_data + m_size); }
    bool AllEqual(float value) const
    {
        for (size_t i = 0; i < m_size; ++i)
            if (!(m_data[i] == value))
                return false;
        return true;
    }
    void Fill(float value) const
    {
        for (size_t i = 0; i < m_size; ++i)
            m_data[i] = value;
    }

private:
    std::unique_ptr<uint8_t, void (*)(void*)> m_block;
    float* m_data;
    size_t m_size;
};

inline bool NuFFTSameBits(const float* a, const float* b, size_t n) { return std::memcmp(a, b, n * 4) == 0; }
inline bool NuFFTSameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && NuFFTSameBits(a.data(), b.data(), a.size());
}

// Quarter-wave sine table of order max(order, 10) as the records use it.
class NuFFTTestSine {
public:
    explicit NuFFTTestSine(int32_t order) : m_order(order < 10 ? 10 : order), m_table((size_t(1) << m_order) / 4 + 16)
    {
        NuFFTBuildSineTable(m_order, m_table.data());
    }
    const float* data() const { return m_table.data(); }
    int32_t order() const { return m_order; }

private:
    int32_t m_order;
    NuFFTAligned m_table;
};

// The bit-reversal and stage tables of one level for 2^h complex points.
struct NuFFTLevelTables {
    NuFFTLevelTables(int32_t level, int32_t h)
        : bitReverse((size_t(1) << (h < 2 ? 0 : h - 2)) + 16), stage(2 * (size_t(1) << h) + 16)
    {
        NuFFTTestSine sine(h + 1);
        auto* br = reinterpret_cast<int32_t*>(bitReverse.data());
        switch (level) {
        case 1:
            NuFFTBuildVectorBitReverseTableLevel1(h, br);
            NuFFTBuildStageTableLevel1(h, sine.data(), sine.order(), stage.data());
            break;
        case 4:
            NuFFTBuildVectorBitReverseTableLevel4(h, br);
            NuFFTBuildStageTableLevel4(h, sine.data(), sine.order(), stage.data());
            break;
        default:
            NuFFTBuildVectorBitReverseTableLevel2(h, br);
            NuFFTBuildStageTableLevel2(h, sine.data(), sine.order(), stage.data());
            break;
        }
    }
    const int32_t* br() const { return reinterpret_cast<const int32_t*>(bitReverse.data()); }
    NuFFTAligned bitReverse;
    NuFFTAligned stage;
};

// Complex DFT of interleaved floats in double precision (sign -1 forward).
inline std::vector<double> NuFFTComplexReference(const std::vector<float>& z, int sign)
{
    const size_t n = z.size() / 2;
    std::vector<double> re(n), im(n);
    for (size_t j = 0; j < n; ++j) {
        re[j] = z[2 * j];
        im[j] = z[2 * j + 1];
    }
    nu_fft_test_detail::ComplexFFT(re, im, sign);
    std::vector<double> out(2 * n);
    for (size_t j = 0; j < n; ++j) {
        out[2 * j] = re[j];
        out[2 * j + 1] = im[j];
    }
    return out;
}

inline uint64_t NuFFTReverseBits(uint64_t i, int32_t bits)
{
    uint64_t r = 0;
    for (int32_t b = 0; b < bits; ++b)
        r |= ((i >> b) & 1) << (bits - 1 - b);
    return r;
}

// Interleaved points in bit-reversed order (position i holds point rev(i)).
inline std::vector<float> NuFFTBitReversed(const std::vector<float>& z)
{
    const size_t n = z.size() / 2;
    int32_t bits = 0;
    while ((size_t(1) << bits) < n)
        ++bits;
    std::vector<float> out(z.size());
    for (size_t i = 0; i < n; ++i) {
        const size_t r = NuFFTReverseBits(i, bits);
        out[2 * i] = z[2 * r];
        out[2 * i + 1] = z[2 * r + 1];
    }
    return out;
}

// Interleaved points from the quad-split layout.
inline std::vector<float> NuFFTFromQuadSplit(const std::vector<float>& q)
{
    std::vector<float> out(q.size());
    for (size_t b = 0; b < q.size() / 8; ++b)
        for (size_t l = 0; l < 4; ++l) {
            out[8 * b + 2 * l] = q[8 * b + l];
            out[8 * b + 2 * l + 1] = q[8 * b + 4 + l];
        }
    return out;
}
