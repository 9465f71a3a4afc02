/*
 * Turns CPUID flags into a feature mask, the mask into a level from 0 to 4, and keeps both in
 * process-wide atomics. Detection runs during static initialisation through s_attach, and later
 * mask queries reuse the kept value. Forcing a level replaces only the level, while a reset clears
 * level, mask and cache query together.
 */
#include "primitives/dispatch/cpu_level.h"

#include "primitives/dispatch/cache_size.h"
#include "primitives/dispatch/cpu_probes.h"
#include "primitives/dispatch/cpuid_provider.h"

namespace nu_sp_detail {
std::atomic<int32_t> g_cpuLevel{NuSPLevelGeneric};
}

namespace {

// The mask and its known-flag are written once, at attach.
std::atomic<bool> s_maskKnown{false};
std::atomic<uint64_t> s_mask{0};

// The AVX bit alone shows only what the processor can do; the usable bit is added when the
// operating system also saves the 256-bit registers.
uint64_t BuildFeatureMask()
{
    uint32_t a, b, c, d;
    NuSPCpuid(&a, &b, &c, &d, 1, 0);
    uint64_t mask = 0;
    auto bit = [&](uint32_t reg, int regBit, uint64_t feature) {
        if (reg & (1u << regBit))
            mask |= feature;
    };
    bit(d, 23, NuSPFeatureMMX);
    bit(d, 25, NuSPFeatureSSE);
    bit(d, 26, NuSPFeatureSSE2);
    bit(c, 0, NuSPFeatureSSE3);
    bit(c, 9, NuSPFeatureSSSE3);
    bit(c, 22, NuSPFeatureMOVBE);
    bit(c, 19, NuSPFeatureSSE41);
    bit(c, 20, NuSPFeatureSSE42);
    bit(c, 28, NuSPFeatureAVX);
    bit(c, 25, NuSPFeatureAES);
    bit(c, 1, NuSPFeaturePCLMULQDQ);
    const uint32_t osxsaveAndAvx = (1u << 27) | (1u << 28);
    if ((c & osxsaveAndAvx) == osxsaveAndAvx && NuSPOSSupportsAVX())
        mask |= NuSPFeatureAVXUsable;
    return mask;
}

// The library's attach step.
[[maybe_unused]] const NuSPStatus s_attach = NuSPDetectCPU();

} // namespace

int32_t NuSPGetFeatureMask(uint64_t* mask)
{
    if (!s_maskKnown.load(std::memory_order_acquire)) {
        if (!NuSPHasCPUID())
            return 0;
        s_mask.store(BuildFeatureMask(), std::memory_order_relaxed);
        // The flag is released after the mask is stored, so a thread that sees it set also sees
        // the finished mask. Threads arriving together may each build the mask, with the same
        // result.
        s_maskKnown.store(true, std::memory_order_release);
    }
    *mask = s_mask.load(std::memory_order_relaxed);
    return 1;
}

NuSPStatus NuSPGetCPUFeatures(uint64_t* mask)
{
    uint64_t kept = 0;
    // Runs before the null check, so even a call with a null pointer leaves the mask computed.
    NuSPGetFeatureMask(&kept);
    if (!mask)
        return NuSPStsNullPtr;
    *mask = kept;
    return NuSPStsOk;
}

// Tests from the highest level down and takes the first match. Mask 0x158 has AVX (0x100) without
// the usable bit (0x200), so it falls through to SSE4.1 and gives 3.
int32_t NuSPLevelFromFeatureMask(uint64_t mask)
{
    const uint64_t avx = NuSPFeatureAVX | NuSPFeatureAVXUsable;
    if ((mask & avx) == avx)
        return NuSPLevelAVX;
    if (mask & NuSPFeatureSSE41)
        return NuSPLevelSSE41;
    if (mask & NuSPFeatureSSSE3)
        return NuSPLevelSSSE3;
    if (mask & NuSPFeatureSSE3)
        return NuSPLevelSSE3;
    return NuSPLevelGeneric;
}

NuSPStatus NuSPDetectCPU()
{
    uint64_t mask = 0;
    // If this fails, mask stays 0 and the generic level is chosen.
    NuSPGetFeatureMask(&mask);
    nu_sp_detail::g_cpuLevel.store(NuSPLevelFromFeatureMask(mask), std::memory_order_relaxed);
    return NuSPHasCPUID() && NuSPIsGenuineIntel() ? NuSPStsOk : NuSPStsCPUWarning;
}

NuSPStatus NuSPForceCPULevel(int32_t level)
{
    if (level < NuSPLevelGeneric || level > NuSPLevelAVX)
        return NuSPStsBadArg;
    nu_sp_detail::g_cpuLevel.store(level, std::memory_order_relaxed);
    return NuSPStsOk;
}

void NuSPResetProcessorState()
{
    nu_sp_detail::g_cpuLevel.store(NuSPLevelGeneric, std::memory_order_relaxed);
    s_maskKnown.store(false, std::memory_order_release);
    s_mask.store(0, std::memory_order_relaxed);
    nu_sp_detail::ResetCacheQuery();
}
