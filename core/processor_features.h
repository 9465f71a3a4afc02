#pragma once

#include <cstdint>

// The six processor feature flags of CPUID leaf 1, read once when the
// library is attached. The audio code tests `sse` before each hand-written
// kernel (else it runs its own loop) and `sse2` before the second-form
// interpolation and segment evaluators.
struct NuProcessorFeatures {
    bool sse = false;    // EDX bit 25
    bool sse2 = false;   // EDX bit 26
    bool sse3 = false;   // ECX bit 0
    bool ssse3 = false;  // ECX bit 9
    bool sse41 = false;  // ECX bit 19
    bool sse42 = false;  // ECX bit 20
};

// The ECX and EDX feature words of CPUID leaf 1, through the signal
// primitives' replaceable CPUID provider (so tests can present any
// processor).
uint32_t NuCPUIDFeaturesECX() noexcept;
uint32_t NuCPUIDFeaturesEDX() noexcept;

// The six flags as the processor (or the installed provider) reports them.
NuProcessorFeatures NuReadProcessorFeatures() noexcept;

// The flags in force.
NuProcessorFeatures NuProcessorFeatureFlags() noexcept;
void NuSetProcessorFeatureFlags(const NuProcessorFeatures& flags) noexcept;
// Reads the processor and stores the flags: the attach step (it also runs
// once by itself when the program or library is loaded).
void NuInitializeProcessorFeatureFlags() noexcept;

// Single flags, cheap enough for a test before every inner loop.
bool NuHasSSE() noexcept;
bool NuHasSSE2() noexcept;

// The two flags the older callers know; the other four stay as they are.
void NuSetProcessorFlags(bool sse, bool sse2) noexcept;
// SSE from EDX bit 25, SSE2 from bit 26 of CPUID leaf 1.
void NuReadProcessorFlags(bool& sse, bool& sse2) noexcept;

// Test seam: sets the flags for the scope and restores the previous ones.
class NuScopedProcessorFeatures {
public:
    explicit NuScopedProcessorFeatures(const NuProcessorFeatures& flags) noexcept
        : previous_(NuProcessorFeatureFlags()) {
        NuSetProcessorFeatureFlags(flags);
    }
    // Keeps the other flags and sets SSE and SSE2 both on or both off.
    explicit NuScopedProcessorFeatures(bool sseAndSse2) noexcept : previous_(NuProcessorFeatureFlags()) {
        NuProcessorFeatures flags = previous_;
        flags.sse = sseAndSse2;
        flags.sse2 = sseAndSse2;
        NuSetProcessorFeatureFlags(flags);
    }
    ~NuScopedProcessorFeatures() { NuSetProcessorFeatureFlags(previous_); }
    NuScopedProcessorFeatures(const NuScopedProcessorFeatures&) = delete;
    NuScopedProcessorFeatures& operator=(const NuScopedProcessorFeatures&) = delete;

private:
    NuProcessorFeatures previous_;
};
