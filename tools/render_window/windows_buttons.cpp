// The buttons and check boxes of the controls gallery in a window of their
// own, painted by a small flat style (the default style paints no
// controls yet).
#include "core/content_data.h"
#include "core/exception.h"
#include "core/file.h"
#include "tests/ui/controls/controls_gallery.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/text/font.h"
#include "ui/values/enum_names.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

// Colours are {blue, green, red, alpha}.
constexpr int32_t kWidth = 520;
constexpr int32_t kHeight = 400;
constexpr int32_t kFrame = 2;
// Side of the square mark box. GetMetric reports 20 for the icon, which is this plus 4, so the
// mark keeps 2 pixels free on either side when DrawCheckMark starts it 2 pixels in.
constexpr int32_t kMark = 16;

const NuColor kText{0xF0, 0xF0, 0xF0, 255};
const NuColor kShape{0xD0, 0xD0, 0xD0, 255};
const NuColor kFace{0x40, 0x48, 0x50, 255};
const NuColor kFaceHot{0x50, 0x58, 0x60, 255};
const NuColor kFacePressed{0x30, 0x50, 0x80, 255};
const NuColor kEdge{0x90, 0x98, 0xA0, 255};
const NuColor kMarkOn{0x40, 0xB0, 0x30, 255};

// The folders are tried in order and the first one that holds the font wins; with neither present
// the result is an empty path.
NuString FontPath() {
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu/", "Z:/usr/share/fonts/truetype/dejavu/"}) {
        const NuString path = NuString(folder) + NuString("DejaVuSans.ttf");
        if (NuFile::Exists(path))
            return path;
    }
    return NuString();
}

class FlatStyle : public NuStyle {
public:
    FlatStyle() {
        // Both fonts come from the same file and differ only in size, so the bold slot is a
        // slightly larger face, not a heavier one. If loading the second one throws, hasFont_
        // drops back to false and GetStdFont returns null for both slots.
        for (int32_t i = 0; i < 2; ++i) {
            try {
                fonts_[i].LoadFromFile(FontPath());
                fonts_[i].SetSize(i == 0 ? -12 : -13, 0);
                hasFont_ = true;
            } catch (const NuException&) {
                fonts_[i].Close();
                hasFont_ = false;
            }
        }
    }
    // The pointer leads into this style's own array, so the style has to outlive whatever draws
    // with it.
    NuFont* GetStdFont(int32_t font, NuControl*, uint8_t) override {
        return hasFont_ ? &fonts_[font == kStdFontBold ? 1 : 0] : nullptr;
    }
    NuColor& GetColor(NuColor& color, int32_t index, NuControl*, uint8_t) override {
        color = index == kStdColorText ? kText : kShape;
        return color;
    }
    // Apart from the icon size and the default layout space of 4 pixels, metrics are reported as
    // 0.
    int32_t GetMetric(NuStdMetric metric) override {
        if (metric == NuStdMetric::CheckBoxIconSize)
            return kMark + 4;
        return metric == NuStdMetric::DefLayoutSpace ? 4 : 0;
    }
    // Rectangles here include their right and bottom edges, hence the <= comparisons; the same
    // rule explains the -1 and +1 in the size sums further down.
    bool HitTestControl(NuControl* control, int32_t x, int32_t y) override {
        const NuRect own = control->GetOwnRect();
        return x >= own.left && x <= own.right && y >= own.top && y <= own.bottom;
    }
    // Only buttons have a frame, 2 pixels on each side: a content extent of 100 becomes 104. The
    // direction flag is ignored because the frame is equal on both axes. RemoveFrameSize has to
    // stay the exact inverse.
    int32_t AddFrameSize(NuControl* control, bool, int32_t extent) override {
        return extent + (control->GetControlType() == kControlTypeButton ? 2 * kFrame : 0);
    }
    int32_t RemoveFrameSize(NuControl* control, bool, int32_t extent) override {
        return extent - (control->GetControlType() == kControlTypeButton ? 2 * kFrame : 0);
    }
    void ClientToWindowSize(NuControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                            int32_t& outerHeight, bool) override {
        outerWidth = AddFrameSize(control, false, width);
        outerHeight = AddFrameSize(control, true, height);
    }
    // All four edges move together, so pressed content shifts one pixel right and down without
    // changing size. PaintControl tests the same bit, 0x8, for the pressed face.
    void OffsetPressedContent(NuControl* control, NuRect& rect) override {
        if ((control->GetVisualState() & 0x8) != 0 && control->GetControlType() == kControlTypeButton) {
            ++rect.left;
            ++rect.top;
            ++rect.right;
            ++rect.bottom;
        }
    }
    void PaintControl(NuControl* control, NuDrawer& drawer) override {
        // Check boxes are handled first and return, so they never receive a button face or edge.
        if (auto* box = dynamic_cast<NuCheckBox*>(control)) {
            const NuRect own = box->GetOwnRect();
            DrawCheckMark(control, drawer, box->GetState(),
                          NuRect{own.left, own.top, own.left + box->GetIconSize() - 1, own.bottom});
            return;
        }
        if (control->GetControlType() != kControlTypeButton)
            return;
        const uint8_t state = control->GetVisualState();
        const NuRect whole = control->GetOwnRect();
        // Pressed takes precedence over hot: a state of 0xC has both bits set and gives
        // kFacePressed.
        const NuColor face = (state & 0x8) != 0 ? kFacePressed : ((state & 0x4) != 0 ? kFaceHot : kFace);
        drawer.FillRectangle(whole, face, kNuColorOpCopy);
        drawer.Rectangle(whole, kEdge, kNuColorOpCopy);
        auto* button = dynamic_cast<NuButton*>(control);
        // The default button gets a second edge one pixel inside the first, which makes its
        // outline look twice as thick.
        if (button != nullptr && button->IsDefault())
            drawer.Rectangle(NuRect{whole.left + 1, whole.top + 1, whole.right - 1, whole.bottom - 1}, kEdge,
                             kNuColorOpCopy);
    }
    void DrawCheckMark(NuControl*, NuDrawer& drawer, int32_t state, const NuRect& rect) override {
        // Centres the mark vertically; the +1 turns inclusive edges into a height. For a rectangle
        // from 0 to 19 the height is 20, so the mark starts at (20 - 16) / 2 = 2 and ends at 17.
        const int32_t top = rect.top + (rect.bottom - rect.top + 1 - kMark) / 2;
        const NuRect box{rect.left + 2, top, rect.left + 2 + kMark - 1, top + kMark - 1};
        drawer.FillRectangle(box, kFace, kNuColorOpCopy);
        drawer.Rectangle(box, kEdge, kNuColorOpCopy);
        // A margin of 4 leaves 8 by 8 pixels for the on mark. The grayed state trims 2 more from
        // top and bottom, giving a bar 8 wide and 4 high, and any other state shows just the empty
        // box.
        const NuRect inner{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
        if (state == kCheckBoxOn)
            drawer.FillRectangle(inner, kMarkOn, kNuColorOpCopy);
        else if (state == kCheckBoxGrayed)
            drawer.FillRectangle(NuRect{inner.left, inner.top + 2, inner.right, inner.bottom - 2}, kEdge,
                                 kNuColorOpCopy);
    }

private:
    NuFont fonts_[2];
    bool hasFont_ = false;
};

}  // namespace

void NuRegisterButtonWindows(NuWindowCatalogue& c) {
    // The style is static because the root keeps using it after this lambda has returned. It is
    // set before the gallery is added, so the controls join a root that already has it. The points
    // listed after the lambda pair positions with the colour constants above: moving a gallery
    // control or changing the mark's size means checking them again.
    c.Add("controls.buttons", kWidth, kHeight, NuWindowCatalogue::Rooted([](NuWindow& root) {
              static FlatStyle style;
              root.SetStyle(&style);
              AddGalleryButtons(root);
          }),
          // The switched button, the selected radio button, a plain one;
          // the marks that are on, and the group's second box off.
          {{2, 2, NuWindowCatalogue::kBackground},
           {85, 40, kFacePressed},
           {66, 100, kFacePressed},
           {20, 40, kFace},
           {76, 288, kMarkOn},
           {12, 356, kMarkOn},
           {187, 356, kMarkOn},
           {250, 356, kFace}}).onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
}
