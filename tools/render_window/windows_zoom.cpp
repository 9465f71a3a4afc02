// Zoomers and a scroller: the windows of the zoom and scroll controls.
#include <algorithm>

#include "tests/ui/layouts/layout_scenes.h"
#include "tools/render_window/value_windows.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/button.h"
#include "ui/controls/panel.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/scroller.h"
#include "ui/controls/zoomer.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/window/layout.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

constexpr NuColor kTrack{0x50, 0x50, 0x50, 255};
constexpr NuColor kThumb{0xB0, 0xB0, 0xB0, 255};
constexpr NuColor kDisabledThumb{0x70, 0x70, 0x70, 255};
constexpr NuColor kButton{0x80, 0x80, 0x80, 255};
constexpr NuColor kGlyph{0xF0, 0xF0, 0xF0, 255};
constexpr NuColor kFaintGlyph{0xA0, 0xA0, 0xA0, 255};
constexpr NuColor kPanel{0x24, 0x24, 0x24, 255};
constexpr int32_t kBarThickness = 12;
constexpr int32_t kButtonSize = 14;

// Until the default style paints them: flat scroll bars with a thumb over
// the page, square zoom buttons with a plus, minus or slash.
class ZoomStyle : public NuStyle {
public:
    int32_t GetMetric(NuStdMetric metric) override { return metric == NuStdMetric::ScrollerLayoutSpace ? 2 : 0; }
    NuColor& GetColor(NuColor& color, int32_t index, NuControl*, uint8_t) override {
        color = index == 1 ? kThumb : NuColor{0, 0, 0, 0};
        return color;
    }
    void GetDefaultControlSize(NuControl* control, int32_t& width, int32_t& height) override {
        if (auto* bar = dynamic_cast<NuScrollBar*>(control)) {
            width = bar->IsHorizontal() ? 40 : kBarThickness;
            height = bar->IsHorizontal() ? kBarThickness : 40;
        } else if (dynamic_cast<NuButton*>(control) != nullptr) {
            width = height = kButtonSize;
        }
    }
    void PaintControl(NuControl* control, NuDrawer& drawer) override {
        const NuRect whole = control->GetOwnRect();
        if (auto* bar = dynamic_cast<NuScrollBar*>(control)) {
            PaintBar(*bar, drawer, whole);
        } else if (auto* button = dynamic_cast<NuButton*>(control)) {
            PaintButton(*button, drawer, whole);
        } else if (control->GetControlType() == NuPanel::kControlTypePanel) {
            drawer.FillRectangle(whole, kPanel, kNuColorOpCopy);
        }
    }

private:
    static void PaintBar(NuScrollBar& bar, NuDrawer& drawer, const NuRect& whole) {
        drawer.FillRectangle(whole, kTrack, kNuColorOpCopy);
        const bool horizontal = bar.IsHorizontal();
        const int64_t length = horizontal ? whole.right - whole.left + 1 : whole.bottom - whole.top + 1;
        // The zoomer's unit range needs 64-bit products.
        const int64_t span = std::max<int64_t>(1, int64_t(bar.GetMaximum()) - bar.GetMinimum() + 1);
        const int64_t start = (int64_t(bar.GetPosition()) - bar.GetMinimum()) * length / span;
        const int64_t size = std::max<int64_t>(4, int64_t(bar.GetPageSize()) * length / span);
        const int32_t a = static_cast<int32_t>(std::min(start, length - size));
        const int32_t b = static_cast<int32_t>(std::min(length - 1, a + size - 1));
        const NuRect thumb = horizontal ? NuRect{whole.left + a, whole.top + 2, whole.left + b, whole.bottom - 2}
                                        : NuRect{whole.left + 2, whole.top + a, whole.right - 2, whole.top + b};
        drawer.FillRectangle(thumb, bar.IsEnabledFlag() ? kThumb : kDisabledThumb, kNuColorOpCopy);
        bar.SetThumb(a, b);
    }
    static void PaintButton(NuButton& button, NuDrawer& drawer, const NuRect& whole) {
        drawer.FillRectangle(whole, kButton, kNuColorOpCopy);
        const NuColor& glyph = button.IsEnabledFlag() ? kGlyph : kFaintGlyph;
        const int32_t cx = (whole.left + whole.right) / 2, cy = (whole.top + whole.bottom) / 2;
        const NuString& id = button.GetIdentifier();
        if (id == NuString("ZoomIn") || id == NuString("ZoomOut"))
            drawer.FillRectangle(NuRect{cx - 4, cy - 1, cx + 4, cy + 1}, glyph, kNuColorOpCopy);
        if (id == NuString("ZoomIn"))
            drawer.FillRectangle(NuRect{cx - 1, cy - 4, cx + 1, cy + 4}, glyph, kNuColorOpCopy);
        if (id == NuString("ZoomDefault"))
            for (int32_t i = -4; i <= 4; ++i)
                drawer.FillRectangle(NuRect{cx - i - 1, cy + i, cx - i, cy + i}, glyph, kNuColorOpCopy);
    }
};

// The zoom buttons get this style's square button look.
void ShowButtons(NuZoomer& zoomer) {
    for (NuButton* button : {zoomer.GetZoomInButton(), zoomer.GetZoomOutButton(), zoomer.GetDefaultButton()}) {
        if (button == nullptr)
            continue;
        button->SetSize(kButtonSize, kButtonSize);
        button->SetButtonLook(true);
    }
}

void BuildZoom(NuWindow& root) {
    static ZoomStyle style;
    root.SetStyle(&style);
    NuAddZoomControls(root, 1.0);
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
        if (auto* zoomer = dynamic_cast<NuZoomer*>(root.GetChild(i)))
            ShowButtons(*zoomer);
}

}  // namespace

// A horizontal zoomer along the top zoomed in twice and moved right, a
// vertical one along the right edge showing the whole range, and a scroller
// whose content is twice as wide as its view, scrolled to a quarter.
void NuAddZoomControls(NuWindow& root, double scale) {
    const int32_t thickness = static_cast<int32_t>(kButtonSize * scale);
    new NuLayoutOccupyBorder(&root, 8, 8, 8, 8);
    const int32_t all = NuZoomer::kButtonZoomIn | NuZoomer::kButtonZoomOut | NuZoomer::kButtonDefault;
    auto* across = new NuZoomer(&root, NuString("across"), NuZoomer::kHorizontal, 0.0, 100.0, all, 1.0);
    across->SetSize(100, thickness);
    across->SetLayoutRatio(100, 0);
    (new NuLayoutTop(&root))->AddControl(across);
    across->ZoomIn(false);
    across->ZoomIn(false);
    across->SetWindowPosition(40.0, false);
    auto* down = new NuZoomer(&root, NuString("down"), NuZoomer::kVertical, 0.0, 1.0,
                              NuZoomer::kButtonZoomIn | NuZoomer::kButtonDefault, 0.1);
    down->SetSize(thickness, 100);
    down->SetLayoutRatio(0, 100);
    (new NuLayoutRight(&root))->AddControl(down);

    auto* scroller = new NuScroller(&root, NuString("scroller"), NuScroller::kHorizontalBar | NuScroller::kVerticalBar,
                                    NuPanel::kControlTypePanel);
    scroller->SetLayoutRatio(100, 100);
    root.SetClientControl(scroller);
    NuContainer* container = scroller->GetContainer();
    auto* row = new NuLayoutHorizontal(container);
    const char* const ids[] = {"a", "b", "c", "d"};
    for (const char* id : ids)
        (new NuLayoutSceneBox(container, id, 120, 40, 1, 1))->SetMinClientSize(120, 40);
    for (int32_t i = 0; i < container->GetChildCount(); ++i)
        row->AddControl(container->GetChild(i));
    scroller->GetHorizontalBar()->SetRange(0, 480, 120, 240, false);
}

void NuRegisterZoomWindows(NuWindowCatalogue& c) {
    // The top zoomer over y 8..21 with its bar over x 8..269 (thumb from
    // 36 % on) and its buttons from x 270; the right one over x 298..311
    // with its disabled default button at the bottom; the scroller's view
    // starts 120 pixels into its content, so box "b" begins at x 8.
    c.Add("controls.zoom", 320, 220, NuWindowCatalogue::Rooted(BuildZoom),
          {{20, 14, kTrack},
           {200, 14, kThumb},
           {276, 14, kGlyph},
           {304, 204, kFaintGlyph},
           {10, 100, NuLayoutSceneBox::ColorOf("b")},
           {260, 100, NuLayoutSceneBox::ColorOf("d")}}).onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
}
