// The second gallery's style: plain looks of the value controls, scroll
// bars, tab sets and splitters over the first gallery's style.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/exception.h"
#include "tests/ui/controls/controls2_gallery.h"
#include "ui/controls/control_value.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/selector.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/values/enum_names.h"
#include "ui/values/value.h"

namespace {

// Column and row 4 of the 9 pixel glyph, with four pixels on either side, so arrows and crosses
// come out symmetrical.
constexpr int32_t kMiddle = NuControls2GalleryStyle::kIconSize / 2;

// Whether the glyph of icon slot (left, right, up, down, plus, minus,
// whole range) covers the pixel.
bool Ink(int32_t slot, int32_t x, int32_t y) noexcept {
    const int32_t last = NuControls2GalleryStyle::kIconSize - 1;
    switch (slot) {
    // The tip is the single pixel (2, 4). Each column to the right adds one pixel above and below,
    // until column 6 covers rows 0 to 8. The other three arrows are this shape mirrored or turned.
    case 0: return x >= 2 && x <= 6 && std::abs(y - kMiddle) <= x - 2;
    case 1: return x >= 2 && x <= 6 && std::abs(y - kMiddle) <= 6 - x;
    case 2: return y >= 2 && y <= 6 && std::abs(x - kMiddle) <= y - 2;
    case 3: return y >= 2 && y <= 6 && std::abs(x - kMiddle) <= 6 - y;
    // The arms run from 1 to 7, which leaves a clear pixel at each edge of the icon.
    case 4: return (x == kMiddle && y >= 1 && y < last) || (y == kMiddle && x >= 1 && x < last);
    case 5: return y == kMiddle && x >= 1 && x < last;
    // A hollow square from 1 to 7. The range checks after the edge tests stop its sides from
    // running on into the outermost pixels.
    default: return (x == 1 || x == last - 1 || y == 1 || y == last - 1) && x >= 1 && x < last && y >= 1 && y < last;
    }
}

// The slot numbers must match the cases of Ink and the order of icons_. The zoom icons share the
// plus and minus glyphs, and -1 marks an icon without a glyph, which GetStdIcon turns into null.
int32_t IconSlot(int32_t icon) noexcept {
    switch (icon) {
    case kStdIconLeft: return 0;
    case kStdIconRight: return 1;
    case kStdIconUp: return 2;
    case kStdIconDown: return 3;
    case kStdIconPlus:
    case kStdIconZoomIn: return 4;
    case kStdIconMinus:
    case kStdIconZoomOut: return 5;
    case kStdIconZoomDefault: return 6;
    default: return -1;
    }
}

// A missing value counts as 0, and the clamp keeps fills and pointers within their track or arc.
double Normalised(NuValue* value) { return value != nullptr ? std::clamp(value->GetNormalised(), 0.0, 1.0) : 0.0; }

}  // namespace

NuControls2GalleryStyle::NuControls2GalleryStyle() {
    const NuString path = NuGalleryFontPath("DejaVuSans-Bold.ttf");
    // A font that fails to load or to take its size is not fatal: it is closed, and GetStdFont,
    // which asks IsOpen, then hands out the first style's font.
    try {
        bold_.LoadFromFile(path);
        bold_.SetSize(-12, 0);
    } catch (const NuException&) {
        bold_.Close();
    }
    // Draws all glyphs once, so GetStdIcon only has to look them up. Inked pixels are opaque light
    // grey, the rest are zero and so fully transparent.
    for (int32_t slot = 0; slot < 7; ++slot) {
        icons_[slot].Create(NuSize{kIconSize, kIconSize}, false);
        for (int32_t y = 0; y < kIconSize; ++y)
            for (int32_t x = 0; x < kIconSize; ++x)
                icons_[slot].GetRow(y)[x] = Ink(slot, x, y) ? 0xFFF0F0F0u : 0u;
    }
}

NuColor& NuControls2GalleryStyle::GetColor(NuColor& color, int32_t index, NuControl* control, uint8_t visualState) {
    // Other colour indices, and this one for other controls, come from the first style. The visual
    // state is ignored here, so a selector keeps its base colour in every state.
    if (index == kStdColorShape && dynamic_cast<NuSelector*>(control) != nullptr) {
        color = kSelectorBase;
        return color;
    }
    return NuControlsGalleryStyle::GetColor(color, index, control, visualState);
}

NuFont* NuControls2GalleryStyle::GetStdFont(int32_t font, NuControl* control, uint8_t visualState) {
    if (font == kStdFontBold && bold_.IsOpen())
        return &bold_;
    return NuControlsGalleryStyle::GetStdFont(font, control, visualState);
}

NuBitmap* NuControls2GalleryStyle::GetStdIcon(int32_t icon, NuControl*, uint8_t) {
    // The bitmap stays owned by the style; callers get a pointer into icons_.
    const int32_t slot = IconSlot(icon);
    return slot >= 0 ? &icons_[slot] : nullptr;
}

int32_t NuControls2GalleryStyle::GetMetric(NuStdMetric metric) {
    switch (metric) {
    case NuStdMetric::VSplitterSize:
    case NuStdMetric::HSplitterSize: return kSplitterSize;
    case NuStdMetric::TabSetLeftSize:
    case NuStdMetric::TabSetRightSize: return kTabSide;
    case NuStdMetric::TabSetOverlapSize: return kTabOverlap;
    case NuStdMetric::ScrollerLayoutSpace: return 2;
    default: return NuControlsGalleryStyle::GetMetric(metric);
    }
}

void NuControls2GalleryStyle::GetDefaultControlSize(NuControl* control, int32_t& width, int32_t& height) {
    switch (control->GetControlType()) {
    case kControlTypeHScrollBar:
        width = 40;
        height = kBarThickness;
        break;
    case kControlTypeVScrollBar:
        width = kBarThickness;
        height = 40;
        break;
    case kControlTypeTracker:
        width = 160;
        height = 18;
        break;
    case kControlTypeKnob:
        width = 120;
        height = 34;
        break;
    case kControlTypeRotator:
        width = 64;
        // PaintRotary takes the caption off again, so the 48 pixel high rotator draws the same 34
        // pixel knob as the knob control.
        height = 34 + kRotatorCaption;
        break;
    case kControlTypeSwitcher:
    case kControlTypeEdit:
        width = 120;
        height = 18;
        break;
    case kControlTypeTabSet:
        width = 200;
        height = 20;
        break;
    default:
        NuControlsGalleryStyle::GetDefaultControlSize(control, width, height);
        break;
    }
}

bool NuControls2GalleryStyle::HitTestControl(NuControl* control, int32_t x, int32_t y) {
    // Right and bottom are inclusive here. The test is the plain rectangle, so the corners around
    // a round knob count as hits too.
    const NuRect own = control->GetOwnRect();
    return x >= own.left && x <= own.right && y >= own.top && y <= own.bottom;
}

void NuControls2GalleryStyle::OffsetPressedContent(NuControl* control, NuRect& rect) {
    // Moves the content to where PaintRotary leaves room for it, whether or not the control is
    // pressed.
    switch (control->GetControlType()) {
    case kControlTypeKnob:
        // Beside the knob graphic, which is as wide as the control is high.
        rect.left += control->GetEffectiveHeight() + 2;
        break;
    case kControlTypeRotator:
        // Inclusive edges give the strip exactly 14 rows: with a bottom of 47 it starts at 34,
        // just under the knob.
        rect.top = rect.bottom - (kRotatorCaption - 1);
        break;
    default:
        break;
    }
}

void NuControls2GalleryStyle::PaintControl(NuControl* control, NuDrawer& drawer) {
    switch (control->GetControlType()) {
    case kControlTypeTracker: PaintTracker(*control, drawer); break;
    case kControlTypeKnob:
    case kControlTypeRotator: PaintRotary(*control, drawer); break;
    case kControlTypeHScrollBar:
    case kControlTypeVScrollBar: PaintScrollBar(*control, drawer); break;
    case kControlTypeSwitcher:
        drawer.FillRectangle(control->GetOwnRect(), kColors[8], kNuColorOpCopy);
        drawer.Rectangle(control->GetOwnRect(), kColors[6], kNuColorOpCopy);
        break;
    default: NuControlsGalleryStyle::PaintControl(control, drawer); break;
    }
}

void NuControls2GalleryStyle::PaintTracker(NuControl& control, NuDrawer& drawer) {
    const NuRect whole = control.GetOwnRect();
    drawer.FillRectangle(whole, kColors[8], kNuColorOpCopy);
    // Without a value only the empty track and its frame are drawn.
    if (auto* tracker = dynamic_cast<NuControlValue*>(&control); tracker != nullptr && tracker->GetValue() != nullptr) {
        // The filled part: from the start (or an interval's bottom limit)
        // to the value (or the top limit).
        NuValue* top = tracker->GetMaxValue();
        NuRect fill{whole.left + 1, whole.top + 1, whole.right - 1, whole.bottom - 1};
        // The ends are kept aside because fill.left may move below, while both limits must be
        // measured along the whole track. An interval of 0.25 to 0.75 would otherwise have its top
        // limit measured from the quarter point.
        const int32_t left = fill.left, right = fill.right;
        if (top != nullptr)
            fill.left = NuControlValue::ValueBarRight(left, right, Normalised(tracker->GetValue()));
        fill.right = NuControlValue::ValueBarRight(left, right, Normalised(top != nullptr ? top : tracker->GetValue()));
        drawer.FillRectangle(fill, kColors[9], kNuColorOpCopy);
    }
    drawer.Rectangle(whole, kColors[6], kNuColorOpCopy);
}

void NuControls2GalleryStyle::PaintRotary(NuControl& control, NuDrawer& drawer) {
    const bool knob = control.GetControlType() == kControlTypeKnob;
    // Side of the square holding the knob. A height of 34 gives a centre of 17 and a radius of 16;
    // the knob sits at the left end, the rotator's in the middle of its width.
    const int32_t side = knob ? control.GetEffectiveHeight() : control.GetEffectiveHeight() - kRotatorCaption;
    const NuPoint centre{knob ? side / 2 : control.GetEffectiveWidth() / 2, side / 2};
    const int32_t radius = side / 2 - 1;
    drawer.FillCircle(centre, radius, kKnobFace, kNuColorOpCopy);
    drawer.Circle(centre, radius, kColors[6], kNuColorOpCopy);
    auto* value = dynamic_cast<NuControlValue*>(&control);
    const double p = value != nullptr ? Normalised(value->GetValue()) : 0.0;
    // From 150 degrees left of straight up to 150 degrees right of it.
    const double angle = (300.0 * p - 150.0) * 3.14159265358979323846 / 180.0;
    const double reach = 0.7 * radius;
    // Angle 0 points straight up, so the sine goes to x and the cosine is subtracted because y
    // grows downwards. With centre (17, 17) and radius 16 the reach is 11.2: p = 0.5 puts the tip
    // at (17, 6), p = 0 at (11, 27).
    const NuPoint tip{centre.x + int32_t(std::lround(std::sin(angle) * reach)),
                      centre.y - int32_t(std::lround(std::cos(angle) * reach))};
    drawer.MoveTo(centre);
    drawer.LineTo(tip, kPointer, kNuColorOpCopy);
    drawer.FillCircle(tip, 2, kPointer, kNuColorOpCopy);
}

void NuControls2GalleryStyle::ThumbSpan(int32_t minimum, int32_t maximum, int32_t position, int32_t page,
                                        int32_t length, int32_t& start, int32_t& end) noexcept {
    // The range includes both ends, so 0 to 100 has 101 units. The lower bound of 1 avoids
    // dividing by zero when the maximum lies below the minimum.
    const int64_t span = std::max<int64_t>(1, int64_t(maximum) - minimum + 1);
    // The minimum length is itself limited to the track, since clamp needs its lower bound not to
    // exceed the upper. Length must be positive, which PaintScrollBar checks first.
    const int64_t size = std::clamp<int64_t>(int64_t(page) * length / span, std::min(4, length), length);
    // Stopping at length - size keeps a thumb that was lengthened to its minimum inside the track.
    // For 0 to 100, position 30, page 20 and length 202, size is 40 and first is 60, giving a span
    // of 60 to 99.
    const int64_t first = std::clamp<int64_t>((int64_t(position) - minimum) * length / span, 0, length - size);
    start = static_cast<int32_t>(first);
    end = static_cast<int32_t>(first + size - 1);
}

void NuControls2GalleryStyle::PaintScrollBar(NuControl& control, NuDrawer& drawer) {
    const NuRect whole = control.GetOwnRect();
    drawer.FillRectangle(whole, kColors[8], kNuColorOpCopy);
    drawer.Rectangle(whole, kColors[6], kNuColorOpCopy);
    auto* bar = dynamic_cast<NuScrollBar*>(&control);
    if (bar == nullptr)
        return;
    const bool horizontal = bar->IsHorizontal();
    // The track without its one pixel frame at either end: inclusive edges make the full length
    // right - left + 1, less 2.
    const int32_t length = horizontal ? whole.right - whole.left - 1 : whole.bottom - whole.top - 1;
    if (length <= 0)
        return;
    int32_t start = 0, end = 0;
    ThumbSpan(bar->GetMinimum(), bar->GetMaximum(), bar->GetPosition(), bar->GetPageSize(), length, start, end);
    // Painting also tells the bar where its thumb lies, so the stored span dates from the last
    // paint. The offsets count from the track's first pixel inside the frame, not from the
    // control's edge.
    bar->SetThumb(start, end);
    // Adding 1 steps over the frame along the bar. Across it the thumb is inset by 2, so a 12
    // pixel thick bar shows an 8 pixel thumb.
    const NuRect thumb = horizontal ? NuRect{whole.left + 1 + start, whole.top + 2, whole.left + 1 + end, whole.bottom - 2}
                                    : NuRect{whole.left + 2, whole.top + 1 + start, whole.right - 2, whole.top + 1 + end};
    drawer.FillRectangle(thumb, bar->IsEnabledFlag() ? kThumb : kDisabledThumb, kNuColorOpCopy);
}

// The two rows above an unselected tab are left unpainted, so whatever was drawn there before
// stays visible.
void NuControls2GalleryStyle::DrawTab(NuControl*, NuDrawer& drawer, const NuRect& rect, bool selected) {
    // The selected tab stands taller than the others.
    drawer.FillRectangle(NuRect{rect.left, selected ? rect.top : rect.top + 2, rect.right, rect.bottom},
                         selected ? kSelectedTab : kTab, kNuColorOpCopy);
}

// Direction and pressed state make no difference to the look.
void NuControls2GalleryStyle::DrawSplitter(NuControl*, NuDrawer& drawer, const NuRect& rect, int32_t, bool) {
    drawer.FillRectangle(rect, kSplitterBar, kNuColorOpCopy);
}

NuControls2GalleryStyle& NuGetControls2GalleryStyle() {
    // Never destroyed: its fonts must not outlive the module's font library.
    static NuControls2GalleryStyle* style = new NuControls2GalleryStyle();
    // The same object is returned on each call, so references to it stay valid until the process
    // ends.
    return *style;
}
