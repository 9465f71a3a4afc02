/*
 * Checks how processor features become a feature mask and a dispatch level from 0 to 4. Most tests
 * describe leaf 1 and XCR0 in a fake processor, install it for a scope, run detection and read
 * back the level or the mask. The mask is computed once and kept until the state is reset, so a
 * scope has to be opened before the first query of a case. The last test resets that state and
 * compares the real processor with the flags the Linux kernel lists.
 */
#include "primitives/dispatch/cpu_level.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

#include "primitives/dispatch/catalogue.h"
#include "tests/primitives/dispatch/sp_test_support.h"

namespace {

constexpr uint32_t kEdxBase = (1u << 23) | (1u << 25) | (1u << 26); // MMX, SSE, SSE2
constexpr uint32_t SSE3 = 1u << 0, PCLMUL = 1u << 1, SSSE3 = 1u << 9, SSE41 = 1u << 19, SSE42 = 1u << 20,
                   MOVBE = 1u << 22, AES = 1u << 25, OSXSAVE = 1u << 27, AVX = 1u << 28;

class CountingCPUID : public NuSPFakeCPUID {
public:
    uint64_t Xgetbv(uint32_t index) const override
    {
        ++calls;
        return NuSPFakeCPUID::Xgetbv(index);
    }
    // Counts XGETBV requests; mutable because Xgetbv is const.
    mutable int calls = 0;
};

// One processor and the level it must get: ecx is returned by leaf 1 and xcr0 by XGETBV.
struct SelectionCase {
    const char* what;
    uint32_t ecx;
    uint64_t xcr0;
    int32_t level;
};

TEST(NuSPDetectCPU, SelectionTable)
{
    // Level 4 needs OSXSAVE, AVX and both XCR0 bits 1 and 2. The value 7 has both, 3 lacks bit 2
    // and 4 lacks bit 1, so the last two fall back to what the SSE bits allow.
    const SelectionCase cases[] = {
        {"AVX with OS state", SSE3 | SSSE3 | SSE41 | OSXSAVE | AVX, 7, 4},
        {"AVX, OS has not enabled the YMM state", SSE3 | SSSE3 | SSE41 | OSXSAVE | AVX, 3, 3},
        {"AVX bit without OSXSAVE", SSE3 | SSSE3 | SSE41 | AVX, 7, 3},
        {"SSSE3 and MOVBE without SSE4.1", SSE3 | SSSE3 | MOVBE, 0, 2},
        {"SSSE3 without MOVBE", SSE3 | SSSE3, 0, 2},
        {"SSE3 only", SSE3, 0, 1},
        {"nothing beyond SSE2", 0, 0, 0},
        {"level 4 needs no SSE3/SSSE3/SSE4.1 bits", OSXSAVE | AVX, 7, 4},
        {"SSE4.1 without SSSE3 or SSE3", SSE41, 0, 3},
        {"SSE4.2, AES, PCLMUL do not lift the level", SSE42 | AES | PCLMUL, 0, 0},
        {"XCR0 with only the AVX bit", SSE41 | OSXSAVE | AVX, 4, 3},
    };
    for (const SelectionCase& c : cases) {
        NuSPFakeCPUID cpu;
        cpu.SetVendor("GenuineIntel", 13);
        cpu.Set(1, 0, {0, 0, c.ecx, kEdxBase});
        cpu.SetXCR0(c.xcr0);
        NuSPScopedCPUID scoped(cpu);
        EXPECT_EQ(NuSPDetectCPU(), NuSPStsOk) << c.what;
        EXPECT_EQ(NuSPCPULevel(), c.level) << c.what;
    }
}

TEST(NuSPDetectCPU, FeatureMaskBits)
{
    NuSPFakeCPUID cpu;
    cpu.SetVendor("GenuineIntel", 13);
    cpu.Set(1, 0, {0, 0, SSE3 | PCLMUL | SSSE3 | SSE41 | SSE42 | MOVBE | AES | OSXSAVE | AVX, kEdxBase});
    cpu.SetXCR0(7);
    NuSPScopedCPUID scoped(cpu);
    uint64_t mask = 0;
    EXPECT_EQ(NuSPGetCPUFeatures(&mask), NuSPStsOk);
    // Twelve bits: nine from the processor's ECX features and three from EDX would be one too many
    // without OSXSAVE, which has no bit of its own; 0x200 stands for AVX state enabled by the OS.
    EXPECT_EQ(mask, 0xFFFu);

    NuSPFakeCPUID single;
    NuSPScopedCPUID scoped2(single);
    const struct {
        uint32_t ecx, edx;
        uint64_t bit;
    } bits[] = {
        {0, 1u << 23, 0x1}, {0, 1u << 25, 0x2}, {0, 1u << 26, 0x4}, {SSE3, 0, 0x8},
        {SSSE3, 0, 0x10}, {MOVBE, 0, 0x20}, {SSE41, 0, 0x40}, {SSE42, 0, 0x80},
        {AVX, 0, 0x100}, {AES, 0, 0x400}, {PCLMUL, 0, 0x800}, {OSXSAVE, 0, 0},
    };
    // Leaving a NuSPScopedCPUID returns to the real processor, not to an enclosing fake, so each
    // pass installs its own.
    for (const auto& b : bits) {
        NuSPFakeCPUID one;
        // EAX and EBX are all ones to show that nothing in them leaks into the mask. With AVX
        // alone the mask is 0x100, as 0x200 also needs OSXSAVE.
        one.Set(1, 0, {0xFFFFFFFF, 0xFFFFFFFF, b.ecx, b.edx});
        one.SetXCR0(7);
        NuSPScopedCPUID s(one);
        uint64_t m = 0;
        EXPECT_EQ(NuSPGetCPUFeatures(&m), NuSPStsOk);
        EXPECT_EQ(m, b.bit) << std::hex << b.ecx << " " << b.edx;
    }
}

TEST(NuSPDetectCPU, XgetbvOnlyAskedWithOSXSAVEAndAVX)
{
    for (uint32_t ecx : {0u, AVX, OSXSAVE, AVX | OSXSAVE}) {
        CountingCPUID cpu;
        cpu.Set(1, 0, {0, 0, ecx | SSE41, kEdxBase});
        cpu.SetXCR0(7);
        NuSPScopedCPUID scoped(cpu);
        NuSPDetectCPU();
        // XGETBV faults on a processor whose OS has not set OSXSAVE, so it may not be issued
        // before that bit is checked.
        EXPECT_EQ(cpu.calls > 0, ecx == (AVX | OSXSAVE)) << ecx;
    }
}

TEST(NuSPDetectCPU, OtherVendorWarnsButKeepsTheLevel)
{
    NuSPFakeCPUID cpu;
    cpu.SetVendor("AuthenticAMD", 13);
    cpu.Set(1, 0, {0, 0, SSE3 | SSSE3 | SSE41 | OSXSAVE | AVX, kEdxBase});
    cpu.SetXCR0(7);
    NuSPScopedCPUID scoped(cpu);
    // The warning is no failure: the level is set from the features just as for the expected
    // vendor.
    EXPECT_EQ(NuSPDetectCPU(), NuSPStsCPUWarning);
    EXPECT_EQ(NuSPCPULevel(), 4);
}

TEST(NuSPDetectCPU, MaskIsKeptAndLevelRecomputedFromIt)
{
    NuSPFakeCPUID cpu;
    cpu.SetVendor("GenuineIntel", 13);
    cpu.Set(1, 0, {0, 0, SSE3 | SSSE3, kEdxBase});
    NuSPScopedCPUID scoped(cpu);
    EXPECT_EQ(NuSPDetectCPU(), NuSPStsOk);
    EXPECT_EQ(NuSPCPULevel(), 2);
    // The processor "changes" afterwards: the kept mask still decides.
    cpu.Set(1, 0, {0, 0, SSE3, kEdxBase});
    EXPECT_EQ(NuSPDetectCPU(), NuSPStsOk);
    EXPECT_EQ(NuSPCPULevel(), 2);
}

TEST(NuSPDetectCPU, NullMaskPointerStillComputesTheMask)
{
    CountingCPUID cpu;
    cpu.Set(1, 0, {0, 0, OSXSAVE | AVX, kEdxBase});
    cpu.SetXCR0(7);
    NuSPScopedCPUID scoped(cpu);
    EXPECT_EQ(NuSPGetCPUFeatures(nullptr), NuSPStsNullPtr);
    // The argument check comes with the mask already computed, which the single XGETBV request
    // proves.
    EXPECT_EQ(cpu.calls, 1);
    uint64_t mask = 0;
    EXPECT_EQ(NuSPGetCPUFeatures(&mask), NuSPStsOk);
    EXPECT_EQ(cpu.calls, 1); // kept, not asked again
    EXPECT_EQ(mask, 0x7u | 0x100u | 0x200u);
}

TEST(NuSPDetectCPU, BeforeDetectionLevelZeroRuns)
{
    NuSPFakeCPUID cpu;
    NuSPScopedCPUID scoped(cpu); // reset: nothing detected yet
    EXPECT_EQ(NuSPCPULevel(), 0);
    float v[3] = {1, 2, 3};
    // Dispatch has to work with no prior detection, through the level 0 entry.
    EXPECT_EQ(NuVectorZero(v, 3), NuSPStsOk);
    EXPECT_EQ(v[0] + v[1] + v[2], 0.0f);
}

TEST(NuSPForceCPULevel, AcceptsOnlyTheFiveLevels)
{
    // Forcing a level changes state shared by the whole process; this puts the old level back at
    // the end.
    NuSPScopedLevel keep(NuSPCPULevel());
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        EXPECT_EQ(NuSPForceCPULevel(level), NuSPStsOk);
        EXPECT_EQ(NuSPCPULevel(), level);
    }
    const int32_t before = NuSPCPULevel();
    EXPECT_EQ(NuSPForceCPULevel(-1), NuSPStsBadArg);
    EXPECT_EQ(NuSPForceCPULevel(5), NuSPStsBadArg);
    // A rejected value must leave the last accepted level in force.
    EXPECT_EQ(NuSPCPULevel(), before);
}

// /proc/cpuinfo of the machine; under Wine the Linux root is drive Z:.
bool ReadCpuFlags(std::set<std::string>* flags)
{
    for (const char* path : {"/proc/cpuinfo", "Z:/proc/cpuinfo"}) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            // With position 0, rfind matches at the start of the line only, so it serves as a
            // prefix test.
            if (line.rfind("flags", 0) != 0)
                continue;
            std::istringstream words(line.substr(line.find(':') + 1));
            std::string w;
            while (words >> w)
                flags->insert(w);
            // The first processor's line is enough. A path that does not open yields no lines, and
            // the loop moves on to the next one.
            return true;
        }
    }
    return false;
}

TEST(NuSPDetectCPU, ThisMachineMatchesItsCpuFlags)
{
    std::set<std::string> flags;
    if (!ReadCpuFlags(&flags))
        GTEST_SKIP() << "no /proc/cpuinfo";
    // Drops any mask or level kept from earlier tests, so that the hardware is asked afresh.
    NuSPResetProcessorState();
    NuSPDetectCPU();
    uint64_t mask = 0;
    ASSERT_EQ(NuSPGetCPUFeatures(&mask), NuSPStsOk);
    auto has = [&](const char* f) { return flags.count(f) != 0; };
    const struct {
        const char* flag;
        uint64_t bit;
    } table[] = {
        {"mmx", 0x1}, {"sse", 0x2}, {"sse2", 0x4}, {"pni", 0x8}, {"ssse3", 0x10}, {"movbe", 0x20},
        {"sse4_1", 0x40}, {"sse4_2", 0x80}, {"aes", 0x400}, {"pclmulqdq", 0x800},
    };
    for (const auto& t : table)
        EXPECT_EQ((mask & t.bit) != 0, has(t.flag)) << t.flag;
    // The kernel lists "avx" only when it has enabled the YMM state through
    // XSAVE (it does not list the OSXSAVE bit itself).
    const bool avxUsable = has("avx") && has("xsave");
    // Checked one way only: the processor may report AVX while the kernel leaves it out of its
    // list.
    EXPECT_TRUE(!has("avx") || (mask & 0x100) != 0);
    EXPECT_EQ((mask & 0x200) != 0, avxUsable);
    // Tested from the highest level down, so the first match decides.
    int32_t expected = 0;
    if (avxUsable)
        expected = 4;
    else if (has("sse4_1"))
        expected = 3;
    else if (has("ssse3"))
        expected = 2;
    else if (has("pni"))
        expected = 1;
    EXPECT_EQ(NuSPCPULevel(), expected);
}

} // namespace
