/*
 * Draws named frequency ranges as labelled rectangles and stores them in, or loads them from, XML
 * elements. Paint first works out a display row for each area, then turns frequencies into columns
 * and rows into pixel edges. Serialize handles the globals and passes the areas on to
 * SerializeItems, which calls each Item in turn. Paint and Serialize take the graph's mutex
 * themselves; SerializeItems and HoldReplacedItems do not, so their callers must hold it when they
 * work on a shared graph.
 */
#include "ui/graphs/areas_graph.h"

#include <algorithm>
#include <cmath>

#include "core/color_hsv.h"
#include "core/locale.h"
#include "ui/controls/color_button.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"
#include "ui/text/text_layout.h"
#include "ui/values/unit_values.h"

namespace {

// Rounds halves up (2.5 gives 3) or truncates towards zero, then limits the result to a billion
// either way, because casting a double outside the int32_t range is undefined.
int32_t Pixel(double value, bool round) {
    if (round)
        value = std::floor(value + 0.5);
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends up
    // here.
    if (!(value > -1e9))
        return -1000000000;
    return value > 1e9 ? 1000000000 : static_cast<int32_t>(value);
}

// The value raised or lowered by 180, so that outline and name stand out.
NuColor Contrasting(const NuColor& color, uint8_t alpha) {
    // Hue and saturation stay as they are; only the value moves, for example 60 to 240 and 200 to
    // 20, held within 0..255.
    uint8_t hue = 0, saturation = 0, value = 0;
    NuRGBToHSV(color, hue, saturation, value);
    value = value < 128 ? static_cast<uint8_t>(std::min(255, value + 180))
                        : static_cast<uint8_t>(std::max(0, value - 180));
    NuColor result = color;
    NuHSVToRGB(result, hue, saturation, value);
    result.alpha = alpha;
    return result;
}

// The ranges a loaded area or row height is held to, so the drawing's
// sums and scales stay small.
constexpr int32_t kMaximumRow = 16;
constexpr int32_t kMinimumHeight = 1, kMaximumHeight = 16;
constexpr int32_t kMinimumRowHeight = 2, kMaximumRowHeight = 64;
constexpr int32_t kDefaultRowHeight = 20;
constexpr double kDefaultAlpha = 0.5;

int64_t Decimal(const NuString& text) { return NuGlobalLocale.TextToInteger(text, 10); }

// Clamps in 64 bits before narrowing, so a huge number in the text becomes the limit and does not
// wrap round.
int32_t Limited(const NuString& text, int32_t low, int32_t high) {
    return static_cast<int32_t>(std::clamp<int64_t>(Decimal(text), low, high));
}

// The attribute's text when the element has it.
bool Read(NuXMLItem& element, const char* name, NuString& text) {
    if (!element.HasAttribute(NuString(name)))
        return false;
    text = element.GetCachedAttribute();
    return true;
}

// Fixed notation, 12 digits after the point.
NuString Fixed(double value) { return NuString::FromPrintf("%.12f", value); }

// A missing "value" gives the default; one that is no finite number keeps
// the value, and one outside the range is clamped into it.
template <class V>
void LoadFrequency(V& value, NuXMLItem& element) {
    if (element.HasAttribute(value.GetNameRef()) && !std::isfinite(element.GetCachedAttribute().ToDouble()))
        return;
    value.Load(element);
}

}  // namespace

template <class V>
NuAreasGraphT<V>::Item::Item() = default;

template <class V>
NuContentDataRef NuAreasGraphT<V>::Item::GetItemContent() const {
    return NuContentData::CreateFromString(name, 24);
}

// On a load, a missing row, height or name leaves the field as it was, while a missing "Enabled"
// counts as 1, so the area is drawn.
template <class V>
void NuAreasGraphT<V>::Item::Serialize(const NuStoreContext& context) {
    NuXMLItem& element = *context.item;
    NuXMLItem& low = *element.GetChild(NuString("Min"));
    NuXMLItem& high = *element.GetChild(NuString("Max"));
    if (context.IsSaving()) {
        low.SetAttribute(minimum.GetNameRef(), Fixed(minimum.GetValue()));
        high.SetAttribute(maximum.GetNameRef(), Fixed(maximum.GetValue()));
        element.SetAttribute(NuString("Color"), color.ToHexString());
        element.SetAttribute(NuString("Enabled"), NuString::FromInteger(GetCheck()));
        element.SetAttribute(NuString("Row"), NuString::FromInteger(row));
        element.SetAttribute(NuString("Height"), NuString::FromInteger(height));
        element.SetAttribute(NuString("Name"), name);
        return;
    }
    LoadFrequency(minimum, low);
    LoadFrequency(maximum, high);
    color = NuColor::FromHexText(element.GetAttribute(NuString("Color"), NuString()));
    // Only the two check bits are kept: a stored 3 comes back as 3, and 4 becomes 0, which
    // disables the area.
    StoreCheck(static_cast<int32_t>(Decimal(element.GetAttribute(NuString("Enabled"), NuString("1"))) & 3));
    NuString text;
    if (Read(element, "Row", text))
        row = Limited(text, 0, kMaximumRow);
    if (Read(element, "Height", text))
        height = Limited(text, kMinimumHeight, kMaximumHeight);
    if (Read(element, "Name", text))
        name = text;
}

template <class V>
void NuAreasGraphT<V>::SerializeItems(const NuStoreContext& context, ItemList& items, const NuString& name,
                                      bool clearFirst) {
    NuXMLItem& element = *context.item;
    if (context.IsSaving()) {
        for (Item* item : items)
            if (item != nullptr)
                item->Serialize(NuStoreContext(true, element.AddSubItem(name)));
        return;
    }
    if (clearFirst)
        items.DeleteAll();
    // Child names are compared without regard to case, and children of other names are skipped, so
    // areas can share the element with other data.
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i) {
        NuXMLItem* child = element.GetSubItemAt(i);
        if (child == nullptr || NuGlobalLocale.CompareNoCase(child->GetNameRef(), 0, name, 0, INT32_MAX) != 0)
            continue;
        auto* item = new Item();
        // Added before it is loaded, so the list already holds the item if loading throws.
        items.Add(item);
        item->Serialize(NuStoreContext(false, child));
    }
}

template <class V>
void NuAreasGraphT<V>::HoldReplacedItems(bool hold) noexcept {
    // Holds nest: the kept areas are deleted only when the count is back at 0. An end without a
    // matching start leaves the count at 0.
    holds_ += hold ? 1 : (holds_ > 0 ? -1 : 0);
    if (holds_ == 0)
        replaced_.DeleteAll();
}

template <class V>
void NuAreasGraphT<V>::Serialize(const NuStoreContext& context) {
    NuLocker hold(&mutex_, kNuWaitForever);
    if (context.item == nullptr)
        return;
    NuXMLItem& element = *context.item;
    if (!context.IsSaving()) {
        ++loadCount_;
        // While an editor holds areas, they are moved to replaced_ first, so the DeleteAll inside
        // SerializeItems finds an empty list and frees nothing the editor's controls still read.
        // They arrive there in reverse order.
        if (holds_ > 0)
            while (items_.GetCount() > 0)
                replaced_.Add(items_.RemoveAt(items_.GetCount() - 1));
    }
    SerializeItems(context, items_, NuString("Item"), true);
    const NuString flagNames[3] = {NuString("FromTop"), NuString("InvertRows"), NuString("MaximizeRows")};
    bool* const flags[3] = {&FromTop, &InvertRows, &MaximizeRows};
    if (context.IsSaving()) {
        // A default is removed and not just skipped, because the element may still carry the
        // attribute from an earlier store.
        if (RowHeight != kDefaultRowHeight)
            element.SetAttribute(NuString("RowHeight"), NuString::FromInteger(RowHeight));
        else
            element.RemoveAttribute(NuString("RowHeight"));
        for (int32_t k = 0; k < 3; ++k) {
            if (*flags[k])
                element.SetAttribute(flagNames[k], NuString::FromInteger(1));
            else
                element.RemoveAttribute(flagNames[k]);
        }
        // Left out when it would read back as the default: an opacity a
        // hair from 0.5 is written as 0.5, and a reload must store the same.
        const NuString alpha = Fixed(Alpha);
        if (alpha != Fixed(kDefaultAlpha))
            element.SetAttribute(NuString("Alpha"), alpha);
        else
            element.RemoveAttribute(NuString("Alpha"));
        return;
    }
    NuString text;
    // Unlike an area's row or height, a missing global resets to its stored-form default and does
    // not keep the current value.
    RowHeight = Read(element, "RowHeight", text) ? Limited(text, kMinimumRowHeight, kMaximumRowHeight)
                                                  : kDefaultRowHeight;
    for (int32_t k = 0; k < 3; ++k)
        *flags[k] = element.HasAttribute(flagNames[k]) && Decimal(element.GetCachedAttribute()) != 0;
    // An opacity that is no finite number counts as missing.
    const double alpha = Read(element, "Alpha", text) ? text.ToDouble() : kDefaultAlpha;
    // The finite test has to come first, since std::clamp would pass NaN through.
    Alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : kDefaultAlpha;
}

template <class V>
NuAreasGraphT<V>::NuAreasGraphT() = default;

template <class V>
NuAreasGraphT<V>::~NuAreasGraphT() = default;

// The frequency kind's own range, log10 20 .. log10 20000.
template <>
double NuAreasGraphT<NuValueFrequencyLog>::NormalisedPosition(double value) const {
    constexpr double kMinimum = 1.3010299956639813, kMaximum = 4.301029995663981;
    return (value - kMinimum) / (kMaximum - kMinimum);
}

template <class V>
void NuAreasGraphT<V>::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    NuLocker hold(&mutex_, kNuWaitForever);
    if (items_.IsEmpty())
        return;
    const NuRect& rect = editor.GetGraphRect();
    NuDrawerClipGuard clip(drawer);
    const NuRect old = drawer.GetClipRect();
    // The overlap of both rectangles keeps areas inside the graph without drawing outside the clip
    // already in force.
    drawer.SetClipRect(NuRect{std::max(rect.left, old.left), std::max(rect.top, old.top),
                              std::min(rect.right, old.right), std::min(rect.bottom, old.bottom)});
    NuFont* font = drawer.GetStdFont(3);
    const uint8_t globalAlpha = static_cast<uint8_t>(std::clamp(Alpha, 0.0, 1.0) * 255.0);
    double rowHeight = drawer.ScaleY(RowHeight);
        for (Item* item : items_)
        item->displayRow = item->row;
    // Only enabled areas set the span. With row 1 of height 1 and row 3 of height 2, lowest is 1
    // and highest is 5; inverting gives rows 4 and 1, still within 1..5, and maximizing then
    // shifts them to 3 and 0.
    if (InvertRows || MaximizeRows) {
        bool any = false;
        int32_t lowest = 0, highest = 0;
        for (const Item* item : items_) {
            if (!item->IsEnabled())
                continue;
            lowest = any ? std::min(lowest, item->row) : item->row;
            highest = any ? std::max(highest, item->row + item->height) : item->row + item->height;
            any = true;
        }
        for (Item* item : items_) {
            if (InvertRows)
                item->displayRow = highest - item->row - item->height + lowest;
            if (MaximizeRows)
                item->displayRow -= lowest;
        }
        // The span is 0 when no area is enabled, so this test also prevents a division by zero. In
        // the example above, each row gets a quarter of the graph's height.
        if (MaximizeRows && highest > lowest)
            rowHeight = double(rect.bottom - rect.top) / double(highest - lowest);
    }
    const double zx0 = editor.GetViewStartX(), zx1 = editor.GetViewEndX();
    const double base = FromTop ? rect.top : rect.bottom;
    const double direction = FromTop ? 1.0 : -1.0;
    for (const Item* entry : items_) {
        if (!entry->IsEnabled())
            continue;
        const Item& item = *entry;
        // Maps the visible part of the axis onto the rectangle: with a view of 0.25..0.75 and 200
        // pixels, position 0.5 lands 100 pixels from the left. Pixel's limit leaves room for
        // adding rect.left.
        auto column = [&](double value) {
            return rect.left + Pixel((rect.right - rect.left) * (NormalisedPosition(value) - zx0) / (zx1 - zx0), false);
        };
        int32_t x1 = column(item.minimum.GetValue());
        int32_t x2 = column(item.maximum.GetValue());
        // Both edges come from the same formula, so where one area ends at the row where another
        // starts, they round to the same pixel and leave no gap.
        int32_t y1 = Pixel(base + direction * item.displayRow * rowHeight, true);
        int32_t y2 = Pixel(base + direction * (item.displayRow + item.height) * rowHeight, true);
        // A stored minimum may lie above the maximum, and rows counted up from the bottom give y2
        // above y1, so both pairs are put in order before drawing.
        if (x2 < x1)
            std::swap(x1, x2);
        if (y2 < y1)
            std::swap(y1, y2);
        const NuRect area{x1, y1, x2, y2};
        NuColor fill = item.color;
        // Adding 1 makes an area alpha of 255 yield exactly the global alpha: 256 * 127 >> 8 =
        // 127. An area alpha of 100 gives 101 * 127 >> 8 = 50.
        fill.alpha = static_cast<uint8_t>(((item.color.alpha + 1) * globalAlpha) >> 8);
        drawer.FillRectangle(area, fill, kNuColorOpAlphablend);
        const NuColor contrast = Contrasting(item.color, globalAlpha);
        drawer.Rectangle(area, contrast, kNuColorOpAlphablend);
        drawer.AlignedTextOut(font, NuRect{x1 + 1, y1 + 1, x2 - 1, y2 - 1}, item.name,
                              kNuTextCentre | kNuTextVerticalCentre, contrast, kNuColorOpAlphablend);
    }
}

// The header declares this instantiation extern, so the member definitions above are compiled here
// for users of the header; another value type would need its own instantiation and
// NormalisedPosition.
template class NuAreasGraphT<NuValueFrequencyLog>;
