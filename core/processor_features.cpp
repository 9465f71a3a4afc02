#include "core/processor_features.h"

#include <atomic>

#include "primitives/dispatch/cpuid_provider.h"

namespace {

// Written at attach (and by the test seam); relaxed loads are plain loads on
// x86-64, so the inner loops may test them freely.
std::atomic<bool> gSSE{false};
std::atomic<bool> gSSE2{false};
std::atomic<bool> gSSE3{false};
std::atomic<bool> gSSSE3{false};
std::atomic<bool> gSSE41{false};
std::atomic<bool> gSSE42{false};

bool Bit(uint32_t word, int bit) noexcept { return ((word >> bit) & 1u) != 0; }

void Leaf1(uint32_t& ecx, uint32_t& edx) noexcept {
    uint32_t eax = 0, ebx = 0;
    ecx = 0;
    edx = 0;
    NuSPCpuid(&eax, &ebx, &ecx, &edx, 1, 0);
}

// The load-time step; the provider pointer is constant-initialised, so this
// may run before any other dynamic initialisation.
[[maybe_unused]] const bool gAttached = (NuInitializeProcessorFeatureFlags(), true);

}  // namespace

uint32_t NuCPUIDFeaturesECX() noexcept {
    uint32_t ecx, edx;
    Leaf1(ecx, edx);
    return ecx;
}

uint32_t NuCPUIDFeaturesEDX() noexcept {
    uint32_t ecx, edx;
    Leaf1(ecx, edx);
    return edx;
}

NuProcessorFeatures NuReadProcessorFeatures() noexcept {
    const uint32_t ecx = NuCPUIDFeaturesECX();
    const uint32_t edx = NuCPUIDFeaturesEDX();
    NuProcessorFeatures flags;
    flags.sse = Bit(edx, 25);
    flags.sse2 = Bit(edx, 26);
    flags.sse3 = Bit(ecx, 0);
    flags.ssse3 = Bit(ecx, 9);
    flags.sse41 = Bit(ecx, 19);
    flags.sse42 = Bit(ecx, 20);
    return flags;
}

NuProcessorFeatures NuProcessorFeatureFlags() noexcept {
    NuProcessorFeatures flags;
    flags.sse = gSSE.load(std::memory_order_relaxed);
    flags.sse2 = gSSE2.load(std::memory_order_relaxed);
    flags.sse3 = gSSE3.load(std::memory_order_relaxed);
    flags.ssse3 = gSSSE3.load(std::memory_order_relaxed);
    flags.sse41 = gSSE41.load(std::memory_order_relaxed);
    flags.sse42 = gSSE42.load(std::memory_order_relaxed);
    return flags;
}

void NuSetProcessorFeatureFlags(const NuProcessorFeatures& flags) noexcept {
    gSSE.store(flags.sse, std::memory_order_relaxed);
    gSSE2.store(flags.sse2, std::memory_order_relaxed);
    gSSE3.store(flags.sse3, std::memory_order_relaxed);
    gSSSE3.store(flags.ssse3, std::memory_order_relaxed);
    gSSE41.store(flags.sse41, std::memory_order_relaxed);
    gSSE42.store(flags.sse42, std::memory_order_relaxed);
}

void NuInitializeProcessorFeatureFlags() noexcept { NuSetProcessorFeatureFlags(NuReadProcessorFeatures()); }

bool NuHasSSE() noexcept { return gSSE.load(std::memory_order_relaxed); }

bool NuHasSSE2() noexcept { return gSSE2.load(std::memory_order_relaxed); }

void NuSetProcessorFlags(bool sse, bool sse2) noexcept {
    gSSE.store(sse, std::memory_order_relaxed);
    gSSE2.store(sse2, std::memory_order_relaxed);
}

void NuReadProcessorFlags(bool& sse, bool& sse2) noexcept {
    const NuProcessorFeatures flags = NuReadProcessorFeatures();
    sse = flags.sse;
    sse2 = flags.sse2;
}
