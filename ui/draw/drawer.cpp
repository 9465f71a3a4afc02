/*
 * Forwards drawing calls to a parent drawer with the coordinates moved by the origin, so a chain
 * of views adds up its origins until a drawer that overrides the call does the work. Getters climb
 * the same chain and give a neutral value where it ends. Tiling and aligned placement are worked
 * out in the view's own coordinates and end in BitBlt or StretchBlt, which then climb. The rest
 * narrows clips, reads fill attributes, measures text and draws a framed text box.
 */
#include "ui/draw/drawer.h"

#include "core/attribute.h"
#include "core/list.h"
#include "ui/draw/drawing_recorder.h"
#include "ui/graphics/bitmap.h"
#include "ui/text/text_layout.h"
#include "ui/values/enum_identifier_hash.h"

NuDrawer::~NuDrawer() = default;

int32_t NuDrawer::GetWidth() {
    // A width of 0 is worked out anew on every call, so the view follows a parent that changes
    // size: a parent 300 wide and originX_ 20 give 280.
    if (width_ != 0)
        return width_;
    return parent_ != nullptr ? parent_->GetWidth() - originX_ : 0;
}

int32_t NuDrawer::GetHeight() {
    if (height_ != 0)
        return height_;
    return parent_ != nullptr ? parent_->GetHeight() - originY_ : 0;
}

NuBitmap* NuDrawer::GetStdIcon(int32_t index) { return parent_ != nullptr ? parent_->GetStdIcon(index) : nullptr; }

NuBitmap* NuDrawer::GetStdBitmap(int32_t index) {
    return parent_ != nullptr ? parent_->GetStdBitmap(index) : nullptr;
}

NuFont* NuDrawer::GetStdFont(int32_t index) { return parent_ != nullptr ? parent_->GetStdFont(index) : nullptr; }

NuColor NuDrawer::GetStdColor(int32_t index) {
    return parent_ != nullptr ? parent_->GetStdColor(index) : NuColor{0, 0, 0, 0};
}

NuColor NuDrawer::GetStyleColor(int32_t index) {
    return parent_ != nullptr ? parent_->GetStyleColor(index) : NuColor{0, 0, 0, 0};
}

NuColor NuDrawer::GetStateColor() { return parent_ != nullptr ? parent_->GetStateColor() : NuColor{0, 0, 0, 0}; }

int32_t NuDrawer::ScaleX(int32_t length) { return parent_ != nullptr ? parent_->ScaleX(length) : length; }

int32_t NuDrawer::ScaleY(int32_t length) { return parent_ != nullptr ? parent_->ScaleY(length) : length; }

uint8_t NuDrawer::GetVisualState() { return parent_ != nullptr ? parent_->GetVisualState() : 0; }

void NuDrawer::SetVisualState(uint8_t state) {
    if (parent_ != nullptr)
        parent_->SetVisualState(state);
}

NuRect NuDrawer::GetClipRect() {
    // With inclusive edges {0, 0, 0, 0} would still be one pixel; -1 makes the rectangle empty.
    if (parent_ == nullptr)
        return {0, 0, -1, -1};
    const NuRect clip = parent_->GetClipRect();
    // The reverse of Translate, so a rectangle read here and given to SetClipRect reaches the
    // parent unchanged: with originX_ 20 a parent clip from 30 to 99 reads as 10 to 79.
    return {clip.left - originX_, clip.top - originY_, clip.right - originX_, clip.bottom - originY_};
}

void NuDrawer::SetClipRect(const NuRect& rect) {
    if (parent_ != nullptr)
        parent_->SetClipRect(Translate(rect));
}

void NuDrawer::BitBlt(const NuRect& destination, NuBitmap* source, NuPoint sourcePosition, uint8_t alpha,
                      int32_t op) {
    if (parent_ != nullptr)
        parent_->BitBlt(Translate(destination), source, sourcePosition, alpha, op);
}

void NuDrawer::AlphaMask(const NuRect& destination, NuAlphaMask* mask, NuPoint maskPosition, const NuColor& color,
                         int32_t op) {
    if (parent_ != nullptr)
        parent_->AlphaMask(Translate(destination), mask, maskPosition, color, op);
}

void NuDrawer::StretchBlt(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                          int32_t op) {
    if (parent_ != nullptr)
        parent_->StretchBlt(Translate(destination), source, sourceRect, alpha, op);
}

void NuDrawer::StretchBltReusing(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect,
                                 uint8_t alpha, int32_t op, NuStretchCache& cache) {
    // A drawer without a parent that overrides StretchBlt still draws here through the virtual
    // call, just without the cache.
    if (parent_ != nullptr)
        parent_->StretchBltReusing(Translate(destination), source, sourceRect, alpha, op, cache);
    else
        StretchBlt(destination, source, sourceRect, alpha, op);
}

namespace {

// Declared ahead for the tiling methods; the definition follows in a later unnamed namespace,
// which is the same one within a source file.
bool HasPixels(const NuBitmap* source);

}  // namespace

// Lays tiles row by row and cuts the last ones at the right and bottom edges. A source 4 pixels
// wide over 0 to 9 gives tiles 0 to 3, 4 to 7 and 8 to 9.
void NuDrawer::PatBlt(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                      int32_t op) {
    if (!HasPixels(source))
        return;
    const int32_t w = sourceRect.right - sourceRect.left;
    const int32_t h = sourceRect.bottom - sourceRect.top;
    // An empty or inverted source would never advance.
    if (w < 0 || h < 0)
        return;
    // The counters are 64-bit because the step past an edge near the int32_t maximum would
    // overflow. h is one less than the tile height, hence the + 1.
    for (int64_t top = destination.top; top <= destination.bottom; top += int64_t(h) + 1) {
        for (int64_t left = destination.left; left <= destination.right; left += int64_t(w) + 1) {
            const NuRect tile = {int32_t(left), int32_t(top),
                                 int32_t(left + w < destination.right ? left + w : destination.right),
                                 int32_t(top + h < destination.bottom ? top + h : destination.bottom)};
            BitBlt(tile, source, {sourceRect.left, sourceRect.top}, alpha, op);
        }
    }
}

void NuDrawer::StretchBltH(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                           int32_t op) {
    if (!HasPixels(source))
        return;
    const int32_t h = sourceRect.bottom - sourceRect.top;
    if (h < 0 || sourceRect.right < sourceRect.left)
        return;
    for (int64_t top = destination.top; top <= destination.bottom; top += int64_t(h) + 1) {
        const int32_t bottom = int32_t(top + h < destination.bottom ? top + h : destination.bottom);
        const NuRect band = {destination.left, int32_t(top), destination.right, bottom};
        // The last band may be lower than the source, so the source part loses the same rows and
        // the vertical scale stays 1: source rows 0 to 3 over 0 to 9 leave a band 8 to 9 that
        // reads rows 0 to 1.
        const NuRect part = {sourceRect.left, sourceRect.top, sourceRect.right,
                             sourceRect.top + (bottom - int32_t(top))};
        StretchBlt(band, source, part, alpha, op);
    }
}

// StretchBltH with the axes exchanged: the last band takes as many source columns as it has
// destination columns.
void NuDrawer::StretchBltV(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                           int32_t op) {
    if (!HasPixels(source))
        return;
    const int32_t w = sourceRect.right - sourceRect.left;
    if (w < 0 || sourceRect.bottom < sourceRect.top)
        return;
    for (int64_t left = destination.left; left <= destination.right; left += int64_t(w) + 1) {
        const int32_t right = int32_t(left + w < destination.right ? left + w : destination.right);
        const NuRect band = {int32_t(left), destination.top, right, destination.bottom};
        const NuRect part = {sourceRect.left, sourceRect.top, sourceRect.left + (right - int32_t(left)),
                             sourceRect.bottom};
        StretchBlt(band, source, part, alpha, op);
    }
}

// Works in three steps: shrink a source that is too large, place it on each axis by the flags,
// then draw it. A smaller source keeps its size unless flag 4 or 32 stretches it.
void NuDrawer::AlignedBitBlt(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t flags,
                             uint8_t alpha, int32_t op) {
    // Distances between inclusive edges, one less than the pixel counts, so a right edge is left +
    // w. The check below also keeps the divisors sw and sh above 0.
    const int64_t sw = int64_t(sourceRect.right) - sourceRect.left;
    const int64_t sh = int64_t(sourceRect.bottom) - sourceRect.top;
    const int64_t dw = int64_t(destination.right) - destination.left;
    const int64_t dh = int64_t(destination.bottom) - destination.top;
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1)
        return;
    int64_t w = sw;
    int64_t h = sh;
    if (sw > dw || sh > dh) {
        // Compares dh / sh with dw / sw without rounding; the smaller ratio sets the size.
        // Distances 200 by 100 into 100 by 80 compare 80 * 200 = 16000 with 100 * 100 = 10000, so
        // the width limits and h becomes 100 * 100 / 200 = 50.
        if (dh * sw < dw * sh) {
            h = dh;
            w = dh * sw / sh;
        } else {
            w = dw;
            h = dw * sh / sw;
        }
    }
    int64_t left;
    // The order of the tests settles combined flags: full width goes before left, left before
    // right, and none of them centres. Flag 4 replaces the shrunk width, so the aspect ratio may
    // be lost. Centred, w 40 in dw 100 starts 30 pixels in.
    if (flags & 4) {
        w = dw;
        left = destination.left;
    } else if (flags & 1) {
        left = destination.left;
    } else if (flags & 2) {
        left = destination.right - w;
    } else {
        left = destination.left + (dw - w) / 2;
    }
    int64_t top;
    if (flags & 32) {
        h = dh;
        top = destination.top;
    } else if (flags & 8) {
        top = destination.top;
    } else if (flags & 16) {
        top = destination.bottom - h;
    } else {
        top = destination.top + (dh - h) / 2;
    }
    const NuRect target = {int32_t(left), int32_t(top), int32_t(left + w), int32_t(top + h)};
    if (w == sw && h == sh)
        BitBlt(target, source, {sourceRect.left, sourceRect.top}, alpha, op);
    else
        StretchBlt(target, source, sourceRect, alpha, op);
    // Climbs to the drawer without a parent, adding each view's origin: with origins 5 and 20 a
    // left edge of 3 is reported as 28. The clip is not applied, so the rectangle can reach beyond
    // what is visible.
    if (NuDrawingRecorder* recorder = NuDrawingRecorder::GetInstalled()) {
        NuDrawer* bottom = this;
        NuRect placed = target;
        for (; bottom->parent_ != nullptr; bottom = bottom->parent_)
            placed = bottom->Translate(placed);
        recorder->OnImage(*bottom, placed);
    }
}

void NuDrawer::AlignedTextOut(NuFont* font, const NuRect& rect, const NuString& text, uint8_t flags,
                              const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        parent_->AlignedTextOut(font, Translate(rect), text, flags, color, op);
}

void NuDrawer::MoveTo(NuPoint point) {
    if (parent_ != nullptr)
        parent_->MoveTo(Translate(point));
}

void NuDrawer::LineTo(NuPoint point, const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        parent_->LineTo(Translate(point), color, op);
}

void NuDrawer::MoveToF(NuPointF point) {
    if (parent_ != nullptr)
        parent_->MoveToF({point.x + originX_, point.y + originY_});
}

void NuDrawer::LineToF(NuPointF point, const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        parent_->LineToF({point.x + originX_, point.y + originY_}, color, op);
}

void NuDrawer::Rectangle(const NuRect& rect, const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        parent_->Rectangle(Translate(rect), color, op);
}

void NuDrawer::FillRectangle(const NuRect& rect, const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        parent_->FillRectangle(Translate(rect), color, op);
}

void NuDrawer::FillRectangleGradient(const NuRect& rect, const NuColor& start, const NuColor& end,
                                     int32_t direction, int32_t op) {
    if (parent_ != nullptr)
        parent_->FillRectangleGradient(Translate(rect), start, end, direction, op);
}

void NuDrawer::RoundRectangle(const NuRect& rect, int32_t radius, const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        parent_->RoundRectangle(Translate(rect), radius, color, op);
}

void NuDrawer::FillRoundRectangle(const NuRect& rect, int32_t radius, const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        parent_->FillRoundRectangle(Translate(rect), radius, color, op);
}

void NuDrawer::Circle(NuPoint centre, int32_t radius, const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        parent_->Circle(Translate(centre), radius, color, op);
}

void NuDrawer::FillCircle(NuPoint centre, int32_t radius, const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        parent_->FillCircle(Translate(centre), radius, color, op);
}

namespace {

// The list itself at origin (0, 0), else a moved copy.
template <typename Draw>
void WithTranslatedPoints(const NuArray<NuPoint>& points, int32_t dx, int32_t dy, Draw&& draw) {
    // draw must not keep the reference it gets, since the moved copy ends with this function.
    if (dx == 0 && dy == 0) {
        draw(points);
        return;
    }
    NuArray<NuPoint> moved;
    for (const NuPoint& p : points)
        moved.Append(NuPoint{p.x + dx, p.y + dy});
    draw(moved);
}

bool HasPixels(const NuBitmap* source) {
    return source != nullptr && source->GetWidth() >= 1 && source->GetHeight() >= 1;
}

}  // namespace

void NuDrawer::PolyLine(const NuArray<NuPoint>& points, const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        WithTranslatedPoints(points, originX_, originY_,
                             [&](const NuArray<NuPoint>& list) { parent_->PolyLine(list, color, op); });
}

void NuDrawer::FillPolygon(const NuArray<NuPoint>& points, const NuColor& color, int32_t op) {
    if (parent_ != nullptr)
        WithTranslatedPoints(points, originX_, originY_,
                             [&](const NuArray<NuPoint>& list) { parent_->FillPolygon(list, color, op); });
}

// Without a parent this answers opaque black, unlike the colour getters above, whose neutral value
// has alpha 0.
NuColor NuDrawer::GetPixel(NuPoint point) {
    return parent_ != nullptr ? parent_->GetPixel(Translate(point)) : NuColor{0, 0, 0, 255};
}

void NuDrawer::SetPixel(NuPoint point, const NuColor& color) {
    if (parent_ != nullptr)
        parent_->SetPixel(Translate(point), color);
}

// Starts from the saved rectangle and not from the current clip, so a second call replaces the
// first instead of narrowing it further. Areas that do not meet give an empty rectangle: saved 0
// to 49 and area 60 to 80 give 60 to 49.
void NuDrawerClipGuard::Narrow(const NuRect& area) {
    drawer_.SetClipRect({saved_.left > area.left ? saved_.left : area.left,
                         saved_.top > area.top ? saved_.top : area.top,
                         saved_.right < area.right ? saved_.right : area.right,
                         saved_.bottom < area.bottom ? saved_.bottom : area.bottom});
}

namespace {

int32_t HexDigit(char16_t c) noexcept {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// An optional "-" and digits of the radix, up to the first other character.
int64_t ReadNumber(const NuString& text, int32_t radix) noexcept {
    // Reading ends without an error: "12x" in radix 10 gives 12, and a text that does not start
    // with a number, even one with a leading space, gives 0.
    int32_t i = 0;
    const int32_t n = text.GetLength();
    bool negative = false;
    if (i < n && text.GetChar(i) == u'-') {
        negative = true;
        ++i;
    }
    // Unsigned, so that too many digits wrap around instead of overflowing a signed number.
    uint64_t value = 0;
    for (; i < n; ++i) {
        const int32_t digit = HexDigit(text.GetChar(i));
        if (digit < 0 || digit >= radix)
            break;
        value = value * uint64_t(radix) + uint64_t(digit);
    }
    return negative ? -int64_t(value) : int64_t(value);
}

}  // namespace

// Null entries and unknown names are passed over; a field is written as soon as its attribute is
// met.
void NuLoadFillAttributes(NuFillAttributes& record, const NuList<NuAttribute, 2>& attributes) {
    for (const NuAttribute* attribute : attributes) {
        if (attribute == nullptr)
            continue;
        if (NuEnumIdentifierEquals(attribute->name, "invert")) {
            record.invert = ReadNumber(attribute->value, 10) != 0;
        } else if (NuEnumIdentifierEquals(attribute->name, "fillalpha")) {
            record.fillAlpha = uint8_t(ReadNumber(attribute->value, 16) & 0xFF);
        } else if (NuEnumIdentifierEquals(attribute->name, "fill")) {
            const uint32_t v = uint32_t(ReadNumber(attribute->value, 16));
            // The length of the whole text chooses the form, not the count of digits read. NuColor
            // is ordered blue, green, red, alpha: "11223344" gives red 0x11, green 0x22, blue 0x33
            // and alpha 0x44.
            if (attribute->value.GetLength() == 8)
                record.fillColor = {uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24), uint8_t(v)};
            else
                record.fillColor = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 255};
        }
    }
}

// Makes a trial layout that is dropped once its two totals are read. Nothing is drawn, so no
// drawer object is needed.
NuSize NuDrawer::MeasureText(NuFont* font, const NuString& text) {
    if (font == nullptr)
        return NuSize{};
    NuTextLayout::Source source{text, font, 0};
    NuTextLayout layout;
    NuTextLayout::Begin(layout, NuRect{0, 0, NuTextLayout::kUnbounded, NuTextLayout::kUnbounded}, source, 0);
    return NuSize{layout.maxWidth, layout.totalHeight};
}

void NuDrawer::DrawTextBox(const NuString& text, NuColor& textColor, const NuColor& frameColor, NuFont* font,
                           NuRect& rect) {
    // The result is written back, so the next call with the same variable keeps this colour unless
    // the style's alpha was 0 too.
    if (textColor.alpha == 0) {
        const NuColor style = GetStyleColor(1);
        textColor = NuColor{uint8_t(255 - style.blue), uint8_t(255 - style.green), uint8_t(255 - style.red),
                            style.alpha};
    }
    Rectangle(rect, frameColor, kNuColorOpAlphablend);
    // Steps inside the frame, so that the blended fill does not cover the frame's pixels a second
    // time.
    rect = NuRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    NuColor fill = frameColor;
    // A frame alpha of 255 gives 256 * 100 >> 8 = 100, and 0 gives 100 >> 8 = 0, so an invisible
    // frame gets an invisible fill.
    fill.alpha = uint8_t(((frameColor.alpha + 1) * 100) >> 8);
    FillRectangle(rect, fill, kNuColorOpAlphablend);
    rect = NuRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    AlignedTextOut(font, rect, text, 0, textColor, kNuColorOpAlphablend);
}
