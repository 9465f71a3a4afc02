// The textured look of the value controls and scroll bars: the tracker's
// value button, the rotary indicators on their circle, the scroll-bar
// thumb, and the scroll-bar mouse handling and cursor.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/draw/drawer.h"
#include "ui/style/textured_style.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The size a state image takes in a layout: its own fields without layers,
// its layers' minimal sizes when it is sized by its corners, else its last
// layer's bitmap.
NuSize LayoutSize(const NuStateImage& image) noexcept {
    const int32_t count = image.GetLayerCount();
    if (count == 0)
        return NuSize{image.Width, image.Height};
    if (image.MinimalSizeByCorners == 0) {
        const NuBitmap& last = image.GetLayer(count - 1)->Bitmap;
        return NuSize{last.GetWidth(), last.GetHeight()};
    }
    NuSize size;
    for (int32_t i = 0; i < count; ++i) {
        const NuTextureParams& p = image.GetLayer(i)->Params;
        size.width = p.MinW > size.width ? p.MinW : size.width;
        size.height = p.MinH > size.height ? p.MinH : size.height;
    }
    return size;
}

NuSize FirstLayerSize(const NuStateImageSet& set) noexcept {
    const NuTextureLayer* first = set.States[kTextureStateNormal].GetLayer(0);
    return first != nullptr ? NuSize{first->Bitmap.GetWidth(), first->Bitmap.GetHeight()} : NuSize{0, 0};
}

struct Values {
    int32_t count = 0;
    double a = 0.0;
    double b = 0.0;
    bool valueButton = false;
};

Values ValuesOf(NuControl* control) {
    Values v;
    const auto& services = NuTexturedStyle::GetCaptionPanelServices();
    if (control != nullptr && services.values != nullptr)
        services.values(*control, v.count, v.a, v.b, v.valueButton);
    return v;
}

bool IsHorizontal(NuControl* control) noexcept { return control->GetControlType() == kControlTypeHScrollBar; }

}  // namespace

int32_t NuTexturedStyle::ShownValueButtonWidth(NuSliderLook& look, NuControl* control, int32_t width) {
    if (look.EnableValueButton == 0 || control == nullptr || control->GetControlType() != kControlTypeTracker)
        return 0;
    if (!ValuesOf(control).valueButton)
        return 0;
    int32_t vb = LayoutSize(look.ValueButton.States[kTextureStateNormal]).width;
    // The field holds the widest value text at this scale, not only the
    // look's width in style units.
    const auto& services = GetCaptionPanelServices();
    if (vb > 0 && services.valueTextWidth != nullptr)
        vb = std::max(vb, services.valueTextWidth(*control));
    return vb > 0 && width >= vb * 1.3 ? vb : 0;
}

double NuTexturedStyle::GetTrackerPosition(NuControl* control, int32_t coordinate) {
    const int32_t border = Tracker.BorderSize;
    int32_t length = control->GetEffectiveWidth();
    if (const int32_t vb = ShownValueButtonWidth(Tracker, control, length); vb > 0)
        length -= vb + 1;
    // A border as wide as the track (a damaged definition) has no positions.
    const int64_t span = int64_t(length) - 2 * int64_t(border);
    return span > 0 ? double(int64_t(coordinate) - border) / double(span) : 0.0;
}

NuRect NuTexturedStyle::GetTrackerValueButtonRect(NuControl* control) {
    const int32_t w = control->GetEffectiveWidth();
    const int32_t vb = ShownValueButtonWidth(Tracker, control, w);
    if (vb <= 0)
        return NuRect{0, 0, -1, -1};
    return NuRect{w - vb > 0 ? w - vb : 0, 0, w - 1, control->GetEffectiveHeight() - 1};
}

bool NuTexturedStyle::GetValueContentRects(NuControl* control, NuRect& outer, NuRect& inner) {
    const int32_t type = control->GetControlType();
    NuRect r{0, 0, -1, -1};
    if (type == kControlTypeTracker) {
        r = GetTrackerValueButtonRect(control);
        if (r.right < r.left || r.bottom < r.top)
            return false;
    } else if (type == kControlTypeRotator) {
        // The value text under the disc, not on it.
        r = control->GetOwnRect();
        r.top = std::max(r.top, r.bottom + 1 - RotatorValueStrip(control));
    } else {
        return false;
    }
    // GetContentRects then moves both by the type's content offset.
    outer = inner = r;
    return true;
}

NuRect NuTexturedStyle::KnobSquare(NuControl* control) noexcept {
    const int32_t w = control->GetEffectiveWidth();
    const int32_t h = control->GetEffectiveHeight();
    const int32_t side = std::min(w, h);
    const int32_t top = (h - side) / 2;
    return NuRect{0, top, side - 1, top + side - 1};
}

int32_t NuTexturedStyle::RotatorValueStrip(NuControl* control) noexcept {
    const int32_t h = control->GetEffectiveHeight();
    // The set's height is in style units, as the text it makes room for.
    const int32_t strip = ScaleY(Rotator.ValueButton.States[kTextureStateNormal].Height);
    // A control too low for the strip and a disc keeps the whole height.
    return strip > 0 && strip < h / 2 ? strip : 0;
}

NuRect NuTexturedStyle::RotatorImageRect(NuControl* control) noexcept {
    const int32_t w = control->GetEffectiveWidth();
    const int32_t strip = RotatorValueStrip(control);
    // With a strip the disc (one pixel wider than half its size twice) ends
    // above it; without, it is centred over the value button's height.
    const int32_t h = strip > 0 ? control->GetEffectiveHeight() - strip - 1 : control->GetEffectiveHeight();
    const int32_t cx = w / 2;
    const int32_t cy = strip > 0 ? h / 2
                                 : (h - Rotator.ValueButton.States[kTextureStateNormal].Height) / 2;
    const NuSize image = FirstLayerSize(Rotator.Image);
    int32_t iw = image.width, ih = image.height;
    if (w != 0 && h > 0 && iw != 0 && ih != 0) {
        const double factor = 1.0 / std::fmax(double(iw) / w, double(ih) / h);
        iw = static_cast<int32_t>(iw * factor);
        ih = static_cast<int32_t>(ih * factor);
    }
    return NuRect{cx - iw / 2, cy - ih / 2, cx + iw / 2, cy + ih / 2};
}

namespace {

// The range ring around a rotary control: a faint track over the whole
// turning range and an arc in the accent colour from the range's start (or
// its centre) to the value, drawn as lines at paint time so that it is
// sharp at every scale.
void DrawRangeRing(NuDrawer& drawer, double cx, double cy, double radius, double thickness, double baseAngle,
                   double from, double to, float alpha) {
    const auto angleAt = [baseAngle](double pos) { return (2 * kPi - 2 * baseAngle) * pos + baseAngle - kPi / 2; };
    const auto arc = [&](double a, double b, NuColor color) {
        if (b < a)
            std::swap(a, b);
        color.alpha = static_cast<uint8_t>(std::clamp(color.alpha * alpha, 0.0f, 255.0f));
        const double span = angleAt(b) - angleAt(a);
        const int32_t steps = std::max(2, static_cast<int32_t>(std::ceil(span * radius / 2.0)));
        for (double r = radius; r > radius - thickness; r -= 0.5) {
            for (int32_t i = 0; i <= steps; ++i) {
                const double angle = angleAt(a) + span * i / steps;
                const NuPointF p{static_cast<float>(cx - r * std::cos(angle)), static_cast<float>(cy - r * std::sin(angle))};
                if (i == 0)
                    drawer.MoveToF(p);
                else
                    drawer.LineToF(p, color, kNuColorOpAlphablend);
            }
        }
    };
    NuColor track = drawer.GetStyleColor(kStdColorShape);
    track.alpha = static_cast<uint8_t>(track.alpha * 0.35f);
    arc(0.0, 1.0, track);
    if (to != from)
        arc(from, to, drawer.GetStyleColor(kStdColorHighlight));
}

}  // namespace

void NuTexturedStyle::DrawRotary(NuControl* control, NuDrawer& drawer, uint8_t s) {
    const bool knob = control->GetControlType() == kControlTypeKnob;
    NuRotaryLook& look = knob ? Knob : Rotator;
    const Values values = ValuesOf(control);
    const double pos = values.count > 0 ? values.a : 0.0;
    int32_t cx, cy, hw, hh;
    if (knob) {
        // The disc keeps to the square at the left, round at every scale;
        // the title beside it is the content's.
        const NuRect square = KnobSquare(control);
        DrawStateImageSet(look.Image, drawer, square, s);
        DrawStateImageSet(look.ValueButton, drawer, square, s);
        cx = (square.left + square.right + 1) / 2;
        cy = (square.top + square.bottom + 1) / 2;
        hw = hh = (square.right - square.left + 1) / 2;
    } else {
        const NuRect disc = RotatorImageRect(control);
        if (const int32_t strip = RotatorValueStrip(control); strip > 0) {
            const int32_t h = control->GetEffectiveHeight();
            DrawStateImageSet(look.ValueButton, drawer, NuRect{0, h - strip, control->GetEffectiveWidth() - 1, h - 1}, s);
        }
        cx = (disc.left + disc.right) / 2;
        cy = (disc.top + disc.bottom) / 2;
        DrawStateImageSet(look.Image, drawer, disc, s);
        hw = (disc.right - disc.left) / 2;
        hh = (disc.bottom - disc.top) / 2;
    }
    if (values.count > 0 && hw > 2) {
        const auto& services = GetCaptionPanelServices();
        const bool bipolar = services.bipolar != nullptr && services.bipolar(*control);
        const double thickness = std::max(1.5, 1.5 * GetResizeX());
        DrawRangeRing(drawer, cx, cy, std::min(hw, hh) - 0.5, thickness, look.BaseAngle, bipolar ? 0.5 : 0.0, pos,
                      StateAlphaFactor(s));
    }
    const double angle = (2 * kPi - 2 * look.BaseAngle) * pos + look.BaseAngle - kPi / 2;
    const double ratio = look.SelectorRatio;
    // Each product is cut to whole pixels before the ratio is applied.
    const double rx = std::trunc(hw * -std::cos(angle)) * ratio;
    const double ry = std::trunc(hh * -std::sin(angle)) * ratio;
    // A wild selector ratio from a definition draws no indicator.
    if (!std::isfinite(rx) || !std::isfinite(ry) || std::fabs(rx) > 1e6 || std::fabs(ry) > 1e6)
        return;
    const NuSize selector = FirstLayerSize(look.Selector);
    const int32_t left = cx + static_cast<int32_t>(rx) - selector.width / 2;
    const int32_t top = cy + static_cast<int32_t>(ry) - selector.height / 2;
    DrawStateImageSet(look.Selector, drawer, NuRect{left, top, left + selector.width - 1, top + selector.height - 1},
                      s);
}

void NuTexturedStyle::DrawScrollBar(NuControl* control, NuDrawer& drawer, const NuRect& rect, uint8_t s) {
    NuScrollBarLook& look = IsHorizontal(control) ? HScrollBar : VScrollBar;
    DrawStateImageSet(look.Image, drawer, rect, s);
    const auto& services = GetCaptionPanelServices();
    int32_t start = 0, end = -1;
    bool dragging = false;
    if (services.scrollThumb == nullptr ||
        !services.scrollThumb(*control, look.ArrowSize, look.LocatorSize, start, end, dragging))
        return;
    const NuRect thumb = IsHorizontal(control) ? NuRect{start, rect.top, end, rect.bottom}
                                               : NuRect{rect.left, start, rect.right, end};
    if (thumb.right >= thumb.left && thumb.bottom >= thumb.top)
        DrawStateImageSet(look.Locator, drawer, thumb, s);
}

int32_t NuTexturedStyle::ProcessScrollBarMouse(NuControl* control, const NuSystemEvent& event) {
    const NuScrollBarLook& look = IsHorizontal(control) ? HScrollBar : VScrollBar;
    const auto& services = GetCaptionPanelServices();
    return services.scrollMouse != nullptr
               ? services.scrollMouse(*control, look.ArrowSize, look.LocatorSize, event)
               : 0;
}

int32_t NuTexturedStyle::GetScrollBarCursor(NuControl* control, int32_t x, int32_t y) {
    const bool horizontal = IsHorizontal(control);
    const NuScrollBarLook& look = horizontal ? HScrollBar : VScrollBar;
    const auto& services = GetCaptionPanelServices();
    int32_t start = 0, end = -1;
    bool dragging = false;
    if (services.scrollThumb == nullptr ||
        !services.scrollThumb(*control, look.ArrowSize, look.LocatorSize, start, end, dragging))
        return kStdCursorArrow;
    if (dragging)
        return kStdCursorMove;
    const int32_t a = look.ArrowSize;
    const int32_t p = horizontal ? x : y;
    const int32_t length = horizontal ? control->GetEffectiveWidth() : control->GetEffectiveHeight();
    if (p < a || p > length - a)
        return kStdCursorLink;
    if (p < start || p > end)
        return kStdCursorArrow;
    return kStdCursorMove;
}
