/*
 * Follows a repaint from the dirty rectangle to the pixels on a headless window system. Controls
 * record dirty rectangles, a clip pass turns them into the parts to repaint now, and the renderer
 * paints those into back buffers that end up in the window's buffer and on the screen copy. Tests
 * of a single step call the renderer on controls that are not shown. Tests of the whole path show
 * a window first, then render it to a bitmap or process what is pending. The fixture registers its
 * windows object globally for the length of a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "core/exception.h"
#include "tests/ui/window/painting_scene.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/style.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// Packs a colour the way the buffers store a pixel, with blue in the lowest byte. Blue 10, green
// 20, red 30 and alpha 255 give 0xFF1E140A.
uint32_t Argb(NuColor c) noexcept {
    return uint32_t(c.blue) | uint32_t(c.green) << 8 | uint32_t(c.red) << 16 | uint32_t(c.alpha) << 24;
}

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

bool Same(const NuRect& a, const NuRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The macro evaluates its first argument several times, so it must not have side effects. On
// failure it prints the actual edges.
#define EXPECT_RECT(actual, l, t, r, b)                                                                         \
    EXPECT_TRUE(Same(actual, NuRect{l, t, r, b}))                                                              \
        << "(" << (actual).left << ", " << (actual).top << ", " << (actual).right << ", " << (actual).bottom << ")"

// A style whose answers the style drawer passes on can be told apart.
class RecordingStyle : public NuStyle {
public:
    // Notes the font index that arrives here, after the drawer has had its chance to replace it.
    // No font is needed, so null is returned.
    NuFont* GetStdFont(int32_t font, NuControl* control, uint8_t visualState) override {
        fontsAsked.push_back(font);
        (void)control;
        (void)visualState;
        return nullptr;
    }
    NuColor& GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState) override {
        (void)control;
        // The colour carries the question back: blue holds the index asked for and green the
        // visual state.
        color = NuColor{uint8_t(index), uint8_t(visualState), 0, 255};
        return color;
    }
    int32_t ScaleX(int32_t value) override { return value * 3 / 2; }
    std::vector<int32_t> fontsAsked;
};

// A window whose every pixel tells where it lies.
class PatternWindow : public NuWindow {
public:
    // The coordinates are cut to a byte, so positions stay distinct just for windows up to 256
    // pixels each way.
    static NuColor At(int32_t x, int32_t y) noexcept { return NuColor{uint8_t(x), uint8_t(y), 0x55, 255}; }
    void Paint(NuDrawer& drawer) override {
        for (int32_t y = 0; y < GetEffectiveHeight(); ++y)
            for (int32_t x = 0; x < GetEffectiveWidth(); ++x)
                drawer.SetPixel(NuPoint{x, y}, At(x, y));
    }
};

// Headless window system and a default style for every test.
class Painting : public ::testing::Test {
protected:
    // The member is already built when this body runs, and the destructor's body runs before the
    // member goes, so the global pointer does not outlive the object.
    Painting() { NuSetWindows(&windows_); }
    ~Painting() override { NuSetWindows(nullptr); }

    // The cast holds because the fixture creates its windows object with exactly this system.
    NuWindowSystemHeadless& System() { return *static_cast<NuWindowSystemHeadless*>(windows_.GetWindowSystem()); }
    NuRenderer_NuBitmap& Renderer() {
        return *static_cast<NuRenderer_NuBitmap*>(windows_.GetDefaultStyle()->GetRenderer(nullptr));
    }

    // Makes the root a shown window that keeps its size.
    static void Show(NuWindow& root, int32_t width, int32_t height) {
        NuWindow::Create(root, nullptr, NuString("painting"), 0, 0, 0, width, height);
        // The size is marked as set and adapting is switched off before the window opens, so that
        // the layout does not replace the size a test asks for.
        root.SetWindowSizeSet(true);
        root.GetFlags().adaptSize = false;
        root.Open();
    }
    static const NuBitmap& WindowBuffer(NuWindow& window) { return window.GetWindowDescriptor()->backBuffer; }
    static uint32_t WindowPixel(NuWindow& window, int32_t x, int32_t y) { return WindowBuffer(window).GetRow(y)[x]; }
    // Repaints what is pending now, as the paint message would.
    void PaintNow(NuWindow& window) { System().Update(window); }
    // The painting test window, shown and painted once.
    std::unique_ptr<NuWindow> ShownScene() {
        std::unique_ptr<NuWindow> made = NuMakePaintingScene();
        Show(*made, kNuPaintingSceneWidth, kNuPaintingSceneHeight);
        NuBitmap image;
        // A fatal assertion cannot be used in a function that returns a value, so this one reports
        // the failure and goes on.
        EXPECT_TRUE(System().RenderToBitmap(*made, image));
        return made;
    }
    // Every painting box of the tree, parents first.
    static std::vector<NuPaintingBox*> BoxesOf(NuControl& root) {
        std::vector<NuPaintingBox*> boxes;
        std::vector<NuControl*> all{&root};
        // The list grows while it is walked, which visits the tree level by level. Indices are
        // used because adding elements can invalidate iterators and references.
        for (size_t i = 0; i < all.size(); ++i)
            for (int32_t j = 0; j < all[i]->GetChildCount(); ++j)
                all.push_back(all[i]->GetChild(j));
        for (NuControl* control : all)
            if (auto* box = dynamic_cast<NuPaintingBox*>(control))
                boxes.push_back(box);
        return boxes;
    }

    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
};

TEST_F(Painting, DirtyRectanglesGrowAndStopAtTheNearestBufferedAncestor) {
    NuControl root;
    root.SetSize(15, 11);
    root.Layout();
    NuControl* container = NuAddEmptyContainer(&root, "container", 2, 3, 50, 50);
    auto* child = new NuControl(container, NuString("child"));
    child->SetControlType(NuControl::kControlTypeEmpty);
    child->SetPosition(10, 5);
    child->SetSize(20, 20);
    NuRenderer_NuBitmap& renderer = Renderer();

    // The child's offset in the root is 2 + 10 = 12 and 3 + 5 = 8, so the rectangle would reach
    // 16, 12. The root is 15 by 11 and cuts it to 14, 10.
    EXPECT_TRUE(renderer.InvalidateRect(*child, NuRect{0, 0, 4, 4}));
    // Through the "empty" container, clipped to the root's visible part.
    EXPECT_RECT(root.GetPendingRepaintRect(), 12, 8, 14, 10);
    EXPECT_TRUE(root.HasPendingRepaint());
    EXPECT_RECT(child->GetPendingRepaintRect(), 0, 0, 4, 4);
    EXPECT_FALSE(container->HasPendingRepaint()) << "an empty container records nothing of its own";

    // The clip pass empties every pending record.
    root.CollectRepaint(nullptr);
    EXPECT_FALSE(root.HasPendingRepaint());
    EXPECT_FALSE(child->HasPendingRepaint());
    // With inclusive edges a right edge of -1 and a left edge of 0 mean an empty rectangle.
    EXPECT_RECT(child->GetPendingRepaintRect(), 0, 0, -1, -1);

    NuControl buffered;
    EXPECT_TRUE(renderer.InvalidateRect(buffered, NuRect{0, 0, 9, 9}));
    // The record is one bounding rectangle. Two separate areas merge into 0 to 29 both ways,
    // including the gap between them.
    EXPECT_TRUE(renderer.InvalidateRect(buffered, NuRect{20, 20, 29, 29}));
    EXPECT_RECT(buffered.GetPendingRepaintRect(), 0, 0, 29, 29);
    // The answer is false when the record already covers the rectangle, so there is nothing new to
    // pass on.
    EXPECT_FALSE(renderer.InvalidateRect(buffered, NuRect{5, 5, 25, 25}));
    // An empty rectangle keeps the dirty one.
    EXPECT_TRUE(renderer.InvalidateRect(buffered, NuRect{50, 50, 40, 40}));
    EXPECT_RECT(buffered.GetPendingRepaintRect(), 0, 0, 29, 29);

    // A buffered child records only on itself.
    auto* own = new NuControl(&root, NuString("own"));
    own->SetPosition(1, 1);
    root.CollectRepaint(nullptr);
    // The child has a buffer of its own, which ends the climb there. The root's record stays
    // empty.
    EXPECT_TRUE(renderer.InvalidateRect(*own, NuRect{0, 0, 2, 2}));
    EXPECT_FALSE(root.HasPendingRepaint());
}

TEST_F(Painting, AContainedRectangleLeavesTheAncestorAlone) {
    NuControl root;
    root.SetSize(100, 100);
    root.Layout();
    NuControl* container = NuAddEmptyContainer(&root, "container", 0, 0, 50, 50);
    NuRenderer_NuBitmap& renderer = Renderer();
    // The first call has to reach the root, so that the later silence is due to the filled record
    // and not to a broken path.
    ASSERT_TRUE(renderer.InvalidateRect(*container, NuRect{0, 0, 9, 9}));
    root.CollectRepaint(nullptr);
    ASSERT_FALSE(root.HasPendingRepaint());
    // The container's own record was emptied by the clip pass; fill it again
    // without passing anything up.
    ASSERT_TRUE(container->AddDirtyRect(NuRect{0, 0, 9, 9}));
    // The container's record already covers this area, and the call ends there without looking
    // further up. In normal use the ancestor was told when the record was made.
    EXPECT_FALSE(renderer.InvalidateRect(*container, NuRect{2, 2, 5, 5}));
    EXPECT_FALSE(root.HasPendingRepaint());
    EXPECT_RECT(root.GetPendingRepaintRect(), 0, 0, -1, -1);
}

TEST_F(Painting, BackBuffersStartBlackFollowTheSizeAndReleaseTwice) {
    NuRenderer_NuBitmap& renderer = Renderer();
    NuControl control;
    control.SetSize(30, 20);
    NuBitmap& first = renderer.PrepareBackBuffer(control);
    ASSERT_EQ(first.GetWidth(), 30);
    ASSERT_EQ(first.GetHeight(), 20);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x)
            ASSERT_EQ(first.GetRow(y)[x], kOpaqueBlack) << x << ", " << y;
    // A marker pixel that would be lost if the second call made or cleared the buffer.
    first.GetRow(3)[4] = 0x12345678u;
    const int64_t made = renderer.GetBackBufferCreations();
    NuBitmap& again = renderer.PrepareBackBuffer(control);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.GetRow(3)[4], 0x12345678u) << "an unchanged buffer keeps its pixels";
    EXPECT_EQ(renderer.GetBackBufferCreations(), made);

    // Collapsed to width 40 and height 0: 40 wide, as high as before.
    control.SetCollapsedSize(40, 0);
    control.SetCollapsedFlag(true);
    // The height of 0 in the collapsed size leaves the 20 in place, and the changed width costs
    // exactly one new buffer.
    NuBitmap& collapsed = renderer.PrepareBackBuffer(control);
    EXPECT_EQ(collapsed.GetWidth(), 40);
    EXPECT_EQ(collapsed.GetHeight(), 20);
    EXPECT_EQ(renderer.GetBackBufferCreations(), made + 1);

    renderer.ReleaseBackBuffer(control);
    EXPECT_EQ(NuRenderer_NuBitmap::FindBackBuffer(control), nullptr);
    // The second release finds nothing and has no effect, so callers need not check whether a
    // buffer exists.
    renderer.ReleaseBackBuffer(control);
    EXPECT_EQ(NuRenderer_NuBitmap::FindBackBuffer(control), nullptr);

    NuControl empty;
    empty.SetControlType(NuControl::kControlTypeEmpty);
    empty.SetSize(10, 10);
    renderer.PaintControl(empty, NuRect{0, 0, 9, 9});
    EXPECT_EQ(NuRenderer_NuBitmap::FindBackBuffer(empty), nullptr) << "an empty control has no buffer";
}

TEST_F(Painting, AFullAttachmentTableGetsNoBufferAndKeepsItsSlots) {
    NuControl control;
    control.SetSize(10, 10);
    NuTaggedTable<16>& table = control.GetAttachedData();
    std::vector<NuObject*> objects;
    for (int32_t i = 0; i < 16; ++i) {
        objects.push_back(new NuObject());
        // The sixteen objects under different tags take up the whole table, which leaves no slot
        // for the back buffer.
        ASSERT_TRUE(table.SetOwnedObject(NuTaggedTable<16>::MakeTag('T', 'S', 'T', char('a' + i)), objects.back()));
    }
    try {
        Renderer().PrepareBackBuffer(control);
        FAIL() << "no exception";
    } catch (const NuException& error) {
        EXPECT_EQ(error.GetMessageText(), NuString("The control's attachment table is full."));
    }
    // The failed attempt must not push out an entry to make room, so each tag still leads to its
    // own object.
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(table.GetObject(NuTaggedTable<16>::MakeTag('T', 'S', 'T', char('a' + i))), objects[size_t(i)]);
}

TEST_F(Painting, RootBackgroundsByTypeAndSwitch) {
    const struct {
        int32_t type;
        bool clear;
        bool black;
    } cases[] = {
        {4, true, true},
        {4, false, false},
        {NuControl::kControlTypeWindow, true, true},
        {NuControl::kControlTypeWindow, false, false},
    };
    NuRenderer_NuBitmap& renderer = Renderer();
    for (const auto& c : cases) {
        // The box uses an operation that draws nothing, so the pixels show what the renderer
        // itself did to the background.
        NuPaintingBox control(nullptr, "root", 0, 0, 8, 8, NuColor{0, 0, 0, 0}, kNuColorOpNone);
        control.SetControlType(c.type);
        NuBitmap& buffer = renderer.PrepareBackBuffer(control);
        // A colour unlike black makes a cleared pixel and an untouched one easy to tell apart.
        buffer.Fill(NuColor{1, 2, 3, 4});
        renderer.SetClearRootBackground(c.clear);
        renderer.PaintControl(control, NuRect{2, 2, 5, 5});
        // The renderer is shared by the rows, so the switch is put back before the next one.
        renderer.SetClearRootBackground(true);
        EXPECT_EQ(buffer.GetRow(3)[3], c.black ? kOpaqueBlack : Argb(NuColor{1, 2, 3, 4})) << c.type << " " << c.clear;
        EXPECT_EQ(buffer.GetRow(0)[0], Argb(NuColor{1, 2, 3, 4})) << "outside the rectangle nothing changes";
        EXPECT_EQ(control.paints, 1);
    }
}

// A window whose look blends a translucent colour over its whole area, as a
// textured caption band does.
class TranslucentWindow : public NuWindow {
public:
    TranslucentWindow() { SetControlType(kControlTypeWindow); }
    void Paint(NuDrawer& drawer) override {
        drawer.FillRectangle(NuRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1},
                             NuColor{0x80, 0x60, 0x40, 0xC0}, kNuColorOpAlphablend);
    }
};

TEST_F(Painting, AWindowPaintsTheSameBytesEveryTime) {
    auto made = std::make_unique<TranslucentWindow>();
    NuWindow& window = *made;
    Show(window, 12, 8);
    NuBitmap first;
    ASSERT_TRUE(System().RenderToBitmap(window, first));
    // The fill is translucent. If a paint started from the previous result, the colours would
    // build up and the second picture would differ from the first.
    for (int32_t paint = 2; paint <= 3; ++paint) {
        NuBitmap again;
        ASSERT_TRUE(System().RenderToBitmap(window, again));
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 12; ++x)
                ASSERT_EQ(again.GetRow(y)[x], first.GetRow(y)[x]) << "paint " << paint << " at " << x << ", " << y;
    }
    // A partial repaint blends over black too, not over the last paint.
    System().PaintWindow(window, NuRect{2, 2, 6, 5});
    // The first pixel was repainted and the second was not. They match because both were blended
    // once over black.
    EXPECT_EQ(WindowPixel(window, 3, 3), WindowPixel(window, 9, 6));
}

TEST_F(Painting, ARectangleBeyondTheControlIsCutToTheBuffer) {
    NuPaintingBox control(nullptr, "box", 0, 0, 20, 10, NuColor{0, 0, 255, 255}, kNuColorOpCopy);
    // The rectangle is far larger than the 20 by 10 control. It must be cut to 0 to 19 and 0 to 9
    // before it is used, for the clip as well as for the pixels.
    Renderer().PaintControl(control, NuRect{-5, -5, 1000, 1000});
    EXPECT_RECT(control.lastClip, 0, 0, 19, 9);
    NuBitmap* buffer = NuRenderer_NuBitmap::FindBackBuffer(control);
    ASSERT_NE(buffer, nullptr);
    EXPECT_RECT(buffer->GetClip(), 0, 0, 19, 9) << "the clip is left on the whole buffer";
    EXPECT_EQ(buffer->GetRow(9)[19], Argb(NuColor{0, 0, 255, 255}));
}

TEST_F(Painting, ABufferedChildOfAnEmptyContainerStartsFromTheWindowsPixels) {
    auto made = std::make_unique<PatternWindow>();
    NuWindow& window = *made;
    NuControl* container = NuAddEmptyContainer(&window, "container", 7, 5, 60, 40);
    // Paints nothing itself: what it shows is its background.
    auto* child = new NuPaintingBox(container, "child", 3, 4, 20, 10, NuColor{0, 0, 0, 0}, kNuColorOpNone);
    auto* painted = new NuPaintingBox(container, "painted", 30, 4, 10, 10, NuColor{0, 0xFF, 0, 255}, kNuColorOpCopy);
    Show(window, 80, 60);
    NuBitmap image;
    ASSERT_TRUE(System().RenderToBitmap(window, image));

    NuBitmap* buffer = NuRenderer_NuBitmap::FindBackBuffer(*child);
    ASSERT_NE(buffer, nullptr);
    // The container has no buffer, so the child's background comes from the window. The pixel at
    // the child's origin is the one at 10, 9 in the window, where both offsets are added.
    EXPECT_EQ(buffer->GetRow(0)[0], Argb(PatternWindow::At(7 + 3, 5 + 4))) << "the window's pixels under the child";
    EXPECT_EQ(buffer->GetRow(9)[19], Argb(PatternWindow::At(7 + 3 + 19, 5 + 4 + 9)));
    EXPECT_EQ(NuRenderer_NuBitmap::FindBackBuffer(*container), nullptr);
    // The painted rectangle reached the window at the summed offsets.
    EXPECT_EQ(WindowPixel(window, 7 + 30, 5 + 4), 0xFF00FF00u);
    // The green box covers columns 37 to 46, so this is its last column and the next check looks
    // at the first one beyond it.
    EXPECT_EQ(WindowPixel(window, 7 + 39, 5 + 13), 0xFF00FF00u);
    EXPECT_EQ(WindowPixel(window, 7 + 40, 5 + 13), Argb(PatternWindow::At(47, 18)));
    EXPECT_EQ(painted->paints, 1);
    // The screen shows the window's buffer.
    const NuBitmap* screen = System().GetScreenSnapshot(window);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetRow(9)[37], 0xFF00FF00u);
}

TEST_F(Painting, OnlyDirtyControlsArePaintedAndOnlyInTheirDirtyPart) {
    std::unique_ptr<NuWindow> made = ShownScene();
    auto& window = static_cast<NuPaintingWindow&>(*made);
    const std::vector<NuPaintingBox*> boxes = BoxesOf(window);
    // The scene has six boxes: panel, swatch, glass, lamp, knob and veil. The checks below mean
    // little if the search missed some.
    ASSERT_GE(boxes.size(), 6u);
    for (NuPaintingBox* box : boxes) {
        EXPECT_EQ(box->paints, 1) << NuToStdString(box->GetIdentifier());
        box->paints = 0;
    }
    window.paints = 0;
    const int64_t creations = Renderer().GetBackBufferCreations();

    NuPaintingBox* lamp = nullptr;
    for (NuPaintingBox* box : boxes)
        if (box->GetIdentifier() == NuString("lamp"))
            lamp = box;
    ASSERT_NE(lamp, nullptr);
    // The lamp sits in an "empty" group, so what lies under it belongs to the window. That is why
    // the window paints too, while the other boxes do not.
    lamp->Invalidate();
    PaintNow(window);
    for (NuPaintingBox* box : boxes)
        EXPECT_EQ(box->paints, box == lamp ? 1 : 0) << NuToStdString(box->GetIdentifier());
    // The window under the lamp repaints just the lamp's part of itself.
    EXPECT_EQ(window.paints, 1);
    // The lamp starts at 120 + 5 and 10 + 5 and is 100 by 40, which gives 125 to 224 and 15 to 54.
    EXPECT_RECT(window.lastClip, 125, 15, 224, 54);
    EXPECT_EQ(Renderer().GetBackBufferCreations(), creations) << "a steady repaint makes no buffer";

    // Nothing pending: a paint message finds nothing to do.
    window.paints = 0;
    PaintNow(window);
    EXPECT_EQ(window.paints, 0);
}

TEST_F(Painting, AResizeRecreatesTheWindowBufferAndRepaintsEachControlOnce) {
    std::unique_ptr<NuWindow> made = ShownScene();
    auto& window = static_cast<NuPaintingWindow&>(*made);
    const std::vector<NuPaintingBox*> boxes = BoxesOf(window);
    for (NuPaintingBox* box : boxes)
        box->paints = 0;
    window.paints = 0;

    window.Resize(kNuPaintingSceneWidth + 20, kNuPaintingSceneHeight + 10);
    // Only a small part is reported to the paint; the new size repaints all.
    window.InvalidateRect(NuRect{0, 0, 0, 0});
    PaintNow(window);
    EXPECT_EQ(WindowBuffer(window).GetWidth(), kNuPaintingSceneWidth + 20);
    EXPECT_EQ(WindowBuffer(window).GetHeight(), kNuPaintingSceneHeight + 10);
    EXPECT_EQ(window.paints, 1);
    for (NuPaintingBox* box : boxes)
        EXPECT_EQ(box->paints, 1) << NuToStdString(box->GetIdentifier());
    // The point 255, 165 lies outside the old 240 by 160 area, so it proves that the added strip
    // was painted.
    EXPECT_EQ(WindowPixel(window, kNuPaintingSceneWidth + 15, kNuPaintingSceneHeight + 5),
              Argb(kNuPaintingBackground));
}

TEST_F(Painting, HiddenSubtreesAndZeroWidthControlsAreSkipped) {
    auto made = std::make_unique<NuPaintingWindow>(kNuPaintingBackground);
    NuWindow& window = *made;
    auto* hidden = new NuPaintingBox(&window, "hidden", 0, 0, 20, 20, NuColor{0, 0, 255, 255}, kNuColorOpCopy);
    auto* underHidden = new NuPaintingBox(hidden, "under", 0, 0, 5, 5, NuColor{0, 0, 255, 255}, kNuColorOpCopy);
    auto* thin = new NuPaintingBox(&window, "thin", 30, 0, 0, 20, NuColor{0, 0, 255, 255}, kNuColorOpCopy);
    auto* underThin = new NuPaintingBox(thin, "under", 0, 0, 5, 5, NuColor{0, 0, 255, 255}, kNuColorOpCopy);
    auto* shown = new NuPaintingBox(&window, "shown", 40, 0, 5, 5, NuColor{0, 0, 255, 255}, kNuColorOpCopy);
    hidden->SetVisible(false);
    Show(window, 60, 30);
    // The layout gave it room for its child; now it has none (and no
    // minimum that would keep the room).
    thin->SetMinimalSize(0, 0);
    // A control without width is skipped together with its children, even though the child under
    // it has a size of its own.
    thin->SetSize(0, 20);
    NuBitmap image;
    ASSERT_TRUE(System().RenderToBitmap(window, image));
    EXPECT_EQ(hidden->paints, 0);
    EXPECT_EQ(underHidden->paints, 0);
    EXPECT_EQ(thin->paints, 0);
    EXPECT_EQ(underThin->paints, 0);
    EXPECT_EQ(shown->paints, 1);
    EXPECT_EQ(image.GetRow(2)[2], Argb(kNuPaintingBackground));
}

TEST_F(Painting, TheCapturedImageIsOpaque) {
    // Alpha 0 is copied into the buffer as it is, so the opaque result has to come from the
    // capture.
    auto made = std::make_unique<NuPaintingWindow>(NuColor{10, 20, 30, 0});
    NuWindow& window = *made;
    new NuPaintingBox(&window, "half", 5, 5, 10, 10, NuColor{40, 50, 60, 0x40}, kNuColorOpCopy);
    Show(window, 30, 20);
    NuBitmap image;
    ASSERT_TRUE(System().RenderToBitmap(window, image));
    ASSERT_EQ(image.GetWidth(), 30);
    ASSERT_EQ(image.GetHeight(), 20);
    // The bytes are alpha 0x40, red 60, green 50 and blue 40. The captured image below has the
    // same colour with alpha 0xFF.
    EXPECT_EQ(WindowPixel(window, 7, 7), 0x403C3228u) << "the buffer keeps the alpha";
    EXPECT_EQ(image.GetRow(7)[7], 0xFF3C3228u);
    EXPECT_EQ(image.GetRow(0)[0], 0xFF1E140Au);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x)
            ASSERT_EQ(image.GetRow(y)[x] >> 24, 0xFFu) << x << ", " << y;
}

TEST_F(Painting, AnEmptyPaintRectangleDoesNothing) {
    auto made = std::make_unique<NuPaintingWindow>(kNuPaintingBackground);
    NuPaintingWindow& window = *made;
    Show(window, 30, 20);
    window.paints = 0;
    // Equal edges count as no area here, although the inclusive rectangles of the drawing calls
    // would make this one pixel.
    System().PaintWindow(window, NuRect{5, 5, 5, 5});
    EXPECT_EQ(window.paints, 0);
    // Showing the window does not make the buffer either. It comes with the first paint that has
    // something to do.
    EXPECT_TRUE(WindowBuffer(window).IsEmpty()) << "not even the buffer is made";
}

TEST_F(Painting, AControlWithAFullTableEndsThePaintQuietly) {
    auto made = std::make_unique<NuPaintingWindow>(kNuPaintingBackground);
    NuWindow& window = *made;
    auto* full = new NuPaintingBox(&window, "full", 0, 0, 10, 10, NuColor{0, 0, 255, 255}, kNuColorOpCopy);
    for (int32_t i = 0; i < 16; ++i)
        full->GetAttachedData().SetOwnedObject(NuTaggedTable<16>::MakeTag('T', 'S', 'T', char('a' + i)),
                                               new NuObject());
    Show(window, 40, 20);
    NuBitmap image;
    // The paint stops at the control that gets no buffer, yet the capture succeeds with what was
    // painted before it.
    EXPECT_TRUE(System().RenderToBitmap(window, image));
    EXPECT_EQ(full->paints, 0);
    EXPECT_EQ(NuRenderer_NuBitmap::FindBackBuffer(*full), nullptr);
    EXPECT_EQ(image.GetRow(5)[5], Argb(kNuPaintingBackground)) << "the window painted before it";
}

TEST_F(Painting, AnyFailureWhilePaintingEndsTheTreeButNotTheScreenCopy) {
    class Throwing : public NuControl {
    public:
        explicit Throwing(NuControl* parent, bool framework) : NuControl(parent), framework_(framework) {
            SetSize(5, 5);
            SetMinimalSize(5, 5);
        }
        void Paint(NuDrawer&) override {
            if (framework_)
                throw NuException(NuString("drawing failed"), kNuErrorGeneral);
            // A thrown number is neither the framework's exception nor a standard one, so just a
            // handler for anything can stop it.
            throw 42;
        }

    private:
        bool framework_;
    };
    for (const bool framework : {true, false}) {
        auto made = std::make_unique<NuPaintingWindow>(kNuPaintingBackground);
        NuPaintingWindow& window = *made;
        new Throwing(&window, framework);
        Show(window, 20, 20);
        NuBitmap image;
        EXPECT_NO_THROW(System().RenderToBitmap(window, image)) << framework;
        EXPECT_EQ(window.paints, 1);
        const NuBitmap* screen = System().GetScreenSnapshot(window);
        ASSERT_NE(screen, nullptr);
        // The point lies outside the 5 by 5 child, where the window had painted before the
        // failure.
        EXPECT_EQ(screen->GetRow(15)[15], Argb(kNuPaintingBackground)) << "the screen copy happened anyway";
        window.Hide();
    }
}

// The error log as the guard reports into it.
std::vector<std::string>* gLogged = nullptr;
// The sink is a plain function, so it finds its list through the global pointer. The pointer must
// be set while the sink is installed.
void KeepLogged(const NuString& message) { gLogged->push_back(NuToStdString(message)); }

TEST_F(Painting, AControlThatCannotPaintShowsItsBackgroundAndTheOthersPaint) {
    // Paints half its rectangle, then fails.
    class Failing : public NuControl {
    public:
        Failing(NuControl* parent, bool framework) : NuControl(parent, NuString("failing")), framework_(framework) {
            SetPosition(2, 2);
            SetSize(8, 8);
        }
        void Paint(NuDrawer& drawer) override {
            // Fills rows 0 to 3 of 8 before failing, so there is a half-finished picture that must
            // not remain.
            drawer.FillRectangle(NuRect{0, 0, 7, 3}, NuColor{255, 0, 0, 255}, kNuColorOpCopy);
            if (framework_)
                throw NuException(NuString("undrawable fill"), kNuErrorGeneral);
            throw 42;
        }

    private:
        bool framework_;
    };
    const struct {
        bool framework;
        const char* logged;
    } rows[] = {
        {true, "Painting of the control \"failing\" failed: undrawable fill"},
        {false, "Painting of the control \"failing\" failed: SYSTEM EXCEPTION! NuRenderer_NuBitmap::PaintControl"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.framework);
        std::vector<std::string> logged;
        // The list is set before the sink is installed, and at the end the old sink returns before
        // the pointer is cleared. In any other order a message could meet a null pointer.
        gLogged = &logged;
        const NuErrorLogSink before = NuSetErrorLogSink(KeepLogged);
        auto made = std::make_unique<NuPaintingWindow>(kNuPaintingBackground);
        NuPaintingWindow& window = *made;
        auto* failing = new Failing(&window, row.framework);
        // A sibling after it and a child of it still paint.
        auto* after = new NuPaintingBox(&window, "after", 12, 2, 6, 6, NuColor{0, 0, 255, 255}, kNuColorOpCopy);
        auto* inside = new NuPaintingBox(failing, "inside", 5, 5, 2, 2, NuColor{0, 255, 0, 255}, kNuColorOpCopy);
        Show(window, 20, 20);
        NuBitmap image;
        for (int32_t paint = 0; paint < 2; ++paint)
            ASSERT_TRUE(System().RenderToBitmap(window, image));
        EXPECT_EQ(after->paints, 2);
        EXPECT_EQ(inside->paints, 2);
        // Window pixel 3, 3 is 1, 1 in the control and lies in the half that was filled. The next
        // check takes row 6 of the control, which was never reached.
        EXPECT_EQ(image.GetRow(3)[3], Argb(kNuPaintingBackground)) << "the half painted before the failure is gone";
        EXPECT_EQ(image.GetRow(8)[3], Argb(kNuPaintingBackground));
        // The child starts at 2 + 5 = 7 both ways, so its green pixel shows that it painted inside
        // the failed control.
        EXPECT_EQ(image.GetRow(7)[7], Argb(NuColor{0, 255, 0, 255}));
        EXPECT_EQ(image.GetRow(4)[14], Argb(NuColor{0, 0, 255, 255}));
        EXPECT_EQ(logged, std::vector<std::string>{row.logged}) << "once per control, not per paint";
        window.Hide();
        NuSetErrorLogSink(before);
        gLogged = nullptr;
    }
}

TEST_F(Painting, TheClipPassHandsTheRectangleDownInChildCoordinates) {
    NuControl root;
    root.SetSize(100, 100);
    auto* child = new NuControl(&root, NuString("child"));
    child->SetPosition(10, 20);
    child->SetSize(30, 30);
    auto* hidden = new NuControl(&root, NuString("hidden"));
    hidden->SetSize(100, 100);
    hidden->SetVisible(false);
    // The hidden control gets a record by hand, because the pass must empty it even though nothing
    // there is repainted.
    ASSERT_TRUE(hidden->AddDirtyRect(NuRect{0, 0, 5, 5}));
    auto* away = new NuControl(&root, NuString("away"));
    away->SetPosition(80, 80);
    away->SetSize(10, 10);

    // The layout gives each control its offset in the window.
    root.RelayoutChildren();
    const NuRect update{0, 0, 24, 24};
    root.CollectRepaint(&update);
    EXPECT_TRUE(root.IsRepaintNow());
    EXPECT_TRUE(child->IsRepaintNow());
    // The update rectangle runs from 0 to 24. Less the child's offset of 10, 20 it runs from -10
    // to 14 and from -20 to 4, and it is cut at 0 on the near sides.
    EXPECT_RECT(child->GetRepaintRect(), 0, 0, 14, 4);
    EXPECT_FALSE(hidden->IsRepaintNow());
    EXPECT_FALSE(hidden->HasPendingRepaint());
    // The control starts at 80, 80, which the update rectangle does not reach.
    EXPECT_FALSE(away->IsRepaintNow());
}

TEST_F(Painting, StyleDrawersAnswerFromTheStyleWithTheControlsState) {
    RecordingStyle style;
    auto made = std::make_unique<NuWindow>();
    NuWindow& window = *made;
    window.SetStyle(&style);
    auto* control = new NuControl(&window, NuString("control"));
    NuWindow::Create(window, nullptr, NuString("styled"), 0, 0, 0, 20, 20);

    NuDrawer* drawer = Renderer().CreateDrawer(*control);
    ASSERT_NE(drawer, nullptr);
    auto* styled = dynamic_cast<NuStyleBitmapDrawer*>(drawer);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->GetTarget(), nullptr);
    EXPECT_FALSE(styled->GetSystemDrawing()) << "the renderer's drawers take the raster road";
    EXPECT_EQ(styled->GetStyle(), &style);
    EXPECT_EQ(drawer->GetVisualState(), control->GetVisualState());
    // The lowest bit of the state picks the colour index: 10 when it is set and 11 when it is
    // clear, as the two checks around the change show.
    EXPECT_EQ(drawer->GetVisualState() & 1, 1);
    EXPECT_EQ(drawer->GetStateColor().blue, 10);
    drawer->SetVisualState(0);
    EXPECT_EQ(drawer->GetStateColor().blue, 11);
    EXPECT_EQ(drawer->GetStdColor(4).green, 0) << "the colour follows the stored state";
    EXPECT_EQ(drawer->ScaleX(10), 15);
    // The index -1 reaches the style as font 0, while 3 is passed on unchanged.
    drawer->GetStdFont(-1);
    drawer->GetStdFont(3);
    EXPECT_EQ(style.fontsAsked, (std::vector<int32_t>{0, 3}));
    Renderer().DeleteDrawer(drawer);
    // Deleting a null drawer is accepted.
    Renderer().DeleteDrawer(nullptr);

    // A drawer without a style still answers: it has no font to give and returns sizes unscaled.
    NuStyleBitmapDrawer alone;
    EXPECT_EQ(alone.GetStyle(), nullptr);
    EXPECT_EQ(alone.GetStdFont(-1), nullptr);
    EXPECT_EQ(alone.ScaleY(7), 7);
    window.SetStyle(nullptr);
}

TEST_F(Painting, TheWindowDescriptorDrawsWithTheSystemSwitch) {
    NuMSWindowsWindowDescriptor descriptor;
    EXPECT_TRUE(descriptor.GetSystemDrawing());
    EXPECT_RECT(descriptor.restoreRect, 0, 0, -1, -1);
    EXPECT_FALSE(descriptor.maximized);
    EXPECT_EQ(descriptor.paintDC, nullptr);
    EXPECT_TRUE(descriptor.backBuffer.IsEmpty());
    // The descriptor is a drawer that targets its own buffer from the start, so its width is 0
    // until that buffer is made.
    EXPECT_EQ(descriptor.GetTarget(), &descriptor.backBuffer);
    EXPECT_EQ(descriptor.GetWidth(), 0);
}

}  // namespace
