/*
 * Checks how IIR state blocks are sized, laid out, filled, reloaded, refused and freed. Most tests
 * run once per level from 0 to 4: a level guard is created first, so the states built after it
 * belong to that level, and level 0 stops early where its block has no tables. Allocation is
 * observed by swapping the library's heap table for a counting one, whose live count must return
 * to zero. Blocks have to go back through the table they came from, so the order in which states
 * and heap guard are declared matters. Operations that must change nothing are checked by
 * comparing the bytes of a whole block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "primitives/vector/aligned_malloc.h"
#include "tests/primitives/iir/iir_test_support.h"

namespace {

// Counts the blocks taken from and given back to the primitives' heap.
struct CountingHeap {
    // Static, because the heap table holds plain function pointers that carry no object.
    static int live;
    static bool fail;
    static void* Allocate(size_t bytes)
    {
        // A refused request is not counted, so live stays at the number of blocks handed out.
        if (fail)
            return nullptr;
        ++live;
        return std::malloc(bytes);
    }
    // A release without a matching allocation drives live to -1, so a check against zero catches
    // it as well as a leak.
    static void Release(void* p)
    {
        --live;
        std::free(p);
    }
};
int CountingHeap::live = 0;
bool CountingHeap::fail = false;

// Puts the counting functions into the global table for one scope. Blocks allocated inside it must
// be released before it ends, or the restored function receives memory that it did not allocate.
class ScopedCountingHeap {
public:
    // The table is saved in the initialiser list, before the body overwrites its entries.
    explicit ScopedCountingHeap(bool fail = false) : m_saved(NuSPHeapFunctions)
    {
        NuSPHeapFunctions.allocate = CountingHeap::Allocate;
        NuSPHeapFunctions.release = CountingHeap::Release;
        CountingHeap::live = 0;
        CountingHeap::fail = fail;
    }
    ~ScopedCountingHeap()
    {
        NuSPHeapFunctions = m_saved;
        CountingHeap::fail = false;
    }

private:
    NuSPHeapFunctionTable m_saved;
};

// Distance in bytes from the start of the block, which makes layout checks independent of where
// the block lies.
ptrdiff_t Offset(const void* state, const void* field)
{
    return static_cast<const uint8_t*>(field) - static_cast<const uint8_t*>(state);
}

// The parameter is the level. The requirement is checked in SetUp, before a test body builds a
// state.
class NuIIRStateLevels : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override { NU_IIR_REQUIRE_LEVEL(GetParam()); }
    int32_t Level() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(AllLevels, NuIIRStateLevels, ::testing::Values(0, 1, 2, 3, 4));

TEST(NuIIRStateSize, BlockSizesOfEveryLevel)
{
    struct Case {
        NuSPStatus (*size)(int32_t, int32_t*, uint32_t);
        int32_t sections;
        uint32_t tag;
        int32_t bytes;
    };
    // Expected sizes for one or two sections. The second float section adds 4648 - 4472 = 176
    // bytes, and the direct tag adds 4096 to the plain float block. The double block is 8192 bytes
    // larger than the one for NuSPContextIIR14, the size of Work2.
    const Case cases[] = {
        {NuIIRStateSizeLevel0, 1, NuSPContextIIR, 176},
        {NuIIRStateSizeLevel1, 1, NuSPContextIIR, 4472},
        {NuIIRStateSizeLevel2, 1, NuSPContextIIR, 4472},
        {NuIIRStateSizeLevel4, 1, NuSPContextIIR, 4472},
        {NuIIRStateSizeLevel1, 1, NuSPContextIIRDirect, 8568},
        {NuIIRStateSizeLevel1, 2, NuSPContextIIR, 4648},
        {NuIIRStateDoubleSizeLevel0, 1, NuSPContextIIRDouble, 160},
        {NuIIRStateDoubleSizeLevel1, 1, NuSPContextIIRDouble, 16800},
        {NuIIRStateDoubleSizeLevel2, 1, NuSPContextIIRDouble, 16800},
        {NuIIRStateDoubleSizeLevel4, 1, NuSPContextIIRDouble, 16800},
        {NuIIRStateDoubleSizeLevel1, 1, NuSPContextIIR14, 8608},
    };
    for (const Case& c : cases) {
        // A value that no size can have, so a function that returned Ok without writing the size
        // would be noticed.
        int32_t bytes = -1;
        EXPECT_EQ(c.size(c.sections, &bytes, c.tag), NuSPStsOk);
        EXPECT_EQ(bytes, c.bytes) << c.sections << " " << std::hex << c.tag;
    }
}

TEST(NuIIRStateSize, CountsBeyondA32BitSizeAreRefused)
{
    for (auto size : {NuIIRStateSizeLevel0, NuIIRStateSizeLevel1, NuIIRStateDoubleSizeLevel0,
                      NuIIRStateDoubleSizeLevel4}) {
        // An arbitrary mark: on failure the output must keep it.
        int32_t bytes = 123;
        EXPECT_EQ(size(std::numeric_limits<int32_t>::max(), &bytes, NuSPContextIIR), NuSPStsMemAllocErr);
        EXPECT_EQ(bytes, 123);
    }
    // The last float count at level 0 that still fits, and the first that does not.
    int32_t bytes = 0;
    // The size fits 96 bytes, then 20 n for taps and 8 n for delays, each rounded up to 16, then
    // 32. For 76695839 that is 96 + 1533916784 + 613566720 + 32 = 2147483632. One section more
    // gives 2147483648, one past the largest int32_t.
    EXPECT_EQ(NuIIRStateSizeLevel0(76695839, &bytes, NuSPContextIIR), NuSPStsOk);
    EXPECT_EQ(bytes, 2147483632);
    EXPECT_EQ(NuIIRStateSizeLevel0(76695840, &bytes, NuSPContextIIR), NuSPStsMemAllocErr);
}

TEST_P(NuIIRStateLevels, AbsurdSectionCountFailsAsAllocationAndLeavesThePointer)
{
    NuSPScopedLevel level(Level());
    ScopedCountingHeap heap;
    std::vector<float> taps(6, 1.0f);
    // A made-up address that is compared but not dereferenced. It shows that a failed call leaves
    // the caller's pointer alone, which a null start value could not tell from a pointer reset to
    // null.
    NuIIRState* state = reinterpret_cast<NuIIRState*>(uintptr_t(0x1234));
    NuIIRStateDouble* stateDouble = reinterpret_cast<NuIIRStateDouble*>(uintptr_t(0x5678));
    std::vector<double> tapsDouble(6, 1.0);
    // Only the first section's taps are read before the size check fails.
    EXPECT_EQ(NuIIRInitState(&state, taps.data(), std::numeric_limits<int32_t>::max(), nullptr), NuSPStsMemAllocErr);
    EXPECT_EQ(NuIIRInitStateDouble(&stateDouble, tapsDouble.data(), 300000000, nullptr), NuSPStsMemAllocErr);
    EXPECT_EQ(state, reinterpret_cast<NuIIRState*>(uintptr_t(0x1234)));
    EXPECT_EQ(stateDouble, reinterpret_cast<NuIIRStateDouble*>(uintptr_t(0x5678)));
    EXPECT_EQ(CountingHeap::live, 0);
}

TEST_P(NuIIRStateLevels, FloatLayoutOfOneAndTwoSections)
{
    NuSPScopedLevel level(Level());
    NuIIRTestState<float> one({2, 4, 6, 2, 1, 0.5f});
    ASSERT_EQ(one.status, NuSPStsOk);
    NuIIRState* s = one.get();
    // The float block is aligned to 32 bytes, and the offsets below count from that aligned start.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % 32, 0u);
    EXPECT_EQ(s->Tag, uint32_t(NuSPContextIIR));
    EXPECT_EQ(s->Order, 2);
    EXPECT_EQ(s->SectionCount, 1);
    EXPECT_EQ(s->Allocated, 1);
    // Five floats end at 116, and the delay line starts at the next multiple of 16, 128.
    EXPECT_EQ(Offset(s, s->Taps), 96);
    EXPECT_EQ(Offset(s, s->DelayLine), 128);
    // Level 0 ends after the delay line and leaves the table pointers null.
    if (Level() == 0) {
        EXPECT_EQ(s->SplatTaps, nullptr);
        EXPECT_EQ(s->Work, nullptr);
        return;
    }
    // Three taps repeated over 16 bytes take 48 bytes, 20 look-ahead floats take 80 and 8 section
    // floats take 32, which leads from 144 to 192, 272 and 304.
    EXPECT_EQ(Offset(s, s->SplatTaps), 144);
    EXPECT_EQ(Offset(s, s->LookAhead), 192);
    EXPECT_EQ(Offset(s, s->SectionTaps), 272);
    EXPECT_EQ(Offset(s, s->Work), 304);
    EXPECT_EQ(s->Work2, nullptr);

    NuIIRTestState<float> two({1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0});
    ASSERT_EQ(two.status, NuSPStsOk);
    // Ten taps fill 40 bytes and end at 136, so the delays start at 144 and their 16 bytes end at
    // 160. The three tables then take 96, 160 and 64 bytes, up to 480.
    EXPECT_EQ(Offset(two.get(), two->SplatTaps), 160);
    EXPECT_EQ(Offset(two.get(), two->Work), 480);
    EXPECT_EQ(two->Order, 4);
}

TEST_P(NuIIRStateLevels, DoubleLayoutOfOneSection)
{
    NuSPScopedLevel level(Level());
    NuIIRTestState<double> one({2, 4, 6, 2, 1, 0.5});
    ASSERT_EQ(one.status, NuSPStsOk);
    NuIIRStateDouble* s = one.get();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % 32, 0u);
    EXPECT_EQ(s->Tag, uint32_t(NuSPContextIIRDouble));
    EXPECT_EQ(Offset(s, s->Taps), 96);
    EXPECT_EQ(Offset(s, s->DelayLine), 144);
    if (Level() == 0) {
        EXPECT_EQ(s->LookAhead, nullptr);
        return;
    }
    // The same order as for float with doubles: 48 bytes of repeated taps, 160 of look-ahead and
    // 48 of section taps, then two work areas of 1024 doubles.
    EXPECT_EQ(Offset(s, s->SplatTaps), 160);
    EXPECT_EQ(Offset(s, s->LookAhead), 208);
    EXPECT_EQ(Offset(s, s->SectionTaps), 368);
    EXPECT_EQ(Offset(s, s->Work), 416);
    EXPECT_EQ(Offset(s, s->Work2), 8608);
    EXPECT_EQ(Offset(s, s->Work2 + 1024), 16800); // the block's end
}

// Checks the stored taps and tables of one known section. All its values are sums of powers of
// two, so neither float nor double rounds and plain equality is enough.
template <typename T>
void ExpectHalfTaps(const typename NuIIRTestKind<T>::State* s, int32_t level)
{
    // [2, 4, 6, 2, 1, 0.5]: stored 1, 2, 3, 0.5, 0.25; c1 = -0.5, c2 = -0.25.
    const T stored[5] = {1, 2, 3, 0.5, 0.25};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s->Taps[i], stored[i]) << i;
    if (level == 0)
        return;
    // Number of T in 16 bytes: 4 floats or 2 doubles. Each feedforward tap is repeated that many
    // times.
    const int lanes = int(16 / sizeof(T));
    for (int i = 0; i < lanes; ++i) {
        EXPECT_EQ(s->SplatTaps[i], T(1));
        EXPECT_EQ(s->SplatTaps[lanes + i], T(2));
        EXPECT_EQ(s->SplatTaps[2 * lanes + i], T(3));
    }
    // The section tables differ by type: float pads with zeros to 8 values, while double stores b0
    // twice and has 6. Both hold the feedback taps negated.
    if (sizeof(T) == 4) {
        const T st[8] = {1, 2, 3, 0, -0.5, -0.25, 0, 0};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(s->SectionTaps[i], st[i]) << i;
    } else {
        const T st[6] = {1, 1, 2, 3, -0.5, -0.25};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(s->SectionTaps[i], st[i]) << i;
    }
    // h2 = 0.25 - 0.25 = 0, h3 = (0 - 0.25)(-0.5) = 0.125, h4 = 0 + (-0.5)(0.125)
    // g2 = 0.125, g3 = 0.0625 - 0.0625 = 0, g4 = (-0.25)(0.125) + 0 = -0.03125
    const T rows[20] = {-0.5, 0, 0.125, -0.0625, -0.25, 0.125, 0, -0.03125, 1, -0.5,
                        0,    0.125, 0, 1, -0.5, 0,     0,     0,     1,      -0.5};
    // The first two rows follow x_k = c1 x_(k-1) + c2 x_(k-2), the h row from 1, c1 and the g row
    // from 0, c2. The other three rows are 1, c1, h2, h3 shifted right by 0, 1 and 2 places.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(s->LookAhead[i], rows[i]) << i;
}

TEST_P(NuIIRStateLevels, TapsAreNormalisedAndTablesFilled)
{
    NuSPScopedLevel level(Level());
    NuIIRTestState<float> f({2, 4, 6, 2, 1, 0.5f});
    NuIIRTestState<double> d({2, 4, 6, 2, 1, 0.5});
    ASSERT_EQ(f.status, NuSPStsOk);
    ASSERT_EQ(d.status, NuSPStsOk);
    ExpectHalfTaps<float>(f.get(), Level());
    ExpectHalfTaps<double>(d.get(), Level());
}

TEST_P(NuIIRStateLevels, TablesFollowTheirFormulasForRandomTaps)
{
    NuSPScopedLevel level(Level());
    if (Level() == 0)
        return;
    std::mt19937 rng(11);
    for (int trial = 0; trial < 20; ++trial) {
        const std::vector<float> taps = NuIIRRandomBiquads<float>(rng, 3);
        NuIIRTestState<float> s(taps);
        ASSERT_EQ(s.status, NuSPStsOk);
        for (int k = 0; k < 3; ++k) {
            const float* t = &taps[6 * k];
            // The reciprocal is rounded once and then multiplied in. Dividing each tap by a0 could
            // differ in the last bit, and the checks below compare bits.
            const float r = 1.0f / t[3];
            const float c1 = t[4] * (0.0f - r), c2 = (0.0f - r) * t[5];
            const float h2 = c1 * c1 + c2;
            // Both forms equal c1^3 + 2 c1 c2 in exact arithmetic but round differently, so the
            // expected value must follow the level.
            const float h3 = Level() == 4 ? c1 * h2 + c2 * c1 : (h2 + c2) * c1;
            // h4 is built from h3, so it takes over the rounding of whichever form was used.
            const float h4 = h2 * c2 + c1 * h3;
            const float g2 = c1 * c2, g3 = c2 * c2 + c1 * g2, g4 = c2 * g2 + g3 * c1;
            const float want[20] = {c1, h2, h3, h4, c2, g2, g3, g4, 1, c1, h2, h3, 0, 1, c1, h2, 0, 0, 1, c1};
            for (int i = 0; i < 20; ++i)
                EXPECT_EQ(NuSPBits(s->LookAhead[20 * k + i]), NuSPBits(want[i])) << k << " " << i;
            // The stored a1 keeps its sign; only the tables hold it negated.
            EXPECT_EQ(NuSPBits(s->Taps[5 * k + 3]), NuSPBits(t[4] * r));
        }
    }
}

TEST(NuIIRStateLevel4, FloatH3IsTheOnlyTableValueThatDiffersFromLevel1)
{
    NU_IIR_REQUIRE_LEVEL(4);
    // Find taps whose two evaluations of h3 round differently.
    std::mt19937 rng(5);
    bool found = false;
    for (int trial = 0; trial < 2000 && !found; ++trial) {
        const std::vector<float> taps = NuIIRRandomBiquads<float>(rng, 1);
        std::vector<float> level1(20), level4(20);
        {
            // The state is built and freed inside this block, so its whole life falls under level
            // 1. Only the 20 floats, 80 bytes, are carried out.
            NuSPScopedLevel level(1);
            NuIIRTestState<float> s(taps);
            std::memcpy(level1.data(), s->LookAhead, 80);
        }
        {
            NuSPScopedLevel level(4);
            NuIIRTestState<float> s(taps);
            std::memcpy(level4.data(), s->LookAhead, 80);
        }
        // Left out are entries 2 and 11, which hold h3, and entry 3, which holds h4 and is
        // computed from it. The other 17 must match bit for bit.
        for (int i : {0, 1, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19})
            ASSERT_EQ(NuSPBits(level1[i]), NuSPBits(level4[i])) << i;
        if (NuSPBits(level1[2]) != NuSPBits(level4[2])) {
            found = true;
            EXPECT_EQ(NuSPBits(level1[11]), NuSPBits(level1[2]));
            EXPECT_EQ(NuSPBits(level4[11]), NuSPBits(level4[2]));
        }
    }
    // Without this check the test would pass even if the two forms agreed in all 2000 trials.
    EXPECT_TRUE(found);
}

TEST_P(NuIIRStateLevels, DelayLineStartsFromZerosOrTheCallersValues)
{
    NuSPScopedLevel level(Level());
    const std::vector<float> taps = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    NuIIRTestState<float> zeros(taps);
    // Comparing bits also rules out a negative zero.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NuSPBits(zeros->DelayLine[i]), 0u);
    // Values that arithmetic or a flush to zero could alter: negative zero, a subnormal and NaN.
    // They must arrive bit for bit, and NaN would fail an ordinary comparison anyway.
    const std::vector<float> delay = {-0.0f, 1e-40f, NAN, -3.5f};
    NuIIRTestState<float> given(taps, &delay);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(NuSPBits(given->DelayLine[i]), NuSPBits(delay[i]));
    const std::vector<double> delayDouble = {-0.0, 4.9e-324, 2.5};
    NuIIRTestState<double> one({1, 0, 0, 1, 0, 0}, &delayDouble);
    // One section has two delays, so the third value supplied is not looked at here.
    EXPECT_EQ(NuSPBits(one->DelayLine[0]), NuSPBits(-0.0));
    EXPECT_EQ(NuSPBits(one->DelayLine[1]), NuSPBits(4.9e-324));
}

TEST_P(NuIIRStateLevels, ArgumentChecksInOrder)
{
    NuSPScopedLevel level(Level());
    ScopedCountingHeap heap;
    const std::vector<float> taps = {1, 0, 0, 1, 0, 0};
    const std::vector<double> tapsDouble = {1, 0, 0, 1, 0, 0};
    NuIIRState* s = nullptr;
    NuIIRStateDouble* sd = nullptr;
    // Both arguments are bad here: the null taps are reported before the section count of 0.
    EXPECT_EQ(NuIIRInitState(&s, nullptr, 0, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuIIRInitState(nullptr, taps.data(), 1, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuIIRInitState(&s, taps.data(), 0, nullptr), NuSPStsFilterOrderErr);
    EXPECT_EQ(NuIIRInitState(&s, taps.data(), -1, nullptr), NuSPStsFilterOrderErr);
    EXPECT_EQ(NuIIRInitStateDouble(&sd, nullptr, -1, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuIIRInitStateDouble(nullptr, tapsDouble.data(), 1, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuIIRInitStateDouble(&sd, tapsDouble.data(), 0, nullptr), NuSPStsFilterOrderErr);
    // None of the refused calls may write to the caller's pointer or leave a block behind.
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(sd, nullptr);
    EXPECT_EQ(CountingHeap::live, 0);

    EXPECT_EQ(NuIIRSetTaps(nullptr, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuIIRSetTapsDouble(tapsDouble.data(), nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuIIRFreeState(nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuIIRFreeStateDouble(nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuIIRFreeStateTag13(nullptr), NuSPStsNullPtr);
}

TEST_P(NuIIRStateLevels, RefusedTapsLeaveTheCallersPointerAndNoBlock)
{
    NuSPScopedLevel level(Level());
    ScopedCountingHeap heap;
    // Negative zero compares equal to zero, so it must be refused too. Converting it to double
    // below keeps the sign.
    const float nz = -0.0f;
    const std::vector<std::vector<float>> refused = {
        {0, 1, 0, 1, 0, 0},                  // b0 = 0: a pure delay
        {nz, 1, 0, 1, 0, 0},                 // b0 = -0
        {1, 0, 0, 0, 1, 0},                  // a0 = 0
        {1, 0, 0, nz, 1, 0},                 // a0 = -0
        {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}, // second section's a0
    };
    for (const auto& taps : refused) {
        // A recognisable address instead of null, so that a write on failure would show.
        NuIIRState* s = reinterpret_cast<NuIIRState*>(uintptr_t(0xABC0));
        EXPECT_EQ(NuIIRInitState(&s, taps.data(), int32_t(taps.size() / 6), nullptr), NuSPStsDivByZero);
        EXPECT_EQ(s, reinterpret_cast<NuIIRState*>(uintptr_t(0xABC0)));
        const std::vector<double> tapsDouble(taps.begin(), taps.end());
        NuIIRStateDouble* sd = reinterpret_cast<NuIIRStateDouble*>(uintptr_t(0xABC0));
        EXPECT_EQ(NuIIRInitStateDouble(&sd, tapsDouble.data(), int32_t(taps.size() / 6), nullptr),
                  NuSPStsDivByZero);
        EXPECT_EQ(sd, reinterpret_cast<NuIIRStateDouble*>(uintptr_t(0xABC0)));
    }
    // Whether a block was taken before the taps were refused or not, none may remain.
    EXPECT_EQ(CountingHeap::live, 0);
}

TEST_P(NuIIRStateLevels, FailedAllocationLeavesTheCallersPointer)
{
    NuSPScopedLevel level(Level());
    // With true, the counting heap returns null for every request.
    ScopedCountingHeap heap(true);
    const std::vector<float> taps = {1, 0, 0, 1, 0, 0};
    NuIIRState* s = reinterpret_cast<NuIIRState*>(uintptr_t(0x40));
    EXPECT_EQ(NuIIRInitState(&s, taps.data(), 1, nullptr), NuSPStsMemAllocErr);
    EXPECT_EQ(s, reinterpret_cast<NuIIRState*>(uintptr_t(0x40)));
    const std::vector<double> tapsDouble = {1, 0, 0, 1, 0, 0};
    NuIIRStateDouble* sd = nullptr;
    EXPECT_EQ(NuIIRInitStateDouble(&sd, tapsDouble.data(), 1, nullptr), NuSPStsMemAllocErr);
    EXPECT_EQ(sd, nullptr);
}

TEST_P(NuIIRStateLevels, NaNLeadingTapIsNotRefused)
{
    NuSPScopedLevel level(Level());
    // NaN compares unequal to zero, so the division check lets it through. The reciprocal is then
    // NaN, and so is each product with it.
    NuIIRTestState<float> s({1, 0, 0, NAN, 0, 0});
    ASSERT_EQ(s.status, NuSPStsOk);
    EXPECT_TRUE(std::isnan(s->Taps[0]));
}

// Bytes of a whole state block, to see what an operation changed.
template <typename State>
std::vector<uint8_t> Snapshot(const State* s, int32_t level, bool isDouble)
{
    int32_t bytes = 0;
    // The Level1 functions stand for levels 1 to 4 here.
    if (isDouble)
        (level == 0 ? NuIIRStateDoubleSizeLevel0 : NuIIRStateDoubleSizeLevel1)(s->SectionCount, &bytes, s->Tag);
    else
        (level == 0 ? NuIIRStateSizeLevel0 : NuIIRStateSizeLevel1)(s->SectionCount, &bytes, s->Tag);
    // The float size includes 32 bytes for moving the start up to an aligned address. Reading the
    // full size from the aligned pointer could run past the allocation.
    bytes -= isDouble ? 0 : 32; // the float blocks' alignment room
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
    return std::vector<uint8_t>(p, p + bytes);
}

TEST_P(NuIIRStateLevels, ReloadKeepsTheDelayLineAndSameTapsChangeNothing)
{
    NuSPScopedLevel level(Level());
    std::mt19937 rng(3);
    const std::vector<float> first = NuIIRRandomBiquads<float>(rng, 2);
    const std::vector<float> second = NuIIRRandomBiquads<float>(rng, 2);
    const std::vector<float> delay = {0.5f, -0.25f, 1e-3f, 7.0f};
    NuIIRTestState<float> s(first, &delay);
    ASSERT_EQ(s.status, NuSPStsOk);
    // Taken before the reload and including the header, tables and work areas, so a change to any
    // byte of the block shows.
    const std::vector<uint8_t> before = Snapshot(s.get(), Level(), false);
    EXPECT_EQ(NuIIRSetTaps(first.data(), s.get()), NuSPStsOk);
    EXPECT_EQ(Snapshot(s.get(), Level(), false), before);
    EXPECT_EQ(NuIIRSetTaps(second.data(), s.get()), NuSPStsOk);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s->DelayLine[i], delay[i]);
    // Five taps are stored per section, so index 5 is b0 of the second one. In the caller's six
    // per section, that b0 is at 6 and its a0 at 9.
    EXPECT_EQ(NuSPBits(s->Taps[5]), NuSPBits(second[6] * (1.0f / second[9])));

    const std::vector<double> firstDouble(first.begin(), first.end()), secondDouble(second.begin(), second.end());
    const std::vector<double> delayDouble(delay.begin(), delay.end());
    NuIIRTestState<double> d(firstDouble, &delayDouble);
    const std::vector<uint8_t> beforeDouble = Snapshot(d.get(), Level(), true);
    EXPECT_EQ(NuIIRSetTapsDouble(firstDouble.data(), d.get()), NuSPStsOk);
    EXPECT_EQ(Snapshot(d.get(), Level(), true), beforeDouble);
    EXPECT_EQ(NuIIRSetTapsDouble(secondDouble.data(), d.get()), NuSPStsOk);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->DelayLine[i], delayDouble[i]);
}

TEST_P(NuIIRStateLevels, RefusedReloadLeavesEveryTapAndTableAsItWas)
{
    NuSPScopedLevel level(Level());
    std::mt19937 rng(4);
    const std::vector<float> taps = NuIIRRandomBiquads<float>(rng, 3);
    std::vector<float> bad = NuIIRRandomBiquads<float>(rng, 3);
    // The first section is valid on purpose: a reload that wrote sections as it checked them would
    // have changed it before reaching this one.
    bad[9] = 0.0f; // the second section's a0
    NuIIRTestState<float> s(taps);
    const std::vector<uint8_t> before = Snapshot(s.get(), Level(), false);
    EXPECT_EQ(NuIIRSetTaps(bad.data(), s.get()), NuSPStsDivByZero);
    EXPECT_EQ(Snapshot(s.get(), Level(), false), before);

    std::vector<double> badDouble(bad.begin(), bad.end());
    // Puts a usable a0 back, so that the double run gets as far as the third section before it is
    // refused.
    badDouble[9] = 1.0;
    badDouble[12] = -0.0; // the third section's b0
    NuIIRTestState<double> d(std::vector<double>(taps.begin(), taps.end()));
    const std::vector<uint8_t> beforeDouble = Snapshot(d.get(), Level(), true);
    EXPECT_EQ(NuIIRSetTapsDouble(badDouble.data(), d.get()), NuSPStsDivByZero);
    EXPECT_EQ(Snapshot(d.get(), Level(), true), beforeDouble);
}

TEST_P(NuIIRStateLevels, WrongKindsAreRefusedAndNotReleased)
{
    NuSPScopedLevel level(Level());
    NuIIRTestState<float> f({1, 0, 0, 1, 0, 0});
    NuIIRTestState<double> d({1, 0, 0, 1, 0, 0});
    const std::vector<float> taps = {2, 0, 0, 1, 0, 0};
    const std::vector<double> tapsDouble = {2, 0, 0, 1, 0, 0};
    // Declared after the two states, so it is destroyed before them. They were allocated through
    // the original table and are released through it again.
    ScopedCountingHeap heap;
    // The casts pass valid blocks of the other kind, so the refusal has to come from the tag and
    // not from a null or damaged pointer.
    auto* dAsFloat = reinterpret_cast<NuIIRState*>(d.get());
    auto* fAsDouble = reinterpret_cast<NuIIRStateDouble*>(f.get());
    EXPECT_EQ(NuIIRSetTaps(taps.data(), dAsFloat), NuSPStsContextMismatch);
    EXPECT_EQ(NuIIRSetTapsDouble(tapsDouble.data(), fAsDouble), NuSPStsContextMismatch);
    EXPECT_EQ(NuIIRFreeState(dAsFloat), NuSPStsContextMismatch);
    EXPECT_EQ(NuIIRFreeStateDouble(fAsDouble), NuSPStsContextMismatch);
    // This function accepts the tags 13 and 14, but not that of a plain double state.
    EXPECT_EQ(NuIIRFreeStateTag13(d.get()), NuSPStsContextMismatch);
    EXPECT_EQ(CountingHeap::live, 0); // nothing was given back
    // The rejected taps began with 2, so a value of 1 shows that neither state was reloaded.
    EXPECT_EQ(f->Taps[0], 1.0f);
    EXPECT_EQ(d->Taps[0], 1.0);
    EXPECT_EQ(d->Tag, uint32_t(NuSPContextIIRDouble));
}

TEST_P(NuIIRStateLevels, FreesReleaseOnlyWhatWasAllocated)
{
    NuSPScopedLevel level(Level());
    ScopedCountingHeap heap;
    NuIIRState* s = nullptr;
    const std::vector<float> taps = {1, 0, 0, 1, 0, 0};
    ASSERT_EQ(NuIIRInitState(&s, taps.data(), 1, nullptr), NuSPStsOk);
    EXPECT_EQ(CountingHeap::live, 1);
    EXPECT_EQ(NuIIRFreeState(s), NuSPStsOk);
    EXPECT_EQ(CountingHeap::live, 0);

    // Records of the caller's own memory with Allocated 0.
    alignas(32) NuIIRStateDouble record{};
    // With Allocated 0 the functions must report success without releasing anything. This record
    // is on the stack, so a release would hand the heap an address it did not give out.
    record.Allocated = 0;
    for (uint32_t tag : {uint32_t(NuSPContextIIR13), uint32_t(NuSPContextIIR14)}) {
        record.Tag = tag;
        EXPECT_EQ(NuIIRFreeStateTag13(&record), NuSPStsOk);
        // The tag is left as it was, so the record can still be recognised after the call.
        EXPECT_EQ(record.Tag, tag);
    }
    record.Tag = NuSPContextIIRDouble;
    EXPECT_EQ(NuIIRFreeStateDouble(&record), NuSPStsOk);
    // The tag is checked even when there is nothing to release.
    record.Tag = NuSPContextFFTSpec;
    EXPECT_EQ(NuIIRFreeStateDouble(&record), NuSPStsContextMismatch);
    EXPECT_EQ(CountingHeap::live, 0);
}

TEST_P(NuIIRStateLevels, ProductRoadOneSectionUnitLeadingTap)
{
    // One section, a0 = 1, no delay line: stored taps are the caller's less a0.
    NuSPScopedLevel level(Level());
    // With a0 = 1 the reciprocal is exactly 1 and the products do not round, so decimal values
    // such as 0.3 can be compared with plain equality.
    const std::vector<double> taps = {0.3, -0.7, 0.2, 1.0, -1.1, 0.35};
    NuIIRTestState<double> s(taps);
    ASSERT_EQ(s.status, NuSPStsOk);
    // a0 itself is not stored, so a1 follows b2 directly.
    const double want[5] = {0.3, -0.7, 0.2, -1.1, 0.35};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s->Taps[i], want[i]);
    EXPECT_EQ(s->DelayLine[0], 0.0);
    EXPECT_EQ(s->DelayLine[1], 0.0);
}

} // namespace
