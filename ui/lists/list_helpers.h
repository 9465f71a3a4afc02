#pragma once
// Small helpers of the list, menu and tree readers and painters.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/locale.h"
#include "core/string.h"
#include "io/xml_item.h"
#include "ui/graphics/geometry.h"
#include "ui/window/control.h"

namespace nu_list_box_detail {

inline const NuRect kEmptyRect{0, 0, -1, -1};

inline bool IsEmpty(const NuRect& r) noexcept { return r.right < r.left || r.bottom < r.top; }
inline bool Contains(const NuRect& r, int32_t x, int32_t y) noexcept {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}
inline NuRect Intersect(const NuRect& a, const NuRect& b) noexcept {
    return NuRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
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
