/*
 * Checks the single-purpose processor probes, the feature record, the leaf-2 lookup, the
 * floating-point classifiers and the MXCSR and x87 control routines. The CPUID tests install a
 * fake processor for a scope and compare the probes with the bits put into it. The control
 * register tests act on the real registers of the running thread, so they first create a guard
 * that restores the old value. The final test runs with no fake and asks the hardware itself.
 */
#include "primitives/dispatch/cpu_probes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "tests/primitives/dispatch/sp_test_support.h"

namespace {

TEST(NuSPProbes, FeatureTestsReadTheirBits)
{
    NuSPFakeCPUID cpu;
    cpu.SetVendor("GenuineIntel", 13);
    cpu.Set(1, 0, {0, 0, (1u << 0) | (1u << 9) | (1u << 19) | (1u << 20) | (1u << 22), (1u << 4) | (1u << 23) | (1u << 25) | (1u << 26)});
    NuSPScopedCPUID scoped(cpu);
    EXPECT_EQ(NuSPHasCPUID(), 1);
    EXPECT_EQ(NuSPHasTSC(), 1);
    EXPECT_EQ(NuSPHasMMX(), 1);
    EXPECT_EQ(NuSPHasSSE(), 1);
    EXPECT_EQ(NuSPHasSSE2(), 1);
    EXPECT_EQ(NuSPHasSSE3(), 1);
    EXPECT_EQ(NuSPHasSSSE3(), 1);
    EXPECT_EQ(NuSPHasSSE41(), 1);
    EXPECT_EQ(NuSPHasSSE42(), 1);
    EXPECT_EQ(NuSPHasMOVBE(), 1);
    // Bits 27 and 28 of ECX are both clear in this fake.
    EXPECT_EQ(NuSPHasAVX(), 0);
    EXPECT_EQ(NuSPIsGenuineIntel(), 1);
    EXPECT_EQ(NuSPMaxCPUIDLeaf(), 13);

    NuSPFakeCPUID none;
    none.SetVendor("AuthenticAMD", 1);
    NuSPScopedCPUID scoped2(none);
    // Leaf 1 was not set and reads as zeros, so no probe may find a feature.
    EXPECT_EQ(NuSPHasTSC() + NuSPHasMMX() + NuSPHasSSE3() + NuSPHasSSE41() + NuSPHasMOVBE(), 0);
    EXPECT_EQ(NuSPIsGenuineIntel(), 0);
}

TEST(NuSPProbes, AVXNeedsOSXSAVEAndBothXCR0Bits)
{
    // The AVX state needs XCR0 bits 1 and 2 together: 3 lacks bit 2 and 5 lacks bit 1.
    const struct {
        uint32_t ecx;
        uint64_t xcr0;
        int32_t expected;
    } cases[] = {
        {(1u << 27) | (1u << 28), 7, 1},
        {(1u << 27) | (1u << 28), 3, 0}, // AVX state not enabled by the OS
        {(1u << 27) | (1u << 28), 5, 0},
        {(1u << 28), 7, 0},
        {(1u << 27), 7, 0},
    };
    for (const auto& c : cases) {
        NuSPFakeCPUID cpu;
        cpu.Set(1, 0, {0, 0, c.ecx, 0});
        cpu.SetXCR0(c.xcr0);
        NuSPScopedCPUID scoped(cpu);
        EXPECT_EQ(NuSPHasAVX(), c.expected) << c.ecx << " " << c.xcr0;
        EXPECT_EQ(NuSPOSSupportsAVX(), c.expected);
    }
}

TEST(NuSPProbes, HyperThreadingCoresAndLongMode)
{
    NuSPFakeCPUID cpu;
    cpu.SetVendor("GenuineIntel", 3);
    // Bits 16 to 23 of EBX count the logical processors. The hyper-threading flag, EDX bit 28, is
    // set, yet a count of one still means no hyper-threading.
    cpu.Set(1, 0, {0, 1u << 16, 0, 1u << 28});
    cpu.Set(4, 0, {0x1C000121u, 0, 0, 0});
    NuSPScopedCPUID scoped(cpu);
    EXPECT_EQ(NuSPHasHyperThreading(), 0); // one logical processor per package
    EXPECT_EQ(NuSPCoresPerPackage(), 1);   // highest leaf 3: leaf 4 not asked
    EXPECT_EQ(NuSPHasLongMode(), 0);       // leaf 0x80000000 missing

    // The fake is changed while installed. These probes read it again on each call, so no reset is
    // needed.
    cpu.SetVendor("GenuineIntel", 4);
    cpu.Set(1, 0, {0, 8u << 16, 0, 1u << 28});
    // The highest extended leaf must reach 0x80000001 before the long mode bit, bit 29 of its EDX,
    // can be read.
    cpu.Set(0x80000000u, 0, {0x80000008u, 0, 0, 0});
    cpu.Set(0x80000001u, 0, {0, 0, 0, 1u << 29});
    EXPECT_EQ(NuSPHasHyperThreading(), 1);
    EXPECT_EQ(NuSPCoresPerPackage(), 8); // (0x1C000121 >> 26) + 1
    EXPECT_EQ(NuSPHasLongMode(), 1);
}

TEST(NuSPProbes, FeatureRecordFields)
{
    NuSPFakeCPUID cpu;
    cpu.SetVendor("GenuineIntel", 4);
    // Extended family 0x12, extended model 5, type 2, family 6, model 0xA, stepping 7.
    const uint32_t eax = (0x12u << 20) | (5u << 16) | (2u << 12) | (6u << 8) | (0xAu << 4) | 7u;
    const uint32_t ecx = (1u << 0) | (1u << 9) | (1u << 19) | (1u << 22) | (1u << 27) | (1u << 28);
    // SSE, bit 25, is left out while SSE2 is set, so the record must take the two from separate
    // bits.
    const uint32_t edx = (1u << 23) | (1u << 26) | (1u << 28);
    cpu.Set(1, 0, {eax, 4u << 16, ecx, edx});
    cpu.Set(2, 0, {0x00665B01u, 0, 0, 0x007A7000u});
    cpu.Set(4, 0, {3u << 26, 0, 0, 0});
    NuSPScopedCPUID scoped(cpu);
    NuSPCPUFeatures r;
    // A known fill makes a field that the call does not write recognisable afterwards.
    std::memset(&r, 0x5A, sizeof r);
    NuSPGetCPUFeatureRecord(&r);
    EXPECT_EQ(r.family, 6);
    EXPECT_EQ(r.stepping, 7);
    EXPECT_EQ(r.model, 0xA);
    EXPECT_EQ(r.processorType, 2);
    EXPECT_EQ(uint32_t(r.featureEdx), edx);
    EXPECT_EQ(uint32_t(r.leaf2Eax), 0x00665B01u);
    EXPECT_EQ(uint32_t(r.leaf2Edx), 0x007A7000u);
    EXPECT_EQ(r.mmx, 1);
    EXPECT_EQ(r.reserved, 0x5A5A5A5A); // left as it was
    EXPECT_EQ(r.sse, 0);
    EXPECT_EQ(r.sse2, 1);
    EXPECT_EQ(r.hyperThreading, 1);
    EXPECT_EQ(r.sse3, 1);
    EXPECT_EQ(r.longMode, 0);
    EXPECT_EQ(r.ssse3, 1);
    // Leaf 4 holds 3 in its top six bits, and the count is that plus one.
    EXPECT_EQ(r.coresPerPackage, 4);
    EXPECT_EQ(r.sse41, 1);
    EXPECT_EQ(r.sse42, 0);
    EXPECT_EQ(r.extendedFamily, 0x12);
    EXPECT_EQ(r.extendedModel, 5);
    EXPECT_EQ(r.movbe, 1);
    // XCR0 was never set and reads as 0, so this field follows the processor's bit alone, whereas
    // NuSPHasAVX also asks for the OS state.
    EXPECT_EQ(r.avx, 1);
    EXPECT_EQ(r.osxsave, 1);
}

TEST(NuSPProbes, LeafTwoDescriptorLookup)
{
    // Rows run from the largest size down and end with descriptor 0. When 0x43 and 0x2C are both
    // reported, the answer is 512 KiB.
    const NuSPCacheDescriptor table[] = {{0x47, 8u << 20}, {0x43, 512u << 10}, {0x2C, 32u << 10}, {0, 0}};
    const struct {
        uint32_t a, b, c, d;
        int32_t expected;
    } cases[] = {
        {0x000000FFu | 1, 0, 0, 0, -1},          // count byte 0xFF: not 1
        {0x0000FF01u, 0, 0, 0, -1},              // only 0xFF: no descriptors here
        {0x00000002u | (0x47u << 8), 0, 0, 0, -1}, // iteration count 2
        {0x00430001u, 0, 0, 0x2C000000u, 512 << 10},
        {0x00000001u, 0, 0x80000047u, 0x43u, 512 << 10}, // bit 31 drops ECX
        {0x80470001u, 0, 0, 0, -1},                      // all of EAX dropped
        {0x00000001u, 0x00470000u, 0, 0, 8 << 20},
        {0x00000001u, 0, 0, 0x2C2C0000u, 32 << 10},
    };
    for (const auto& c : cases) {
        NuSPFakeCPUID cpu;
        cpu.Set(2, 0, {c.a, c.b, c.c, c.d});
        NuSPScopedCPUID scoped(cpu);
        // A result of -1 means that nothing matched or that the leaf was unusable. In 0x80470001
        // bit 31 is set, so descriptor 0x47 in the same register does not count.
        EXPECT_EQ(NuSPLookupCacheDescriptors(table), c.expected) << std::hex << c.a;
    }
}

TEST(NuSPProbes, NaNAndFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(NuSPIsNaN(inf), 0);
    EXPECT_EQ(NuSPIsFinite(inf), 0);
    EXPECT_EQ(NuSPIsNaN(-inf), 0);
    EXPECT_EQ(NuSPIsNaN(std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(NuSPIsFinite(std::numeric_limits<double>::quiet_NaN()), 0);
    // The only fraction bit set is the lowest one, so a test of the upper 32 bits alone would take
    // this for infinity.
    EXPECT_EQ(NuSPIsNaN(NuSPDouble(0x7FF0000000000001ull)), 1);
    EXPECT_EQ(NuSPIsFinite(std::numeric_limits<double>::denorm_min()), 1);
    EXPECT_EQ(NuSPIsFinite(-0.0), 1);
    EXPECT_EQ(NuSPIsNaN(0.0), 0);
}

TEST(NuSPProbes, MXCSRRoutines)
{
    // Writes the current value back unchanged; the guard is here for its destructor.
    NuSPScopedMXCSR keep(NuSPGetMXCSR());
    NuSPSetMXCSR(0x9FC0); // flush-to-zero and denormals-are-zero on
    EXPECT_EQ(NuSPResetMXCSR(), 0x9FC0u);
    EXPECT_EQ(NuSPGetMXCSR(), 0x1F80u);
    // The arguments are value and mask, and the old register is returned: bits 0x8040 are cleared
    // from 0x1F80 and 0x8000 is set, giving 0x9F80.
    EXPECT_EQ(NuSPSetMXCSRBits(0x8000, 0x8040), 0x1F80u);
    EXPECT_EQ(NuSPGetMXCSR(), 0x9F80u);
    // The rounding field is bits 13 and 14, so 0x9F80 becomes 0xFF80.
    EXPECT_EQ(NuSPSetMXCSRRounding(0x6000), 0x9F80u);
    EXPECT_EQ(NuSPGetMXCSR(), 0xFF80u);
    EXPECT_EQ(NuSPSetMXCSRRounding(0x6000), 0xFF80u); // already in place
    EXPECT_EQ(NuSPGetMXCSR(), 0xFF80u);
    EXPECT_EQ(NuSPSetMXCSRRounding(0x2000), 0xFF80u);
    EXPECT_EQ(NuSPGetMXCSR(), 0xBF80u);
}

class X87Restore {
public:
    X87Restore() : m_cw(NuSPGetX87ControlWord()) {}
    ~X87Restore()
    {
        NuSPSetX87ControlWord(m_cw);
        // Status flags are sticky and would otherwise carry over into later tests.
        NuSPGetAndClearX87Status();
    }

private:
    uint32_t m_cw;
};

TEST(NuSPProbes, X87ControlWords)
{
    X87Restore keep;
    NuSPSetX87ControlWord(0x037F);
    EXPECT_EQ(NuSPGetX87ControlWord(), 0x037Fu);
    EXPECT_EQ(NuSPSetX87ControlBits(0x0C00, 0x0C00), 0x037Fu);
    EXPECT_EQ(NuSPGetX87ControlWord(), 0x0F7Fu);
    // Both bits of the rounding field are replaced: 0x0F7F loses 0x0C00 and gains 0x0400.
    NuSPUpdateX87ControlBits(0x0400, 0x0C00);
    EXPECT_EQ(NuSPGetX87ControlWord(), 0x077Fu);

    // Mask 0: the portable word of the current state, reloaded unchanged
    // (bit 6 is reserved; the processor keeps it set).
    NuSPSetX87ControlWord(0x027F); // all masked, 53 bits, nearest
    const uint32_t portable = NuSPControlFP(0, 0);
    EXPECT_EQ(portable, 0x1Fu | 0x80000u | 0x10000u);
    EXPECT_EQ(NuSPGetX87ControlWord() & ~0x40u, 0x023Fu);

    // Rounding toward zero and 24-bit precision through the portable word.
    EXPECT_EQ(NuSPControlFP(0x300 | 0x20000, 0x300 | 0x30000), 0x1Fu | 0x80000u | 0x300u | 0x20000u);
    // These four bits hold the precision (00, 24 bits) and the rounding mode (11, toward zero).
    EXPECT_EQ(NuSPGetX87ControlWord() & 0x0F00u, 0x0C00u);
    EXPECT_EQ(NuSPControlFP(0, 0) & 0x300u, 0x300u);

    NuSPSetX87ControlWord(0x137F); // infinity control, 64 bits
    // Infinity control maps to 0x40000, and 64-bit precision adds nothing because its portable
    // code is 0.
    EXPECT_EQ(NuSPControlFP(0, 0), 0x1Fu | 0x80000u | 0x40000u);
    NuSPSetX87ControlWord(0x017F); // reserved precision 01 reads as 64 bits
    EXPECT_EQ(NuSPControlFP(0, 0) & 0x30000u, 0u);
    // Exception masks are mapped bit by bit.
    EXPECT_EQ(NuSPControlFP(0x08, 0x08 | 0x10) & 0x1Fu, 0x0Fu);
    // The two words order the exceptions differently: portable 0x10 is the x87 bit 0 and portable
    // 0x08 is bit 2.
    EXPECT_EQ(NuSPGetX87ControlWord() & 0x3Fu, 0x3Eu); // IM cleared, ZM kept
}

TEST(NuSPProbes, X87StatusFlags)
{
    X87Restore keep;
    NuSPGetAndClearX87Status();
    EXPECT_EQ(NuSPGetFPStatus(), 0u);
    // Raise invalid and inexact (all exceptions masked) with x87 arithmetic.
    NuSPSetX87ControlWord(0x037F);
    // Volatile keeps the divisions from being folded at compile time, which would raise no flags.
    volatile long double zero = 0.0L, one = 1.0L, three = 3.0L;
    volatile long double r = zero / zero;
    volatile long double third = one / three;
    (void)r;
    (void)third;
    const uint32_t flags = NuSPGetFPStatus();
    EXPECT_NE(flags & 0x10u, 0u);
    EXPECT_NE(NuSPGetX87StatusWord() & 1u, 0u);
    // Returns the flags as they were before clearing.
    EXPECT_EQ(NuSPClearFPStatus(), flags);
    EXPECT_EQ(NuSPGetFPStatus(), 0u);
}

TEST(NuSPProbes, HardwareCallsRunHere)
{
    // No fake is active here, since the scopes in earlier tests switch back to the hardware when
    // they end.
    EXPECT_EQ(NuSPHasSSE2(), 1);
    EXPECT_EQ(NuSPHasLongMode(), 1);
    EXPECT_GE(NuSPCoresPerPackage(), 1);
    const uint64_t t0 = NuSPReadTSC();
    const uint64_t t1 = NuSPReadTSC();
    EXPECT_GE(t1, t0);
    const int32_t daz = NuSPHasDAZ();
    // Support depends on the machine, so only the range of the answer is checked.
    EXPECT_TRUE(daz == 0 || daz == 1);
}

} // namespace
