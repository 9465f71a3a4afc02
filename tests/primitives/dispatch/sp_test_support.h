#pragma once
// Helpers for signal-primitive tests: run code at a forced processor level,
// present a made-up processor, and pin MXCSR for bit-exact comparisons.

#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "primitives/dispatch/cpu_probes.h"
#include "primitives/dispatch/cpuid_provider.h"

// Forces a level for the scope, restoring the previous one afterwards.
class NuSPScopedLevel {
public:
    explicit NuSPScopedLevel(int32_t level) : m_previous(NuSPCPULevel()) { NuSPForceCPULevel(level); }
    ~NuSPScopedLevel() { NuSPForceCPULevel(m_previous); }
    NuSPScopedLevel(const NuSPScopedLevel&) = delete;
    NuSPScopedLevel& operator=(const NuSPScopedLevel&) = delete;

private:
    int32_t m_previous;
};

// MXCSR 0x1F80 (round to nearest, no flush-to-zero, no denormals-are-zero)
// for the scope.
class NuSPScopedMXCSR {
public:
    explicit NuSPScopedMXCSR(uint32_t value = 0x1F80) : m_previous(NuSPGetMXCSR()) { NuSPSetMXCSR(value); }
    ~NuSPScopedMXCSR() { NuSPSetMXCSR(m_previous); }
    NuSPScopedMXCSR(const NuSPScopedMXCSR&) = delete;
    NuSPScopedMXCSR& operator=(const NuSPScopedMXCSR&) = delete;

private:
    uint32_t m_previous;
};

// A processor made of register values: unset leaves read as zeros.
class NuSPFakeCPUID : public NuSPCPUIDProvider {
public:
    struct Registers {
        uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    };

    void Set(uint32_t leaf, uint32_t subleaf, Registers regs) { m_leaves[{leaf, subleaf}] = regs; }
    void SetXCR0(uint64_t value) { m_xcr0 = value; }

    // Leaf 0 with a vendor string of 12 characters and the highest leaf.
    void SetVendor(const char* vendor, uint32_t maxLeaf)
    {
        auto word = [vendor](int i) {
            return uint32_t(uint8_t(vendor[i])) | uint32_t(uint8_t(vendor[i + 1])) << 8 |
                   uint32_t(uint8_t(vendor[i + 2])) << 16 | uint32_t(uint8_t(vendor[i + 3])) << 24;
        };
        Set(0, 0, {maxLeaf, word(0), word(8), word(4)});
    }

    void Cpuid(uint32_t leaf, uint32_t subleaf, uint32_t regs[4]) const override
    {
        auto it = m_leaves.find({leaf, subleaf});
        Registers r = it == m_leaves.end() ? Registers{} : it->second;
        regs[0] = r.eax;
        regs[1] = r.ebx;
        regs[2] = r.ecx;
        regs[3] = r.edx;
    }
    uint64_t Xgetbv(uint32_t) const override { return m_xcr0; }

private:
    std::map<std::tuple<uint32_t, uint32_t>, Registers> m_leaves;
    uint64_t m_xcr0 = 0;
};

// Presents provider for the scope and recomputes everything kept (level,
// feature mask, cache query) on entry and on exit, when the real processor
// is detected again.
class NuSPScopedCPUID {
public:
    explicit NuSPScopedCPUID(const NuSPCPUIDProvider& provider)
    {
        NuSPSetCPUIDProvider(&provider);
        NuSPResetProcessorState();
    }
    ~NuSPScopedCPUID()
    {
        NuSPSetCPUIDProvider(nullptr);
        NuSPResetProcessorState();
        NuSPDetectCPU();
    }
    NuSPScopedCPUID(const NuSPScopedCPUID&) = delete;
    NuSPScopedCPUID& operator=(const NuSPScopedCPUID&) = delete;
};

// Bytes at a chosen offset from a 64-byte boundary, between guard bytes, so
// a test sees any write outside the range it hands to an operation.
class NuSPGuardedBuffer {
public:
    static constexpr size_t kGuard = 64;
    static constexpr uint8_t kFill = 0xA5;

    NuSPGuardedBuffer(size_t bytes, size_t offset) : m_bytes(bytes)
    {
        m_storage.assign(bytes + offset + 2 * kGuard + 64, kFill);
        const uintptr_t base = reinterpret_cast<uintptr_t>(m_storage.data());
        m_start = (64 - base % 64) % 64 + kGuard + offset;
    }

    uint8_t* bytes() { return m_storage.data() + m_start; }
    template <typename T>
    T* as() { return reinterpret_cast<T*>(bytes()); }
    size_t size() const { return m_bytes; }

    // Every byte outside [bytes(), bytes() + size()) still holds the fill.
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < m_storage.size(); ++i)
            if ((i < m_start || i >= m_start + m_bytes) && m_storage[i] != kFill)
                return false;
        return true;
    }

    void Load(const void* data) { std::memcpy(bytes(), data, m_bytes); }
    bool Equals(const void* data) const { return std::memcmp(m_storage.data() + m_start, data, m_bytes) == 0; }

private:
    size_t m_bytes;
    size_t m_start = 0;
    std::vector<uint8_t> m_storage;
};

inline uint32_t NuSPBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline float NuSPFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline uint64_t NuSPBits(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline double NuSPDouble(uint64_t u)
{
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// A processor that reports one leaf-2 cache descriptor (0 for none) with the
// given vendor, highest basic leaf 2, so large fills and copies look it up.
inline void NuSPSetLeaf2Cache(NuSPFakeCPUID& cpu, const char* vendor, uint8_t descriptor)
{
    cpu.SetVendor(vendor, 2);
    cpu.Set(1, 0, {0, 0, 0, (1u << 23) | (1u << 25) | (1u << 26)});
    cpu.Set(2, 0, {0x01u | uint32_t(descriptor) << 8, 0, 0, 0});
}
