/*
 * Builds a tree of paragraphs, table rows, cells and small graphics from marked-up text, then
 * measures, lays out and paints it. SetText feeds the tokenizer, and OnElement and OnText append
 * to whatever container_ and paragraph_ point at, using the font, colour and alpha stacks for new
 * runs. Drawing passes one context with the drawer and the defaults down the tree. Layout stores
 * the heights that Paint relies on, so it must run first, as Draw does. Widths are worked out
 * again while painting. An inverted flag travels down too, and each background tells its content
 * whether to flip its colours.
 */
#include "ui/style/stml.h"

#include <algorithm>

#include "core/color_hsv.h"
#include "core/locale.h"
#include "core/narrow.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/base_style.h"
#include "ui/text/font.h"
#include "ui/values/enum_names.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/style_drawer.h"

namespace {

// A table cell's own padding: a list item's two cells keep it.
constexpr int32_t kListCellPadding = 2;

// Tag and attribute names are matched through this, so their case does not matter.
bool SameName(const NuString& name, const char* text) noexcept {
    return NuGlobalLocale.CompareNoCase(name, 0, NuString(text), 0, 2147483647) == 0;
}

int32_t ReadInteger(const NuString& value) { return int32_t(NuGlobalLocale.TextToInteger(value, 10)); }
int32_t ReadHex(const NuString& value) { return int32_t(NuGlobalLocale.TextToInteger(value, 16)); }

// Padding, borders and cell spaces: a negative or huge value would turn the
// table's width sums around or past the integer range.
int32_t ReadSpacing(const NuString& value) {
    constexpr int64_t kMaxSpacing = 4096;
    // A parsed -5 becomes 0 and 99999 becomes 4096.
    return int32_t(std::clamp<int64_t>(NuGlobalLocale.TextToInteger(value, 10), 0, kMaxSpacing));
}

// RRGGBB or, at exactly 8 characters, RRGGBBAA; reading stops at the first
// character that is not a hexadecimal digit.
NuColor ReadColor(const NuString& value) {
    const bool withAlpha = value.GetLength() == 8;
    uint32_t bits = 0;
    const int32_t digits = withAlpha ? 8 : 6;
    int32_t i = 0;
    for (; i < digits && i < value.GetLength(); ++i) {
        const char16_t c = value.GetChar(i);
        int32_t d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        // A short value is not padded: F00 leaves the bits at 0x000F00, so only the middle
        // component is set, to 15.
        bits = (bits << 4) | uint32_t(d);
    }
    if (withAlpha) {
        return NuColor{uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24), uint8_t(bits)};
    }
    // The first field of NuColor takes the last digit pair: FF8000 gives 0, 0x80, 0xFF and full
    // alpha.
    return NuColor{uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), 255};
}

NuColor Inverted(NuColor color) noexcept {
    color.red = uint8_t(255 - color.red);
    color.green = uint8_t(255 - color.green);
    color.blue = uint8_t(255 - color.blue);
    return color;
}

NuColor StyleColor(NuSTMLDrawContext& context, int32_t index) {
    return context.drawer != nullptr ? context.drawer->GetStyleColor(index) : NuColor{0, 0, 0, 255};
}

// Without a drawer lengths stay unscaled and metrics count as 0, so measuring still works on a
// bare context.
int32_t ScaleX(NuSTMLDrawContext& context, int32_t v) { return context.drawer ? context.drawer->ScaleX(v) : v; }
int32_t ScaleY(NuSTMLDrawContext& context, int32_t v) { return context.drawer ? context.drawer->ScaleY(v) : v; }
int32_t Metric(NuSTMLDrawContext& context, uint32_t metric) {
    return context.drawer ? NuSTMLGetMetric(*context.drawer, int32_t(metric)) : 0;
}

// Two-part vertical gradient: to a brightness-shifted colour and back.
void FillShaded(NuDrawer& drawer, const NuRect& rect, const NuColor& color) {
    const int32_t b = std::max({color.red, color.green, color.blue});
    // The shift goes towards the middle of the range and so cannot leave 0 to 255: 127 becomes 143
    // and 128 becomes 112. The other channels are scaled by b2 / b and stay at or below b2.
    const int32_t b2 = b >= 128 ? b - 16 : b + 16;
    NuColor second = color;
    if (b == 0) {
        // Black cannot be scaled, so it shades to a grey of 16.
        second.red = second.green = second.blue = uint8_t(b2);
    } else {
        second.red = uint8_t(color.red * b2 / b);
        second.green = uint8_t(color.green * b2 / b);
        second.blue = uint8_t(color.blue * b2 / b);
    }
    // For rows 0 to 9 the middle is 4, which gives the bands 0 to 4 and 5 to 9 without a shared
    // row.
    const int32_t middle = (rect.top + rect.bottom) / 2;
    drawer.FillRectangleGradient(NuRect{rect.left, rect.top, rect.right, middle}, color, second, 0,
                                 kNuColorOpAlphablend);
    drawer.FillRectangleGradient(NuRect{rect.left, middle + 1, rect.right, rect.bottom}, second, color, 0,
                                 kNuColorOpAlphablend);
}

uint32_t MetricHash(const NuString& name) noexcept {
    uint32_t hash = 1;
    for (int32_t i = 0; i < name.GetLength(); ++i) {
        uint32_t c = name.GetChar(i);
        // Lowering ASCII capitals here keeps names that differ only in case in one bucket, as the
        // lookup compares without case.
        if (c >= 'A' && c <= 'Z') c += 32;
        hash ^= c * uint32_t(5 + i);
    }
    return hash % uint32_t(kNuStdMetricCount);
}

// A chained hash table made of indices: first holds the start of each bucket and next the
// following metric. kNuStdMetricCount marks the end of a chain, because 0 is a valid metric index.
struct MetricTable {
    int32_t first[kNuStdMetricCount];
    int32_t next[kNuStdMetricCount];
    MetricTable() {
        std::fill(first, first + kNuStdMetricCount, kNuStdMetricCount);
        std::fill(next, next + kNuStdMetricCount, kNuStdMetricCount);
        // Entries are put at the front of their chain, so counting down leaves each chain in
        // rising order, and of two equal names the lower index is found.
        for (int32_t i = kNuStdMetricCount - 1; i >= 0; --i) {
            const uint32_t bucket = MetricHash(NuBaseStyle::MetricName(i));
            next[i] = first[bucket];
            first[bucket] = i;
        }
    }
};

}  // namespace

// The first character decides: a digit means a number, and anything else, even a minus sign, is
// looked up as a metric name. A percent sign at any position makes the number a percentage, so 50%
// is kPercent and 120 is kPixels. An empty value gives the default dimension.
void NuParseSTMLDimension(NuDimension& out, const NuString& value) {
    out = NuDimension{};
    if (value.IsEmpty()) return;
    const char16_t first = value.GetChar(0);
    if (first >= u'0' && first <= u'9') {
        out.value = ReadInteger(value);
        bool percent = false;
        for (int32_t i = 0; i < value.GetLength(); ++i) percent = percent || value.GetChar(i) == u'%';
        out.kind = percent ? NuDimension::kPercent : NuDimension::kPixels;
    } else {
        out.kind = NuDimension::kMetric;
        out.metric = uint32_t(NuStdMetricFromText(value));
    }
}

int32_t NuStdMetricFromText(const NuString& name) noexcept {
    // The table is built on the first call and kept for the life of the program.
    static const MetricTable table;
    for (int32_t i = table.first[MetricHash(name)]; i < kNuStdMetricCount; i = table.next[i]) {
        if (NuGlobalLocale.CompareNoCase(name, 0, NuBaseStyle::MetricName(i), 0, 2147483647) == 0) return i;
    }
    // An unknown name gives the same result as the metric with index 0, so callers cannot tell the
    // two apart.
    return 0;
}

// Climbs from the given drawer through its parents to the nearest one that carries a style. The
// search ends there even if that drawer has no style set, and the metric is then 0.
int32_t NuSTMLGetMetric(NuDrawer& drawer, int32_t metric) {
    for (NuDrawer* d = &drawer; d != nullptr; d = d->GetParent()) {
        if (auto* styled = dynamic_cast<NuStyleBitmapDrawer*>(d)) {
            NuStyle* style = styled->GetStyle();
            return style != nullptr ? style->GetMetric(static_cast<NuStdMetric>(metric)) : 0;
        }
    }
    return 0;
}

// ---------------------------------------------------------------- items

NuSTMLItem::~NuSTMLItem() = default;
// Copying a container adds this result to the new list as it is, so an item kind that can sit in a
// container needs its own override.
NuSTMLItem* NuSTMLItem::Clone() const { return nullptr; }
int32_t NuSTMLItem::Layout(NuSTMLDrawContext&, NuSize) { return 0; }
int32_t NuSTMLItem::Measure(NuSTMLDrawContext&, int32_t, int32_t&) { return 0; }
int32_t NuSTMLItem::GetMinimalWidth(NuSTMLDrawContext&) { return 0; }
int32_t NuSTMLItem::GetMinimalHeight(NuSTMLDrawContext&) { return 0; }
void NuSTMLItem::Paint(NuSTMLDrawContext&, const NuRect&, bool) {}
bool NuSTMLItem::IsWrapping() const { return false; }

void NuSTMLItem::LoadFillAttributes(const NuMLParser::AttributeList& attributes) {
    // The shared loader works on a NuFillAttributes record, so the fields are copied in and out
    // again, with invert brought to 0 or 1.
    NuFillAttributes record{invert != 0, fillAlpha, fill};
    NuLoadFillAttributes(record, attributes);
    invert = record.invert ? 1 : 0;
    fillAlpha = record.fillAlpha;
    fill = record.fillColor;
}

// Paints at most one background and returns whether the content on top is to be drawn inverted.
// Invert wins over everything else, then come the border and fillAlpha, and last the fill colour.
// A border shrinks the caller's rectangle, so the content lands inside it.
bool NuSTMLItem::PaintBackground(NuSTMLDrawContext& context, NuRect& rect, bool inverted, int32_t borderWidth,
                                 uint8_t borderAlpha) {
    if (context.drawer == nullptr) return inverted;
    NuDrawer& drawer = *context.drawer;
    const NuColor text = StyleColor(context, 0);
    NuColor color;
    bool result;
    if (invert != 0) {
        color = inverted ? Inverted(text) : text;
        color.alpha = uint8_t((color.alpha + 1) * 255 >> 8);
        // The area now has the text colour, so the content has to flip relative to its
        // surroundings. Inside an area that is already inverted the two flips cancel.
        result = !inverted;
    } else {
        if (borderWidth > 0) {
            NuColor border = inverted ? Inverted(text) : text;
            border.alpha = uint8_t((border.alpha + 1) * borderAlpha >> 8);
            // The border is drawn as nested outlines one pixel wide, each one step further in.
            for (int32_t i = 0; i < borderWidth; ++i) {
                drawer.Rectangle(NuRect{rect.left + i, rect.top + i, rect.right - i, rect.bottom - i}, border,
                                 kNuColorOpAlphablend);
            }
            rect = NuRect{rect.left + borderWidth, rect.top + borderWidth, rect.right - borderWidth,
                          rect.bottom - borderWidth};
        }
        if (fillAlpha != 0) {
            color = inverted ? Inverted(text) : text;
            color.alpha = uint8_t((color.alpha + 1) * fillAlpha >> 8);
            result = inverted;
        } else if (fill.alpha > 0) {
            color = fill;
            // The fill itself takes over the inversion by swapping its brightness while keeping
            // hue and saturation. That is why the content below goes back to normal colours.
            if (inverted) {
                uint8_t h, s, v;
                NuRGBToHSV(fill, h, s, v);
                NuHSVToRGB(color, h, s, uint8_t(255 - v));
                color.alpha = fill.alpha;
            }
            result = false;
        } else {
            return inverted;
        }
    }
    FillShaded(drawer, rect, color);
    return result;
}

// ---------------------------------------------------------------- containers

NuSTMLContainer::NuSTMLContainer(const NuSTMLContainer& other) : NuSTMLItem(other) {
    // Each child is cloned, so the copy shares no items with its source.
    for (const NuSTMLItem* item : other.items) items.Add(item->Clone());
}

NuSTMLContainer::~NuSTMLContainer() = default;

NuSTMLItem* NuSTMLContainer::Clone() const { return new NuSTMLContainer(*this); }

// Children are stacked, and each is offered the height the earlier ones left over. With 100
// available and children of 60 and 70, the second is offered 40 and the container reports 100. The
// 64-bit sum and the lower bound keep the remainder representable when the content is far too
// tall.
int32_t NuSTMLContainer::Layout(NuSTMLDrawContext& context, NuSize size) {
    int64_t sum = 0;
    for (NuSTMLItem* item : items) {
        sum += item->Layout(context, NuSize{size.width, int32_t(std::max<int64_t>(INT32_MIN, size.height - sum))});
    }
    height = int32_t(std::min<int64_t>(size.height, sum));
    return height;
}

int32_t NuSTMLContainer::Measure(NuSTMLDrawContext& context, int32_t maxWidth, int32_t& width) {
    int32_t sum = 0;
    width = 0;
    for (NuSTMLItem* item : items) {
        int32_t w = 0;
        sum += item->Measure(context, maxWidth, w);
        width = std::max(width, w);
    }
    return sum;
}

// Stacked items share one width, so the widest minimum counts here, while GetMinimalHeight adds
// the minimums up.
int32_t NuSTMLContainer::GetMinimalWidth(NuSTMLDrawContext& context) {
    int32_t result = 0;
    for (NuSTMLItem* item : items) result = std::max(result, item->GetMinimalWidth(context));
    return result;
}

int32_t NuSTMLContainer::GetMinimalHeight(NuSTMLDrawContext& context) {
    int32_t sum = 0;
    for (NuSTMLItem* item : items) sum += item->GetMinimalHeight(context);
    return sum;
}

// Uses the heights stored by the last Layout. Items past the bottom of the rectangle are still
// painted, as only the drawer's clip can limit them.
void NuSTMLContainer::PaintItems(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) {
    int32_t y = rect.top;
    for (NuSTMLItem* item : items) {
        item->Paint(context, NuRect{rect.left, y, rect.right, y + item->height - 1}, inverted);
        y += item->height;
    }
}

void NuSTMLContainer::Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) {
    NuRect area = rect;
    const bool content = PaintBackground(context, area, inverted, 0, 255);
    PaintItems(context, area, content);
}

bool NuSTMLContainer::IsWrapping() const {
    for (const NuSTMLItem* item : items) {
        if (item->IsWrapping()) return true;
    }
    return false;
}

void NuSTMLContainer::Draw(NuDrawer& drawer, const NuRect& rect, bool inverted, int32_t defaultFont,
                           const NuColor* defaultColor) {
    NuSTMLDrawContext context;
    // Null for a container that is not a document. Images from the document's table are then not
    // found, while standard icons and bitmaps still are.
    context.owner = dynamic_cast<NuSTML*>(this);
    context.drawer = &drawer;
    // A font of -1 means no choice and becomes font 0. In the same way a missing or fully
    // transparent default colour is replaced by style colour 0.
    context.defaultFont = defaultFont == -1 ? 0 : defaultFont;
    context.defaultColor =
        defaultColor != nullptr && defaultColor->alpha != 0 ? *defaultColor : drawer.GetStyleColor(0);
    Layout(context, NuSize{rect.right - rect.left + 1, rect.bottom - rect.top + 1});
    // The qualified call uses the plain container painting even if the object overrides Paint.
    NuSTMLContainer::Paint(context, rect, inverted);
}

// ---------------------------------------------------------------- objects

void NuSTMLObject::LoadAttributes(const NuMLParser::AttributeList& attributes) {
    for (const NuAttribute* a : attributes) {
        if (SameName(a->name, "width"))
            NuParseSTMLDimension(width, a->value);
        else if (SameName(a->name, "height"))
            NuParseSTMLDimension(heightDimension, a->value);
        else if (SameName(a->name, "align"))
            horizontalAlignment = uint32_t(NuHorizontalObjectLayoutFromText(a->value));
        else if (SameName(a->name, "valign"))
            verticalAlignment = uint32_t(NuVerticalObjectLayoutFromText(a->value));
    }
}

NuSize NuSTMLObject::GetNaturalSize(NuSTMLDrawContext&) { return NuSize{1, 1}; }

// A pixel or metric height can only enlarge the natural height. A percentage has no effect at this
// point: it is applied in Paint, against the height the object has been given.
int32_t NuSTMLObject::Layout(NuSTMLDrawContext& context, NuSize) {
    const int32_t nh = GetNaturalSize(context).height;
    switch (heightDimension.kind) {
        case NuDimension::kPercent:
            height = nh;
            break;
        case NuDimension::kMetric:
            height = std::max(nh, Metric(context, heightDimension.metric));
            break;
        default:
            height = std::max(nh, ScaleY(context, heightDimension.value));
            break;
    }
    return height;
}

int32_t NuSTMLObject::Measure(NuSTMLDrawContext& context, int32_t, int32_t& width_) {
    const NuSize natural = GetNaturalSize(context);
    width_ = natural.width;
    return natural.height;
}

int32_t NuSTMLObject::GetMinimalWidth(NuSTMLDrawContext& context) { return GetNaturalSize(context).width; }
int32_t NuSTMLObject::GetMinimalHeight(NuSTMLDrawContext& context) { return GetNaturalSize(context).height; }

namespace {

// The natural size is the lower limit for all kinds. Pixels and metrics are also capped by the
// available space, and 0 pixels means not set. With a natural size of 20 and 200 available, 50%
// gives 100 and 5% still gives 20.
int32_t Extent(NuSTMLDrawContext& context, const NuDimension& d, int32_t natural, int32_t available, bool horizontal) {
    switch (d.kind) {
        case NuDimension::kPercent:
            return std::max(natural, int32_t(int64_t(d.value) * available / 100));
        case NuDimension::kMetric:
            return std::max(natural, std::min(available, Metric(context, d.metric)));
        default:
            if (d.value == 0) return natural;
            return std::max(natural,
                            std::min(available, horizontal ? ScaleX(context, d.value) : ScaleY(context, d.value)));
    }
}

// In a space from 0 to 99 an extent of 20 starts at 39 when centred and at 80 when aligned to the
// far end. An object that fills or exceeds the space starts at the low edge.
int32_t Place(uint32_t alignment, int32_t low, int32_t high, int32_t extent, int32_t available) {
    if (extent >= available) return low;
    switch (alignment) {
        case 1:
            return (low + high - extent) / 2;
        case 2:
            return high - extent + 1;
        default:
            return low;
    }
}

}  // namespace

void NuSTMLObject::Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) {
    const NuSize natural = GetNaturalSize(context);
    const int32_t w = rect.right - rect.left + 1;
    const int32_t h = rect.bottom - rect.top + 1;
    const int32_t ow = Extent(context, width, natural.width, w, true);
    const int32_t oh = Extent(context, heightDimension, natural.height, h, false);
    const int32_t x = Place(horizontalAlignment, rect.left, rect.right, ow, w);
    const int32_t y = Place(verticalAlignment, rect.top, rect.bottom, oh, h);
    PaintObject(context,
                NuRect{std::max(x, rect.left), std::max(y, rect.top), std::min(x + ow - 1, rect.right),
                       std::min(y + oh - 1, rect.bottom)},
                inverted);
}

NuSTMLItem* NuSTMLImage::Clone() const { return new NuSTMLImage(*this); }

void NuSTMLImage::LoadAttributes(const NuMLParser::AttributeList& attributes) {
    NuSTMLObject::LoadAttributes(attributes);
    for (const NuAttribute* a : attributes) {
        if (SameName(a->name, "id")) {
            key = 0;
            // Up to four characters are packed with the first in the lowest byte, so ab becomes
            // 0x6261. AddImage must have been given a key built in the same way. Key and source
            // change together, so of several source attributes the last one counts.
            for (int32_t i = 0; i < 4 && i < a->value.GetLength(); ++i) {
                key |= uint32_t(a->value.GetChar(i) & 0xFF) << (8 * i);
            }
            source = kSourceTable;
        } else if (SameName(a->name, "number")) {
            key = uint32_t(ReadInteger(a->value));
            source = kSourceTable;
        } else if (SameName(a->name, "icon")) {
            key = uint32_t(NuStdIconFromText(a->value));
            source = kSourceIcon;
        } else if (SameName(a->name, "bitmap")) {
            key = uint32_t(NuStdBitmapFromText(a->value));
            source = kSourceBitmap;
        }
    }
}

// Null stands for all failures: no drawer, no owning document, no source or an unknown key. The
// natural size is then 0 by 0 and painting does nothing.
NuBitmap* NuSTMLImage::GetBitmap(NuSTMLDrawContext& context) const {
    if (context.drawer == nullptr) return nullptr;
    switch (source) {
        case kSourceTable:
            return context.owner != nullptr ? context.owner->FindImage(key, *context.drawer) : nullptr;
        case kSourceIcon:
            return context.drawer->GetStdIcon(int32_t(key));
        case kSourceBitmap:
            return context.drawer->GetStdBitmap(int32_t(key));
        default:
            return nullptr;
    }
}

NuSize NuSTMLImage::GetNaturalSize(NuSTMLDrawContext& context) {
    NuBitmap* bitmap = GetBitmap(context);
    return bitmap != nullptr ? NuSize{bitmap->GetWidth(), bitmap->GetHeight()} : NuSize{0, 0};
}

void NuSTMLImage::PaintObject(NuSTMLDrawContext& context, const NuRect& rect, bool) {
    NuBitmap* bitmap = GetBitmap(context);
    if (bitmap == nullptr) return;
    context.drawer->StretchBlt(rect, bitmap, NuRect{0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1}, 255,
                               kNuColorOpAlphablend);
}

NuSTMLLine::NuSTMLLine() noexcept {
    // A line spans the full width unless a width attribute replaces this.
    width.kind = NuDimension::kPercent;
    width.value = 100;
}

NuSTMLItem* NuSTMLLine::Clone() const { return new NuSTMLLine(*this); }

void NuSTMLLine::LoadAttributes(const NuMLParser::AttributeList& attributes) {
    NuSTMLObject::LoadAttributes(attributes);
    for (const NuAttribute* a : attributes) {
        if (SameName(a->name, "size"))
            size = ReadInteger(a->value);
        else if (SameName(a->name, "color"))
            color = NuStdColorFromText(a->value);
        else if (SameName(a->name, "alpha"))
            alpha = ReadInteger(a->value);
        else if (SameName(a->name, "hspace"))
            hspace = ReadInteger(a->value);
        else if (SameName(a->name, "vspace"))
            vspace = ReadInteger(a->value);
    }
}

// The extra 1 leaves one visible pixel between the side margins: with an hspace of 4 the natural
// width is 9 and the painted part is column 4.
NuSize NuSTMLLine::GetNaturalSize(NuSTMLDrawContext&) { return NuSize{2 * hspace + 1, size + 2 * vspace}; }

void NuSTMLLine::PaintObject(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) {
    if (context.drawer == nullptr) return;
    // A colour of -1 stands for the default colour of the drawing context, while other values
    // index the style colours.
    NuColor c = color == -1 ? context.defaultColor : StyleColor(context, color);
    const int32_t a = (c.alpha + 1) * std::clamp(alpha, 0, 255) / 256;
    if (a == 0) return;
    c.alpha = uint8_t(a);
    if (inverted) c = Inverted(c);
    const int32_t top = (rect.top + rect.bottom - size) / 2;
    context.drawer->FillRectangle(NuRect{rect.left + hspace, top, rect.right - hspace, top + size - 1}, c,
                                  kNuColorOpAlphablend);
}

NuSTMLItem* NuSTMLRectangle::Clone() const { return new NuSTMLRectangle(*this); }

void NuSTMLRectangle::LoadAttributes(const NuMLParser::AttributeList& attributes) {
    NuSTMLObject::LoadAttributes(attributes);
    for (const NuAttribute* a : attributes) {
        if (SameName(a->name, "color"))
            color = ReadColor(a->value);
        else if (SameName(a->name, "bordercolor"))
            borderColor = ReadColor(a->value);
    }
}

void NuSTMLRectangle::PaintObject(NuSTMLDrawContext& context, const NuRect& rect, bool) {
    if (context.drawer == nullptr) return;
    NuRect r = rect;
    // The fill is moved inside the border, so a translucent border is not mixed with the fill.
    if (borderColor.alpha != 0) {
        context.drawer->Rectangle(r, borderColor, kNuColorOpAlphablend);
        r = NuRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (color.alpha != 0) context.drawer->FillRectangle(r, color, kNuColorOpAlphablend);
}

NuSTMLItem* NuSTMLIndicator::Clone() const { return new NuSTMLIndicator(*this); }

void NuSTMLIndicator::LoadAttributes(const NuMLParser::AttributeList& attributes) {
    NuSTMLObject::LoadAttributes(attributes);
    for (const NuAttribute* a : attributes) {
        if (SameName(a->name, "color"))
            color = ReadColor(a->value);
        else if (SameName(a->name, "bordercolor"))
            borderColor = ReadColor(a->value);
        else if (SameName(a->name, "value"))
            value = a->value.ToDouble();
        else if (SameName(a->name, "min"))
            minimum = a->value.ToDouble();
        else if (SameName(a->name, "max"))
            maximum = a->value.ToDouble();
        else if (SameName(a->name, "middle"))
            middle = a->value.ToDouble();
    }
}

void NuSTMLIndicator::PaintObject(NuSTMLDrawContext& context, const NuRect& rect, bool) {
    // An empty range has no positions to draw.
    if (context.drawer == nullptr || !(maximum != minimum)) return;
    const double w = double(rect.right - rect.left);
    // Maps a value linearly to a column: in a range of 0 to 50 over columns 0 to 200, the value 20
    // lands on 80. The clamp comes before the conversion because turning an out-of-range double
    // into an integer is undefined.
    auto position = [&](double v) {
        const double x = double(rect.left) + (v - minimum) * w / (maximum - minimum);
        return int32_t(std::clamp(x, -1e9, 1e9));
    };
    const int32_t xm = position(middle);
    if (color.alpha != 0) {
        // The minimum may be larger than the maximum, which mirrors the bar. The bounds are put in
        // order first because std::clamp requires it.
        const double v = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
        const int32_t xv = position(v);
        // The bar runs from the middle mark to the value, on whichever side the value lies, hence
        // the min and max of the two columns.
        FillShaded(*context.drawer, NuRect{std::min(xm, xv), rect.top + 1, std::max(xm, xv), rect.bottom - 1}, color);
    }
    if (borderColor.alpha != 0) {
        const NuRect r{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        context.drawer->Rectangle(r, borderColor, kNuColorOpAlphablend);
        context.drawer->FillRectangle(NuRect{xm - 1, r.top + 1, xm + 1, r.bottom - 1}, borderColor,
                                      kNuColorOpAlphablend);
    }
}

// ---------------------------------------------------------------- paragraphs

NuSTMLRun::NuSTMLRun(const NuSTMLRun& other)
    : object(other.object != nullptr ? static_cast<NuSTMLObject*>(other.object->Clone()) : nullptr),
      text(other.text),
      font(other.font),
      color(other.color),
      alpha(other.alpha),
      inverse(other.inverse) {}

// A run owns its inline object. The copy constructor clones the object so that both runs have
// their own to delete.
NuSTMLRun::~NuSTMLRun() { delete object; }

NuSTMLItem* NuSTMLParagraph::Clone() const { return new NuSTMLParagraph(*this); }

void NuSTMLParagraph::LoadAttributes(const NuMLParser::AttributeList& attributes) {
    for (const NuAttribute* a : attributes) {
        if (SameName(a->name, "singleline")) {
            // The attribute works in both directions, so it can also lift the single line setting
            // taken from the document. Only the low byte counts: 256 reads as off.
            if ((ReadInteger(a->value) & 0xFF) != 0)
                flags |= kSingleLine;
            else
                flags &= uint8_t(~kSingleLine);
        }
    }
    LoadFillAttributes(attributes);
}

namespace {

using Element = NuSTMLParagraph::Element;
using RunFormat = NuSTMLParagraph::RunFormat;

// Flattens the runs into one list with an entry per character or object. Lines refer to positions
// in this list. The text of a run that holds an object is left out, so the object counts once.
void FillElements(const NuSTMLParagraph& paragraph, std::vector<Element>& elements) {
    elements.clear();
    for (int32_t r = 0; r < paragraph.runs.GetCount(); ++r) {
        const NuSTMLRun* run = paragraph.runs[r];
        if (run->object != nullptr) {
            elements.push_back(Element{run->object, u' ', r});
            continue;
        }
        for (int32_t i = 0; i < run->text.GetLength(); ++i)
            elements.push_back(Element{nullptr, run->text.GetChar(i), r});
    }
}

void FillFormats(NuSTMLDrawContext& context, const NuSTMLParagraph& paragraph, std::vector<RunFormat>& formats) {
    // There is one format per run, indexed by the run number in each element. Runs with an object,
    // or all runs when there is no drawer, get only their inverse flag and otherwise keep the
    // defaults.
    formats.assign(size_t(paragraph.runs.GetCount()), RunFormat{});
    for (int32_t r = 0; r < paragraph.runs.GetCount(); ++r) {
        const NuSTMLRun* run = paragraph.runs[r];
        RunFormat& f = formats[size_t(r)];
        f.inverse = run->inverse != 0;
        if (run->object != nullptr || context.drawer == nullptr) continue;
        f.color = run->color == -1 ? context.defaultColor : context.drawer->GetStyleColor(run->color);
        f.color.alpha = uint8_t((f.color.alpha + 1) * run->alpha >> 8);
        f.font = context.drawer->GetStdFont(run->font == -1 ? context.defaultFont : run->font);
    }
}

int32_t Advance(NuFont* font, char16_t c) {
    return font != nullptr ? font->GetCharSpacing() + font->GetGlyph(c)->advanceX : 0;
}

// Collects elements from start until the width is used up, then goes back to the last blank if
// there was one. consumed tells where the next line starts, and shown tells how many elements are
// painted. For ab cd with 10 pixels per character and 40 available, d does not fit, so the line
// consumes 3, shows 2 and is 20 wide, and the next line starts at c.
NuSTMLParagraph::Line BreakLine(NuSTMLDrawContext& context, const std::vector<Element>& elements,
                                const std::vector<RunFormat>& formats, int32_t start, int64_t available,
                                bool singleLine) {
    NuSTMLParagraph::Line line;
    line.first = start;
    int64_t x = 0;
    bool breakSeen = false;
    int32_t breakAt = 0;
    NuSTMLParagraph::Line remembered;
    int64_t rememberedWidth = 0;
    bool full = false;
    int32_t i = start;
    const int32_t count = int32_t(elements.size());
    for (;; ++i) {
        if (i >= count) {
            line.endOfParagraph = true;
            break;
        }
        const Element& e = elements[size_t(i)];
        if (e.object != nullptr) {
            const NuSize natural = e.object->GetNaturalSize(context);
            // An object does not count as a break opportunity. If it does not fit, the line goes
            // back to an earlier blank or ends right before the object.
            if (!singleLine && x + natural.width > available) {
                full = true;
                break;
            }
            x += natural.width;
            line.lineHeight = std::max(line.lineHeight, natural.height);
            ++line.shown;
            continue;
        }
        NuFont* font = formats[size_t(e.run)].font;
        if (font != nullptr) {
            line.lineHeight = std::max(line.lineHeight, font->GetLineHeight());
            line.textHeight = std::max(line.textHeight, font->GetLineHeight());
            line.ascent = std::max(line.ascent, font->GetAscent());
        }
        const char16_t c = e.character;
        // Everything above the blank is part of a word, and the lower codes are the places where a
        // line may end.
        if (c > 32) {
            const int32_t a = Advance(font, c);
            if (!singleLine && x + a > available) {
                full = true;
                break;
            }
            x += a;
            ++line.shown;
            continue;
        }
        breakSeen = true;
        // breakAt counts the blank as used up, while the remembered state is from before it. The
        // blank that ends a line therefore adds neither to the width nor to the number of spaces.
        breakAt = line.shown + 1;
        remembered = line;
        rememberedWidth = x;
        // A line feed ends the line even if there is room left. It is consumed but not shown.
        if (c == 10) {
            line.forcedBreak = true;
            full = true;
            break;
        }
        // Other control characters have no width but still count as shown, which keeps the
        // positions in step with the element list. Paint skips them.
        if (c != 9 && c != 32) {
            ++line.shown;
            continue;
        }
        ++line.spaces;
        const int32_t a = Advance(font, c);
        if (!singleLine && x + a > available) {
            full = true;
            break;
        }
        x += a;
        ++line.shown;
    }
    if (singleLine) {
        // One line to the first line feed; a trailing blank or control character is not shown.
        line.consumed = line.forcedBreak ? line.shown + 1 : line.shown;
        if (!line.forcedBreak && line.shown > 0) {
            const Element& last = elements[size_t(start + line.shown - 1)];
            if (last.object == nullptr && last.character >= 1 && last.character <= 32) --line.shown;
        }
        line.width = int32_t(std::min<int64_t>(x, INT32_MAX));
    } else if (full && !line.endOfParagraph && breakSeen) {
        // These values describe the line as it was before the last blank, so a tall element that
        // moves to the next line no longer affects this line's height.
        const bool forced = line.forcedBreak;
        line.lineHeight = remembered.lineHeight;
        line.textHeight = remembered.textHeight;
        line.ascent = remembered.ascent;
        line.spaces = remembered.spaces;
        line.consumed = breakAt;
        line.shown = breakAt - 1;
        line.width = int32_t(rememberedWidth);
        line.forcedBreak = forced;
    } else {
        // Reached at the end of the paragraph or when a word without a blank is too wide. Such a
        // word is cut where the room ends: six characters of 10 pixels with 40 available consume
        // 4.
        line.consumed = line.shown;
        line.width = int32_t(std::min<int64_t>(x, INT32_MAX));
    }
    if (line.textHeight == 0) line.ascent = line.lineHeight - 1;
    return line;
}

int32_t FontLineHeight(NuSTMLDrawContext& context, int32_t font) {
    if (context.drawer == nullptr) return 0;
    NuFont* f = context.drawer->GetStdFont(font);
    return f != nullptr ? f->GetLineHeight() : 0;
}

// x of a line's first element; sets the justify step and rest.
int32_t PlaceLine(uint8_t flags, const NuSTMLParagraph::Line& line, bool last, int32_t x1, int32_t available,
                  int32_t& step, int32_t& rest) {
    step = 0;
    rest = 0;
    switch (flags & NuSTMLParagraph::kAlignmentMask) {
        case 3:
            // Only full lines that wrapped by themselves are stretched. The last line, a line
            // ended by a line feed and a single line paragraph stay at the left edge.
            if ((flags & NuSTMLParagraph::kSingleLine) == 0 && !last && !line.forcedBreak) {
                const int32_t extra = available - line.width;
                // With 23 pixels to spare and 11 consumed elements the step is 2 and the rest is
                // 23 - 20 = 3. Paint adds the step after each element and gives the rest to the
                // blanks.
                step = line.consumed >= 2 ? extra / (line.consumed - 1) : 0;
                rest = extra - (line.consumed - 1) * step;
            }
            return x1;
        case 1:
            // With 100 available and a line of 35, the line starts 33 pixels in.
            return x1 + ((available - line.width + 1) >> 1);
        case 2:
            return x1 + available - line.width;
        default:
            return x1;
    }
}

// Keeps hue and saturation and mirrors only the brightness, so 40 becomes 215. Inverted flips each
// channel instead and so changes the hue.
NuColor BrightnessInverted(const NuColor& color) {
    uint8_t h, s, v;
    NuRGBToHSV(color, h, s, v);
    NuColor result = color;
    NuHSVToRGB(result, h, s, uint8_t(255 - v));
    result.alpha = color.alpha;
    return result;
}

}  // namespace

// Rebuilds elements_, formats_ and lines_ on every call. The returned reference points at lines_,
// so its content is valid only until the next call on this paragraph.
const std::vector<NuSTMLParagraph::Line>& NuSTMLParagraph::BreakLines(NuSTMLDrawContext& context, int32_t width) {
    FillElements(*this, elements_);
    FillFormats(context, *this, formats_);
    lines_.clear();
    if ((flags & kSingleLine) != 0) {
        // The width is not used for a single line paragraph, and everything after the first line
        // feed is left out.
        lines_.push_back(BreakLine(context, elements_, formats_, 0, INT64_MAX, true));
        return lines_;
    }
    int32_t start = 0;
    for (;;) {
        Line line = BreakLine(context, elements_, formats_, start, width, false);
        // Nothing is consumed at the end of the elements, or when not even the first element of a
        // line fits the width. Without this check the second case would loop forever.
        if (line.consumed == 0) break;
        start += line.consumed;
        lines_.push_back(line);
    }
    return lines_;
}

int32_t NuSTMLParagraph::Layout(NuSTMLDrawContext& context, NuSize size) {
    int32_t width = 0;
    // The offered height is ignored, so a paragraph reports its full height even if it overflows.
    height = Measure(context, size.width, width);
    return height;
}

int32_t NuSTMLParagraph::Measure(NuSTMLDrawContext& context, int32_t maxWidth, int32_t& width) {
    const std::vector<Line>& lines = BreakLines(context, maxWidth);
    int64_t total = 0;
    width = 0;
    for (const Line& line : lines) {
        total += line.lineHeight;
        width = std::max(width, line.width);
    }
    // A paragraph whose runs hold no text still gets a height from the font of its first run, so
    // an empty paragraph can act as a gap.
    if (lines.empty()) return runs.IsEmpty() ? 0 : FontLineHeight(context, runs[0]->font);
    return int32_t(std::min<int64_t>(total, INT32_MAX));
}

int32_t NuSTMLParagraph::GetMinimalWidth(NuSTMLDrawContext& context) {
    // A single line cannot wrap, so its whole width is the minimum. A wrapping paragraph can
    // shrink to its widest word.
    if ((flags & kSingleLine) != 0) {
        const std::vector<Line>& lines = BreakLines(context, 2147483646);
        return lines.empty() ? 0 : lines[0].width;
    }
    return GetWidestWordWidth(context);
}

int32_t NuSTMLParagraph::GetMinimalHeight(NuSTMLDrawContext& context) {
    int32_t highest = 0;
    for (const NuSTMLRun* run : runs) highest = std::max(highest, FontLineHeight(context, run->font));
    if (highest == 0 && !runs.IsEmpty()) highest = FontLineHeight(context, runs[0]->font);
    return highest;
}

// Only blanks and control characters end a word, so an object adds its width to the text it
// touches. An image of 16 between two characters of 10 makes a word of 36.
int32_t NuSTMLParagraph::GetWidestWordWidth(NuSTMLDrawContext& context) {
    FillElements(*this, elements_);
    FillFormats(context, *this, formats_);
    const std::vector<Element>& elements = elements_;
    const std::vector<RunFormat>& formats = formats_;
    int64_t widest = 0;
    int64_t word = 0;
    for (const Element& e : elements) {
        if (e.object != nullptr) {
            word += e.object->GetNaturalSize(context).width;
        } else if (e.character > 32) {
            word += Advance(formats[size_t(e.run)].font, e.character);
        } else {
            word = 0;
        }
        widest = std::max(widest, word);
    }
    return int32_t(std::min<int64_t>(widest, INT32_MAX));
}

void NuSTMLParagraph::Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) {
    if (context.drawer == nullptr) return;
    NuDrawer& drawer = *context.drawer;
    const int32_t available = rect.right - rect.left + 1;
    // Refilled by the line breaking with the same elements and formats.
    const std::vector<Line>& lines = BreakLines(context, available);
    const std::vector<Element>& elements = elements_;
    const std::vector<RunFormat>& formats = formats_;
    NuColor text = drawer.GetStyleColor(0);
    if (inverted) text = Inverted(text);
    NuRect area = rect;
    const bool content = PaintBackground(context, area, inverted, 0, 255);
    // Kept in 64 bits so that adding many line heights cannot overflow. Lines that start below the
    // area are skipped, and one that starts inside it is painted whole.
    int64_t top = rect.top;
    for (size_t l = 0; l < lines.size(); ++l) {
        if (top > rect.bottom) break;
        const Line& line = lines[l];
        int32_t step = 0;
        int32_t rest = 0;
        int64_t x = PlaceLine(flags, line, l + 1 == lines.size(), rect.left, available, step, rest);
        int32_t spaces = line.spaces;
        const int32_t y = int32_t(top);
        for (int32_t i = line.first; i < line.first + line.shown; ++i) {
            const Element& e = elements[size_t(i)];
            if (e.object != nullptr) {
                const int32_t w = e.object->GetNaturalSize(context).width;
                // The object receives the full height of the line, and its own vertical alignment
                // places it in there.
                e.object->Paint(context, NuRect{int32_t(x), y, int32_t(x + w - 1), y + line.lineHeight - 1}, content);
                x += w + step;
                continue;
            }
            const char16_t c = e.character;
            // Control characters other than the tab are in the list only to keep the positions
            // right. They neither draw nor move x.
            if (c < 32 && c != 9) continue;
            const RunFormat& format = formats[size_t(e.run)];
            if (format.font == nullptr) continue;
            const NuGlyph* glyph = format.font->GetGlyph(c);
            int64_t a = int64_t(format.font->GetCharSpacing()) + glyph->advanceX;
            if ((c == 32 || c == 9) && spaces > 0) {
                // Dividing by the blanks still to come uses up the rest exactly: 3 pixels over 2
                // blanks give 1 and then 2.
                const int32_t add = rest / spaces;
                rest -= add;
                a += add;
                --spaces;
            }
            NuColor color = format.color;
            if (format.inverse) {
                // An inverse run lays the text colour behind each character, including the widened
                // blanks, so a justified run has no gaps in its band.
                drawer.FillRectangle(NuRect{int32_t(x), y, int32_t(x + a - 1), y + line.lineHeight - 1}, text,
                                     kNuColorOpAlphablend);
                // An inverse run inside inverted content keeps its colour, as the two inversions
                // cancel.
                if (!content) color = BrightnessInverted(color);
            } else if (content) {
                color = BrightnessInverted(color);
            }
            if (glyph->mask != nullptr) {
                const int32_t gx = int32_t(x) + glyph->left;
                // Fonts of different size share a baseline: in a line with an ascent of 20, a font
                // with an ascent of 12 is moved down by 8.
                const int32_t gy = y + line.ascent - format.font->GetAscent() + glyph->topOffset;
                drawer.AlphaMask(NuRect{gx, gy, gx + glyph->mask->GetWidth() - 1, gy + glyph->mask->GetHeight() - 1},
                                 glyph->mask, NuPoint{0, 0}, color, kNuColorOpAlphablend);
            }
            x += a + step;
        }
        top += line.lineHeight;
    }
}

// ---------------------------------------------------------------- tables

NuSTMLTableCell::NuSTMLTableCell() noexcept { width.kind = NuDimension::kPercent; }

NuSTMLItem* NuSTMLTableCell::Clone() const { return new NuSTMLTableCell(*this); }

void NuSTMLTableCell::LoadAttributes(const NuMLParser::AttributeList& attributes) {
    for (const NuAttribute* a : attributes) {
        if (SameName(a->name, "width"))
            NuParseSTMLDimension(width, a->value);
        else if (SameName(a->name, "valign"))
            verticalAlignment = uint32_t(NuVerticalObjectLayoutFromText(a->value));
        else if (SameName(a->name, "padding"))
            padding = ReadSpacing(a->value);
        else if (SameName(a->name, "autosize"))
            autosize = ReadInteger(a->value) != 0 ? 1 : 0;
        else if (SameName(a->name, "border"))
            border = ReadSpacing(a->value);
        else if (SameName(a->name, "borderalpha"))
            borderAlpha = uint8_t(ReadHex(a->value));
    }
    LoadFillAttributes(attributes);
}

// A row's percent shares can hand a cell a width far below zero, from
// which the cell still takes its padding: the sums stay within int32_t.
int32_t NuSTMLTableCell::Layout(NuSTMLDrawContext& context, NuSize size) {
    const int64_t inner = Inner();
    const int32_t content = NuSTMLContainer::Layout(
        context, NuSize{NuNarrowToInt32(size.width - 2 * inner), NuNarrowToInt32(size.height - 2 * inner)});
    height = NuNarrowToInt32(content + 2 * inner);
    return height;
}

int32_t NuSTMLTableCell::Measure(NuSTMLDrawContext& context, int32_t maxWidth, int32_t& width_) {
    // The 64-bit type matters: without it the subtraction from a very small width or the addition
    // to a huge one could overflow before the narrowing.
    const int64_t inner = Inner();
    const int32_t h = NuSTMLContainer::Measure(context, NuNarrowToInt32(maxWidth - 2 * inner), width_);
    width_ = NuNarrowToInt32(width_ + 2 * inner);
    return NuNarrowToInt32(h + 2 * inner);
}

int32_t NuSTMLTableCell::GetMinimalWidth(NuSTMLDrawContext& context) {
    int32_t result = NuSTMLContainer::GetMinimalWidth(context);
    // A fixed width acts as a lower limit for the content's minimum. A percentage depends on the
    // row and is left to it.
    if (width.kind == NuDimension::kPixels)
        result = std::max(result, ScaleX(context, width.value));
    else if (width.kind == NuDimension::kMetric)
        result = std::max(result, Metric(context, width.metric));
    return result + 2 * Inner();
}

int32_t NuSTMLTableCell::GetMinimalHeight(NuSTMLDrawContext& context) {
    return NuSTMLContainer::GetMinimalHeight(context) + 2 * Inner();
}

void NuSTMLTableCell::Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) {
    NuRect r = rect;
    const bool content = PaintBackground(context, r, inverted, border, borderAlpha);
    r = NuRect{r.left + padding, r.top + padding, r.right - padding, r.bottom - padding};
    // The cell may be painted taller than its own content because all cells of a row get the row's
    // height. The height stored by Layout tells how much of that is content.
    const int32_t contentHeight = height - 2 * Inner();
    if (verticalAlignment == 1) {
        const int32_t top = (r.top + r.bottom) / 2 - (contentHeight - 1) / 2;
        // Content is centred only if it fits: 20 rows in 0 to 99 go to 40 to 59. Taller content
        // starts at the top and runs over at the bottom, so its beginning stays in place.
        if (top > r.top) {
            r.top = top;
            r.bottom = top + contentHeight - 1;
        }
    } else if (verticalAlignment == 2) {
        r.top = std::max(r.top, r.bottom - contentHeight + 1);
    }
    PaintItems(context, r, content);
}

NuSTMLTableRow::NuSTMLTableRow(const NuSTMLTableRow& other)
    : NuSTMLItem(other),
      heightDimension(other.heightDimension),
      padding(other.padding),
      cellSpaces(other.cellSpaces),
      border(other.border),
      borderAlpha(other.borderAlpha) {
    // The cast holds because NuSTMLTableCell's Clone returns a cell.
    for (const NuSTMLTableCell* cell : other.cells) cells.Add(static_cast<NuSTMLTableCell*>(cell->Clone()));
}

NuSTMLItem* NuSTMLTableRow::Clone() const { return new NuSTMLTableRow(*this); }

void NuSTMLTableRow::LoadAttributes(const NuMLParser::AttributeList& attributes) {
    for (const NuAttribute* a : attributes) {
        if (SameName(a->name, "height"))
            NuParseSTMLDimension(heightDimension, a->value);
        else if (SameName(a->name, "padding"))
            padding = ReadSpacing(a->value);
        else if (SameName(a->name, "cellspaces"))
            cellSpaces = ReadSpacing(a->value);
        else if (SameName(a->name, "border"))
            border = ReadSpacing(a->value);
        else if (SameName(a->name, "borderalpha"))
            borderAlpha = uint8_t(ReadHex(a->value));
    }
}

// Sets the widths that do not depend on the width of the row and returns their sum. Cells with a
// percentage are only prepared here and get their pixels in AssignCellWidths.
int32_t NuSTMLTableRow::ComputeFixedWidths(NuSTMLDrawContext& context) {
    int32_t fixed = 0;
    int32_t percentSum = 0;
    int32_t sharing = 0;
    for (NuSTMLTableCell* cell : cells) {
        const int32_t inner2 = 2 * cell->Inner();
        if (cell->autosize != 0) {
            int32_t w = 0;
            // An autosize cell is measured with unlimited room, so its text does not wrap except
            // at line feeds.
            cell->Measure(context, 2147483647, w);
            cell->assignedWidth = w + inner2;
            fixed += cell->assignedWidth;
        } else if (cell->width.kind == NuDimension::kPixels) {
            cell->assignedWidth = ScaleX(context, cell->width.value) + inner2;
            fixed += cell->assignedWidth;
        } else if (cell->width.kind == NuDimension::kMetric) {
            cell->assignedWidth = Metric(context, cell->width.metric) + inner2;
            fixed += cell->assignedWidth;
        } else if (cell->width.value != 0) {
            percentSum += cell->width.value;
        } else {
            ++sharing;
        }
    }
    if (sharing > 0) {
        int32_t rest = 100 - percentSum;
        for (NuSTMLTableCell* cell : cells) {
            if (cell->autosize == 0 && cell->width.kind == NuDimension::kPercent && cell->width.value == 0) {
                // Dividing by the cells that remain leaves no percent over: 100 for three cells
                // gives 33, 33 and 34. The share is written into the cell, so later calls treat it
                // like a percentage from the markup.
                const int32_t value = rest / sharing--;
                rest -= value;
                cell->width.value = value;
            }
        }
    }
    return fixed;
}

void NuSTMLTableRow::AssignCellWidths(NuSTMLDrawContext& context, int32_t available) {
    const int32_t fixed = ComputeFixedWidths(context);
    for (NuSTMLTableCell* cell : cells) {
        if (cell->autosize == 0 && cell->width.kind == NuDimension::kPercent) {
            // Percentages refer to what the fixed cells leave: with 300 available and 100 fixed,
            // 50% is 100 pixels. The result can be negative when the fixed cells need more than
            // there is.
            const int64_t share = int64_t(cell->width.value) * (int64_t(available) - fixed) / 100;
            cell->assignedWidth = NuNarrowToInt32(share);
        }
    }
}

int32_t NuSTMLTableRow::Layout(NuSTMLDrawContext& context, NuSize size) {
    const int32_t inner = Inner();
    const int32_t n = cells.GetCount();
    // The gaps lie between cells, so there is one fewer than there are cells, and the max keeps an
    // empty row from counting a negative gap.
    AssignCellWidths(context, size.width - cellSpaces * std::max(n - 1, 0) - 2 * inner);
    int32_t highest = 0;
    for (NuSTMLTableCell* cell : cells) {
        highest = std::max(highest, cell->Layout(context, NuSize{cell->assignedWidth, size.height - 2 * inner}));
    }
    height = highest + 2 * inner;
    if (heightDimension.kind == NuDimension::kPercent) {
        if (heightDimension.value != 0) {
            // A height attribute can only raise the height the content needs. A percentage refers
            // to the offered height, and the pixel and metric forms below are capped by it.
            height = std::max(height, int32_t(int64_t(heightDimension.value) * size.height / 100));
        }
    } else if (heightDimension.kind == NuDimension::kMetric || heightDimension.value != 0) {
        const int32_t k = heightDimension.kind == NuDimension::kMetric ? Metric(context, heightDimension.metric)
                                                                       : ScaleY(context, heightDimension.value);
        height = std::max(height, std::min(size.height, k));
    }
    return height;
}

int32_t NuSTMLTableRow::Measure(NuSTMLDrawContext& context, int32_t maxWidth, int32_t& width) {
    const int32_t inner = Inner();
    const int32_t n = cells.GetCount();
    if (heightDimension.kind == NuDimension::kMetric ||
        (heightDimension.kind == NuDimension::kPixels && heightDimension.value != 0)) {
        // With a fixed height the content is not measured at the given width. The row answers with
        // its minimal width and the fixed height.
        width = GetMinimalWidth(context);
        return heightDimension.kind == NuDimension::kMetric ? Metric(context, heightDimension.metric)
                                                            : ScaleY(context, heightDimension.value);
    }
    width = cellSpaces * std::max(n - 1, 0) + 2 * inner;
    AssignCellWidths(context, int32_t(std::max<int64_t>(int64_t(maxWidth) - width, 0)));
    int32_t highest = 0;
    int32_t need = 0;
    int64_t assigned = 0;
    for (NuSTMLTableCell* cell : cells) {
        int32_t wc = 0;
        highest = std::max(highest, cell->Measure(context, cell->assignedWidth, wc));
        const int32_t p = cell->width.value;
        if (cell->autosize == 0 && cell->width.kind == NuDimension::kPercent && p > 0) {
            // Works back from a cell to the width all percent cells share, rounded up: a cell that
            // needs 50 at 30% asks for 5029 / 30 = 167. The largest demand satisfies the others
            // too, so it is a maximum and not a sum.
            need = std::max(need, int32_t((int64_t(wc) * 100 + p - 1) / p));
        } else {
            assigned += std::max(cell->assignedWidth, 0);  // shares past 100% leave a cell nothing
        }
    }
    width = int32_t(std::min<int64_t>(int64_t(width) + need + assigned, INT32_MAX));
    return highest + 2 * inner;
}

int32_t NuSTMLTableRow::GetMinimalWidth(NuSTMLDrawContext& context) {
    const int32_t fixed = ComputeFixedWidths(context);
    int32_t need = 0;
    for (NuSTMLTableCell* cell : cells) {
        const int32_t p = cell->width.value;
        if (cell->autosize == 0 && cell->width.kind == NuDimension::kPercent && p > 0) {
            // The same reckoning as in Measure, but with the minimal width of each cell. Cells
            // with a fixed or automatic width are already in the sum from ComputeFixedWidths.
            need = std::max(need, int32_t((int64_t(cell->GetMinimalWidth(context)) * 100 + p - 1) / p));
        }
    }
    return need + cellSpaces * std::max(cells.GetCount() - 1, 0) + 2 * Inner() + fixed;
}

int32_t NuSTMLTableRow::GetMinimalHeight(NuSTMLDrawContext& context) {
    if (heightDimension.kind == NuDimension::kMetric) return Metric(context, heightDimension.metric);
    if (heightDimension.kind == NuDimension::kPixels && heightDimension.value != 0) {
        return ScaleY(context, heightDimension.value);
    }
    int32_t highest = 0;
    for (NuSTMLTableCell* cell : cells) highest = std::max(highest, cell->GetMinimalHeight(context));
    return highest + 2 * Inner();
}

void NuSTMLTableRow::Paint(NuSTMLDrawContext& context, const NuRect& rect, bool inverted) {
    NuRect r = rect;
    const bool content = PaintBackground(context, r, inverted, border, borderAlpha);
    r = NuRect{r.left + padding, r.top + padding, r.right - padding, r.bottom - padding};
    const int32_t n = cells.GetCount();
    // The widths are assigned again for the rectangle that is really painted, which may differ
    // from the one used in Layout. Border and padding are already off r, so only the gaps are
    // subtracted.
    AssignCellWidths(context, r.right - r.left + 1 - cellSpaces * std::max(n - 1, 0));
    int32_t x = r.left;
    for (NuSTMLTableCell* cell : cells) {
        // Each cell gets the full height of the row, so its background reaches the bottom and its
        // vertical alignment has room to work.
        cell->Paint(context, NuRect{x, r.top, x + cell->assignedWidth - 1, r.bottom}, content);
        x += cell->assignedWidth + cellSpaces;
    }
}

// ---------------------------------------------------------------- document

struct NuSTML::TagSet {
    struct Element {
        NuString name;
        NuMLParser::AttributeList attributes;
        bool closing;
    };
    NuString name;
    std::vector<Element> elements;
    // Set while this set is being replayed, so a set that contains its own name does not start
    // itself again.
    bool replaying = false;
};

NuSTML::NuSTML(bool singleLineDefault) : singleLineDefault_(singleLineDefault) { ResetBuilder(); }

NuSTML::~NuSTML() = default;

NuSTML* NuSTML::CloneDocument() const {
    // A copy keeps the items and the table; the builder starts afresh.
    auto* copy = new NuSTML(singleLineDefault_);
    for (const NuSTMLItem* item : items) copy->items.Add(item->Clone());
    copy->height = height;
    copy->invert = invert;
    copy->fillAlpha = fillAlpha;
    copy->fill = fill;
    // The slots are copied by value, so a bitmap slot in the copy refers to the same bitmap as the
    // original.
    std::copy(images_, images_ + kImageSlots, copy->images_);
    copy->ResetBuilder();
    return copy;
}

void NuSTML::ResetBuilder() {
    // Each stack starts with one base entry that closing tags never remove, so back() is always
    // valid. In the first two, -1 stands for the default font and colour.
    fontStack_.assign(1, -1);
    colorStack_.assign(1, -1);
    alphaStack_.assign(1, 255);
    inverseDepth_ = 0;
    container_ = this;
    paragraph_ = nullptr;
    openRowCount_ = 0;
    // Justified, the value PlaceLine stretches lines for. It holds until an alignment tag changes
    // it.
    alignment_ = 3;
    tagSets_.DeleteAll();
    // The pointer refers to an entry of tagSets_, which has just been emptied.
    recording_ = nullptr;
    replayDepth_ = 0;
    replayedTags_ = 0;
}

void NuSTML::Reset() {
    items.DeleteAll();
    // paragraph_, container_ and the open rows may point at the items just deleted, so the builder
    // has to start again before more text arrives.
    ResetBuilder();
}

// Only the builder is reset. Existing items stay and the new content follows them, so Reset has to
// be called first when the text is to be replaced.
void NuSTML::SetText(const NuString& text) {
    ResetBuilder();
    NuMLParser::Tokenizer tokenizer(text);
    Parse(tokenizer);
}

void NuSTML::AppendText(const NuString& text) {
    if (container_ == nullptr || text.IsEmpty()) return;
    if (paragraph_ == nullptr) StartParagraph();
    NuSTMLRun* last = paragraph_->runs[paragraph_->runs.GetCount() - 1];
    if (last->object != nullptr) {
        // Text added to a run with an object would not be shown, because FillElements takes only
        // the object from it. A new run is opened instead.
        ApplyTextFormat();
        last = paragraph_->runs[paragraph_->runs.GetCount() - 1];
    }
    last->text += text;
}

// Takes the first free slot and returns false when the table is full. Keys are not compared, so
// adding a key again uses another slot.
bool NuSTML::AddImage(uint32_t key, uint32_t kind, uint64_t value) {
    for (ImageSlot& slot : images_) {
        if (slot.key == kFreeSlot) {
            slot = ImageSlot{key, kind, value};
            return true;
        }
    }
    return false;
}

NuBitmap* NuSTML::FindImage(uint32_t key, NuDrawer& drawer) const {
    // The key of an unused slot is refused, as it would otherwise match an empty entry.
    if (key == kFreeSlot) return nullptr;
    // The folded key only picks where the search begins. AddImage does not place by it, so the
    // loop passes over other keys and free slots and wraps around the table. The 63 in both masks
    // and kImageSlots have to agree for all slots to be visited.
    const uint32_t start = (((key >> 8 ^ key) >> 8 ^ key) >> 8 ^ key) & 63;
    for (uint32_t i = 0; i < uint32_t(kImageSlots); ++i) {
        const ImageSlot& slot = images_[(start + i) & 63];
        if (slot.key != key) continue;
        switch (slot.kind) {
            case kImageBitmap:
                // The slot holds just the address, so the bitmap must live as long as the document
                // may be painted.
                return reinterpret_cast<NuBitmap*>(static_cast<uintptr_t>(slot.value));
            case kImageStdIcon:
                return drawer.GetStdIcon(int32_t(slot.value));
            case kImageStdBitmap:
                return drawer.GetStdBitmap(int32_t(slot.value));
            default:
                return nullptr;
        }
    }
    return nullptr;
}

// Requires a container. The first run is added at once with the current format, and the other
// builder methods count on a paragraph having at least one run.
void NuSTML::StartParagraph() {
    auto* paragraph = new NuSTMLParagraph;
    paragraph->flags = uint8_t(alignment_ | (singleLineDefault_ ? NuSTMLParagraph::kSingleLine : 0));
    container_->items.Add(paragraph);
    paragraph_ = paragraph;
    auto* run = new NuSTMLRun;
    run->font = fontStack_.back();
    run->color = colorStack_.back();
    run->alpha = alphaStack_.back();
    run->inverse = inverseDepth_ > 0 ? 1 : 0;
    paragraph->runs.Add(run);
}

void NuSTML::ApplyTextFormat() {
    if (paragraph_ == nullptr) StartParagraph();
    NuSTMLRun* last = paragraph_->runs[paragraph_->runs.GetCount() - 1];
    // An empty last run is reused, so several format tags in a row, such as b followed by i, leave
    // one run and not a trail of empty ones.
    if (!last->text.IsEmpty() || last->object != nullptr) {
        last = new NuSTMLRun;
        paragraph_->runs.Add(last);
    }
    last->font = fontStack_.back();
    last->color = colorStack_.back();
    last->alpha = alphaStack_.back();
    last->inverse = inverseDepth_ > 0 ? 1 : 0;
}

void NuSTML::AddInlineObject(NuSTMLObject* object) {
    ApplyTextFormat();
    NuSTMLRun* last = paragraph_->runs[paragraph_->runs.GetCount() - 1];
    last->object = object;
    // The second call of ApplyTextFormat opens a fresh run, so the text that follows does not land
    // in the run that now owns the object.
    last->text = " ";
    ApplyTextFormat();
}

// A closing tag removes the newest entry whichever font it names, so closing b after opening i
// ends i. A surplus closing tag leaves the base entry alone.
void NuSTML::ChangeFont(int32_t font, bool closing) {
    if (!closing)
        fontStack_.push_back(font);
    else if (fontStack_.size() > 1)
        fontStack_.pop_back();
    // Between a row and its cell there is no container. The stack still changes, and the next
    // paragraph picks the format up.
    if (container_ != nullptr) ApplyTextFormat();
}

void NuSTML::ChangeColor(int32_t color, bool closing) {
    if (!closing)
        colorStack_.push_back(color);
    else if (colorStack_.size() > 1)
        colorStack_.pop_back();
    if (container_ != nullptr) ApplyTextFormat();
}

void NuSTML::ChangeAlpha(const AttributeList& attributes, bool closing) {
    if (!closing) {
        int32_t value = 255;
        for (const NuAttribute* a : attributes) {
            if (SameName(a->name, "value")) {
                value = ReadInteger(a->value);
                break;
            }
        }
        // Only the low byte is kept, so values from 0 to 255 pass unchanged. A tag without a value
        // gives full alpha.
        alphaStack_.push_back(uint8_t(value));
    } else if (alphaStack_.size() > 1) {
        alphaStack_.pop_back();
    }
    if (container_ != nullptr) ApplyTextFormat();
}

void NuSTML::StartAlignedParagraph(uint8_t alignment, const AttributeList& attributes, bool closing) {
    if (closing) {
        paragraph_ = nullptr;
        return;
    }
    // The alignment outlives the closing tag, so later plain paragraphs use it until another
    // alignment tag comes.
    alignment_ = alignment;
    if (container_ == nullptr) return;
    StartParagraph();
    paragraph_->LoadAttributes(attributes);
}

void NuSTML::HandleTableRow(const AttributeList& attributes, bool closing) {
    if (closing) {
        CloseRow();
        return;
    }
    if (container_ == nullptr) return;
    if (openRowCount_ >= kMaxOpenRows) return;
    auto* row = new NuSTMLTableRow;
    container_->items.Add(row);
    openRows_[openRowCount_++] = row;
    row->LoadAttributes(attributes);
    // Until a cell opens there is no place for content, so text directly inside a row is dropped
    // by OnText.
    container_ = nullptr;
    paragraph_ = nullptr;
}

void NuSTML::CloseRow() {
    if (openRowCount_ == 0) return;
    --openRowCount_;
    if (openRowCount_ == 0) {
        container_ = this;
    } else {
        NuSTMLTableRow* row = openRows_[openRowCount_ - 1];
        // Content after a nested row goes on in the cell that holds it, which is the last cell of
        // the row outside.
        container_ = row->cells.IsEmpty() ? nullptr : row->cells[row->cells.GetCount() - 1];
    }
    paragraph_ = nullptr;
}

void NuSTML::HandleTableCell(const AttributeList& attributes, bool closing) {
    if (openRowCount_ == 0) return;
    NuSTMLTableRow* row = openRows_[openRowCount_ - 1];
    if (closing) {
        if (!row->cells.IsEmpty()) {
            // Text between two cells is dropped as well. A cell that opens without the previous
            // one being closed simply becomes the next cell of the same row.
            container_ = nullptr;
            paragraph_ = nullptr;
        }
        return;
    }
    auto* cell = new NuSTMLTableCell;
    row->cells.Add(cell);
    cell->LoadAttributes(attributes);
    container_ = cell;
    paragraph_ = nullptr;
}

// A list item is a table row with an autosize cell for the bullet and a second cell that takes the
// rest of the width. The closing tag closes that row like any other.
void NuSTML::AddListItem(const AttributeList& attributes, bool closing) {
    if (closing) {
        CloseRow();
        return;
    }
    if (container_ == nullptr || openRowCount_ >= kMaxOpenRows) return;
    int32_t size = 2;
    for (const NuAttribute* a : attributes) {
        if (SameName(a->name, "size")) size = ReadInteger(a->value);
    }
    auto* row = new NuSTMLTableRow;
    container_->items.Add(row);
    openRows_[openRowCount_++] = row;
    container_ = nullptr;
    paragraph_ = nullptr;
    // Both cells keep a list cell's padding, so the bullet stays clear of its
    // item's first letter whatever margin the bullet image has.
    auto* bulletCell = new NuSTMLTableCell;
    bulletCell->verticalAlignment = 1;
    bulletCell->autosize = 1;
    bulletCell->padding = kListCellPadding;
    row->cells.Add(bulletCell);
    auto* bullet = new NuSTMLImage;
    bullet->source = NuSTMLImage::kSourceIcon;
    // Size 1 and the default 2 have their own bullets, and all other values get the third one.
    bullet->key = size == 1 ? kStdIconBullet1 : size == 2 ? kStdIconBullet2 : kStdIconBullet3;
    bulletCell->items.Add(bullet);
    auto* textCell = new NuSTMLTableCell;
    textCell->padding = kListCellPadding;
    row->cells.Add(textCell);
    container_ = textCell;
}

void NuSTML::AddBlockObject(NuSTMLObject* object, const AttributeList& attributes) {
    container_->items.Add(object);
    object->LoadAttributes(attributes);
}

// Runs the tags recorded under a name, which lets markup define its own tags. The opening tag
// plays the list forwards, and the closing tag plays it backwards with each opening tag turned
// into a closing one: b, i is ended as i, b.
void NuSTML::ReplayTagSets(const NuString& name, bool closing) {
    if (replayDepth_ >= kMaxReplayDepth) return;
    ++replayDepth_;
    for (int32_t s = 0; s < tagSets_.GetCount(); ++s) {
        TagSet* set = tagSets_[s];
        if (set->replaying || NuGlobalLocale.CompareNoCase(set->name, 0, name, 0, 2147483647) != 0) continue;
        set->replaying = true;
        // The replay may define new sets; work on a copy of the recording.
        const std::vector<TagSet::Element> elements = set->elements;
        if (!closing) {
            for (const TagSet::Element& e : elements) {
                // The counter runs on across all replays until the builder is reset. It bounds the
                // total work when sets refer to one another, which the depth limit alone would not
                // do.
                if (++replayedTags_ > kMaxReplayedTags) break;
                AttributeList attributes(e.attributes);
                OnElement(e.name, attributes, e.closing);
            }
        } else {
            for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
                if (it->closing) continue;
                if (++replayedTags_ > kMaxReplayedTags) break;
                // OnElement takes the attributes by a reference it may change, so it gets a copy
                // and the recording stays as it was.
                AttributeList attributes(it->attributes);
                OnElement(it->name, attributes, true);
            }
        }
        set->replaying = false;
    }
    --replayDepth_;
}

bool NuSTML::OnElement(const NuString& name, AttributeList& attributes, bool closing) {
    // Tested before the recording check, because otherwise the closing tag would be recorded too
    // and the recording would never end.
    if (SameName(name, "tagset")) {
        if (closing) {
            recording_ = nullptr;
        } else {
            auto* set = new TagSet;
            for (const NuAttribute* a : attributes) {
                if (SameName(a->name, "name")) set->name = a->value;
            }
            tagSets_.Add(set);
            recording_ = set;
        }
        return false;
    }
    if (recording_ != nullptr) {
        // While a set is recorded, other tags are only stored and have no effect on the document.
        recording_->elements.push_back(TagSet::Element{name, attributes, closing});
        return false;
    }
    struct FontTag {
        const char* name;
        int32_t font;
    };
    static const FontTag kFontTags[] = {{"b", 1},  {"i", 2},  {"s", 3},  {"l1", 4},
                                        {"l2", 5}, {"l3", 6}, {"l4", 7}, {"normal", 0}};
    // The built-in names are tested before the tag sets, so a set named like one of them is never
    // replayed.
    for (const FontTag& tag : kFontTags) {
        if (SameName(name, tag.name)) {
            ChangeFont(tag.font, closing);
            return false;
        }
    }
    // The table type is shared with the fonts, and its font field holds a style colour index here.
    static const FontTag kColorTags[] = {{"cd", 0},    {"cred", 5},   {"cgreen", 6},
                                         {"cblue", 7}, {"clight", 3}, {"cdark", 4}};
    for (const FontTag& tag : kColorTags) {
        if (SameName(name, tag.name)) {
            ChangeColor(tag.font, closing);
            return false;
        }
    }
    if (SameName(name, "ci")) {
        // Counting instead of switching keeps nested ci tags inverse until the outermost one
        // closes.
        inverseDepth_ += closing ? -1 : 1;
        if (container_ != nullptr) ApplyTextFormat();
        return false;
    }
    if (SameName(name, "alpha")) {
        ChangeAlpha(attributes, closing);
        return false;
    }
    static const char* const kAlignments[] = {"left", "center", "right", "justify"};
    // The position in the list is the alignment value itself: 0 left, 1 centre, 2 right and 3
    // justified, as PlaceLine reads it.
    for (uint8_t a = 0; a < 4; ++a) {
        if (SameName(name, kAlignments[a])) {
            StartAlignedParagraph(a, attributes, closing);
            return false;
        }
    }
    if (SameName(name, "p")) {
        if (closing) {
            paragraph_ = nullptr;
        } else if (container_ != nullptr) {
            StartParagraph();
            paragraph_->LoadAttributes(attributes);
        }
        return false;
    }
    if (SameName(name, "tr")) {
        HandleTableRow(attributes, closing);
        return false;
    }
    if (SameName(name, "td")) {
        HandleTableCell(attributes, closing);
        return false;
    }
    if (SameName(name, "img")) {
        if (!closing && container_ != nullptr) {
            auto* image = new NuSTMLImage;
            AddInlineObject(image);
            image->LoadAttributes(attributes);
        }
        return false;
    }
    if (SameName(name, "hline")) {
        if (!closing && container_ != nullptr) {
            AddBlockObject(new NuSTMLLine, attributes);
            // Text after the line has to start a new paragraph. Otherwise it would go on in the
            // paragraph above the line.
            paragraph_ = nullptr;
        }
        return false;
    }
    if (SameName(name, "rectangle")) {
        if (!closing && container_ != nullptr) AddBlockObject(new NuSTMLRectangle, attributes);
        return false;
    }
    if (SameName(name, "indicator")) {
        if (!closing && container_ != nullptr) AddBlockObject(new NuSTMLIndicator, attributes);
        return false;
    }
    if (SameName(name, "li")) {
        AddListItem(attributes, closing);
        return false;
    }
    ReplayTagSets(name, closing);
    return false;
}

bool NuSTML::OnText(const NuString& text) {
    if (container_ == nullptr) return false;
    if (paragraph_ == nullptr) StartParagraph();
    NuSTMLRun* last = paragraph_->runs[paragraph_->runs.GetCount() - 1];
    // Leading blanks are dropped only at the very start of a paragraph, so the blank in front of a
    // later run stays. A text of blanks alone leaves the run empty, and the next text is trimmed
    // too.
    if (paragraph_->runs.GetCount() == 1 && last->text.IsEmpty() && last->object == nullptr) {
        int32_t skip = 0;
        while (skip < text.GetLength() && text.GetChar(skip) <= 32) ++skip;
        if (skip > 0) {
            last->text += text.SubString(skip, text.GetLength() - skip);
            return false;
        }
    }
    last->text += text;
    return false;
}

// Finds the narrowest width at which the stacked items stay within maxHeight, by halving the range
// between the widest minimal width and the widest unwrapped width. If no narrower width fits, the
// unwrapped width is returned. The items are measured but not laid out, so Layout still has to run
// before painting.
int32_t NuContentData::LayoutItems(NuSTMLContainer& container, NuDrawer& drawer, int32_t maxHeight,
                                   int32_t defaultFont) {
    NuSTMLDrawContext context;
    context.owner = dynamic_cast<NuSTML*>(&container);
    context.drawer = &drawer;
    context.defaultFont = defaultFont == -1 ? 0 : defaultFont;
    context.defaultColor = drawer.GetStyleColor(0);
    int32_t low = 0;
    int32_t high = 0;
    for (NuSTMLItem* item : container.items) {
        low = std::max(low, item->GetMinimalWidth(context));
        int32_t w = 0;
        item->Measure(context, 2147483647, w);
        high = std::max(high, w);
    }
    if (high - low < 2) return high;
    // high is either the unwrapped width or a width that was found to fit, and low is the minimum
    // or a width found too narrow. From 100 and 108 with everything fitting, the steps are 104,
    // 102 and 101. The search relies on narrower items not getting lower.
    while (high - low > 1) {
        const int32_t mid = int32_t((int64_t(low) + high) / 2);
        int64_t total = 0;
        for (NuSTMLItem* item : container.items) {
            int32_t w = 0;
            total += item->Measure(context, mid, w);
        }
        if (total <= maxHeight)
            high = mid;
        else
            low = mid;
    }
    return high;
}
