// The edits of the controls gallery in a window of their own, under a
// plain flat look with DejaVu Sans (the textured look comes later).
#include <algorithm>
#include <memory>

#include "core/exception.h"
#include "core/file.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/edit.h"
#include "ui/controls/scroll_bar.h"
#include "ui/draw/drawer.h"
#include "ui/text/font.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

// Shows the gallery's edits in one window, drawn with flat fills and one-pixel frames. EditsWindow
// owns a FlatStyle, sets it on itself and then has AddGalleryEdits fill it with controls. The
// style supplies the font, the colours, the content rectangles and the painting of edits and
// scroll bars. The children are destroyed before the style they use.
constexpr NuColor kField{0x1E, 0x1C, 0x1A, 255};
constexpr NuColor kFrame{0x70, 0x6A, 0x64, 255};
constexpr NuColor kText{0xE8, 0xE4, 0xDC, 255};
constexpr NuColor kTrack{0x26, 0x24, 0x22, 255};
constexpr NuColor kThumb{0x9A, 0x92, 0x88, 255};

// Fields framed by one pixel, scroll bars as a track with a thumb.
class FlatStyle : public NuStyle {
public:
    // The first path that exists decides: the loop ends after it whether or not the font loads.
    // With no file found, the font stays closed and GetStdFont returns null.
    FlatStyle() {
        for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "Z:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
            if (!NuFile::Exists(NuString(path)))
                continue;
            try {
                font_.LoadFromFile(NuString(path));
                font_.SetSize(-13, 0);
            } catch (const NuException&) {
                // Closing after a failed load makes IsOpen false, so GetStdFont does not hand out
                // a half-loaded font.
                font_.Close();
            }
            break;
        }
    }
    NuFont* GetStdFont(int32_t, NuControl*, uint8_t) override { return font_.IsOpen() ? &font_ : nullptr; }
    NuColor& GetColor(NuColor& color, int32_t, NuControl*, uint8_t) override { return color = kText; }
    int32_t GetMetric(NuStdMetric metric) override { return metric == NuStdMetric::DefLayoutSpace ? 6 : 0; }
    void GetContentRects(NuControl* control, NuRect& outer, NuRect& inner) override {
        outer = control->GetOwnRect();
        // Keeps text off the frame. An outer rectangle of 0..99 by 0..19 gives an inner one of
        // 3..96 by 1..18.
        inner = NuRect{outer.left + 3, outer.top + 1, outer.right - 3, outer.bottom - 1};
    }
    void GetDefaultControlSize(NuControl* control, int32_t& width, int32_t& height) override {
        GetMinimalContentSize(control, width, height);
    }
    void GetMinimalContentSize(NuControl* control, int32_t& width, int32_t& height) override {
        const int32_t type = control->GetControlType();
        width = type == NuScrollBar::kControlTypeVertical ? 12 : 0;
        height = type == NuScrollBar::kControlTypeHorizontal ? 12 : 0;
    }
    void PaintControl(NuControl* control, NuDrawer& drawer) override {
        const NuRect whole = control->GetOwnRect();
        if (auto* bar = dynamic_cast<NuScrollBar*>(control)) {
            drawer.FillRectangle(whole, kTrack, kNuColorOpCopy);
            const bool horizontal = bar->IsHorizontal();
            // The right and bottom edges are inclusive, hence the added one.
            const int64_t length = horizontal ? whole.right + 1 : whole.bottom + 1;
            // Widened to 64 bits before subtracting, so extreme limits do not overflow, and kept
            // at 1 or more because it is a divisor below.
            const int64_t range = std::max<int64_t>(int64_t(bar->GetMaximum()) - bar->GetMinimum() + 1, 1);
            // With a length of 100, limits 0 and 199, a page of 50 and position 100, the range is
            // 200 and the thumb runs from 50 to 75.
            const int32_t start = int32_t(length * (bar->GetPosition() - bar->GetMinimum()) / range);
            // The limit keeps the thumb on the track: in the same example, position 150 would end
            // at 100 and is held at 99.
            const int32_t end = int32_t(std::min<int64_t>(
                length - 1, length * (int64_t(bar->GetPosition()) - bar->GetMinimum() + bar->GetPageSize()) / range));
            const NuRect thumb = horizontal ? NuRect{start, 2, end, whole.bottom - 2} : NuRect{2, start, whole.right - 2, end};
            drawer.FillRectangle(thumb, bar->IsEnabled() ? kThumb : kFrame, kNuColorOpCopy);
            return;
        }
        if (dynamic_cast<NuEdit*>(control) != nullptr) {
            drawer.FillRectangle(whole, kField, kNuColorOpCopy);
            drawer.Rectangle(whole, kFrame, kNuColorOpCopy);
        }
    }

private:
    NuFont font_;
};

class EditsWindow : public NuWindow {
public:
    EditsWindow() : NuWindow(nullptr, NuString("controls.edits")), style_(new FlatStyle()) {
        SetStyle(style_.get());
        SetLayoutBorder(8, 8);
        // The layout has to exist before the edits are added, so that it can arrange them.
        auto* layout = new NuLayoutVertical(this);
        (void)layout;
        AddGalleryEdits(*this);
    }
    // This body runs before style_ is destroyed, so the children still find their style. Left to
    // the base destructor, they would go after it.
    ~EditsWindow() override { DestroyChildren(0); }
    uint8_t GetStretchDirections() override { return kStretchHorizontal | kStretchVertical; }
    void Paint(NuDrawer& drawer) override {
        drawer.FillRectangle(GetOwnRect(), NuWindowCatalogue::kBackground, kNuColorOpCopy);
    }

private:
    std::unique_ptr<FlatStyle> style_;
};

}  // namespace

// The probe at 8, 8 relies on the layout border of 8 set in EditsWindow; changing that border
// moves the field's corner.
void NuRegisterControlEditWindows(NuWindowCatalogue& catalogue) {
    // The frame corner of the first field and the inside of the second.
    catalogue.Add("controls.edits", 240, 204, [] { return std::unique_ptr<NuWindow>(new EditsWindow()); },
                  {{2, 2, NuWindowCatalogue::kBackground}, {8, 8, kFrame}, {200, 44, kField}})
        .onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
}
