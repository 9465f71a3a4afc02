/*
 * Feeds made-up CPUID answers to the feature detection and checks that reading, storing, setting
 * and scoped overriding all agree on the six SSE flags. A fake provider is installed by pointer;
 * one call then reads the flags from it, and another reads and stores them for the whole program.
 * Because provider and stored flags are shared by every test, the fixture saves the flags before a
 * test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/processor_features.h"
#include "primitives/dispatch/cpuid_provider.h"

namespace {

// A processor whose leaf 1 reports the given feature words.
class Leaf1Processor : public NuSPCPUIDProvider {
public:
    Leaf1Processor(uint32_t ecx, uint32_t edx) : ecx_(ecx), edx_(edx) {}
    // The registers come in the order EAX, EBX, ECX, EDX. Leaf 0 answers 1 in EAX, the highest
    // leaf supported, so code that asks for the maximum first still goes on to leaf 1.
    void Cpuid(uint32_t leaf, uint32_t, uint32_t regs[4]) const override {
        regs[0] = leaf == 0 ? 1u : 0u;
        regs[1] = 0;
        regs[2] = leaf == 1 ? ecx_ : 0u;
        regs[3] = leaf == 1 ? edx_ : 0u;
    }
    uint64_t Xgetbv(uint32_t) const override { return 0; }

private:
    uint32_t ecx_;
    uint32_t edx_;
};

class ProcessorFlagsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = NuProcessorFeatureFlags(); }
    // Clearing the provider here as well covers a test that ends early by an exception, when its
    // local processor is already gone.
    void TearDown() override {
        NuSPSetCPUIDProvider(nullptr);
        NuSetProcessorFeatureFlags(saved_);
    }
    NuProcessorFeatures saved_;
};

// Compares field by field, so a flag added to the structure goes unchecked until it is added here
// too.
bool Same(const NuProcessorFeatures& a, const NuProcessorFeatures& b) {
    return a.sse == b.sse && a.sse2 == b.sse2 && a.sse3 == b.sse3 && a.ssse3 == b.ssse3 && a.sse41 == b.sse41 &&
           a.sse42 == b.sse42;
}

}  // namespace

TEST_F(ProcessorFlagsTest, EachFlagComesFromItsOwnBit) {
    struct Case {
        uint32_t ecx, edx;
        NuProcessorFeatures expected;
    };
    auto flags = [](bool sse, bool sse2, bool sse3, bool ssse3, bool sse41, bool sse42) {
        NuProcessorFeatures f;
        f.sse = sse;
        f.sse2 = sse2;
        f.sse3 = sse3;
        f.ssse3 = ssse3;
        f.sse41 = sse41;
        f.sse42 = sse42;
        return f;
    };
    // One bit per row shows up flags that are swapped or read from the wrong word: bit 25 of EDX
    // alone must give sse and nothing else.
    const Case cases[] = {
        {0, 0, flags(false, false, false, false, false, false)},
        {0, 1u << 25, flags(true, false, false, false, false, false)},
        {0, 1u << 26, flags(false, true, false, false, false, false)},
        {1u << 0, 0, flags(false, false, true, false, false, false)},
        {1u << 9, 0, flags(false, false, false, true, false, false)},
        {1u << 19, 0, flags(false, false, false, false, true, false)},
        {1u << 20, 0, flags(false, false, false, false, false, true)},
        // Neighbouring bits mean nothing here.
        {~((1u << 0) | (1u << 9) | (1u << 19) | (1u << 20)), ~((1u << 25) | (1u << 26)),
         flags(false, false, false, false, false, false)},
        {0xFFFFFFFFu, 0xFFFFFFFFu, flags(true, true, true, true, true, true)},
    };
    for (const Case& c : cases) {
        Leaf1Processor processor(c.ecx, c.edx);
        NuSPSetCPUIDProvider(&processor);
        EXPECT_EQ(NuCPUIDFeaturesECX(), c.ecx);
        EXPECT_EQ(NuCPUIDFeaturesEDX(), c.edx);
        EXPECT_TRUE(Same(NuReadProcessorFeatures(), c.expected)) << std::hex << c.ecx << " " << c.edx;
        NuInitializeProcessorFeatureFlags();
        EXPECT_TRUE(Same(NuProcessorFeatureFlags(), c.expected));
        EXPECT_EQ(NuHasSSE(), c.expected.sse);
        EXPECT_EQ(NuHasSSE2(), c.expected.sse2);
        // Both variables start as the opposite of the expected value, so the checks pass only if
        // the call really writes them.
        bool sse = !c.expected.sse, sse2 = !c.expected.sse2;
        NuReadProcessorFlags(sse, sse2);
        EXPECT_EQ(sse, c.expected.sse);
        EXPECT_EQ(sse2, c.expected.sse2);
        // The processor dies at the end of this pass, so its pointer has to be withdrawn first.
        NuSPSetCPUIDProvider(nullptr);
    }
}

TEST_F(ProcessorFlagsTest, TheProgramStartsWithTheProcessorsFlags) {
    EXPECT_TRUE(Same(saved_, NuReadProcessorFeatures()));
#if defined(__x86_64__)
    // SSE and SSE2 belong to the base x86-64 instruction set, so they can be demanded there on any
    // machine.
    EXPECT_TRUE(saved_.sse);
    EXPECT_TRUE(saved_.sse2);
#endif
}

TEST_F(ProcessorFlagsTest, TheOlderSetterKeepsTheOtherFourFlags) {
    NuProcessorFeatures all;
    all.sse = all.sse2 = all.sse3 = all.ssse3 = all.sse41 = all.sse42 = true;
    NuSetProcessorFeatureFlags(all);
    // The two arguments differ so that an exchange of sse and sse2 would be noticed.
    NuSetProcessorFlags(false, true);
    const NuProcessorFeatures now = NuProcessorFeatureFlags();
    EXPECT_FALSE(now.sse);
    EXPECT_TRUE(now.sse2);
    EXPECT_TRUE(now.sse3 && now.ssse3 && now.sse41 && now.sse42);
}

TEST_F(ProcessorFlagsTest, ScopedFlagsAreRestored) {
    {
        // The bool form clears sse and sse2 but leaves sse3 as it was; the form used below
        // replaces the whole set.
        NuScopedProcessorFeatures cleared(false);
        EXPECT_FALSE(NuHasSSE());
        EXPECT_FALSE(NuHasSSE2());
        EXPECT_EQ(NuProcessorFeatureFlags().sse3, saved_.sse3);
        {
            NuProcessorFeatures only3;
            only3.sse3 = true;
            NuScopedProcessorFeatures nested(only3);
            EXPECT_TRUE(Same(NuProcessorFeatureFlags(), only3));
        }
        // Leaving the inner scope brings back the outer override, not the flags saved at the
        // start, so scopes nest like a stack.
        EXPECT_FALSE(NuHasSSE());
        EXPECT_EQ(NuProcessorFeatureFlags().sse3, saved_.sse3);
    }
    EXPECT_TRUE(Same(NuProcessorFeatureFlags(), saved_));
}
