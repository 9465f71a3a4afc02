#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/color.h"
#include "core/object.h"
#include "core/string.h"
#include "ui/graphics/color_op.h"
#include "ui/graphics/geometry.h"

class NuAlphaMask;
class NuBitmap;
class NuContentData;
class NuContentDataRef;
class NuFont;
class NuStretchCache;

// The one drawing interface. The class itself is a translating view of a
// parent drawer: every destination coordinate moves by the origin, the rest
// passes unchanged. A view without parent draws nothing and answers
// neutral values. Rectangles are inclusive; right < left or bottom < top is
// empty and draws nothing.
class NuDrawer : public NuObject {
public:
    NuDrawer() noexcept = default;
    // A view of parent at origin; a size of 0 means the parent's size
    // minus the origin.
    NuDrawer(NuDrawer* parent, int32_t originX, int32_t originY, int32_t width = 0, int32_t height = 0) noexcept
        : parent_(parent), originX_(originX), originY_(originY), width_(width), height_(height) {}
    ~NuDrawer() override;

    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    virtual NuBitmap* GetStdIcon(int32_t index);
    virtual NuBitmap* GetStdBitmap(int32_t index);
    // -1: the control's own font.
    virtual NuFont* GetStdFont(int32_t index);
    virtual NuColor GetStdColor(int32_t index);
    virtual NuColor GetStyleColor(int32_t index);
    virtual NuColor GetStateColor();
    virtual int32_t ScaleX(int32_t length);
    virtual int32_t ScaleY(int32_t length);
    virtual uint8_t GetVisualState();
    virtual void SetVisualState(uint8_t state);
    virtual NuRect GetClipRect();
    virtual void SetClipRect(const NuRect& rect);
    // Tiles the destination with the source rectangle from its top-left corner.
    virtual void PatBlt(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                        int32_t op);
    virtual void BitBlt(const NuRect& destination, NuBitmap* source, NuPoint sourcePosition, uint8_t alpha,
                        int32_t op);
    virtual void AlphaMask(const NuRect& destination, NuAlphaMask* mask, NuPoint maskPosition, const NuColor& color,
                           int32_t op);
    virtual void StretchBlt(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                            int32_t op);
    // The same pixels as StretchBlt; where the raster stretches, the
    // samples are kept in cache and reused while the frame and the source
    // pixels stay the same.
    virtual void StretchBltReusing(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect,
                                   uint8_t alpha, int32_t op, NuStretchCache& cache);
    // Stretched horizontally; the source rows repeat downwards.
    virtual void StretchBltH(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                             int32_t op);
    // Stretched vertically; the source columns repeat to the right.
    virtual void StretchBltV(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t alpha,
                             int32_t op);
    // Placement flags: 1 left, 2 right, 4 full width; 8 top, 16 bottom, 32
    // full height; a larger source shrinks keeping its aspect ratio.
    virtual void AlignedBitBlt(const NuRect& destination, NuBitmap* source, const NuRect& sourceRect, uint8_t flags,
                               uint8_t alpha, int32_t op);
    virtual void AlignedTextOut(NuFont* font, const NuRect& rect, const NuString& text, uint8_t flags,
                                const NuColor& color, int32_t op);
    virtual void MoveTo(NuPoint point);
    virtual void LineTo(NuPoint point, const NuColor& color, int32_t op);
    virtual void MoveToF(NuPointF point);
    virtual void LineToF(NuPointF point, const NuColor& color, int32_t op);
    virtual void Rectangle(const NuRect& rect, const NuColor& color, int32_t op);
    virtual void FillRectangle(const NuRect& rect, const NuColor& color, int32_t op);
    // Direction 1: left to right, any other value: top to bottom.
    virtual void FillRectangleGradient(const NuRect& rect, const NuColor& start, const NuColor& end,
                                       int32_t direction, int32_t op);
    virtual void RoundRectangle(const NuRect& rect, int32_t radius, const NuColor& color, int32_t op);
    virtual void FillRoundRectangle(const NuRect& rect, int32_t radius, const NuColor& color, int32_t op);
    virtual void Circle(NuPoint centre, int32_t radius, const NuColor& color, int32_t op);
    virtual void FillCircle(NuPoint centre, int32_t radius, const NuColor& color, int32_t op);
    virtual void PolyLine(const NuArray<NuPoint>& points, const NuColor& color, int32_t op);
    virtual void FillPolygon(const NuArray<NuPoint>& points, const NuColor& color, int32_t op);
    virtual NuColor GetPixel(NuPoint point);
    virtual void SetPixel(NuPoint point, const NuColor& color);

    // The width of the widest line and the height of all lines of a text,
    // laid out with flags 0 in the rectangle (0, 0, 0x7FFFFFFD, 0x7FFFFFFD)
    // (lines end only at line feeds). Nothing without a font.
    static NuSize MeasureText(NuFont* font, const NuString& text);
    // The same with the drawer's own font.
    NuSize MeasureText(const NuString& text) { return MeasureText(GetStdFont(-1), text); }
    // The natural size of a content with its borders, by this drawer's
    // style. Defined with the content measures, in the style library.
    void MeasureContent(const NuContentData& content, const NuContentDataRef& handle, int32_t& width,
                        int32_t& height);
    // A framed box: the frame in frameColor, inside it a fill of the same
    // colour at alpha (frame alpha + 1) * 100 / 256, and the text two pixels
    // in. A text colour of alpha 0 becomes style colour 1 inverted (its
    // alpha kept) and is written back; rect is left shrunk by two.
    void DrawTextBox(const NuString& text, NuColor& textColor, const NuColor& frameColor, NuFont* font,
                     NuRect& rect);

    NuDrawer* GetParent() const noexcept { return parent_; }
    NuPoint GetOrigin() const noexcept { return {originX_, originY_}; }
    uint8_t GetTextShadow() const noexcept { return textShadow_; }
    void SetTextShadow(uint8_t shadow) noexcept { textShadow_ = shadow; }

protected:
    NuRect Translate(const NuRect& rect) const noexcept {
        return {rect.left + originX_, rect.top + originY_, rect.right + originX_, rect.bottom + originY_};
    }
    NuPoint Translate(NuPoint point) const noexcept { return {point.x + originX_, point.y + originY_}; }

    NuDrawer* parent_ = nullptr;
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint8_t textShadow_ = 0;
};

// Restores a drawer's clip rectangle when the scope ends, also when the
// drawing throws.
class NuDrawerClipGuard {
public:
    explicit NuDrawerClipGuard(NuDrawer& drawer) : drawer_(drawer), saved_(drawer.GetClipRect()) {}
    ~NuDrawerClipGuard() { drawer_.SetClipRect(saved_); }
    NuDrawerClipGuard(const NuDrawerClipGuard&) = delete;
    NuDrawerClipGuard& operator=(const NuDrawerClipGuard&) = delete;

    const NuRect& GetSaved() const noexcept { return saved_; }
    // Sets the intersection of the saved rectangle with area.
    void Narrow(const NuRect& area);

private:
    NuDrawer& drawer_;
    NuRect saved_;
};

struct NuAttribute;
template <typename T, int Kind>
class NuList;

// The fill fields of an element record, in the record's order.
struct NuFillAttributes {
    bool invert = false;
    uint8_t fillAlpha = 0;
    NuColor fillColor = {0, 0, 0, 0};
};

// Reads "invert" (decimal, true unless 0), "fillalpha" (hexadecimal, low 8
// bits) and "fill" (hexadecimal RRGGBBAA when 8 characters long, else RRGGBB
// opaque); names compare without regard to case or accents, later ones win,
// absent ones leave their field alone.
void NuLoadFillAttributes(NuFillAttributes& record, const NuList<NuAttribute, 2>& attributes);
