#pragma once
// The CPUID and XGETBV instructions, behind a replaceable provider so tests
// can present any processor.

#include <cstdint>

class NuSPCPUIDProvider {
public:
    virtual ~NuSPCPUIDProvider() = default;
    // regs receives EAX, EBX, ECX, EDX.
    virtual void Cpuid(uint32_t leaf, uint32_t subleaf, uint32_t regs[4]) const = 0;
    // Extended control register; only called when CPUID reports OSXSAVE.
    virtual uint64_t Xgetbv(uint32_t index) const = 0;
};

// The processor itself.
const NuSPCPUIDProvider& NuSPHardwareCPUID();

// Test seam: routes every CPUID/XGETBV of the library through provider
// (null restores the hardware). The provider must outlive its use. Call
// NuSPResetProcessorState() afterwards so kept results are recomputed.
void NuSPSetCPUIDProvider(const NuSPCPUIDProvider* provider);

// CPUID with EAX = leaf and ECX = subleaf; stores EAX, EBX, ECX, EDX.
void NuSPCpuid(uint32_t* eax, uint32_t* ebx, uint32_t* ecx, uint32_t* edx,
               uint32_t leaf, uint32_t subleaf);

// XGETBV of the given register (0 = XCR0).
uint64_t NuSPXgetbv(uint32_t index);
