#pragma once
// Buffers with guard bytes at any byte offset, and bit-level float helpers,
// for the vector and pixel tests.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace nu_test {

inline uint32_t Bits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

inline float FromBits(uint32_t v)
{
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

inline uint64_t Bits(double f)
{
    uint64_t v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

inline float Read(const void* p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

inline void Write(void* p, float f) { std::memcpy(p, &f, sizeof f); }

constexpr float kInf = std::numeric_limits<float>::infinity();
inline float QNaN(uint32_t payload = 0x400000u, bool negative = false)
{
    return FromBits((negative ? 0xFF800000u : 0x7F800000u) | payload);
}

// A zone of 64-byte-aligned memory with guard bytes around a region that
// starts `offset` bytes past a 64-byte boundary.
class GuardedBytes {
public:
    static constexpr uint8_t kGuard = 0xA5;
    static constexpr size_t kMargin = 128;

    GuardedBytes(size_t bytes, size_t offset) : m_bytes(bytes), m_offset(offset)
    {
        m_store.assign(bytes + offset + 2 * kMargin + 64, kGuard);
        const uintptr_t raw = reinterpret_cast<uintptr_t>(m_store.data());
        m_base = (64 - raw % 64) % 64 + kMargin; // 64-aligned start of the usable area
    }

    uint8_t* Data() { return m_store.data() + m_base + m_offset; }
    size_t Size() const { return m_bytes; }

    // True when nothing outside the region was written.
    bool GuardsIntact() const
    {
        const uint8_t* begin = m_store.data();
        const uint8_t* start = begin + m_base + m_offset;
        for (const uint8_t* p = begin; p < start; ++p)
            if (*p != kGuard)
                return false;
        for (const uint8_t* p = start + m_bytes; p < begin + m_store.size(); ++p)
            if (*p != kGuard)
                return false;
        return true;
    }

private:
    std::vector<uint8_t> m_store;
    size_t m_bytes, m_offset, m_base = 0;
};

// Floats at a byte offset from a 64-byte boundary, read and written by
// memcpy so that 2-byte-aligned vectors are usable.
class GuardedFloats {
public:
    GuardedFloats(size_t count, size_t offset) : m_mem(count * 4, offset), m_count(count) {}
    float* Data() { return reinterpret_cast<float*>(m_mem.Data()); }
    float Get(size_t i) { return Read(m_mem.Data() + 4 * i); }
    void Set(size_t i, float v) { Write(m_mem.Data() + 4 * i, v); }
    void Fill(const std::vector<float>& v)
    {
        for (size_t i = 0; i < v.size() && i < m_count; ++i)
            Set(i, v[i]);
    }
    std::vector<float> Values()
    {
        std::vector<float> out(m_count);
        for (size_t i = 0; i < m_count; ++i)
            out[i] = Get(i);
        return out;
    }
    bool GuardsIntact() const { return m_mem.GuardsIntact(); }

private:
    GuardedBytes m_mem;
    size_t m_count;
};

// Deterministic pseudo-random floats in [lo, hi).
class Random {
public:
    explicit Random(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * float(Next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t m_state;
};

inline bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Bits(a[i]) != Bits(b[i]))
            return false;
    return true;
}

} // namespace nu_test
