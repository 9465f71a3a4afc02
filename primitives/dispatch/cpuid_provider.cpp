/*
 * Sends each CPUID and XGETBV request either to an installed provider or, when none is set,
 * straight to the processor. The choice is made afresh on each call from one atomic pointer, so a
 * replacement applies to all later requests.
 */
#include "primitives/dispatch/cpuid_provider.h"

#include <atomic>
#include <cpuid.h>

namespace {


void HardwareCpuid(uint32_t leaf, uint32_t subleaf, uint32_t regs[4])
{
    unsigned a, b, c, d;
    // Leaves with subleaves read ECX as input, so it is always loaded.
    __cpuid_count(leaf, subleaf, a, b, c, d);
    regs[0] = a;
    regs[1] = b;
    regs[2] = c;
    regs[3] = d;
}

uint64_t HardwareXgetbv(uint32_t index)
{
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(index));
    // XGETBV returns the high half in EDX and the low half in EAX.
    return (uint64_t(hi) << 32) | lo;
}

class NuSPHardwareProvider final : public NuSPCPUIDProvider {
public:
    void Cpuid(uint32_t leaf, uint32_t subleaf, uint32_t regs[4]) const override
    {
        HardwareCpuid(leaf, subleaf, regs);
    }
    uint64_t Xgetbv(uint32_t index) const override { return HardwareXgetbv(index); }
};

// Null means the processor itself; constant-initialised, so the attach step
// of the library may run CPUID before any dynamic initialisation.
std::atomic<const NuSPCPUIDProvider*> s_provider{nullptr};

} // namespace

const NuSPCPUIDProvider& NuSPHardwareCPUID()
{
    // Built on first use, so it can also be requested during static initialisation.
    static const NuSPHardwareProvider hardware;
    return hardware;
}

void NuSPSetCPUIDProvider(const NuSPCPUIDProvider* provider)
{
    s_provider.store(provider, std::memory_order_release);
}

void NuSPCpuid(uint32_t* eax, uint32_t* ebx, uint32_t* ecx, uint32_t* edx,
               uint32_t leaf, uint32_t subleaf)
{
    // Not initialised, so a provider must fill all four entries.
    uint32_t regs[4];
    if (const NuSPCPUIDProvider* p = s_provider.load(std::memory_order_acquire))
        p->Cpuid(leaf, subleaf, regs);
    else
        HardwareCpuid(leaf, subleaf, regs);
    *eax = regs[0];
    *ebx = regs[1];
    *ecx = regs[2];
    *edx = regs[3];
}

uint64_t NuSPXgetbv(uint32_t index)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it.
    if (const NuSPCPUIDProvider* p = s_provider.load(std::memory_order_acquire))
        return p->Xgetbv(index);
    return HardwareXgetbv(index);
}
