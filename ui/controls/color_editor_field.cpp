/*
 * Lets the user pick a colour by dragging in a square of two components or a bar of the third. The
 * three component bytes and the mode are the state; the two bitmaps are pictures derived from them
 * and must be rendered again when what they depend on changes. A drag updates the bytes, renders
 * the other part's bitmap, repaints and notifies. Painting only copies the bitmaps and draws the
 * marks.
 */
#include "ui/controls/color_editor_field.h"

#include "core/color_hsv.h"
#include "core/erw_lock.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/input/system_event.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kTypeNoBackground = 1;
constexpr int32_t kSide = 256;

// Packs the channels under a fixed opaque alpha, ignoring the colour's own: 1, 2, 3 becomes
// 0xFF010203.
uint32_t Pixel(const NuColor& c) noexcept {
    return 0xFF000000u | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | uint32_t(c.blue);
}

int32_t Clamp255(int32_t v) noexcept { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

// The references are input as well as output. From hue 100 and saturation 200, black sets only the
// value to 0; a mid grey then sets value and saturation, and hue 100 is still there when colour
// returns.
void NuUpdateHSVKeeping(const NuColor& colour, uint8_t& hue, uint8_t& saturation, uint8_t& value) noexcept {
    uint8_t h = 0, s = 0, v = 0;
    NuRGBToHSV(colour, h, s, v);
    value = v;
    if (v == 0)
        return;
    saturation = s;
    if (s != 0)
        hue = h;
}

NuColorEditorField::NuColorEditorField(NuControl* parent, const NuString& identifier) : NuControl(parent, identifier) {
    SetControlType(kTypeNoBackground);
    // The bitmaps need their pixels before the first render, which otherwise returns without
    // drawing.
    square_.Create(NuSize{kSide, kSide}, false);
    bar_.Create(NuSize{kBarWidth, kSide}, false);
    RenderBar();
    RenderSquare();
}

NuColorEditorField::~NuColorEditorField() = default;

NuERWLock* NuColorEditorField::GuiLock() noexcept {
    NuWindow* window = GetWindow();
    return window != nullptr ? &window->GetGUILock() : nullptr;
}

void NuColorEditorField::GetMinimalSize(int32_t& width, int32_t& height) {
    // The bar ends at 295 and its right mark at 303, so both fit in this width.
    width = 312;
    height = 256;
}

// Works on local copies, so the field's state is untouched. A barComponent of 0 or more replaces
// the mode's component; a negative one selects x and y instead. In mode 1, ColorAt(-1, 10, 200)
// means hue 10, value 200 and the field's saturation.
NuColor NuColorEditorField::ColorAt(int32_t barComponent, int32_t x, int32_t y) const noexcept {
    uint8_t h = hue_, s = saturation_, v = value_;
    uint8_t* bar = mode_ == 1 ? &s : (mode_ == 2 ? &v : &h);
    uint8_t* first = mode_ == 0 ? &s : &h;
    uint8_t* second = mode_ == 2 ? &s : &v;
    if (barComponent >= 0) {
        *bar = static_cast<uint8_t>(barComponent);
    } else {
        *first = static_cast<uint8_t>(x);
        *second = static_cast<uint8_t>(y);
    }
    NuColor colour{0, 0, 0, 255};
    NuHSVToRGB(colour, h, s, v);
    return colour;
}

void NuColorEditorField::RenderSquare() {
    NuSyncLocker lock(GuiLock(), NuERWLock::kRead, kNuWaitForever);
    // Counts calls, including those that return below for lack of pixels.
    ++squareRenders_;
    if (square_.GetPixels() == nullptr)
        return;
    for (int32_t row = 0; row < kSide; ++row) {
        uint32_t* line = square_.GetRow(row);
        for (int32_t x = 0; x < kSide; ++x)
            line[x] = Pixel(ColorAt(-1, x, 255 - row));
    }
}

void NuColorEditorField::RenderBar() {
    NuSyncLocker lock(GuiLock(), NuERWLock::kRead, kNuWaitForever);
    ++barRenders_;
    if (bar_.GetPixels() == nullptr)
        return;
    for (int32_t row = 0; row < kSide; ++row) {
        // The hue ramp runs at full saturation and value; the others at the
        // field's hue and remaining component.
        NuColor colour{0, 0, 0, 255};
        // At the field's own saturation the ramp could turn into a single grey, leaving no hues to
        // choose from.
        if (mode_ == 0)
            NuHSVToRGB(colour, static_cast<uint8_t>(255 - row), 255, 255);
        else
            colour = ColorAt(255 - row, 0, 0);
        const uint32_t pixel = Pixel(colour);
        uint32_t* line = bar_.GetRow(row);
        for (int32_t x = 0; x < kBarWidth; ++x)
            line[x] = pixel;
    }
}

void NuColorEditorField::SetMode(int32_t mode) {
    {
        NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
        mode_ = mode < 0 || mode > 2 ? 0 : mode;
        // Both render methods take the same lock for reading while it is held here for writing, so
        // it has to admit its own writer again.
        RenderBar();
        RenderSquare();
    }
    Invalidate();
}

void NuColorEditorField::SetColor(const NuColor& colour) {
    {
        NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
        NuUpdateHSVKeeping(colour, hue_, saturation_, value_);
        RenderBar();
        RenderSquare();
    }
    Invalidate();
}

void NuColorEditorField::PaintContent(NuDrawer& drawer) {
    NuSyncLocker lock(GuiLock(), NuERWLock::kRead, kNuWaitForever);
    drawer.BitBlt(NuRect{0, 0, kSide - 1, kSide - 1}, &square_, NuPoint{0, 0}, 255, kNuColorOpCopy);
    drawer.BitBlt(NuRect{kBarLeft, 0, kBarLeft + kBarWidth - 1, kSide - 1}, &bar_, NuPoint{0, 0}, 255,
                  kNuColorOpCopy);
    const uint8_t barComponent = mode_ == 1 ? saturation_ : (mode_ == 2 ? value_ : hue_);
    // Mirrors the rendering, where 255 is the top row: component 200 is marked at row 55.
    const int32_t row = 255 - barComponent;
    const NuColor mark = drawer.GetStdColor(1);
    drawer.FillRectangle(NuRect{kBarHitLeft, row, kBarLeft - 1, row}, mark, kNuColorOpAlphablend);
    drawer.FillRectangle(NuRect{kBarLeft + kBarWidth, row, kBarLeft + kBarWidth + 7, row}, mark,
                         kNuColorOpAlphablend);
    // A small ring marks the square's point.
    const int32_t px = mode_ == 0 ? saturation_ : hue_;
    const int32_t py = 255 - (mode_ == 2 ? saturation_ : value_);
    // Inverting what lies beneath keeps the ring visible on light and dark colours alike.
    drawer.Rectangle(NuRect{px - 3, py - 3, px + 3, py + 3}, NuColor{255, 255, 255, 255}, kNuColorOpInvert);
}

bool NuColorEditorField::ProcessEvent(const NuSystemEvent& event) {
    if (event.kind != NuSystemEvent::LeftDown && event.kind != NuSystemEvent::MouseMove)
        return NuControl::ProcessEvent(event);
    // The flag is tested for the press too, so it must already be set when that event arrives.
    if (!GetFlags().leftButtonDown)
        return NuControl::ProcessEvent(event);
    {
        NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
        const NuPoint offset = GetWindowOffset();
        const int32_t x = event.x - offset.x;
        // Clamping lets a drag continue past the edges: 300 rows down gives 0, and 20 rows above
        // the top gives 255.
        const int32_t v = 255 - Clamp255(event.y - offset.y);
        // Each event picks its part by x alone. The bar's zone starts 8 pixels before the bar;
        // from 256 to 263 the square is still meant, with x held at 255.
        if (x >= kBarHitLeft) {
            uint8_t& bar = mode_ == 1 ? saturation_ : (mode_ == 2 ? value_ : hue_);
            bar = static_cast<uint8_t>(v);
            // The bar's picture does not depend on its own component, so only the square is stale.
            RenderSquare();
        } else {
            const uint8_t cx = static_cast<uint8_t>(Clamp255(x));
            if (mode_ == 0) {
                saturation_ = cx;
                value_ = static_cast<uint8_t>(v);
            } else if (mode_ == 1) {
                hue_ = cx;
                value_ = static_cast<uint8_t>(v);
            } else {
                hue_ = cx;
                saturation_ = static_cast<uint8_t>(v);
            }
            // The square depends only on the bar's component, which did not change here.
            RenderBar();
        }
        Invalidate();
        NotifyChange();
    }
    return true;
}
