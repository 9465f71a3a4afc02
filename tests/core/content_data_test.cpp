#include "core/content_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/string_format.h"

namespace {

// Counts destructions and clones.
class Counted : public NuContentObject {
public:
    Counted(std::atomic<int>& destroyed, std::atomic<int>& cloned) : destroyed_(destroyed), cloned_(cloned) {}
    ~Counted() override { ++destroyed_; }
    NuContentObject* Clone() const override {
        ++cloned_;
        return new Counted(destroyed_, cloned_);
    }

private:
    std::atomic<int>& destroyed_;
    std::atomic<int>& cloned_;
};

TEST(NuContentData, Defaults) {
    const NuContentDataRef handle = NuContentDataRef::Create();
    const NuContentData& c = *handle;
    EXPECT_EQ(c.GetFlags(), 0);
    EXPECT_TRUE(c.GetText().IsEmpty());
    EXPECT_EQ(c.GetTextLayoutFlags(), 8);
    EXPECT_EQ(c.GetTextAlpha(), 255);
    EXPECT_EQ(c.GetTextColorIndex(), 0u);
    EXPECT_EQ(c.GetTextProvider(), nullptr);
    EXPECT_EQ(c.GetFont(), 0xFFFFFFFFu);
    EXPECT_EQ(c.GetImagePlacement(), 0);
    EXPECT_EQ(c.GetImageAlpha(), 255);
    EXPECT_EQ(c.GetImageColorIndex(), 1u);
    EXPECT_EQ(c.GetImageKind(), 0u);
    EXPECT_EQ(c.GetImage(), 0u);
    EXPECT_EQ(c.GetArrangement(), 1u);
    EXPECT_EQ(c.GetSpace(), 0);
    EXPECT_EQ(c.GetPaintCallback(), nullptr);
    EXPECT_EQ(c.GetCustomObject(), nullptr);
    EXPECT_EQ(c.GetMarkupDocument(), nullptr);
    EXPECT_EQ(c.GetAlignment(), 5);
    EXPECT_EQ(c.GetAttachedKind(), 1u);
    EXPECT_EQ(c.GetAttachedObject(), nullptr);
    EXPECT_EQ(handle.GetReferenceCount(), 1u);
}

TEST(NuContentData, Creators) {
    const NuContentDataRef s = NuContentData::CreateFromString(NuString("Caption"), 24);
    EXPECT_EQ(s->GetText(), NuString("Caption"));
    EXPECT_EQ(s->GetFlags(), NuContentData::kHasText);
    EXPECT_EQ(s->GetTextLayoutFlags(), 24);
    EXPECT_EQ(s.GetReferenceCount(), 1u);

    NuStringFormat format(NuString("{0} dB"));
    format.AddInteger(3);
    EXPECT_EQ(NuContentData::CreateFromFormat(format, 1)->GetText(), NuString("3 dB"));
    const NuContentDataRef t = NuContentData::CreateFromText("narrow", 25);
    EXPECT_EQ(t->GetText(), NuString("narrow"));
    EXPECT_EQ(t->GetTextLayoutFlags(), 25);
    EXPECT_TRUE(NuContentData::CreateFromText(nullptr, 24)->GetText().IsEmpty());

    const NuContentDataRef icon = NuContentData::CreateFromIcon(41, 3);
    EXPECT_EQ(icon->GetFlags(), NuContentData::kHasImage);
    EXPECT_EQ(icon->GetImageKind(), NuContentData::kImageStdIcon);
    EXPECT_EQ(icon->GetImage(), 41u);
    EXPECT_EQ(icon->GetImagePlacement(), 3);

    const NuContentDataRef both = NuContentData::CreateFromTextAndBitmap(NuString("Working"), 7, 3);
    EXPECT_EQ(both->GetFlags(), NuContentData::kHasText | NuContentData::kHasImage);
    EXPECT_EQ(both->GetImageKind(), NuContentData::kImageStdBitmap);
    EXPECT_EQ(both->GetImage(), 7u);
    EXPECT_EQ(both->GetArrangement(), 3u);
}

TEST(NuContentData, CopiesTwiceReleasedThriceDestroyOnce) {
    std::atomic<int> destroyed{0}, cloned{0};
    NuContentDataRef first = NuContentData::CreateFromString(NuString("shared"), 24);
    first.MakeUnique().SetAttachedObject(new Counted(destroyed, cloned), true);
    NuContentDataRef second(first);
    NuContentDataRef third;
    third = second;
    EXPECT_EQ(first.GetReferenceCount(), 3u);
    EXPECT_TRUE(first.SharesWith(third));
    first.Release();
    EXPECT_TRUE(first.IsNull());
    second.Release();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(third.GetReferenceCount(), 1u);
    third.Release();
    EXPECT_EQ(destroyed, 1);
    third.Release();  // a null handle does nothing
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(cloned, 0);
}

TEST(NuContentData, UnsharingLeavesTheOtherHolderUntouched) {
    NuContentDataRef a = NuContentData::CreateFromString(NuString("old"), 24);
    const NuContentData* record = a.Get();
    EXPECT_EQ(&a.MakeUnique(), record);  // count 1: nothing copied

    NuContentDataRef b(a);
    NuContentData& own = b.MakeUnique();
    EXPECT_NE(&own, record);
    own.SetText(NuString("new"));
    EXPECT_EQ(a->GetText(), NuString("old"));
    EXPECT_EQ(b->GetText(), NuString("new"));
    EXPECT_EQ(a.GetReferenceCount(), 1u);
    EXPECT_EQ(b.GetReferenceCount(), 1u);

    NuContentDataRef none;
    none.MakeUnique().SetText(NuString("fresh"));
    EXPECT_EQ(none->GetText(), NuString("fresh"));
}

TEST(NuContentData, CopyClonesOwnedObjectsAndSharesTheRest) {
    std::atomic<int> destroyed{0}, cloned{0};
    Counted borrowed(destroyed, cloned);
    {
        NuContentDataRef a = NuContentDataRef::Create();
        NuContentData& c = a.MakeUnique();
        c.SetText(NuString("text"));
        c.SetCustomObject(new Counted(destroyed, cloned), true);
        c.SetMarkupDocument(new Counted(destroyed, cloned));
        c.SetExplicitTextColor(0xFF112233u);
        NuContentDataRef b(a);
        NuContentData& copy = b.MakeUnique();
        EXPECT_EQ(cloned, 2);
        EXPECT_NE(copy.GetCustomObject(), a->GetCustomObject());
        EXPECT_NE(copy.GetMarkupDocument(), a->GetMarkupDocument());
        EXPECT_EQ(copy.GetText(), NuString("text"));
        EXPECT_EQ(copy.GetExplicitTextColor(), 0xFF112233u);
        copy.SetCustomObject(&borrowed, false);  // the owned clone goes
        EXPECT_EQ(destroyed, 1);
        NuContentDataRef c2(b);
        c2.MakeUnique();
        EXPECT_EQ(c2->GetCustomObject(), &borrowed);  // not owned: shared
        EXPECT_EQ(cloned, 3);                         // only the markup was cloned
    }
    EXPECT_EQ(destroyed, 5);  // two originals, the markup clones of b and c2, the first clone
}

TEST(NuContentData, OwnedAttachedObjectIsDeletedOnceAcrossCopies) {
    std::atomic<int> destroyed{0}, cloned{0};
    NuContentDataRef a = NuContentDataRef::Create();
    Counted* attached = new Counted(destroyed, cloned);
    a.MakeUnique().SetAttachedObject(attached, true);
    NuContentDataRef b(a);
    b.MakeUnique().SetText(NuString("private copy"));
    EXPECT_EQ(b->GetAttachedObject(), attached);
    EXPECT_EQ(b->GetAttachedKind(), NuContentData::kAttachedOwned);
    a.Release();
    EXPECT_EQ(destroyed, 0);  // the copy still holds it
    b.MakeUnique().Clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(b->GetAttachedKind(), NuContentData::kAttachedBorrowed);
    EXPECT_EQ(b->GetAttachedObject(), nullptr);
}

TEST(NuContentData, ClearResetsAllButAlignmentBordersAndColour) {
    std::atomic<int> destroyed{0}, cloned{0};
    Counted borrowed(destroyed, cloned);
    NuContentDataRef handle = NuContentData::CreateFromString(NuString("x"), 25);
    NuContentData& c = handle.MakeUnique();
    c.SetImage(NuContentData::kImageStdIcon, 5);
    c.SetAlignment(10);
    c.SetBorderValues(3, 4);
    c.SetExplicitTextColor(0x80FFFFFFu);
    c.SetFont(2);
    c.SetCustomObject(new Counted(destroyed, cloned), true);
    c.Clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(c.GetFlags(), 0);
    EXPECT_TRUE(c.GetText().IsEmpty());
    EXPECT_EQ(c.GetTextLayoutFlags(), 8);
    EXPECT_EQ(c.GetFont(), 0xFFFFFFFFu);
    EXPECT_EQ(c.GetImageKind(), 0u);
    EXPECT_EQ(c.GetCustomObject(), nullptr);
    EXPECT_EQ(c.GetAlignment(), 10);
    EXPECT_EQ(c.GetBorderX(), 3);
    EXPECT_EQ(c.GetBorderY(), 4);
    EXPECT_EQ(c.GetExplicitTextColor(), 0x80FFFFFFu);

    c.SetCustomObject(&borrowed, false);
    c.Clear();  // not owned: only forgotten
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(c.GetCustomObject(), nullptr);
}

NuString Provided(const NuContentDataRef&) { return NuString("provided"); }

TEST(NuContentData, SetTextRemovesTheProvider) {
    NuContentDataRef handle = NuContentDataRef::Create();
    NuContentData& c = handle.MakeUnique();
    c.SetTextProvider(Provided);
    c.SetText(NuString("own"));
    EXPECT_EQ(c.GetTextProvider(), nullptr);
    EXPECT_EQ(c.GetFlags() & NuContentData::kHasText, NuContentData::kHasText);
}

// Many threads copy and release handles to one record; it is destroyed
// exactly once, after the last release.
TEST(NuContentData, ConcurrentCopiesAndReleases) {
    std::atomic<int> destroyed{0}, cloned{0};
    NuContentDataRef origin = NuContentData::CreateFromString(NuString("stress"), 24);
    origin.MakeUnique().SetAttachedObject(new Counted(destroyed, cloned), true);
    std::atomic<bool> go{false};
    std::atomic<int> nulls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        NuContentDataRef mine(origin);
        threads.emplace_back([mine, &go, &nulls]() mutable {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < 20000; ++i) {
                NuContentDataRef a(mine);
                NuContentDataRef b;
                b = a;
                NuContentDataRef c(std::move(a));
                if (i % 97 == 0) b.MakeUnique().SetText(NuString("private"));
                if (c.IsNull()) ++nulls;
            }
            mine.Release();
        });
    }
    go = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(nulls, 0);
    EXPECT_EQ(origin.GetReferenceCount(), 1u);
    EXPECT_EQ(origin->GetText(), NuString("stress"));
    EXPECT_EQ(destroyed, 0);
    origin.Release();
    EXPECT_EQ(destroyed, 1);
}

}  // namespace

TEST(NuContentData, ImageCreatorsFillKindImageAndFlags) {
    auto* bitmap = reinterpret_cast<NuBaseBitmap*>(uintptr_t(0x1000));
    const uint64_t address = 0x1000;
    struct Case {
        const char* name;
        NuContentDataRef content;
        uint16_t flags;
        uint32_t kind;
        uint64_t image;
        uint32_t arrangement;
        uint8_t placement;
        uint32_t colorIndex;
        const char* text;
    } cases[] = {
        {"image", NuContentData::CreateFromImage(bitmap, 9), NuContentData::kHasImage, NuContentData::kImageBitmap,
         address, 1, 9, 1, ""},
        {"shared text and icon", NuContentData::CreateShared(NuString("Save?"), 29, 0),
         NuContentData::kHasText | NuContentData::kHasImage, NuContentData::kImageStdIcon, 29, 0, 0, 1, "Save?"},
        {"shared bitmap", NuContentData::CreateSharedImage(4, 2), NuContentData::kHasImage,
         NuContentData::kImageStdBitmap, 4, 1, 2, 1, ""},
        {"narrow text and image", NuContentData::CreateFromTextAndImage("Open", bitmap, 3),
         NuContentData::kHasText | NuContentData::kHasImage, NuContentData::kImageBitmap, address, 3, 0, 1, "Open"},
        {"null text and image", NuContentData::CreateFromTextAndImage(nullptr, bitmap, 2),
         NuContentData::kHasText | NuContentData::kHasImage, NuContentData::kImageBitmap, address, 2, 0, 1, ""},
        {"text and tinted mask", NuContentData::CreateFromTextAndTintedImage(NuString("Edit"), bitmap, 6, 0),
         NuContentData::kHasText | NuContentData::kHasImage, NuContentData::kImageTintedBitmap, address, 0, 0, 6,
         "Edit"},
        {"tinted mask", NuContentDataRef::Create(bitmap, 1, 0), NuContentData::kHasImage,
         NuContentData::kImageTintedBitmap, address, 1, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.content.GetReferenceCount(), 1u);
        EXPECT_EQ(c.content->GetFlags(), c.flags);
        EXPECT_EQ(c.content->GetImageKind(), c.kind);
        EXPECT_EQ(c.content->GetImage(), c.image);
        EXPECT_EQ(c.content->GetArrangement(), c.arrangement);
        EXPECT_EQ(c.content->GetImagePlacement(), c.placement);
        EXPECT_EQ(c.content->GetImageColorIndex(), c.colorIndex);
        EXPECT_EQ(c.content->GetText(), NuString(c.text));
    }

    NuContentDataRef setters = NuContentData::CreateFromString(NuString("x"), 0);
    NuContentData& d = setters.MakeUnique();
    d.SetStdBitmap(3);
    EXPECT_EQ(d.GetImageKind(), NuContentData::kImageStdBitmap);
    d.SetStdIcon(8);
    EXPECT_EQ(d.GetImageKind(), NuContentData::kImageStdIcon);
    EXPECT_EQ(d.GetImage(), 8u);
    d.SetImage(bitmap);
    EXPECT_EQ(d.GetImageKind(), NuContentData::kImageBitmap);
    EXPECT_EQ(d.GetImage(), address);
    EXPECT_EQ(d.GetFlags(), NuContentData::kHasText | NuContentData::kHasImage);
    d.SetBorder(2, -1);
    EXPECT_EQ(d.GetFlags() & NuContentData::kOwnBorders, NuContentData::kOwnBorders);
    EXPECT_EQ(d.GetBorderY(), -1);
}
