#pragma once
// Processor level of the signal primitives: chosen once at library attach
// from the processor's feature flags, read by every operation entry.

#include <atomic>
#include <cstdint>

#include "primitives/dispatch/status.h"

enum NuSPLevel : int32_t {
    NuSPLevelGeneric = 0, // SSE2
    NuSPLevelSSE3 = 1,
    NuSPLevelSSSE3 = 2,
    NuSPLevelSSE41 = 3,
    NuSPLevelAVX = 4,
};
constexpr int32_t NuSPLevelCount = 5;

// Feature-mask bits.
enum NuSPFeature : uint64_t {
    NuSPFeatureMMX = 0x1,
    NuSPFeatureSSE = 0x2,
    NuSPFeatureSSE2 = 0x4,
    NuSPFeatureSSE3 = 0x8,
    NuSPFeatureSSSE3 = 0x10,
    NuSPFeatureMOVBE = 0x20,
    NuSPFeatureSSE41 = 0x40,
    NuSPFeatureSSE42 = 0x80,
    NuSPFeatureAVX = 0x100,
    NuSPFeatureAVXUsable = 0x200, // AVX with the operating system's 256-bit register state
    NuSPFeatureAES = 0x400,
    NuSPFeaturePCLMULQDQ = 0x800,
};

namespace nu_sp_detail {
// Written at attach (or by the test seams) before any other thread uses the
// library; relaxed loads cost nothing over a plain load on x86-64.
extern std::atomic<int32_t> g_cpuLevel;
}

// The level in force: 0 until detection, afterwards 0..4.
inline int32_t NuSPCPULevel() { return nu_sp_detail::g_cpuLevel.load(std::memory_order_relaxed); }

// Chooses and stores the level; NuSPStsOk on an Intel processor, else
// NuSPStsCPUWarning (the level is set by the same rules either way).
// Runs once by itself when the library is attached.
NuSPStatus NuSPDetectCPU();

// Public query: computes the mask if not yet known, then NuSPStsNullPtr for
// a null pointer, else stores the mask and returns NuSPStsOk.
NuSPStatus NuSPGetCPUFeatures(uint64_t* mask);

// Builds the mask on its first successful call and keeps it; writes it and
// returns 1, or returns 0 without writing when the processor has no CPUID.
int32_t NuSPGetFeatureMask(uint64_t* mask);

// Level selection from a mask (4 needs AVX and its OS state, then SSE4.1,
// SSSE3, SSE3 each by its own bit).
int32_t NuSPLevelFromFeatureMask(uint64_t mask);

// ---- Test seams (both builds) ----
// Forces the level in force; call before any state record exists (records
// are valid only at the level that built them). NuSPStsBadArg outside 0..4.
NuSPStatus NuSPForceCPULevel(int32_t level);

// Back to the state before attach: level 0, mask unknown, cache query not
// yet asked. Lets tests run detection again through an injected provider.
void NuSPResetProcessorState();
