// Real FFT records: sizes per order and level, the built record's fields
// and tables, and the order in which bad arguments are refused.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "primitives/fft/fft_tables.h"
#include "tests/primitives/fft/fft_test_support.h"

namespace {

// Checks real FFT records from the size query through building and field checks to freeing. The
// expected byte counts sit in constant tables that Expected looks up by level and order; one test
// compares the size queries with them and another sizes the blocks it builds records in from them.
// The remaining tests cover the scaling fields, the buffer sizes of level 0, which error wins when
// several arguments are bad, and records met under a foreign level. Tests that go through the
// calls without a level in their name first set a NuSPScopedLevel, because a record is accepted
// only under the level that built it.
struct Sizes {
    int32_t spec, scratch, work;
};

// Level 0 by the formulas of its size query, worked out separately.
const Sizes kLevel0Sizes[28] = {
    {168, 0, 0},       {168, 0, 0},       {168, 0, 0},        {168, 0, 0},       {168, 0, 0},
    {168, 0, 0},       {448, 0, 0},       {1344, 0, 0},       {2432, 0, 0},      {4608, 0, 0},
    {8960, 0, 0},      {17664, 2112, 0},  {30976, 4160, 0},   {53504, 8256, 0},  {141088, 18592, 2080},
    {281376, 34976, 2080},                {560416, 69856, 4128},                 {1118496, 139616, 8224},
    {2234656, 270688, 8224},              {4466976, 532832, 8224},               {8925472, 1082464, 32800},
    {17842464, 2131040, 32800},           {35672352, 4228192, 32800},            {71328032, 8422496, 32800},
    {142681920, 16813248, 32800},         {285354816, 33590464, 32800},          {570699072, 67147008, 32800},
    {1141387584, 134260096, 32800},
};

// Levels 1 to 4: identical up to order 17.
const Sizes kVectorSizesTo17[18] = {
    {168, 0, 0},          {168, 0, 0},          {168, 0, 0},          {168, 0, 0},
    {168, 0, 0},          {320, 0, 0},          {448, 0, 0},          {1344, 0, 544},
    {2432, 0, 1056},      {4608, 0, 2080},      {8960, 0, 4128},      {17664, 2112, 8224},
    {35072, 4160, 16416}, {69888, 8256, 32800}, {139520, 16448, 65568}, {278784, 32832, 131104},
    {557312, 65600, 262176}, {1114368, 131136, 524320},
};

// Orders 18 to 27: record / work bytes per level (1, 2, 3, 4) and the scratch.
struct LargeSizes {
    // The work column comes before the scratch here, the reverse of Sizes, so rows cannot be
    // copied from one table to the other unchanged. One scratch value serves all four levels.
    int32_t spec[4], work[4], scratch;
};
const LargeSizes kVectorSizesFrom18[10] = {
    {{2359552, 2228480, 2228480, 2228480}, {131104, 1048608, 1048608, 1048608}, 262208},
    {{4587776, 4587776, 4587776, 4587776}, {131104, 131104, 131104, 131104}, 524352},
    {{9175296, 9175296, 9175296, 9175296}, {262176, 262176, 262176, 262176}, 1048640},
    {{18350336, 18350336, 17957120, 17957120}, {524320, 524320, 131104, 131104}, 2097216},
    {{36176128, 36176128, 35913984, 35913984}, {524320, 524320, 262176, 262176}, 4194368},
    {{71434496, 71434496, 71827712, 71827712}, {262176, 262176, 524320, 524320}, 8388672},
    {{142868736, 142868736, 142868736, 142868736}, {262176, 262176, 262176, 262176}, 16777280},
    {{285737216, 285737216, 285737216, 285737216}, {524320, 524320, 524320, 524320}, 33554496},
    {{571605248, 571474176, 571474176, 571474176}, {262176, 1048608, 1048608, 1048608}, 67108928},
    {{1143079168, 1143079168, 1143079168, 1143079168}, {262176, 262176, 131104, 131104}, 134217792},
};

// The level must be 0 to 4 and the order 0 to 27; nothing here checks them, and other values would
// index past the tables.
Sizes Expected(int32_t level, int32_t order)
{
    if (level == 0)
        return kLevel0Sizes[order];
    if (order <= 17)
        return kVectorSizesTo17[order];
    // Row 0 is order 18 and column 0 is level 1. Order 21 at level 3 reads row 3, column 2, and
    // gives a record of 17957120, scratch of 2097216 and work of 131104 bytes.
    const LargeSizes& s = kVectorSizesFrom18[order - 18];
    return {s.spec[level - 1], s.scratch, s.work[level - 1]};
}

using SizeFn = NuSPStatus (*)(int32_t, int32_t, int32_t, int32_t*, int32_t*, int32_t*);
// Indexed by level, so the position of each function matters. The loops run up to NuSPLevelCount,
// so a new level needs an entry here, one in kBuilder and its sizes in the tables.
const SizeFn kSizeQuery[5] = {NuFFTSpecSizeLevel0, NuFFTSpecSizeLevel1, NuFFTSpecSizeLevel2, NuFFTSpecSizeLevel3,
                              NuFFTSpecSizeLevel4};
using InitFn = NuSPStatus (*)(NuFFTSpec**, int32_t, int32_t, int32_t, void*, void*);
const InitFn kBuilder[5] = {NuFFTSpecInitLevel0, NuFFTSpecInitLevel1, NuFFTSpecInitLevel2, NuFFTSpecInitLevel3,
                            NuFFTSpecInitLevel4};

TEST(FFTSpec, SizeQueryReproducesTheTablesOfEveryLevel)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        // Without a feature mask, only level 0 counts as runnable.
        if (!NuFFTTestLevelRunnable(level))
            continue;
        for (int32_t order = 0; order <= NuFFTMaxOrder; ++order) {
            SCOPED_TRACE("level " + std::to_string(level) + ", order " + std::to_string(order));
            // No table holds a negative size, so a field the query fails to write shows up as a
            // mismatch.
            Sizes got{-1, -1, -1};
            const NuSPStatus status = kSizeQuery[level](order, NuFFTNormInverse, 1, &got.spec, &got.scratch, &got.work);
            // This status is a noted gap and not a failure; any other status except OK ends the
            // whole test at the assertion below.
            if (status == NuSPStsUnsupportedCPU) {
                std::printf("[ note ] level %d has no kernels for order %d yet\n", level, order);
                continue;
            }
            ASSERT_EQ(status, NuSPStsOk);
            const Sizes want = Expected(level, order);
            EXPECT_EQ(got.spec, want.spec);
            EXPECT_EQ(got.scratch, want.scratch);
            EXPECT_EQ(got.work, want.work);
        }
    }
}

// Each built record reports the work size of its table, keeps its tables
// inside a block of exactly the queried size and aligns them to 32 bytes.
TEST(FFTSpec, BuiltRecordsFitTheirBlockAndReportTheirBuffer)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        if (!NuFFTTestLevelRunnable(level))
            continue;
        // The builder is picked from the table by level, but NuFFTGetBufferSize and NuFFTFreeSpec
        // below go by the level in force and would refuse the record under another one.
        NuSPScopedLevel scoped(level);
        // Unlike the size test, this one allocates the memory: order 24 already takes about 143 MB
        // for the record, and order 27 would take over 1.1 GB.
        for (int32_t order = 0; order <= 24; ++order) {
            SCOPED_TRACE("level " + std::to_string(level) + ", order " + std::to_string(order));
            const Sizes want = Expected(level, order);
            Sizes got{};
            // Only the status counts here; the sizes used below come from the tables.
            if (kSizeQuery[level](order, NuFFTNormNone, 1, &got.spec, &got.scratch, &got.work) != NuSPStsOk)
                continue;
            NuSPGuardedBuffer block(size_t(want.spec), 0);
            std::vector<uint8_t> scratch(size_t(want.scratch) + 32);
            NuFFTSpec* spec = nullptr;
            // Where the table lists no scratch, the builder gets a null pointer and must still
            // succeed, which confirms that a size of 0 means none is needed.
            ASSERT_EQ(kBuilder[level](&spec, order, NuFFTNormNone, 1, block.bytes(),
                                      want.scratch > 0 ? scratch.data() : nullptr),
                      NuSPStsOk);
            // The builder rounds the block's start up to 32 bytes. This asserts that nothing was
            // skipped, which the offsets from block.bytes() below rely on.
            ASSERT_EQ(static_cast<void*>(spec), static_cast<void*>(block.bytes()));
            EXPECT_TRUE(block.GuardsIntact());
            EXPECT_EQ(spec->tag, uint32_t(NuSPContextFFTSpec));
            EXPECT_EQ(spec->owned, 0u);
            // The queried work size is 32 bytes more than the record's field, except that zero
            // stays zero. Level 0 at order 14 queries 2080 and stores 2048.
            EXPECT_EQ(spec->workBytes, want.work > 0 ? want.work - 32 : 0);
            int32_t size = -1;
            EXPECT_EQ(NuFFTGetBufferSize(spec, &size), NuSPStsOk);
            EXPECT_EQ(size, want.work);

            // Tests only where a table starts: past the record's header and before the block's
            // end. A table running over the end is left to the guard check above.
            auto inside = [&](const void* p) {
                const uint8_t* b = static_cast<const uint8_t*>(p);
                return b >= block.bytes() + sizeof(NuFFTSpec) && b < block.bytes() + want.spec;
            };
            auto aligned = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 32 == 0; };
            for (const void* table : {static_cast<const void*>(spec->radixTable), static_cast<const void*>(spec->postTable),
                                      static_cast<const void*>(spec->preTable),
                                      static_cast<const void*>(spec->combineTable)}) {
                if (table) {
                    EXPECT_TRUE(inside(table));
                    EXPECT_TRUE(aligned(table));
                }
            }
            if (spec->bitReverse) {
                EXPECT_EQ(static_cast<const void*>(spec->bitReverse), block.bytes() + sizeof(NuFFTSpec));
            }
            // These limits match the size tables: the record stays at 168 bytes up to order 5 on
            // level 0 and up to order 4 on the others, then grows once tables are added.
            const bool tables = order > (level == 0 ? 5 : 4);
            EXPECT_EQ(spec->postTable != nullptr, tables);
            EXPECT_EQ(spec->preTable != nullptr, tables);
            EXPECT_EQ(spec->bitReverse != nullptr, order >= 7);
            EXPECT_EQ(NuFFTFreeSpec(spec), NuSPStsOk); // not owned: the block stays ours
            // Reading the tag after the free is valid only because the block belongs to the test.
            EXPECT_EQ(spec->tag, 0u);
        }
    }
}

TEST(FFTSpec, FlagsSetTheScalingFields)
{
    NuSPScopedLevel scoped(0);
    struct Case {
        int32_t order, flag;
        uint32_t forward, inverse;
        float factor;
    };
    // The factor is 1/N for one scaled direction and 1/sqrt(N) when both are scaled: order 10 with
    // the square root flag gives 1/sqrt(1024) = 0.03125, order 12 forward gives 1/4096. With no
    // scaling it is 0, not 1.
    const Case cases[] = {
        {0, NuFFTNormInverse, 0, 1, 1.0f},     {10, NuFFTNormSqrt, 1, 1, 0.03125f},
        {10, NuFFTNormNone, 0, 0, 0.0f},       {12, NuFFTNormForward, 1, 0, 1.0f / 4096.0f},
        {7, NuFFTNormSqrt, 1, 1, float(1.0 / std::sqrt(128.0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.order) + ", flag " + std::to_string(c.flag));
        NuFFTTestSpec spec(c.order, c.flag, 77);
        ASSERT_EQ(spec.status(), NuSPStsOk);
        const NuFFTSpec* s = spec.get();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % 32, 0u);
        // The number is written out so that a change of the tag's value fails here, which a
        // comparison with the named constant would not show.
        EXPECT_EQ(s->tag, 6u);
        EXPECT_EQ(s->order, c.order);
        EXPECT_EQ(s->scaleForward, c.forward);
        EXPECT_EQ(s->scaleInverse, c.inverse);
        EXPECT_EQ(NuSPBits(s->factor), NuSPBits(c.factor));
        EXPECT_EQ(s->hint, 77);
        // NuFFTInitSpec allocates the record itself, so it is marked as owned, unlike those built
        // in a caller's block.
        EXPECT_EQ(s->owned, 1u);
    }
    // BufferSize starts from -1, so a 0 here is a real answer and not a failed call.
    NuFFTTestSpec order0(0, NuFFTNormInverse);
    EXPECT_EQ(order0.get()->workBytes, 0);
    EXPECT_EQ(order0.BufferSize(), 0);
}

// The reported buffer sizes of level 0: 0 up to order 13, then 2080, 4128,
// 8224 and 32800.
TEST(FFTSpec, Level0BufferSizesByOrder)
{
    NuSPScopedLevel scoped(0);
    for (int32_t order = 0; order <= 22; ++order) {
        // Repeats the work column of kLevel0Sizes by hand, so a change to one must be made in
        // both.
        const int32_t want = order <= 13 ? 0 : order <= 15 ? 2080 : order == 16 ? 4128 : order <= 19 ? 8224 : 32800;
        NuFFTTestSpec spec(order, NuFFTNormNone);
        ASSERT_EQ(spec.status(), NuSPStsOk);
        EXPECT_EQ(spec.BufferSize(), want) << order;
    }
}

TEST(FFTSpec, InitRefusesBadArgumentsInOrder)
{
    NuSPScopedLevel scoped(0);
    struct Case {
        bool nullOut;
        int32_t order, flag;
        NuSPStatus want;
    };
    // Rows that break two rules show which check comes first. A null output beats order 40, and
    // order 31 beats flag 3. Order 28 is refused later: with flag 3 the flag error wins, and only
    // with the valid flag 2 does the order error appear.
    const Case cases[] = {
        {true, 40, 3, NuSPStsNullPtr},          {false, -1, 2, NuSPStsFFTOrderErr},
        {false, 31, 2, NuSPStsFFTOrderErr},     {false, 31, 3, NuSPStsFFTOrderErr},
        {false, 28, 3, NuSPStsFFTFlagErr},      {false, 28, 2, NuSPStsFFTOrderErr},
        {false, 29, 8, NuSPStsFFTOrderErr},     {false, 30, 1, NuSPStsFFTOrderErr},
        {false, 5, 3, NuSPStsFFTFlagErr},       {false, 5, 0, NuSPStsFFTFlagErr},
        {false, 12, 16, NuSPStsFFTFlagErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("order " + std::to_string(c.order) + ", flag " + std::to_string(c.flag));
        // Only compared, never dereferenced. Being neither null nor a real record, it reveals a
        // refused call that clears or sets the output.
        NuFFTSpec* const sentinel = reinterpret_cast<NuFFTSpec*>(uintptr_t(0x1234));
        NuFFTSpec* out = sentinel;
        EXPECT_EQ(NuFFTInitSpec(c.nullOut ? nullptr : &out, c.order, c.flag, 1), c.want);
        EXPECT_EQ(out, sentinel);
    }

    // Order 27 is the largest the size query accepts.
    int32_t spec = 0, scratch = 0, work = 0;
    EXPECT_EQ(NuFFTSpecSizeLevel0(27, NuFFTNormInverse, 1, &spec, &scratch, &work), NuSPStsOk);
    // The size query tests the range, then its pointers, then the flag, then the length.
    EXPECT_EQ(NuFFTSpecSizeLevel0(31, 3, 1, nullptr, &scratch, &work), NuSPStsFFTOrderErr);
    // The order is in range here, so the null pointer wins over the bad flag. NuFFTInitSpec
    // differs from the query above: it reports a null output even when the order is out of range.
    EXPECT_EQ(NuFFTSpecSizeLevel0(5, 3, 1, &spec, nullptr, &work), NuSPStsNullPtr);
    EXPECT_EQ(NuFFTSpecSizeLevel0(28, 2, 1, &spec, &scratch, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuFFTSpecSizeLevel0(28, 3, 1, &spec, &scratch, &work), NuSPStsFFTFlagErr);
}

TEST(FFTSpec, BuilderRefusesBadArguments)
{
    // Large enough for order 11, the biggest record built here: 17664 bytes plus up to 31 lost to
    // alignment, and 2112 bytes of scratch.
    std::vector<uint8_t> block(20000), scratch(3000);
    NuFFTSpec* spec = nullptr;
    EXPECT_EQ(NuFFTSpecInitLevel0(nullptr, 5, 2, 1, block.data(), nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuFFTSpecInitLevel0(&spec, 5, 2, 1, nullptr, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuFFTSpecInitLevel0(&spec, 28, 2, 1, block.data(), nullptr), NuSPStsFFTOrderErr);
    EXPECT_EQ(NuFFTSpecInitLevel0(&spec, -2, 2, 1, block.data(), nullptr), NuSPStsFFTOrderErr);
    EXPECT_EQ(spec, nullptr);
    // An unknown flag leaves the block's tag 0.
    block.assign(block.size(), 0xCD);
    EXPECT_EQ(NuFFTSpecInitLevel0(&spec, 5, 3, 1, block.data(), nullptr), NuSPStsFFTFlagErr);
    // The block was filled with 0xCD, so a zero tag must have been written by the builder. The
    // vector need not start on a 32-byte boundary, hence the same rounding to find the record.
    EXPECT_EQ(static_cast<NuFFTSpec*>(NuFFTAlign32(block.data()))->tag, 0u);
    EXPECT_EQ(spec, nullptr);
    // From order 11 on the sine table needs the scratch block.
    EXPECT_EQ(NuFFTSpecInitLevel0(&spec, 11, 2, 1, block.data(), nullptr), NuSPStsNullPtr);
    EXPECT_EQ(spec, nullptr);
    EXPECT_EQ(NuFFTSpecInitLevel0(&spec, 11, 2, 1, block.data(), scratch.data()), NuSPStsOk);
    EXPECT_EQ(static_cast<void*>(spec), NuFFTAlign32(block.data()));
}

TEST(FFTSpec, RecordOperationsRefuseBadArgumentsInOrder)
{
    NuSPScopedLevel scoped(0);
    // A record in our own memory: freeing it clears the tag and keeps the memory.
    std::vector<uint8_t> block(4096 + 32);
    NuFFTSpec* spec = nullptr;
    // Order 8 needs 2432 bytes and no scratch, so the block has room to spare even after
    // alignment.
    ASSERT_EQ(NuFFTSpecInitLevel0(&spec, 8, NuFFTNormNone, 1, block.data(), nullptr), NuSPStsOk);

    // A marker value: the refused calls below must leave it as it is.
    int32_t size = 99;
    EXPECT_EQ(NuFFTGetBufferSize(nullptr, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuFFTGetBufferSize(spec, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuFFTGetBufferSize(nullptr, &size), NuSPStsNullPtr);
    EXPECT_EQ(size, 99);

    // 256 floats are one full signal for order 8. The copy shows that refused transforms write
    // nothing.
    std::vector<float> data(256, 1.5f);
    const std::vector<float> before = data;
    EXPECT_EQ(NuFFTForwardReal(nullptr, nullptr, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuFFTInverseReal(data.data(), nullptr, nullptr), NuSPStsNullPtr);
    // With a live record, null data gives the null status. The same call after the free gives a
    // mismatch, which shows that the tag is tested first.
    EXPECT_EQ(NuFFTForwardReal(nullptr, spec, nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuFFTInverseReal(nullptr, spec, nullptr), NuSPStsNullPtr);

    EXPECT_EQ(NuFFTFreeSpec(nullptr), NuSPStsNullPtr);
    EXPECT_EQ(NuFFTFreeSpec(spec), NuSPStsOk);
    EXPECT_EQ(spec->tag, 0u);
    // A freed record is refused, before the data pointer is looked at.
    EXPECT_EQ(NuFFTFreeSpec(spec), NuSPStsContextMismatch);
    EXPECT_EQ(NuFFTGetBufferSize(spec, &size), NuSPStsContextMismatch);
    EXPECT_EQ(size, 99);
    EXPECT_EQ(NuFFTForwardReal(nullptr, spec, nullptr), NuSPStsContextMismatch);
    EXPECT_EQ(NuFFTForwardReal(data.data(), spec, nullptr), NuSPStsContextMismatch);
    EXPECT_EQ(NuFFTInverseReal(data.data(), spec, nullptr), NuSPStsContextMismatch);
    EXPECT_EQ(data, before);

    // Any other first word is refused the same way, and nothing is freed.
    spec->tag = 0x49493032;
    EXPECT_EQ(NuFFTFreeSpec(spec), NuSPStsContextMismatch);
    // Only a successful free clears the tag; a refused one leaves the record untouched.
    EXPECT_EQ(spec->tag, 0x49493032u);
}

// A record is only read by the level that built it.
TEST(FFTSpec, RecordOfAnotherLevelIsRefused)
{
    // Without level 1 the loop below would have no foreign level to try, and the test would pass
    // without checking anything.
    if (!NuFFTTestLevelRunnable(1))
        GTEST_SKIP() << "processor cannot run level 1";
    NuFFTSpec* spec = nullptr;
    {
        // The inner block ends this scope before the loop sets other levels.
        NuSPScopedLevel scoped(0);
        ASSERT_EQ(NuFFTInitSpec(&spec, 10, NuFFTNormNone, 1), NuSPStsOk);
    }
    std::vector<float> data = NuFFTTestSignal(10);
    const std::vector<float> before = data;
    for (int32_t level = 1; level < NuSPLevelCount; ++level) {
        if (!NuFFTTestLevelRunnable(level))
            continue;
        NuSPScopedLevel scoped(level);
        int32_t size = 99;
        EXPECT_EQ(NuFFTGetBufferSize(spec, &size), NuSPStsContextMismatch);
        EXPECT_EQ(size, 99);
        EXPECT_EQ(NuFFTForwardReal(data.data(), spec, nullptr), NuSPStsContextMismatch);
        EXPECT_EQ(NuFFTInverseReal(data.data(), spec, nullptr), NuSPStsContextMismatch);
        // The refusal must leave the record whole, since the next level and the final free still
        // use it.
        EXPECT_EQ(NuFFTFreeSpec(spec), NuSPStsContextMismatch);
        EXPECT_EQ(spec->tag, 6u);
    }
    EXPECT_EQ(data, before);
    // Level 0 must be in force again, or this free would be refused too and the record's memory
    // would leak.
    NuSPScopedLevel scoped(0);
    EXPECT_EQ(NuFFTFreeSpec(spec), NuSPStsOk);
}

} // namespace
