/*
 * Answers processor questions by running CPUID through NuSPCpuid on each call, and reads or
 * changes the floating-point control state of the calling thread. Nothing is cached here, so a
 * replaced provider takes effect at the next probe. The x87 part translates between hardware bit
 * positions and the portable layout in both directions, while the MXCSR functions work on raw
 * bits.
 */
#include "primitives/dispatch/cpu_probes.h"

#include <cstring>
#include <x86intrin.h>

#include "primitives/dispatch/cpuid_provider.h"

namespace {

struct Regs {
    uint32_t a, b, c, d;
};

Regs Cpuid(uint32_t leaf, uint32_t subleaf = 0)
{
    Regs r;
    NuSPCpuid(&r.a, &r.b, &r.c, &r.d, leaf, subleaf);
    return r;
}

// The shift is done on an unsigned value, so bit 31 also yields 1 and not -1.
int32_t Bit(uint32_t reg, int bit) { return (reg >> bit) & 1; }

uint16_t StoreControlWord()
{
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void LoadControlWord(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

uint16_t StoreStatusWordNoWait()
{
    uint16_t sw;
    __asm__ volatile("fnstsw %0" : "=m"(sw));
    return sw;
}

// Unlike the no-wait form, fstsw first lets a pending unmasked x87 exception be delivered.
uint16_t StoreStatusWordWait()
{
    uint16_t sw;
    __asm__ volatile("fstsw %0" : "=m"(sw));
    return sw;
}

// x87 exception bits (the same positions in control and status word) and
// their portable values.
struct ExceptionBit {
    uint32_t x87;
    uint32_t portable;
};
constexpr ExceptionBit kExceptions[] = {
    {1u << 0, 0x10}, {1u << 2, 0x08}, {1u << 3, 0x04}, {1u << 4, 0x02}, {1u << 5, 0x01}, {1u << 1, 0x80000},
};

uint32_t PortableExceptions(uint32_t word)
{
    uint32_t result = 0;
    for (const ExceptionBit& e : kExceptions)
        if (word & e.x87)
            result |= e.portable;
    return result;
}

// Example: 0x037F has all six exceptions masked, nearest rounding and 64-bit precision, which
// gives 0x8001F. Rounding moves from bits 10-11 down to bits 8-9.
uint32_t PortableControl(uint32_t cw)
{
    uint32_t result = PortableExceptions(cw);
    result |= (cw & 0xC00) >> 2;
    switch ((cw >> 8) & 3) {
    case 0: result |= 0x20000; break; // 24 bits
    case 2: result |= 0x10000; break; // 53 bits
    default: break;                   // 64 bits (the reserved 01 reads as 64)
    }
    if (cw & 0x1000)
        result |= 0x40000;
    return result;
}

// Inverse of PortableControl, built up from zero. The precision codes run the other way: portable
// 0 is hardware 3 (64 bits), 0x10000 is 2 (53 bits), and the rest leave 0 (24 bits).
uint32_t X87Control(uint32_t portable)
{
    uint32_t cw = 0;
    for (const ExceptionBit& e : kExceptions)
        if (portable & e.portable)
            cw |= e.x87;
    cw |= (portable & 0x300) << 2;
    switch (portable & 0x30000) {
    case 0: cw |= 3u << 8; break;
    case 0x10000: cw |= 2u << 8; break;
    default: break;
    }
    if (portable & 0x40000)
        cw |= 0x1000;
    return cw;
}

} // namespace

int32_t NuSPHasCPUID() { return 1; }
int32_t NuSPHasTSC() { return Bit(Cpuid(1).d, 4); }
int32_t NuSPHasMMX() { return Bit(Cpuid(1).d, 23); }
int32_t NuSPHasSSE() { return Bit(Cpuid(1).d, 25); }
int32_t NuSPHasSSE2() { return Bit(Cpuid(1).d, 26); }

int32_t NuSPHasHyperThreading()
{
    const Regs r = Cpuid(1);
    // Bit 28 says that the logical processor count in EBX bits 16-23 is meaningful, so the count
    // is used only together with it.
    return Bit(r.d, 28) && ((r.b >> 16) & 0xFF) > 1 ? 1 : 0;
}

int32_t NuSPHasSSE3() { return Bit(Cpuid(1).c, 0); }

int32_t NuSPHasLongMode()
{
    // The highest extended leaf must be checked first, since an unsupported leaf returns unrelated
    // data. The comparison has to stay unsigned because these leaf numbers have the top bit set.
    if (Cpuid(0x80000000u).a < 0x80000001u)
        return 0;
    return Bit(Cpuid(0x80000001u).d, 29);
}

int32_t NuSPHasSSSE3() { return Bit(Cpuid(1).c, 9); }
int32_t NuSPHasSSE41() { return Bit(Cpuid(1).c, 19); }
int32_t NuSPHasSSE42() { return Bit(Cpuid(1).c, 20); }
int32_t NuSPHasMOVBE() { return Bit(Cpuid(1).c, 22); }

int32_t NuSPHasAVX()
{
    const uint32_t needed = (1u << 27) | (1u << 28);
    // OSXSAVE (bit 27) has to be confirmed before XGETBV runs, as the instruction faults without
    // it. The value 6 then requires both the SSE and AVX register states to be enabled.
    if ((Cpuid(1).c & needed) != needed)
        return 0;
    return (NuSPXgetbv(0) & 6) == 6 ? 1 : 0;
}

int32_t NuSPOSSupportsAVX() { return NuSPHasAVX(); }

int32_t NuSPHasDAZ()
{
    // fxsave faults on an address that is not 16-byte aligned. The MXCSR mask lies at byte 28 of
    // the image, and its bit 6 tells whether denormals-are-zero may be set; a mask of 0 counts as
    // no support.
    alignas(16) unsigned char image[512];
    std::memset(image, 0, sizeof image);
    __asm__ volatile("fxsave %0" : "=m"(image));
    uint32_t mask;
    std::memcpy(&mask, image + 28, sizeof mask);
    return mask != 0 && (mask & 0x40) ? 1 : 0;
}

int32_t NuSPIsGenuineIntel()
{
    const Regs r = Cpuid(0);
    // The vendor string is spread over EBX, EDX and ECX in that order, four characters each with
    // the first in the low byte.
    return r.b == 0x756e6547u && r.d == 0x49656e69u && r.c == 0x6c65746eu ? 1 : 0;
}

int32_t NuSPMaxCPUIDLeaf() { return static_cast<int32_t>(Cpuid(0).a); }

int32_t NuSPCoresPerPackage()
{
    if (NuSPMaxCPUIDLeaf() < 4)
        return 1;
    // The field holds the count minus one, so a stored 3 gives 4.
    return static_cast<int32_t>((Cpuid(4, 0).a >> 26) & 0x3F) + 1;
}

uint64_t NuSPReadTSC() { return __rdtsc(); }

// Family and model are stored as raw fields, not combined with their extended parts. EAX
// 0x000906EA gives stepping 10, model 14, family 6 and extended model 9.
void NuSPGetCPUFeatureRecord(NuSPCPUFeatures* record)
{
    const Regs r = Cpuid(1);
    record->family = static_cast<int32_t>((r.a >> 8) & 0xF);
    record->stepping = static_cast<int32_t>(r.a & 0xF);
    record->model = static_cast<int32_t>((r.a >> 4) & 0xF);
    record->processorType = static_cast<int32_t>((r.a >> 12) & 0x3);
    record->featureEdx = static_cast<int32_t>(r.d);
    const Regs leaf2 = Cpuid(2);
    record->leaf2Eax = static_cast<int32_t>(leaf2.a);
    record->leaf2Edx = static_cast<int32_t>(leaf2.d);
    record->mmx = Bit(r.d, 23);
    record->sse = Bit(r.d, 25);
    record->sse2 = Bit(r.d, 26);
    record->hyperThreading = Bit(r.d, 28) && ((r.b >> 16) & 0xFF) > 1 ? 1 : 0;
    record->sse3 = Bit(r.c, 0);
    record->longMode = NuSPHasLongMode();
    record->ssse3 = Bit(r.c, 9);
    record->coresPerPackage = NuSPCoresPerPackage();
    record->sse41 = Bit(r.c, 19);
    record->sse42 = Bit(r.c, 20);
    record->extendedFamily = static_cast<int32_t>((r.a >> 20) & 0xFF);
    record->extendedModel = static_cast<int32_t>((r.a >> 16) & 0xF);
    record->movbe = Bit(r.c, 22);
    record->avx = Bit(r.c, 28);
    record->osxsave = Bit(r.c, 27);
}

int32_t NuSPLookupCacheDescriptors(const NuSPCacheDescriptor* table)
{
    const Regs r = Cpuid(2);
    // The low byte of EAX is a call count, not a descriptor; a value other than 1 ends the lookup
    // with -1.
    if ((r.a & 0xFF) != 1)
        return -1;
    // Room for the most that can be collected: 3 bytes from EAX and 4 from each of the other three
    // registers.
    uint8_t bytes[15];
    int count = 0;
    const uint32_t regs[4] = {r.a, r.b, r.c, r.d};
    for (int i = 0; i < 4; ++i) {
        // A set top bit marks a register that carries no descriptors.
        if (regs[i] & 0x80000000u)
            continue;
        for (int k = i == 0 ? 1 : 0; k < 4; ++k)
            bytes[count++] = static_cast<uint8_t>(regs[i] >> (8 * k));
    }
    if (count == 0)
        return -1;
    // The table is the outer loop, so its row order decides which match wins; with rows sorted by
    // decreasing size the largest cache is returned. EAX 0x76035A01 would contribute 0x5A, 0x03
    // and 0x76.
    for (const NuSPCacheDescriptor* row = table; row->descriptor != 0; ++row)
        for (int k = 0; k < count; ++k)
            if ((row->descriptor & 0xFF) == bytes[k])
                return static_cast<int32_t>(row->bytes);
    return -1;
}

// Works on the bit pattern, so it does not depend on floating-point comparison. Infinity has the
// same exponent but a zero fraction, so it is not a NaN, and NuSPIsFinite rejects both.
int32_t NuSPIsNaN(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (bits & 0x000FFFFFFFFFFFFFull) ? 1 : 0;
}

int32_t NuSPIsFinite(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FF0000000000000ull) != 0x7FF0000000000000ull ? 1 : 0;
}

uint32_t NuSPGetMXCSR() { return _mm_getcsr(); }
// Setting a reserved MXCSR bit raises a fault, so value should derive from a word that was read
// earlier.
void NuSPSetMXCSR(uint32_t value) { _mm_setcsr(value); }

uint32_t NuSPResetMXCSR()
{
    const uint32_t old = _mm_getcsr();
    _mm_setcsr(0x1F80);
    return old;
}

uint32_t NuSPSetMXCSRBits(uint32_t value, uint32_t mask)
{
    const uint32_t old = _mm_getcsr();
    _mm_setcsr((old & ~mask) | (value & mask));
    return old;
}

// mode must already be in place within 0x6000, for example 0x2000 to round down. The register is
// written only if the mode changes.
uint32_t NuSPSetMXCSRRounding(uint32_t mode)
{
    const uint32_t old = _mm_getcsr();
    if ((old & 0x6000) != mode)
        _mm_setcsr((old & ~0x6000u) | mode);
    return old;
}

uint32_t NuSPGetX87ControlWord() { return StoreControlWord(); }
void NuSPSetX87ControlWord(uint32_t value) { LoadControlWord(static_cast<uint16_t>(value)); }

uint32_t NuSPSetX87ControlBits(uint32_t value, uint32_t mask)
{
    const uint32_t old = StoreControlWord();
    LoadControlWord(static_cast<uint16_t>((old & ~mask) | (value & mask)));
    return old;
}

// value is not masked here, unlike in NuSPSetX87ControlBits, so it must lie within mask; stray
// bits would be loaded too.
void NuSPUpdateX87ControlBits(uint32_t value, uint32_t mask)
{
    const uint32_t cw = StoreControlWord();
    if ((cw & mask) != value)
        LoadControlWord(static_cast<uint16_t>((cw & ~mask) | value));
}

uint32_t NuSPGetX87StatusWord() { return StoreStatusWordNoWait(); }

uint32_t NuSPGetAndClearX87Status()
{
    const uint32_t sw = StoreStatusWordNoWait();
    __asm__ volatile("fnclex");
    return sw;
}

// Affects x87 arithmetic only, as MXCSR is not touched. A mask of 0 changes no portable field and
// simply returns the current setting.
uint32_t NuSPControlFP(uint32_t value, uint32_t mask)
{
    const uint32_t current = PortableControl(StoreControlWord());
    const uint32_t next = (value & mask) | (current & ~mask);
    LoadControlWord(static_cast<uint16_t>(X87Control(next)));
    return next;
}

uint32_t NuSPGetFPStatus() { return PortableExceptions(StoreStatusWordWait()); }

uint32_t NuSPClearFPStatus()
{
    // The flags are read before fnclex erases them.
    const uint32_t flags = PortableExceptions(StoreStatusWordNoWait());
    __asm__ volatile("fnclex");
    return flags;
}
