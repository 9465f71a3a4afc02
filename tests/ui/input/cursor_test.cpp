/*
 * Checks when a cursor pixel counts as opaque and how long objects attached to a cursor live.
 * Opacity compares a pixel's alpha, taken from the pixel or its palette entry, with the cursor's
 * threshold. Attached objects are forms derived from the image, hot spot and threshold, so a
 * change to one of these deletes them, as does the cursor's end.
 */
#include <gtest/gtest.h>

#include "ui/graphics/bitmap.h"
#include "ui/input/cursor.h"

namespace {

// Reports its own deletion through a counter that must outlive it.
struct Counted : NuObject {
    explicit Counted(int& deleted) : deleted_(deleted) {}
    ~Counted() override { ++deleted_; }
    int& deleted_;
};

constexpr int32_t kTag = NuTaggedTable<8>::MakeTag('T', 'E', 'S', 'T');

TEST(Cursor, APixelShowsFromTheThresholdOn) {
    struct Case {
        uint8_t threshold;
        uint8_t alpha;
        bool opaque;
    };
    // The comparison is alpha >= threshold: at 128, alpha 128 shows and 127 does not. A threshold
    // of 0 lets even alpha 0 show.
    for (const Case& c : {Case{128, 128, true}, Case{128, 127, false}, Case{128, 255, true}, Case{0, 0, true},
                          Case{255, 254, false}, Case{255, 255, true}, Case{1, 0, false}}) {
        auto* image = new NuBitmap();
        image->Create(NuSize{3, 2}, false);
        image->GetRow(1)[2] = uint32_t(c.alpha) << 24 | 0x123456u;
        NuCursor cursor(image, 2, 1, c.threshold);
        EXPECT_EQ(cursor.IsPixelOpaque(2, 1), c.opaque) << int(c.threshold) << " " << int(c.alpha);
    }
    auto* image = new NuBitmap();
    image->Create(NuSize{3, 2}, false);
    image->Fill(NuColor{0, 0, 0, 255});
    const NuCursor cursor(image, 0, 0, 0);
    EXPECT_TRUE(cursor.IsPixelOpaque(0, 0));
    // The image is filled and the threshold is 0, so every pixel inside would be opaque. False can
    // only come from the bounds: x in 0..2, y in 0..1.
    for (const NuPoint p : {NuPoint{-1, 0}, NuPoint{0, -1}, NuPoint{3, 0}, NuPoint{0, 2}})
        EXPECT_FALSE(cursor.IsPixelOpaque(p.x, p.y)) << p.x << ", " << p.y;
    EXPECT_FALSE(NuCursor().IsPixelOpaque(0, 0));
}

TEST(Cursor, PaletteImagesTakeTheEntrysAlpha) {
    NuColor palette[NuBitmap::kPaletteEntries] = {};
    palette[1] = NuColor{10, 20, 30, 99};
    palette[2] = NuColor{10, 20, 30, 100};
    auto* image = new NuBitmap();
    image->CreateWithPalette(NuSize{2, 1}, palette);
    image->GetIndices()[0] = 1;
    image->GetIndices()[1] = 2;
    // The threshold sits between the two entries: alpha 99 fails and 100 passes.
    const NuCursor cursor(image, 0, 0, 100);
    EXPECT_FALSE(cursor.IsPixelOpaque(0, 0));
    EXPECT_TRUE(cursor.IsPixelOpaque(1, 0));
}

TEST(Cursor, AttachedFormsGoWithTheCursorAndWithEveryChange) {
    int deleted = 0;
    {
        NuCursor cursor(new NuBitmap(), 0, 0, 1);
        ASSERT_TRUE(cursor.GetAttachments().SetOwnedObject(kTag, new Counted(deleted)));
        cursor.SetHotSpot(3, 4);
        EXPECT_EQ(deleted, 1) << "a form made for the old hot spot";
        EXPECT_EQ(cursor.GetHotSpotX(), 3);
        EXPECT_EQ(cursor.GetHotSpotY(), 4);
        cursor.GetAttachments().SetOwnedObject(kTag, new Counted(deleted));
        cursor.SetAlphaThreshold(7);
        EXPECT_EQ(deleted, 2);
        cursor.GetAttachments().SetOwnedObject(kTag, new Counted(deleted));
        cursor.SetImage(new NuBitmap());
        EXPECT_EQ(deleted, 3);
        cursor.GetAttachments().SetOwnedObject(kTag, new Counted(deleted));
        EXPECT_EQ(cursor.GetAttachments().GetSlot(NuTaggedTable<8>::HomeIndex(kTag)).key, kTag);
    }
    // Three deletions came from the changes; the fourth object was still attached when the cursor
    // ended.
    EXPECT_EQ(deleted, 4);
}

}  // namespace
