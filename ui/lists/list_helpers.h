#pragma once
// Small helpers of the list, menu and tree readers and painters.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/locale.h"
#include "core/string.h"
#include "io/xml_item.h"
#include "ui/controls/control_content.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/geometry.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"
#include "ui/window/style.h"

namespace nu_list_box_detail {

inline const NuRect kEmptyRect{0, 0, -1, -1};

// A disabled row's view of the control's drawer: the text colour takes the
// alpha the style gives it for the control in the row's state, so plain and
// markup rows fade as the style fades disabled text; lines and shapes keep
// their look.
class DisabledRowDrawer : public NuDrawer {
public:
    DisabledRowDrawer(NuDrawer& parent, NuStyle& style, NuControl* control, uint8_t visualState) noexcept
        : NuDrawer(&parent, 0, 0), style_(style), control_(control), visualState_(visualState) {}
    NuColor GetStyleColor(int32_t index) override {
        NuColor color = NuDrawer::GetStyleColor(index);
        if (index != kStdColorText)
            return color;
        NuColor stated{0, 0, 0, 0};
        style_.GetColor(stated, index, control_, visualState_);
        color.alpha = stated.alpha;
        return color;
    }

private:
    NuStyle& style_;
    NuControl* control_;
    uint8_t visualState_;
};

// Paints a row's content in the row's visual state, faded when disabled.
inline void PaintRowContent(const NuContentDataRef& content, NuDrawer& drawer, NuControl* control, NuStyle* style,
                            uint8_t visualState, bool enabled, const NuRect& rect) {
    if (content.IsNull())
        return;
    const uint8_t saved = drawer.GetVisualState();
    drawer.SetVisualState(visualState);
    if (!enabled && style != nullptr) {
        DisabledRowDrawer faded(drawer, *style, control, visualState);
        faded.SetVisualState(visualState);
        content->Paint(content, faded, rect);
    } else {
        content->Paint(content, drawer, rect);
    }
    drawer.SetVisualState(saved);
}

inline bool IsEmpty(const NuRect& r) noexcept { return r.right < r.left || r.bottom < r.top; }
inline bool Contains(const NuRect& r, int32_t x, int32_t y) noexcept {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}
// Rows continue above the client too, so a point above it lies in the
// rows before the first visible one.
inline int32_t FloorDivide(int32_t a, int32_t b) noexcept {
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
inline int32_t Clamp(int64_t v, int32_t low, int32_t high) noexcept {
    return static_cast<int32_t>(v < low ? low : (v > high ? high : v));
}
// A minimal size, however many columns or rows a definition asks for,
// leaves the layouts room to add frames and spaces.
constexpr int32_t kLargestExtent = 1 << 24;
inline int32_t ClampExtent(int64_t v) noexcept { return Clamp(v, 0, kLargestExtent); }
// A boolean attribute: any non-zero number is on.
inline bool ReadFlag(const NuXMLItem& item, const char* name, bool& flag) {
    const NuString text = item.GetAttribute(NuString(name), NuString());
    if (text.IsEmpty())
        return false;
    flag = NuControl::ParseLenientInteger(text) != 0;
    return true;
}
inline bool ReadInteger(const NuXMLItem& item, const char* name, int32_t& value) {
    const NuString text = item.GetAttribute(NuString(name), NuString());
    if (text.IsEmpty())
        return false;
    value = NuControl::ParseLenientInteger(text);
    return true;
}
inline bool SameText(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, INT32_MAX) == 0;
}

}  // namespace nu_list_box_detail
