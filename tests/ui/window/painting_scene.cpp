/*
 * Builds a small window with known colours and positions for the painting tests. The boxes and the
 * window count their paints and keep the clip rectangle of the latest one, so a test can tell what
 * was repainted and how much of it. Positions are relative to the parent, and the tree mixes
 * buffered controls with "empty" containers, so that offsets have to add up across levels.
 */
#include "tests/ui/window/painting_scene.h"

#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/window/window.h"

NuPaintingBox::NuPaintingBox(NuControl* parent, const char* id, int32_t x, int32_t y, int32_t width, int32_t height,
                             NuColor fill, int32_t fillOp, NuColor frame)
    : NuControl(parent, NuString(id)), fill_(fill), fillOp_(fillOp), frame_(frame) {
    SetPosition(x, y);
    SetSize(width, height);
    // The minimum equals the size, so that a layout pass does not shrink the box and the pixel
    // positions in the tests hold.
    SetMinimalSize(width, height);
}

void NuPaintingBox::Paint(NuDrawer& drawer) {
    ++paints;
    lastClip = drawer.GetClipRect();
    // The edges are inclusive: a box 40 wide covers columns 0 to 39, hence the minus one.
    const NuRect whole{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
    drawer.FillRectangle(whole, fill_, fillOp_);
    // A frame colour with alpha 0, the default, means that no frame is drawn.
    if (frame_.alpha != 0)
        drawer.Rectangle(whole, frame_, kNuColorOpCopy);
}

NuControl* NuAddEmptyContainer(NuControl* parent, const char* id, int32_t x, int32_t y, int32_t width,
                               int32_t height) {
    auto* container = new NuControl(parent, NuString(id));
    container->SetControlType(NuControl::kControlTypeEmpty);
    container->SetPosition(x, y);
    container->SetSize(width, height);
    container->SetMinimalSize(width, height);
    return container;
}

namespace {

// A bar that combines a gradient, a blended circle and a frame. It is no NuPaintingBox, so it is
// not counted among the boxes. At 100 by 50 the circle's centre is at 49, 24, and its radius of 14
// stays inside the frame.
class GradientBar : public NuControl {
public:
    GradientBar(NuControl* parent, int32_t x, int32_t y, int32_t width, int32_t height)
        : NuControl(parent, NuString("bar")) {
        SetPosition(x, y);
        SetSize(width, height);
        SetMinimalSize(width, height);
    }
    void Paint(NuDrawer& drawer) override {
        const NuRect whole{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        drawer.FillRectangleGradient(whole, NuColor{0xC0, 0x40, 0x10, 255}, NuColor{0xE0, 0xD0, 0x30, 255}, 1,
                                     kNuColorOpCopy);
        drawer.FillCircle(NuPoint{whole.right / 2, whole.bottom / 2}, 14, NuColor{0xFF, 0xFF, 0xFF, 160},
                          kNuColorOpAlphablend);
        drawer.Rectangle(whole, NuColor{0xFF, 0xFF, 0xFF, 255}, kNuColorOpCopy);
    }
};

}  // namespace

void NuPaintingWindow::Paint(NuDrawer& drawer) {
    ++paints;
    lastClip = drawer.GetClipRect();
    drawer.FillRectangle(NuRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1}, background_,
                         kNuColorOpCopy);
}

// The caller owns the window, and the children are handed to their parents by the constructor, so
// the pointers from new are not kept.
std::unique_ptr<NuWindow> NuMakePaintingScene() {
    auto window = std::make_unique<NuPaintingWindow>(kNuPaintingBackground);
    NuWindow& root = *window;
    auto* panel = new NuPaintingBox(&root, "panel", 10, 10, 100, 80, NuColor{0x80, 0x30, 0x10, 255}, kNuColorOpCopy,
                                    NuColor{0xFF, 0xFF, 0xFF, 255});
    new NuPaintingBox(panel, "swatch", 10, 10, 40, 30, NuColor{0x00, 0x00, 0xFF, 255}, kNuColorOpCopy,
                      NuColor{0x00, 0xFF, 0xFF, 255});
    new NuPaintingBox(panel, "glass", 55, 10, 35, 60, NuColor{0xFF, 0xFF, 0xFF, 96}, kNuColorOpAlphablend,
                      NuColor{0xFF, 0xFF, 0xFF, 255});
    NuControl* group = NuAddEmptyContainer(&root, "group", 120, 10, 110, 140);
    // In window coordinates the lamp starts at 120 + 5 = 125 and 10 + 5 = 15. Tests depend on
    // these sums, so moving the group or the lamp changes their expected rectangles.
    new NuPaintingBox(group, "lamp", 5, 5, 100, 40, NuColor{0x40, 0xC0, 0x30, 255}, kNuColorOpCopy,
                      NuColor{0x20, 0x60, 0x18, 255});
    NuControl* inner = NuAddEmptyContainer(group, "inner", 5, 50, 100, 85);
    new NuPaintingBox(inner, "knob", 10, 10, 60, 40, NuColor{0x20, 0x90, 0xF0, 255}, kNuColorOpCopy,
                      NuColor{0x10, 0x48, 0x78, 255});
    new NuPaintingBox(inner, "veil", 10, 55, 80, 25, NuColor{0xFF, 0x80, 0x80, 128}, kNuColorOpAlphablend);
    new GradientBar(&root, 10, 100, 100, 50);
    return window;
}
