/*
 * Drives the cache size queries with made-up processors and checks the status and the size they
 * report. A test fills a fake with leaf values, installs it through NuSPScopedCPUID, which also
 * clears the kept query, and then asks. Highest leaf 4 or more leads to the leaf-4 walk, while 2
 * or 3 leads to the leaf-2 descriptor lookup. The two descriptor tables behind that lookup are
 * compared with each other row by row.
 */
#include "primitives/dispatch/cache_size.h"

#include <gtest/gtest.h>

#include "tests/primitives/dispatch/sp_test_support.h"

namespace {

class CountingCPUID : public NuSPFakeCPUID {
public:
    void Cpuid(uint32_t leaf, uint32_t subleaf, uint32_t regs[4]) const override
    {
        ++calls;
        NuSPFakeCPUID::Cpuid(leaf, subleaf, regs);
    }
    // Mutable because Cpuid is const in the provider interface.
    mutable int calls = 0;
};

// Leaf-4 registers of a data or unified cache of the given geometry.
NuSPFakeCPUID::Registers Leaf4(uint32_t type, uint32_t ways, uint32_t partitions, uint32_t line, uint32_t sets)
{
    // The fields hold their value minus one. Leaf4(1, 8, 1, 64, 64) gives EBX (7 << 22) | 63 and
    // ECX 63, which stands for 8 * 1 * 64 * 64 = 32768 bytes.
    return {type, ((ways - 1) << 22) | ((partitions - 1) << 12) | (line - 1), sets - 1, 0};
}

TEST(NuSPGetCacheSize, NullPointerLeavesTheQueryForLater)
{
    NuSPFakeCPUID cpu;
    cpu.SetVendor("GenuineIntel", 4);
    cpu.Set(4, 0, Leaf4(1, 8, 1, 64, 64));
    NuSPScopedCPUID scoped(cpu);
    // The failed call must not use up the query that is made once, or the valid call below would
    // find no size.
    EXPECT_EQ(NuSPGetCacheSize(nullptr), NuSPStsNullPtr);
    int32_t size = -1;
    EXPECT_EQ(NuSPGetCacheSize(&size), NuSPStsOk);
    EXPECT_EQ(size, 32768);
}

TEST(NuSPGetCacheSize, OtherVendorIsUnsupportedOnEveryCall)
{
    CountingCPUID cpu;
    cpu.SetVendor("AuthenticAMD", 16);
    cpu.Set(4, 0, Leaf4(3, 16, 1, 64, 8192));
    NuSPScopedCPUID scoped(cpu);
    int32_t size = -1;
    EXPECT_EQ(NuSPGetCacheSize(&size), NuSPStsUnsupportedCPU);
    EXPECT_EQ(size, 0);
    const int calls = cpu.calls;
    size = -1;
    EXPECT_EQ(NuSPGetCacheSize(&size), NuSPStsUnsupportedCPU);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(cpu.calls, calls); // asked once per process
}

TEST(NuSPGetCacheSize, HighestLeafBelowTwoIsUnsupported)
{
    NuSPFakeCPUID cpu;
    cpu.SetVendor("GenuineIntel", 1);
    NuSPScopedCPUID scoped(cpu);
    int32_t size = -1;
    EXPECT_EQ(NuSPGetCacheSize(&size), NuSPStsUnsupportedCPU);
    EXPECT_EQ(size, 0);
}

TEST(NuSPGetCacheSize, LeafFourWalk)
{
    {
        NuSPFakeCPUID cpu;
        cpu.SetVendor("GenuineIntel", 11);
        cpu.Set(4, 0, Leaf4(2, 8, 1, 64, 64)); // instruction caches only
        cpu.Set(4, 1, Leaf4(2, 8, 1, 64, 512));
        // Subleaf 2 is unset and reads as type 0, which ends the walk with no data or unified
        // cache seen.
        NuSPScopedCPUID scoped(cpu);
        int32_t size = -1;
        EXPECT_EQ(NuSPGetCacheSize(&size), NuSPStsCacheSizeUnknown);
        EXPECT_EQ(size, 0);
    }
    {
        NuSPFakeCPUID cpu;
        cpu.SetVendor("GenuineIntel", 11);
        cpu.Set(4, 0, Leaf4(1, 8, 1, 64, 64));     // 32 KiB L1 data
        cpu.Set(4, 1, Leaf4(2, 8, 1, 64, 64));     // L1 instruction
        cpu.Set(4, 2, Leaf4(3, 16, 1, 64, 8192));  // 8 MiB L3 listed before L2
        cpu.Set(4, 3, Leaf4(3, 4, 1, 64, 1024));   // 256 KiB L2
        cpu.Set(4, 5, Leaf4(3, 64, 1, 64, 65536)); // after the end entry: not read
        NuSPScopedCPUID scoped(cpu);
        int32_t size = -1;
        EXPECT_EQ(NuSPGetCacheSize(&size), NuSPStsOk);
        // The largest entry wins, not the last one. Subleaf 5 describes 256 MiB, so reading past
        // the empty subleaf 4 would show up here.
        EXPECT_EQ(size, 8388608);
    }
}

TEST(NuSPGetCacheSize, LeafTwoProcessors)
{
    {
        NuSPFakeCPUID cpu;
        cpu.SetVendor("GenuineIntel", 2);
        // Above the count byte 01 lie the descriptors 0x2C, 0x43 and an empty 0.
        cpu.Set(2, 0, {0x00432C01u, 0, 0, 0});
        NuSPScopedCPUID scoped(cpu);
        int32_t size = -1;
        EXPECT_EQ(NuSPGetCacheSize(&size), NuSPStsOk);
        EXPECT_EQ(size, 524288); // 0x2C is not in the table
    }
    {
        NuSPFakeCPUID cpu;
        cpu.SetVendor("GenuineIntel", 3);
        cpu.Set(2, 0, {0x00002C01u, 0, 0, 0});
        NuSPScopedCPUID scoped(cpu);
        int32_t size = -1;
        EXPECT_EQ(NuSPGetCacheSize(&size), NuSPStsCacheSizeUnknown);
        EXPECT_EQ(size, 0);
    }
}

TEST(NuSPCacheDescriptors, CompactTableIsTheFirstRowsOfTheLongOne)
{
    int rows = 0;
    while (NuSPCacheDescriptors[rows].descriptor != 0)
        ++rows;
    EXPECT_EQ(rows, 55);
    // Descending order, with equal neighbours allowed, means that the first row matching a
    // reported descriptor is also the largest.
    for (int i = 1; i < rows; ++i)
        EXPECT_LE(NuSPCacheDescriptors[i].bytes, NuSPCacheDescriptors[i - 1].bytes);
    int compact = 0;
    for (; NuSPCacheDescriptorTable[compact][0] != 0; ++compact) {
        const uint8_t c = NuSPCacheDescriptorTable[compact][1];
        EXPECT_EQ(NuSPCacheDescriptorTable[compact][0], NuSPCacheDescriptors[compact].descriptor);
        // The high nibble is multiplied by 256 KiB shifted left by the low nibble: 0xC3 gives 12
        // << 21, or 24 MiB.
        EXPECT_EQ(uint32_t(c >> 4) << ((c & 15) + 18), NuSPCacheDescriptors[compact].bytes) << compact;
    }
    EXPECT_EQ(compact, 43);
    EXPECT_EQ(NuSPCacheDescriptors[42].bytes, 512u * 1024);
    // 384 KiB is no multiple of 256 KiB, so the packed byte could not express this row.
    EXPECT_EQ(NuSPCacheDescriptors[43].bytes, 384u * 1024);
    EXPECT_EQ(NuSPCacheDescriptorTable[0][1], 0xC3);
}

TEST(NuSPLargestCacheSize, LeafTwoLookupForStreaming)
{
    // A row counts only if the low byte of EAX is 1, and a register with bit 31 set is ignored, so
    // 0x80000047 in EBX hides descriptor 0x47.
    const struct {
        const char* vendor;
        uint32_t a, b, c, d;
        bool known;
        int32_t size;
    } cases[] = {
        {"GenuineIntel", 0x00000001u, 0, 0, 0x00470000u, true, 8 << 20},
        {"GenuineIntel", 0x0043EC01u, 0, 0, 0, true, 24 << 20}, // largest of the reported
        {"GenuineIntel", 0x00000001u, 0x2C3D0000u, 0, 0, false, 0}, // only caches below 512 KiB
        {"GenuineIntel", 0x00000002u, 0x47u, 0, 0, false, 0},
        {"GenuineIntel", 0x00000001u, 0x80000047u, 0, 0, false, 0},
        {"AuthenticAMD", 0x00000001u, 0x47u, 0, 0, false, 0},
        {"GenuineIntel", 0x00000001u, 0, 0, 0x48u, true, 3 << 20},
    };
    for (const auto& c : cases) {
        NuSPFakeCPUID cpu;
        cpu.SetVendor(c.vendor, 2);
        cpu.Set(2, 0, {c.a, c.b, c.c, c.d});
        NuSPScopedCPUID scoped(cpu);
        int32_t size = -1;
        EXPECT_EQ(NuSPLargestCacheSize(&size), c.known) << std::hex << c.a << " " << c.b;
        if (c.known) {
            EXPECT_EQ(size, c.size);
        }
    }
}

} // namespace
