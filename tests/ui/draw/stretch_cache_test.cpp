#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "ui/draw/bitmap_drawer.h"
#include "ui/draw/drawer.h"
#include "ui/draw/stretch_cache.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"

namespace {

void Randomise(NuBitmap& b, std::mt19937& rng) {
    uint32_t* p = b.GetPixels();
    for (int64_t i = 0; i < int64_t(b.GetWidth()) * b.GetHeight(); ++i)
        p[i] = static_cast<uint32_t>(rng());
}

bool SamePixels(const NuBitmap& a, const NuBitmap& b) {
    return std::memcmp(a.GetPixels(), b.GetPixels(), size_t(a.GetWidth()) * a.GetHeight() * 4) == 0;
}

// Both bitmaps filled with the background, one stretched onto, the other
// drawn through the cache: whether they agree.
bool SameAsStretch(NuBitmap& fresh, NuBitmap& kept, NuBitmap& source, const NuRect& d, const NuRect& s,
                   uint8_t alpha, NuStretchCache& cache) {
    fresh.Fill(NuColor{10, 20, 30, 255});
    kept.Fill(NuColor{10, 20, 30, 255});
    NuDrawerToNuBitmap a(&fresh), b(&kept);
    a.StretchBlt(d, &source, s, alpha, kNuColorOpAlphablend);
    b.StretchBltReusing(d, &source, s, alpha, kNuColorOpAlphablend, cache);
    return SamePixels(fresh, kept);
}

struct Case {
    NuRect destination;
    NuRect source;
    NuRect clip;
    uint8_t alpha;
};

// Kept samples must blend to exactly what a fresh stretch writes, on the
// first paint and on every repaint, whatever the clip cuts away.
TEST(StretchCache, RepaintsGiveTheStretchesPixels) {
    const Case cases[] = {
        {{3, 4, 40, 30}, {0, 0, 9, 7}, {0, 0, 63, 47}, 255},
        {{-5, -7, 70, 50}, {2, 1, 11, 9}, {1, 2, 60, 44}, 200},
        {{10, 10, 10, 40}, {0, 0, 0, 11}, {0, 0, 63, 47}, 128},
        {{0, 0, 63, 0}, {0, 0, 15, 0}, {5, 0, 40, 47}, 255},
        {{8, 8, 30, 30}, {0, 0, 15, 11}, {12, 9, 20, 25}, 31},
        {{0, 0, 5, 5}, {0, 0, 15, 11}, {0, 0, 63, 47}, 255},  // shrinking
        {{20, 20, 19, 30}, {0, 0, 15, 11}, {0, 0, 63, 47}, 255},  // empty
        {{0, 0, 63, 47}, {0, 0, 15, 11}, {0, 0, -1, -1}, 255},  // empty clip
    };
    std::mt19937 rng(71);
    NuBitmap source(NuSize{16, 12}, false);
    Randomise(source, rng);
    for (int32_t op = 1; op <= kNuColorOpCount; ++op) {
        if (op == kNuColorOpCopy)
            continue;
        NuStretchCache cache;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "op " << op << " destination " << c.destination.left << ","
                                              << c.destination.top << " clip " << c.clip.left);
            NuBitmap background(NuSize{64, 48}, false);
            Randomise(background, rng);
            NuBitmap fresh(NuSize{64, 48}, false), kept(NuSize{64, 48}, false);
            for (int32_t paint = 0; paint < 3; ++paint) {
                std::memcpy(fresh.GetPixels(), background.GetPixels(), 64 * 48 * 4);
                std::memcpy(kept.GetPixels(), background.GetPixels(), 64 * 48 * 4);
                NuDrawerToNuBitmap a(&fresh), b(&kept);
                a.SetClipRect(c.clip);
                b.SetClipRect(c.clip);
                a.StretchBlt(c.destination, &source, c.source, c.alpha, op);
                b.StretchBltReusing(c.destination, &source, c.source, c.alpha, op, cache);
                ASSERT_TRUE(SamePixels(fresh, kept)) << "paint " << paint;
            }
        }
    }
}

// A changed source, even at the same address and size, is stretched anew.
TEST(StretchCache, ChangedSourcePixelsAreStretchedAgain) {
    std::mt19937 rng(3);
    NuBitmap source(NuSize{8, 8}, false);
    Randomise(source, rng);
    NuStretchCache cache;
    NuBitmap fresh(NuSize{40, 40}, false), kept(NuSize{40, 40}, false);
    for (int32_t round = 0; round < 3; ++round) {
        source.GetPixels()[9 + round] ^= 0x00FF00FFu;
        ASSERT_TRUE(SameAsStretch(fresh, kept, source, {0, 0, 39, 39}, {0, 0, 7, 7}, 255, cache)) << "round " << round;
    }
}

// Repaints hold no more than the first paint; many sizes stay within the
// budget.
TEST(StretchCache, StaysBounded) {
    std::mt19937 rng(5);
    NuBitmap source(NuSize{16, 16}, false);
    Randomise(source, rng);
    NuBitmap target(NuSize{900, 900}, false);
    NuDrawerToNuBitmap drawer(&target);
    NuStretchCache cache;
    drawer.StretchBltReusing({0, 0, 99, 99}, &source, {0, 0, 15, 15}, 255, kNuColorOpAlphablend, cache);
    const int64_t held = cache.HeldPixels();
    EXPECT_GT(held, 0);
    for (int32_t i = 0; i < 50; ++i)
        drawer.StretchBltReusing({0, 0, 99, 99}, &source, {0, 0, 15, 15}, 255, kNuColorOpAlphablend, cache);
    EXPECT_EQ(cache.HeldPixels(), held);
    for (int32_t size = 100; size < 900; size += 7)
        drawer.StretchBltReusing({0, 0, size, size / 2}, &source, {0, 0, 15, 15}, 255, kNuColorOpAlphablend,
                                 cache);
    EXPECT_LE(cache.HeldPixels(), NuStretchCache::kPixelBudget);
    // A frame beyond the budget is stretched directly, with the same pixels.
    NuBitmap fresh(NuSize{900, 900}, false);
    std::memcpy(fresh.GetPixels(), target.GetPixels(), 900 * 900 * 4);
    NuDrawerToNuBitmap a(&fresh);
    a.StretchBlt({0, 0, 1199, 1199}, &source, {0, 0, 15, 15}, 200, kNuColorOpAlphablend);
    drawer.StretchBltReusing({0, 0, 1199, 1199}, &source, {0, 0, 15, 15}, 200, kNuColorOpAlphablend, cache);
    EXPECT_TRUE(SamePixels(fresh, target));
    EXPECT_LE(cache.HeldPixels(), NuStretchCache::kPixelBudget);
}

// An image drawn at more frames than there are entries, over and over:
// every pixel stays right and the cache holds no more after each round.
TEST(StretchCache, MoreFramesThanEntriesKeepsWhatItHolds) {
    std::mt19937 rng(9);
    NuBitmap source(NuSize{12, 12}, false);
    Randomise(source, rng);
    NuStretchCache cache;
    NuBitmap fresh(NuSize{120, 60}, false), kept(NuSize{120, 60}, false);
    int64_t held = -1;
    for (int32_t paint = 0; paint < 4; ++paint) {
        for (int32_t frame = 0; frame < NuStretchCache::kEntries + 20; ++frame) {
            ASSERT_TRUE(SameAsStretch(fresh, kept, source, {0, 0, 20 + frame, 40}, {0, 0, 11, 11}, 180, cache))
                << "paint " << paint << " frame " << frame;
        }
        if (paint == 0)
            held = cache.HeldPixels();
        else
            EXPECT_EQ(held, cache.HeldPixels()) << "paint " << paint;
    }
}

}  // namespace
