// Tables of the vector levels and the large-size forward scheme: sizes by
// order and level, table contents, split plans, the tiled bit reversal and
// the large transform against the reference.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_tiled_table.h"
#include "tests/primitives/fft/fft_vector_test_support.h"

namespace {

// Rounds down to a multiple of 32, so callers add 31 first to round up. The 35 in the bit-reversal
// reserve is 31 plus 4 bytes for one closing entry: with H = 2^17, 4 * (H / 4) + 35 = 131107
// becomes 131104.
constexpr int32_t a32(int64_t x) { return int32_t(x & ~int64_t(31)); }

using SplitSizeFn = void (*)(int32_t, int32_t*, int32_t*, int32_t*);
using SetupLargeFn = void* (*)(NuFFTSpec*, int32_t, const float*, int32_t, void*, void*);
// The function tables of this file are indexed by level - 1, so their entries must stay in level
// order.
const SplitSizeFn kSplitSize[] = {NuFFTSplitSizeLevel1, NuFFTSplitSizeLevel2, NuFFTSplitSizeLevel3,
                                  NuFFTSplitSizeLevel4};
const SetupLargeFn kSetupLarge[] = {NuFFTSetupLargeLevel1, NuFFTSetupLargeLevel2, NuFFTSetupLargeLevel3,
                                    NuFFTSetupLargeLevel4};

// Block bytes of a record above the direct range, as the size query adds
// them up: the large tables, the bit-reversal reserve, the split tables and
// the slack.
int32_t LargeSpecBytes(int32_t level, int32_t order, int32_t* work)
{
    // scratch starts at -1 so that the check for 0 below proves the query wrote it. The query
    // takes the order of the half-size complex transform, one below the order of the record.
    int32_t spec = 0, scratch = -1;
    kSplitSize[level - 1](order - 1, &spec, &scratch, work);
    EXPECT_EQ(scratch, 0);
    const int64_t N = int64_t(1) << order, H = N / 2;
    // Order 18 at level 1: N / 4 = 65536 pairs of floats give 524288 bytes for each of the two
    // split tables, the reserve is 131104 and the slack 192, which leaves 1179680 of the expected
    // 2359552 for the large tables.
    return spec + a32(4 * (H / 4) + 35) + 2 * a32(8 * (N / 4) + 31) + 192;
}

TEST(FFTVectorTables, LargeOrderSizesPerLevel)
{
    struct Row {
        int32_t order;
        int32_t spec[4], work[4]; // reported work = workBytes + 32; 0 = direct at that level
    };
    const Row rows[] = {
        {18, {2359552, 0, 0, 0}, {131104, 0, 0, 0}},
        {19, {4587776, 4587776, 4587776, 4587776}, {131104, 131104, 131104, 131104}},
        {20, {9175296, 9175296, 9175296, 9175296}, {262176, 262176, 262176, 262176}},
        {21, {18350336, 18350336, 17957120, 17957120}, {524320, 524320, 131104, 131104}},
        {22, {36176128, 36176128, 35913984, 35913984}, {524320, 524320, 262176, 262176}},
        {23, {71434496, 71434496, 71827712, 71827712}, {262176, 262176, 524320, 524320}},
        {24, {142868736, 142868736, 142868736, 142868736}, {262176, 262176, 262176, 262176}},
        {25, {285737216, 285737216, 285737216, 285737216}, {524320, 524320, 524320, 524320}},
        {26, {571605248, 571474176, 571474176, 571474176}, {262176, 1048608, 1048608, 1048608}},
        {27, {1143079168, 1143079168, 1143079168, 1143079168}, {262176, 262176, 131104, 131104}},
    };
    for (const Row& r : rows)
        for (int32_t level = 1; level <= 4; ++level) {
            // Order 18 is in the large range at level 1 alone; the zeros of the other levels have
            // no size to compare.
            if (r.spec[level - 1] == 0)
                continue;
            int32_t work = 0;
            EXPECT_EQ(LargeSpecBytes(level, r.order, &work), r.spec[level - 1]) << r.order << " " << level;
            EXPECT_EQ(work + 32, r.work[level - 1]) << r.order << " " << level;
        }
}

// The radices of a plan multiply to 2^h / 4, because the stages start from spans of four points.
// For h = 9 at level 1, 4 * 8 * 4 = 128 = 512 / 4. Entry i of each list is the plan for h = i + 6.
TEST(FFTVectorTables, StagePlans)
{
    const std::vector<std::vector<int32_t>> level1 = {
        {4, 4}, {8, 4}, {4, 4, 4}, {4, 8, 4}, {8, 8, 4}, {8, 8, 8}, {4, 8, 8, 4}, {8, 8, 8, 4}, {8, 8, 8, 8},
        {4, 8, 8, 8, 4}, {4, 8, 8, 8, 8}};
    const std::vector<std::vector<int32_t>> level2 = {
        {4, 4}, {4, 8}, {8, 8}, {4, 4, 8}, {4, 8, 8}, {8, 8, 8}, {4, 4, 8, 8}, {4, 8, 8, 8}, {8, 8, 8, 8},
        {4, 4, 8, 8, 8}, {4, 8, 8, 8, 8}, {8, 8, 8, 8, 8}};
    const std::vector<std::vector<int32_t>> level4 = {
        {4, 4}, {4, 8}, {4, 4, 4}, {4, 8, 4}, {4, 8, 8}, {4, 8, 4, 4}, {4, 8, 8, 4}, {4, 8, 8, 8}, {4, 8, 8, 4, 4},
        {4, 8, 8, 8, 4}, {4, 8, 8, 8, 8}, {4, 8, 8, 8, 4, 4}};
    // The plan function writes its radices into r and returns how many there are; the longest plan
    // expected here has six, so 16 slots are ample.
    auto plan = [](int32_t (*fn)(int32_t, int32_t*), int32_t h) {
        int32_t r[16];
        const int32_t count = fn(h, r);
        return std::vector<int32_t>(r, r + count);
    };
    for (int32_t h = 6; h <= 17; ++h) {
        // The level 1 list ends at h = 16; h = 17 would index one past its last entry.
        if (h <= 16) {
            EXPECT_EQ(plan(NuFFTStagePlanLevel1, h), level1[size_t(h - 6)]) << h;
        }
        EXPECT_EQ(plan(NuFFTStagePlanLevel2, h), level2[size_t(h - 6)]) << h;
        EXPECT_EQ(plan(NuFFTStagePlanLevel4, h), level4[size_t(h - 6)]) << h;
    }
    // Below h = 6 a single stage is left: 2^5 / 4 = 8 and 2^4 / 4 = 4.
    EXPECT_EQ(plan(NuFFTStagePlanLevel1, 5), std::vector<int32_t>{8});
    EXPECT_EQ(plan(NuFFTStagePlanLevel2, 4), std::vector<int32_t>{4});
}

// Entry i is twice the reversal of i in h - 2 bits, and a closing 0 follows the last one. For h =
// 6 and i = 3, 0011 reverses to 1100 = 12, so the entry is 24.
TEST(FFTVectorTables, BitReverseTable)
{
    std::vector<int32_t> t(64, -1);
    for (auto fn : {NuFFTBuildVectorBitReverseTableLevel1, NuFFTBuildVectorBitReverseTableLevel2,
                    NuFFTBuildVectorBitReverseTableLevel4}) {
        // A fresh block for each builder keeps one builder's values from passing for the next
        // one's.
        NuFFTAligned block(64);
        auto* table = reinterpret_cast<int32_t*>(block.data());
        void* end = fn(6, table);
        EXPECT_EQ(std::vector<int32_t>(table, table + 17),
                  (std::vector<int32_t>{0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6, 22, 14, 30, 0}));
        // Seventeen entries take 68 bytes, which round up to 96 bytes or 24 entries.
        EXPECT_EQ(end, table + 24); // the first 32-byte boundary after entry 16
        // At h = 1 the returned end equals the start: the table takes no space.
        EXPECT_EQ(fn(1, table), table);
    }
}

// Every stage-table value against the angle it stands for, and the layout:
// per stage and group of W values of k, R - 1 rows of W cosines and W
// negated sines.
TEST(FFTVectorTables, StageTableContents)
{
    // Level 3 is absent because NuFFTLevelTables gives it the tables of level 2.
    for (int32_t level : {1, 2, 4}) {
        for (int32_t h = 6; h <= 14; ++h) {
            SCOPED_TRACE("level " + std::to_string(level) + ", h " + std::to_string(h));
            const NuFFTLevelTables t(level, h);
            int32_t radices[16];
            const int32_t count = level == 1   ? NuFFTStagePlanLevel1(h, radices)
                                  : level == 2 ? NuFFTStagePlanLevel2(h, radices)
                                               : NuFFTStagePlanLevel4(h, radices);
            const float* p = t.stage.data();
            // span is the number of points already joined before a stage. It starts at 4 and grows
            // by the stage's radix, so L is the transform size the stage completes and the
            // denominator of its angles.
            int64_t span = 4;
            double worst = 0;
            for (int32_t s = 0; s < count; ++s) {
                const int64_t L = span * radices[s];
                // Level 4 packs eight values of k in a row once the span has more than four; its
                // first stage has just k = 0 to 3 and keeps rows of four.
                const int64_t width = (level == 4 && span > 4) ? 8 : 4;
                for (int64_t k0 = 0; k0 < span; k0 += width)
                    for (int32_t j = 1; j < radices[s]; ++j) {
                        for (int64_t lane = 0; lane < width; ++lane) {
                            const double a = 2 * 3.14159265358979323846 * double(j * (k0 + lane)) / double(L);
                            worst = std::max(worst, std::fabs(p[lane] - std::cos(a)));
                            // The stored sine is negated, so adding the true sine should cancel
                            // it.
                            worst = std::max(worst, std::fabs(p[width + lane] + std::sin(a)));
                        }
                        if (k0 == 0) {
                            EXPECT_EQ(p[0], 1.0f);
                            // Compared as bits, since -0 equals +0 as a number and negating sin(0)
                            // would give -0.
                            EXPECT_EQ(NuSPBits(p[width]), 0u); // +0
                        }
                        p += 2 * width;
                    }
                span = L;
            }
            EXPECT_LT(worst, 1e-7);
            // A stage takes 2 * (L - span) floats, so the sum over the stages collapses to the
            // last L minus the first span. For h = 6 the two stages take 24 and 96 floats,
            // together 120 = 2 * (64 - 4).
            EXPECT_EQ(p - t.stage.data(), 2 * ((int64_t(1) << h) - 4)); // H - 4 twiddles
        }
    }
}

TEST(FFTVectorTables, OrderSevenLayouts)
{
    // Level 1: a 32-point radix-8 stage (7 rows of eight floats) then the
    // 128-point radix-4 stage (24 rows): 992 of the 1024 bytes reserved.
    // Levels 2 to 4: 16-point radix-4 (3 rows) then 128-point radix-8.
    int32_t r[16];
    EXPECT_EQ(NuFFTStagePlanLevel1(6, r), 2);
    // Both radices packed into one number: 404 is radix 4 followed by radix 4.
    EXPECT_EQ(r[0] * 100 + r[1], 404);
    NuFFTTestSine sine(7);
    NuFFTAligned block(512);
    // For 64 points the rows fill 120 floats, but the returned end lies 128 = 2 * 64 floats on:
    // the builder reserves one pair for each point. Whatever is laid out next starts there.
    EXPECT_EQ(NuFFTBuildStageTableLevel1(6, sine.data(), sine.order(), block.data()), block.data() + 128);
    EXPECT_EQ(NuFFTBuildStageTableLevel2(6, sine.data(), sine.order(), block.data()), block.data() + 128);
    EXPECT_EQ(NuFFTBuildStageTableLevel4(6, sine.data(), sine.order(), block.data()), block.data() + 128);
}

TEST(FFTVectorTables, SplitTables)
{
    for (int32_t order : {5, 8, 12}) {
        const int64_t N = int64_t(1) << order, Q = N / 4;
        // The sine table has at least order 10, so for orders 5 and 8 it is finer than the
        // transform. That is why the builders take its order as a separate argument.
        NuFFTTestSine sine(order);
        NuFFTAligned post(size_t(N / 2)), pre(size_t(N / 2));
        using Fn = void* (*)(int32_t, const float*, int32_t, void*);
        // Q = N / 4 pairs of floats fill N / 2 floats, so the end shows that no padding is added
        // at these orders.
        for (Fn fn : {NuFFTBuildVectorPostTableLevel1, NuFFTBuildVectorPostTableLevel2,
                      NuFFTBuildVectorPostTableLevel3, NuFFTBuildVectorPostTableLevel4})
            EXPECT_EQ(fn(order, sine.data(), sine.order(), post.data()), post.data() + N / 2);
        for (Fn fn : {NuFFTBuildVectorPreTableLevel1, NuFFTBuildVectorPreTableLevel2, NuFFTBuildVectorPreTableLevel4})
            EXPECT_EQ(fn(order, sine.data(), sine.order(), pre.data()), pre.data() + N / 2);
        for (int64_t k = 1; k <= Q; ++k) {
            // The tables start at k = 1 and store four first values, then their four partners. k =
            // 6 gives 8 * 1 + 1 = 9, with its partner at 13.
            const size_t at = size_t(8 * ((k - 1) / 4) + (k - 1) % 4);
            const double a = 2 * 3.14159265358979323846 * double(k) / double(N);
            EXPECT_NEAR(post.data()[at], 0.5 * std::cos(a), 1e-7);
            EXPECT_NEAR(post.data()[at + 4], 0.5 - 0.5 * std::sin(a), 1e-7);
            EXPECT_NEAR(pre.data()[at], std::cos(a), 1e-7);
            EXPECT_NEAR(pre.data()[at + 4], -std::sin(a), 1e-7);
        }
        // k = Q: (0, 0) and (0, -1).
        const size_t last = size_t(8 * ((Q - 1) / 4) + 3);
        // The last entry has the angle pi / 2 and is checked for exact values, where a rounded
        // cosine would leave a tiny remainder.
        EXPECT_EQ(post.data()[last], 0.0f);
        EXPECT_EQ(post.data()[last + 4], 0.0f);
        EXPECT_EQ(pre.data()[last], 0.0f);
        EXPECT_EQ(pre.data()[last + 4], -1.0f);
    }
}

// The first part holds 64 times the reversal of i in the 20 - 2 * 6 = 8 bits left between the two
// groups of 6. Entry 1 is 128 * 64 = 8192 and entry 254, whose bits reverse to 127, is 127 * 64 =
// 8128.
TEST(FFTVectorTables, TiledTable)
{
    std::vector<int32_t> t(256 + 1025 + 16, -1);
    NuFFTBuildTiledBitReverseTableLevel1(20, 6, t.data());
    EXPECT_EQ(std::vector<int32_t>(t.begin(), t.begin() + 8),
              (std::vector<int32_t>{0, 8192, 4096, 12288, 2048, 10240, 6144, 14336}));
    EXPECT_EQ(t[254], 8128);
    EXPECT_EQ(t[255], 16320);
    // Behind the 256 tile entries comes the plain table of order 12, with 2^12 / 4 entries and a
    // closing one: 1025.
    std::vector<int32_t> list(1025 + 16);
    NuFFTBuildBitReverseTable(12, list.data());
    EXPECT_TRUE(std::equal(list.begin(), list.begin() + 1025, t.begin() + 256));
}

// ---- Records of the large orders, built as the level builder does ----

class LargeRecord {
public:
    // h is the order of the half-size complex transform, so the record itself and its sine table
    // have order h + 1.
    LargeRecord(int32_t level, int32_t h, int32_t flag) : m_sine(h + 1)
    {
        const int64_t H = int64_t(1) << h;
        int32_t spec = 0, scratch = 0, work = 0;
        kSplitSize[level - 1](h, &spec, &scratch, &work);
        const int32_t reserve = a32(4 * (H / 4) + 35);
        // The block is measured in floats, hence the division by 4. The 512 bytes beyond the
        // queried sizes make room for the fixed part of the record and for alignment.
        m_block = std::make_unique<NuFFTAligned>(size_t(spec + reserve + 512) / 4);
        m_spec = reinterpret_cast<NuFFTSpec*>(m_block->data());
        // Cleared first, so that a field the setup leaves alone reads as zero or null; the layout
        // test relies on this for the unused column table.
        std::memset(m_spec, 0, sizeof(NuFFTSpec));
        m_spec->tag = NuSPContextFFTSpec;
        m_spec->order = h + 1;
        m_spec->level = level;
        if (flag == NuFFTNormForward) {
            m_spec->scaleForward = 1;
            // One over the full real size N = 2H, not over the H complex points.
            m_spec->factor = 1.0f / float(2 * H);
        }
        uint8_t* fixedEnd = reinterpret_cast<uint8_t*>(m_spec) + sizeof(NuFFTSpec);
        // The setup call gets no argument for this table and fills it through the record, so the
        // pointer has to be set before the call. The area for the other tables starts past the
        // reserve to keep the two apart.
        m_spec->bitReverse = reinterpret_cast<int32_t*>(fixedEnd);
        m_area = static_cast<uint8_t*>(NuFFTAlign32(fixedEnd)) + reserve;
        m_end = kSetupLarge[level - 1](m_spec, h, m_sine.data(), m_sine.order(), m_area, nullptr);
        m_reportedWork = work;
        // The setup must stay within what the size query reported; the 256 bytes allow for the
        // fixed part and the alignment in front of the tables.
        EXPECT_LE(static_cast<uint8_t*>(m_end), reinterpret_cast<uint8_t*>(m_block->data()) + spec + reserve + 256);
    }
    // The pointers handed out here lead into the record's own block and are valid while the record
    // lives.
    NuFFTSpec* spec() const { return m_spec; }
    uint8_t* area() const { return m_area; }
    void* end() const { return m_end; }
    int32_t reportedWork() const { return m_reportedWork; }
    const NuFFTTestSine& sine() const { return m_sine; }

private:
    NuFFTTestSine m_sine;
    std::unique_ptr<NuFFTAligned> m_block;
    NuFFTSpec* m_spec = nullptr;
    uint8_t* m_area = nullptr;
    void* m_end = nullptr;
    int32_t m_reportedWork = 0;
};

TEST(FFTVectorTables, LargeSetupLayout)
{
    {
        // Level 1, order 18: s = 3, r = 14, stage table of order 14 at the
        // area, the column table 131072 bytes on, 917504 bytes of it used.
        LargeRecord r(1, 17, NuFFTNormNone);
        EXPECT_EQ(static_cast<const void*>(r.spec()->radixTable), r.area());
        // The stage table reserves 8 bytes for each of its 2^14 points, which is 131072.
        EXPECT_EQ(static_cast<const void*>(r.spec()->columnTwiddle[0]), r.area() + 131072);
        EXPECT_EQ(r.end(), r.area() + 131072 + 8 * (1 << 17));
        EXPECT_EQ(r.spec()->workBytes, 131072);
        EXPECT_EQ(r.spec()->workBytes, r.reportedWork());
        // One column pass fills the table of depth 0 alone.
        EXPECT_EQ(r.spec()->columnTwiddle[1], nullptr);
        // 4096 groups of four columns, 7 rows each: k = c, L = 2^17.
        const float* tw = r.spec()->columnTwiddle[0];
        for (int64_t g : {int64_t(0), int64_t(1), int64_t(1234), int64_t(4095)})
            for (int64_t j = 1; j < 8; ++j)
                for (int64_t lane = 0; lane < 4; ++lane) {
                    const double a = 2 * 3.14159265358979323846 * double(j * (4 * g + lane)) / double(1 << 17);
                    // A group is 7 rows of 8 floats, 56 in all, and row j - 1 holds the multiples
                    // j of the group's angles. The sampled groups include the first and the last
                    // of the 4096.
                    const float* row = tw + 56 * g + 8 * (j - 1);
                    EXPECT_NEAR(row[lane], std::cos(a), 1e-7);
                    EXPECT_NEAR(row[4 + lane], -std::sin(a), 1e-7);
                }
        // Below the tiling threshold the table is the vector index table.
        EXPECT_EQ(r.spec()->bitReverse[1], 2 * (1 << 14));
    }
    {
        // Level 1, order 19: two radix-4 passes over blocks of 64 columns: 48
        // rows for 2^14 -> 2^16 (k = c), then 192 rows for 2^16 -> 2^18.
        LargeRecord r(1, 18, NuFFTNormNone);
        const float* block = r.spec()->columnTwiddle[0] + 8 * (48 + 192); // second block, c0 = 64
        for (int64_t q = 0; q < 4; ++q)
            for (int64_t g = 0; g < 16; ++g)
                for (int64_t j = 1; j < 4; ++j) {
                    // Rows of the second pass follow the 48 of the first, ordered by quarter q,
                    // then group g, then j. For q = 1, g = 2 and j = 1 this is row 3 * 18 = 54 of
                    // the pass, and lane 1 belongs to k = 16384 + 64 + 8 + 1 = 16457.
                    const float* row = block + 8 * 48 + 8 * (3 * (16 * q + g) + (j - 1));
                    const int64_t k = q * (1 << 14) + 64 + 4 * g + 1;
                    const double a = 2 * 3.14159265358979323846 * double(j * k) / double(1 << 18);
                    EXPECT_NEAR(row[1], std::cos(a), 1e-7);
                    EXPECT_NEAR(row[5], -std::sin(a), 1e-7);
                }
    }
    {
        // Levels 3 and 4, order 21: s = 6, blocks of 128 columns, 131072 bytes.
        LargeRecord r3(3, 20, NuFFTNormNone), r4(4, 20, NuFFTNormNone);
        // The same figure as in the size table, where order 21 at these levels reports 131072 +
        // 32.
        EXPECT_EQ(r3.spec()->workBytes, 131072);
        EXPECT_EQ(r4.spec()->workBytes, 131072);
    }
}

// The tiled table replaces the index table from order 21 at level 1 and
// from order 20 at levels 2 to 4; the work buffer then holds two tiles.
TEST(FFTVectorTables, BitReverseTableSwitchesToTiles)
{
    for (int32_t level = 1; level <= 4; ++level) {
        const int32_t threshold = level == 1 ? 20 : 19;
        // One half-size order on each side of the switch: 19 and 20 at level 1, 18 and 19 at the
        // others.
        for (int32_t h : {threshold - 1, threshold}) {
            if (h < (level == 1 ? 17 : 18))
                continue;
            LargeRecord r(level, h, NuFFTNormNone);
            const int32_t* t = r.spec()->bitReverse;
            if (h < threshold) {
                // An index table reverses h - 2 bits, so entry 1 is twice the top bit; for h = 18
                // it is 2 * 2^15 = 65536.
                EXPECT_EQ(t[1], 2 * (1 << (h - 3)));
            } else {
                // A tiled table reverses the h - 12 middle bits and scales by 64, so entry 1 is 64
                // << 6 = 4096 for h = 19. The two formulas never agree at one h, which lets entry
                // 1 tell the kinds apart.
                EXPECT_EQ(t[1], 64 << (h - 13));
                // Two tiles of 64 by 64 points at 8 bytes each are 65536 bytes.
                EXPECT_GE(r.spec()->workBytes, 65536);
            }
        }
    }
}

// ---- The large-size forward scheme ----

using LargeFn = void (*)(const NuFFTSpec*, const float*, float*, int32_t, void*);
const LargeFn kLarge[] = {NuFFTLargeForwardLevel1, NuFFTLargeForwardLevel2, NuFFTLargeForwardLevel3,
                          NuFFTLargeForwardLevel4};
using BitReverseFn = void (*)(const NuFFTSpec*, const float*, float*, int32_t, void*);
const BitReverseFn kLargeBitReverse[] = {NuFFTLargeBitReverseLevel1, NuFFTLargeBitReverseLevel2,
                                         NuFFTLargeBitReverseLevel3, NuFFTLargeBitReverseLevel4};

// The large tests take one level, or one half-size order, each, so that
// the shards of the program share them.
class FFTVectorLargeAtLevel : public ::testing::TestWithParam<int32_t> {};
class FFTVectorLargeAtOrder : public ::testing::TestWithParam<int32_t> {};

// The bit-reversal phase at and around each tiling threshold, in place and
// out of place, equals the plain reversal.
TEST_P(FFTVectorLargeAtLevel, BitReversalPhaseEqualsPlainReversal)
{
    const int32_t level = GetParam();
    if (!NuFFTTestLevelRunnable(level))
        GTEST_SKIP() << "processor cannot run level " << level;
    // Each list starts at the smallest half-size order that the level treats as large.
    const std::vector<int32_t> orders = level == 1 ? std::vector<int32_t>{17, 18, 19, 20, 21}
                                                   : std::vector<int32_t>{18, 19, 20, 21, 22};
    for (int32_t h : orders) {
        SCOPED_TRACE("level " + std::to_string(level) + ", h " + std::to_string(h));
        LargeRecord r(level, h, NuFFTNormNone);
        const size_t n = size_t(1) << h;
        std::vector<float> z(2 * n);
        for (size_t i = 0; i < n; ++i) {
            // The indices stay below 2^24, so a float holds each one exactly and no two points
            // look alike.
            z[2 * i] = float(i);
            z[2 * i + 1] = -float(i);
        }
        const std::vector<float> want = NuFFTBitReversed(z);
        NuFFTAligned data(2 * n), out(2 * n), work(size_t(r.spec()->workBytes) / 4);
        data.Load(z);
        // The in-place run works on a copy, which leaves z intact as the source of the second run.
        kLargeBitReverse[level - 1](r.spec(), data.data(), data.data(), h, work.data());
        EXPECT_TRUE(NuFFTSameBits(data.Get(), want));
        kLargeBitReverse[level - 1](r.spec(), z.data(), out.data(), h, work.data());
        EXPECT_TRUE(NuFFTSameBits(out.Get(), want));
    }
}

// Range leaves out its end, so this gives levels 1 to 4.
INSTANTIATE_TEST_SUITE_P(EveryLevel, FFTVectorLargeAtLevel, ::testing::Range(1, 5),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "level" + std::to_string(info.param);
                         });

// Against the reference for every large order the memory of a test allows;
// in place equals out of place; the work buffer of exactly workBytes
// suffices (AddressSanitizer sees any overrun); scaling per leaf.
TEST_P(FFTVectorLargeAtOrder, ForwardMatchesTheReference)
{
    const int32_t h = GetParam();
    const size_t n = size_t(1) << h;
    // A signal of order h + 1 has 2^(h + 1) floats, which are read as n complex points.
    const std::vector<float> z = NuFFTTestSignal(h + 1, uint32_t(h));
    const std::vector<double> want = NuFFTComplexReference(z, -1);
    // Carries the level 2 output to the level 3 round, so the levels must run in rising order. It
    // stays empty when the processor cannot run level 2, and the comparison is then left out.
    std::vector<float> levelTwo;
    for (int32_t level = 1; level <= 4; ++level) {
        // Half-size order 17 is in the large range at level 1 alone.
        if (!NuFFTTestLevelRunnable(level) || (level > 1 && h == 17))
            continue;
        SCOPED_TRACE("level " + std::to_string(level) + ", h " + std::to_string(h));
        LargeRecord r(level, h, NuFFTNormNone);
        // Aligning may skip up to 31 bytes, so the extra 31 still leave workBytes behind the
        // aligned start and hardly any room to hide an overrun.
        std::vector<uint8_t> work(size_t(r.spec()->workBytes) + 31);
        void* place = NuFFTAlign32(work.data());
        std::vector<float> out(2 * n);
        kLarge[level - 1](r.spec(), z.data(), out.data(), h, place);
        EXPECT_LT(NuFFTRelativeRms(out.data(), want), 1e-6);
        std::vector<float> inPlace = z;
        kLarge[level - 1](r.spec(), inPlace.data(), inPlace.data(), h, place);
        EXPECT_TRUE(NuFFTSameBits(inPlace, out));
        // Levels 2 and 3 share their kernels and, up to h = 19, their plan.
        if (level == 2)
            levelTwo = out;
        if (level == 3 && h <= 19 && !levelTwo.empty()) {
            EXPECT_TRUE(NuFFTSameBits(out, levelTwo));
        }
        // Order 18 lies below the switch to tiles at each level and order 20 at or above it, so
        // scaling is tried with both kinds of bit reversal.
        if (h == 18 || h == 20) {
            LargeRecord scaled(level, h, NuFFTNormForward);
            std::vector<float> s(2 * n);
            kLarge[level - 1](scaled.spec(), z.data(), s.data(), h, place);
            // The scaled run is measured against the unscaled one times 1 / (2n), so errors common
            // to both do not count and the limit can be tighter than the one against the
            // reference.
            EXPECT_LT(NuFFTRelativeRms(s.data(), out, 1.0 / double(2 * n)), 1e-7);
        }
    }
}

// Half-size orders 17 to 23, the end of the range being left out.
INSTANTIATE_TEST_SUITE_P(HalfSizeOrders, FFTVectorLargeAtOrder, ::testing::Range(17, 24),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "h" + std::to_string(info.param);
                         });

// The nested pass of the deepest plans on its own: a row of 2^17 points at
// depth 1 (level 1 splits it as 3 + 14); the result stays quad-split.
TEST(FFTVectorLarge, NestedPassAtDepthOne)
{
    if (!NuFFTTestLevelRunnable(1))
        GTEST_SKIP() << "processor cannot run level 1";
    const int32_t order = 17;
    NuFFTTestSine sine(order + 1);
    // Room for the stage table of 2^14 points and the column table of 2^17 points at 8 bytes a
    // point, plus some spare, counted in floats.
    NuFFTAligned block(size_t(8 * (1 << 14) + 8 * (1 << 17) + 4096) / 4);
    NuFFTSpec spec = {};
    spec.tag = NuSPContextFFTSpec;
    void* end = NuFFTSetupSplitLevel1(&spec, order, sine.data(), sine.order(), 1, block.data(), nullptr);
    EXPECT_EQ(static_cast<const void*>(spec.radixTable), block.data());
    // Depth 1 stores its column table in slot 1, which leaves slot 0 for an outer pass.
    EXPECT_EQ(static_cast<const void*>(spec.columnTwiddle[1]), block.data() + 2 * (1 << 14));
    EXPECT_EQ(end, block.data() + 2 * (1 << 14) + 2 * (1 << 17));
    EXPECT_EQ(spec.workBytes, 131072);
    const std::vector<float> z = NuFFTTestSignal(order + 1, 4);
    NuFFTAligned data(z.size()), work(size_t(spec.workBytes) / 4);
    // The inner pass does no reversal of its own: its input must already be in bit-reversed order,
    // and it works in place.
    data.Load(NuFFTBitReversed(z));
    NuFFTLargeForwardInnerLevel1(&spec, data.data(), order, 1, work.data());
    EXPECT_LT(NuFFTRelativeRms(NuFFTFromQuadSplit(data.Get()).data(), NuFFTComplexReference(z, -1)), 1e-6);
}

// The deepest plans (nested passes at half-size orders 25 and 26, and 24)
// need records of hundreds of megabytes, so this test is off by default:
//   primitives_tests --gtest_also_run_disabled_tests --gtest_filter='*FFTVectorLargeOrders*'
TEST(DISABLED_FFTVectorLargeOrders, ForwardBinsAtTheDeepestPlans)
{
    for (int32_t level = 1; level <= 3; ++level) {
        if (!NuFFTTestLevelRunnable(level))
            continue;
        for (int32_t h = 24; h <= 26; ++h) {
            SCOPED_TRACE("level " + std::to_string(level) + ", h " + std::to_string(h));
            const size_t n = size_t(1) << h;
            const std::vector<float> z = NuFFTTestSignal(h + 1, 8);
            LargeRecord r(level, h, NuFFTNormNone);
            std::vector<uint8_t> work(size_t(r.spec()->workBytes) + 31);
            std::vector<float> out(2 * n);
            kLarge[level - 1](r.spec(), z.data(), out.data(), h, NuFFTAlign32(work.data()));
            // A reference transform of this size is costly, so a few bins are summed directly,
            // each in n steps: both ends, the neighbour of bin 0 and two in between.
            for (size_t k : {size_t(0), size_t(1), size_t(777777), n / 3, n - 1}) {
                double re = 0, im = 0, scale = 0;
                for (size_t j = 0; j < n; ++j) {
                    // Reducing k * j modulo n drops whole turns, which keeps the angle below 2 pi
                    // and its cosine accurate. The product stays below 2^52 and fits in 64 bits.
                    const double a = -2 * 3.14159265358979323846 * double((k * j) % n) / double(n);
                    re += z[2 * j] * std::cos(a) - z[2 * j + 1] * std::sin(a);
                    im += z[2 * j] * std::sin(a) + z[2 * j + 1] * std::cos(a);
                    scale += double(z[2 * j]) * z[2 * j] + double(z[2 * j + 1]) * z[2 * j + 1];
                }
                // The root of the signal's energy is the root mean square size of a bin, so the
                // tolerance follows the typical bin and not the one being tested, which may be
                // near zero.
                const double tolerance = 1e-5 * std::sqrt(scale);
                EXPECT_NEAR(out[2 * k], re, tolerance) << k;
                EXPECT_NEAR(out[2 * k + 1], im, tolerance) << k;
            }
            std::vector<float> inPlace = z;
            kLarge[level - 1](r.spec(), inPlace.data(), inPlace.data(), h, NuFFTAlign32(work.data()));
            EXPECT_TRUE(NuFFTSameBits(inPlace, out));
        }
    }
}

} // namespace
