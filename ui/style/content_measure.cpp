/*
 * Works out how large a content record (text, image, markup or custom object) is under various
 * constraints, fills records from markup and XML, and paints them. The sizing operations and Paint
 * each build a Measure, which resolves borders, gap, text, image, font and markup document once,
 * and then branch in the same order: custom object, markup, text with or without an image. Sizes
 * are worked out inside the borders, which are added at the end. Paint relies on GetHeightForWidth
 * and GetWidthForHeight to place aligned content, so a change to one formula has to be matched in
 * the others. Rectangles include their right and bottom edges, hence the many +1 and -1.
 */
#include <algorithm>
#include <climits>

#include "core/exception.h"
#include "io/xml_item.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/base_bitmap.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/color_op.h"
#include "ui/style/stml.h"
#include "ui/style/stml_content.h"
#include "ui/text/font.h"
#include "ui/text/text_layout.h"
#include "ui/text/text_shortening.h"
#include "ui/values/enum_names.h"

// The holder owns its document, so a document must never be given to two holders.
NuSTMLContent::~NuSTMLContent() { delete document_; }

// The copy deletes its document too, so it gets a clone rather than the same pointer. An empty
// holder gives an empty holder.
NuContentObject* NuSTMLContent::Clone() const {
    return new NuSTMLContent(document_ != nullptr ? document_->CloneDocument() : nullptr);
}

namespace {

constexpr int32_t kBottomUnbounded = NuTextLayout::kUnbounded;

struct TextSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The widest line and the height of text laid out from column 0 to right.
TextSize LayoutIn(NuFont* font, const NuString& text, int32_t right, uint8_t flags) {
    // Empty text measures 0 x 0, not one line high; a caller that wants a line for it has to add
    // the height itself.
    if (font == nullptr || text.IsEmpty()) return {};
    NuTextLayout::Source source{text, font, 0};
    NuTextLayout layout;
    // right is the last usable column, not a width: to wrap in 76 pixels, callers pass 75.
    NuTextLayout::Begin(layout, NuRect{0, 0, right, kBottomUnbounded}, source, flags);
    return {layout.maxWidth, layout.totalHeight};
}

// The pixels a one-line text's letters reach past its advances: before the
// first letter (a negative left bearing) and after the last one.
int32_t InkOverhang(NuFont* font, const NuString& text) {
    if (font == nullptr || text.IsEmpty()) return 0;
    int32_t first = 0;
    while (first < text.GetLength() && text.GetChar(first) <= 32) ++first;
    // Characters up to 32 leave no ink, so the bearings of the first and last visible characters
    // count. Text of blanks alone returns 0 below.
    int32_t last = text.GetLength() - 1;
    while (last >= first && text.GetChar(last) <= 32) --last;
    if (last < first) return 0;
    const NuGlyph* head = font->GetGlyph(text.GetChar(first));
    const NuGlyph* tail = font->GetGlyph(text.GetChar(last));
    const int32_t before = head != nullptr ? std::max(0, -head->left) : 0;
    // The right edge of the ink less the advance: left 1, mask width 9 and advance 8 give 2
    // pixels. Ink that ends inside the advance gives 0, not a negative value.
    const int32_t after = tail != nullptr && tail->mask != nullptr
                              ? std::max(0, tail->left + tail->mask->GetWidth() - tail->advanceX)
                              : 0;
    return before + after;
}

// Adds up the advances of each run of characters from 33 up and keeps the largest sum. A no-break
// space is above 32 and so does not end a word.
int32_t WidestWord(NuFont* font, const NuString& text) {
    if (font == nullptr) return 0;
    int32_t widest = 0;
    int32_t word = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetChar(i);
        if (c >= 33) {
            word += font->GetCharWidth(uint16_t(c));
            widest = std::max(widest, word);
        } else {
            word = 0;
        }
    }
    return widest;
}

// The measuring state every operation shares.
struct Measure {
    // Keeps references to the record and the drawer, so a Measure must not outlive either; the
    // operations below use it as a local.
    Measure(const NuContentData& c, const NuContentDataRef& handle, NuDrawer& d) : content(c), drawer(d) {
        // Without the own-borders flag the record's border values are ignored and the style's
        // metrics 4 and 5 apply.
        const bool own = (c.GetFlags() & NuContentData::kOwnBorders) != 0;
        bx = own ? c.GetBorderX() : NuSTMLGetMetric(d, 4);
        by = own ? c.GetBorderY() : NuSTMLGetMetric(d, 5);
        stacked = c.GetArrangement() >= 2;
        // The style's metric is a lower limit for the gap: a record asking for 2 where the style
        // has 4 gets 4. Stacked content reads metric 3, side-by-side content metric 2.
        space = std::max(c.GetSpace(), NuSTMLGetMetric(d, stacked ? 3 : 2));
        if (c.GetFlags() & NuContentData::kHasText) {
            text = c.GetShownText(handle);
            hasText = !text.IsEmpty();
        }
        // With no image found, iw and ih stay 0, so the formulas below can start from them without
        // a test.
        if (c.GetFlags() & NuContentData::kHasImage) image = c.FindImage(handle, d);
        if (image != nullptr) {
            iw = image->GetWidth();
            ih = image->GetHeight();
        }
        font = d.GetStdFont(int32_t(c.GetFont()));
        document = c.GetSTML();
    }

    bool IsCustom() const { return (content.GetFlags() & NuContentData::kCustomObject) != 0; }
    // Tests the document, not the flag: a record marked as markup but holding no document is
    // treated as text or image.
    bool IsMarkup() const { return document != nullptr; }

    // A record without a font of its own (kAllOnes) uses standard font 0 as the default for its
    // markup.
    NuSTMLDrawContext Context() const {
        NuSTMLDrawContext context;
        context.owner = document;
        context.drawer = &drawer;
        context.defaultFont = content.GetFont() == NuContentData::kAllOnes ? 0 : int32_t(content.GetFont());
        context.defaultColor = drawer.GetStyleColor(0);
        return context;
    }

    int32_t MarkupNaturalHeight() const {
        NuSTMLDrawContext context = Context();
        // Summed in 64 bits and capped, so that a very long document cannot overflow into a
        // negative height.
        int64_t sum = 0;
        for (NuSTMLItem* item : document->items) sum += item->GetMinimalHeight(context);
        return int32_t(std::min<int64_t>(sum, INT_MAX));
    }

    int32_t MarkupWidthForHeight(int32_t height) const {
        const int32_t font = content.GetFont() == NuContentData::kAllOnes ? 0 : int32_t(content.GetFont());
        return NuContentData::LayoutItems(*document, drawer, height, font);
    }

    int32_t TextMinimalWidth() const {
        // A one-line text cannot wrap, so its narrowest width is the whole line with its overhang;
        // otherwise the widest word sets the limit.
        if (content.GetTextLayoutFlags() & NuContentData::kOneLine)
            return LayoutIn(font, text, NuTextLayout::kUnbounded, content.GetTextLayoutFlags()).width +
                   InkOverhang(font, text);
        return WidestWord(font, text);
    }

    // The narrowest wrap width at which the text is at most height high.
    int32_t TextWidthForHeight(int32_t height) const {
        const uint8_t flags = content.GetTextLayoutFlags();
        // Bisects between the widest word and the unwrapped width. If no tried width is low
        // enough, hi is never reduced and the unwrapped width is returned.
        int32_t hi = LayoutIn(font, text, NuTextLayout::kUnbounded, flags).width;
        // One line cannot trade width for height, so the height asked for is ignored.
        if (flags & NuContentData::kOneLine) return hi + InkOverhang(font, text);
        int32_t lo = WidestWord(font, text);
        // Also covers a text of a single word, where hi and lo are about equal and there is
        // nothing to search.
        if (hi - lo < 2) return hi;
        while (hi - lo > 1) {
            const int32_t mid = int32_t((int64_t(hi) + lo) / 2);
            const TextSize laid = LayoutIn(font, text, mid - 1, flags);
            // A fitting layout lowers hi to its real widest line, which can be less than mid. With
            // lo 40 and hi 200, mid is 120; if the lines there reach 110, hi becomes 110 and the
            // next try is 75.
            if (laid.height <= height)
                hi = std::min(laid.width, mid);
            else
                lo = mid;
        }
        return hi;
    }

    const NuContentData& content;
    NuDrawer& drawer;
    int32_t bx = 0;
    int32_t by = 0;
    bool stacked = false;
    int32_t space = 0;
    NuString text;
    bool hasText = false;
    NuBaseBitmap* image = nullptr;
    int32_t iw = 0;
    int32_t ih = 0;
    NuFont* font = nullptr;
    NuSTML* document = nullptr;
};

// Decimal with an optional sign; the first other character ends it.
int32_t ParseLooseInteger(const NuString& text) {
    // Only a minus is taken as a sign. "-12px" gives -12; an empty text, "px" and "+5" give 0.
    int32_t i = 0;
    bool negative = false;
    if (text.GetLength() > 0 && text.GetChar(0) == u'-') {
        negative = true;
        i = 1;
    }
    int64_t value = 0;
    for (; i < text.GetLength(); ++i) {
        const char16_t c = text.GetChar(i);
        if (c < u'0' || c > u'9') break;
        // Capping at each digit keeps long input from overflowing 64 bits. The cap is one above
        // INT_MAX so that a negated value can still reach INT_MIN; a positive one is cut to
        // INT_MAX below.
        value = std::min<int64_t>(value * 10 + (c - u'0'), int64_t(INT_MAX) + 1);
    }
    value = negative ? -value : std::min<int64_t>(value, INT_MAX);
    return int32_t(std::max<int64_t>(value, INT_MIN));
}

}  // namespace

// Gives null without the markup flag, and also when the stored object is not an NuSTMLContent. The
// document stays owned by its holder.
NuSTML* NuContentData::GetSTML() const noexcept {
    if (!(flags_ & kMarkup)) return nullptr;
    auto* holder = dynamic_cast<NuSTMLContent*>(markup_);
    return holder != nullptr ? holder->GetDocument() : nullptr;
}

// A provider takes precedence over the stored text, even when it returns an empty one.
NuString NuContentData::GetShownText(const NuContentDataRef& handle) const {
    return textProvider_ != nullptr ? textProvider_(handle) : text_;
}

NuBaseBitmap* NuContentData::FindImage(const NuContentDataRef& handle, NuDrawer& drawer) const {
    // The kind decides how image_ is read: as a bitmap address, an index into the style's icons or
    // bitmaps, or a function address. Kind and value must therefore always be set together.
    switch (imageKind_) {
    case kImageBitmap:
    case kImageTintedBitmap:
        return reinterpret_cast<NuBaseBitmap*>(static_cast<uintptr_t>(image_));
    case kImageStdIcon:
        return drawer.GetStdIcon(int32_t(image_));
    case kImageStdBitmap:
        return drawer.GetStdBitmap(int32_t(image_));
    case kImageProvider: {
        using Provider = NuBaseBitmap* (*)(const NuContentDataRef&);
        auto provider = reinterpret_cast<Provider>(static_cast<uintptr_t>(image_));
        return provider != nullptr ? provider(handle) : nullptr;
    }
    default:
        return nullptr;
    }
}

// Takes ownership of the document. The holder is created before Clear, so the record is still
// untouched if that allocation fails.
void NuContentData::SetSTML(NuSTML* document) {
    auto holder = std::make_unique<NuSTMLContent>(document);
    Clear();
    SetMarkupDocument(holder.release());
}

void NuContentData::SetSTMLText(const NuString& text) {
    // The record's one-line flag is built into the document here, so it has to be set before the
    // text to take effect.
    const bool oneLine = (textLayoutFlags_ & kOneLine) != 0;
    // Parse first: malformed markup leaves the record as it was.
    auto document = std::make_unique<NuSTML>(oneLine);
    document->SetText(text);
    SetSTML(document.release());
}

NuContentDataRef NuContentData::CreateFromSTML(NuSTML* document) {
    // Owns the document until SetSTML takes it over, so it is freed if creating the handle throws.
    std::unique_ptr<NuSTML> owned(document);
    NuContentDataRef handle = NuContentDataRef::Create();
    handle.MakeUnique().SetSTML(owned.release());
    return handle;
}

void NuContentData::LoadFromXml(NuXMLItem& item) {
    // Each GetCachedAttribute belongs to the HasAttribute just before it, so the pairs must stay
    // together. Markup excludes the text, icon and bitmap attributes, which are then not read.
    if (item.HasAttribute(u"stml")) {
        SetSTMLText(item.GetCachedAttribute());
    } else {
        if (item.HasAttribute(u"text")) SetText(item.GetCachedAttribute());
        // An icon wins over a bitmap when both are given. A negative lookup result is raised to
        // entry 0.
        if (item.HasAttribute(u"icon"))
            SetStdIcon(uint32_t(std::max(NuStdIconFromText(item.GetCachedAttribute()), 0)));
        else if (item.HasAttribute(u"bitmap"))
            SetStdBitmap(uint32_t(std::max(NuStdBitmapFromText(item.GetCachedAttribute()), 0)));
    }
    // These settings apply to markup and plain content alike. They follow the content because
    // SetSTMLText clears the record on its way.
    if (item.HasAttribute(u"font")) font_ = uint32_t(std::max(NuStdFontFromText(item.GetCachedAttribute()), 0));
    if (item.HasAttribute(u"alignment")) alignment_ = NuAlignmentFromText(item.GetCachedAttribute());
    if (item.HasAttribute(u"borderx")) borderX_ = int16_t(ParseLooseInteger(item.GetCachedAttribute()));
    if (item.HasAttribute(u"bordery")) borderY_ = int16_t(ParseLooseInteger(item.GetCachedAttribute()));
    if (item.HasAttribute(u"spacebetweentextandbitmap")) space_ = ParseLooseInteger(item.GetCachedAttribute());
}

void NuDrawer::MeasureContent(const NuContentData& content, const NuContentDataRef& handle, int32_t& width,
                              int32_t& height) {
    const Measure m(content, handle, *this);
    width = 0;
    height = 0;
    if (m.IsCustom()) {
        // A paint callback cannot be asked for a size, so such a record measures as empty.
        if (content.GetPaintCallback() == nullptr && content.GetCustomObject() != nullptr)
            content.GetCustomObject()->GetNaturalSize(handle, *this, width, height);
    } else if (m.IsMarkup()) {
        // The height comes first because the width is the one the layout needs for that height.
        height = m.MarkupNaturalHeight();
        width = m.MarkupWidthForHeight(height);
    } else if (content.GetFlags() & NuContentData::kHasText) {
        // A record that has text which is empty at the moment still takes one line of height and
        // no width.
        NuSize text = m.hasText ? MeasureText(m.font, m.text)
                                : NuSize{0, m.font != nullptr ? m.font->GetLineHeight() : 0};
        // A one-line text's letters may reach past its advances.
        if (m.hasText && m.text.FindNoCase(NuString("\n"), 0) < 0)
            text.width += InkOverhang(m.font, m.text);
        if (m.image != nullptr) {
            // With a 16 x 16 image, a gap of 4 and text of 50 x 13, stacking gives 50 x 33 and
            // side by side gives 70 x 16.
            width = m.stacked ? std::max(m.iw, text.width) : m.iw + m.space + text.width;
            height = m.stacked ? m.ih + m.space + text.height : std::max(m.ih, text.height);
        } else {
            width = text.width;
            height = text.height;
        }
    } else if (m.image != nullptr) {
        width = m.iw;
        height = m.ih;
    }
    // Content without width stays at 0 instead of becoming two borders wide; the height gets its
    // borders in any case.
    if (width > 0) width += 2 * m.bx;
    height += 2 * m.by;
}

int32_t NuContentData::GetNaturalHeight(const NuContentDataRef& handle, NuDrawer& drawer) const {
    const Measure m(*this, handle, drawer);
    if (m.IsCustom()) {
        // Returns a plain 0, without borders, when there is no object to ask.
        if (paintCallback_ != nullptr || customObject_ == nullptr) return 0;
        return customObject_->GetNaturalHeight(handle, drawer) + 2 * m.by;
    }
    if (m.IsMarkup()) return m.MarkupNaturalHeight() + 2 * m.by;
    int32_t h = m.ih;
    if (m.hasText) {
        const int32_t th = NuDrawer::MeasureText(m.font, m.text).height;
        // The gap counts only between two parts, so text alone adds none.
        h = m.stacked ? h + th + (m.image != nullptr ? m.space : 0) : std::max(h, th);
    }
    return h + 2 * m.by;
}

int32_t NuContentData::GetMinimalWidth(const NuContentDataRef& handle, NuDrawer& drawer) const {
    const Measure m(*this, handle, drawer);
    int32_t w = m.iw;
    if (m.IsCustom()) {
        if (paintCallback_ != nullptr || customObject_ == nullptr) return 0;
        w = customObject_->GetMinimalWidth(handle, drawer);
    } else if (m.IsMarkup()) {
        NuSTMLDrawContext context = m.Context();
        w = 0;
        // Items lie below one another, so the widest minimum among them decides.
        for (NuSTMLItem* item : m.document->items) w = std::max(w, item->GetMinimalWidth(context));
    } else if (m.hasText) {
        const int32_t tm = m.TextMinimalWidth();
        // Stacked parts share the width and the larger one counts; side by side they add up.
        w = m.stacked ? std::max(w, tm) : w + tm + (m.image != nullptr ? m.space : 0);
    }
    return w + 2 * m.bx;
}

int32_t NuContentData::GetWidthForHeight(const NuContentDataRef& handle, NuDrawer& drawer, int32_t height) const {
    const Measure m(*this, handle, drawer);
    // The height left inside the borders. The result is an inner width until the last line adds
    // the horizontal borders.
    const int32_t a = height - 2 * m.by;
    int32_t w = m.iw;
    if (m.IsCustom()) {
        if (paintCallback_ != nullptr || customObject_ == nullptr) return 0;
        w = customObject_->GetWidthForHeight(handle, drawer, a);
    } else if (m.IsMarkup()) {
        w = m.MarkupWidthForHeight(a);
    } else if (m.hasText) {
        // A stacked image takes its height and the gap away from the text: height 60 with borders
        // of 2 leaves 56, and an image of 16 with a gap of 4 leaves 36. Beside the text, the image
        // costs width instead.
        if (m.image == nullptr)
            w = m.TextWidthForHeight(a);
        else if (m.stacked)
            w = std::max(w, m.TextWidthForHeight(a - m.ih - m.space));
        else
            w = w + m.space + m.TextWidthForHeight(a);
    }
    return w + 2 * m.bx;
}

// usedWidth may be null. It receives the width the content really fills, borders included, which
// for wrapped text is that of its widest line and not the width offered.
int32_t NuContentData::GetHeightForWidth(const NuContentDataRef& handle, NuDrawer& drawer, int32_t width,
                                         int32_t* usedWidth) const {
    const Measure m(*this, handle, drawer);
    const int32_t a = width - 2 * m.bx;
    int32_t h = m.ih;
    int32_t used = m.iw;
    if (m.IsCustom()) {
        if (paintCallback_ != nullptr || customObject_ == nullptr) {
            if (usedWidth) *usedWidth = 0;
            return 0;
        }
        h = customObject_->GetHeightForWidth(handle, drawer, a, &used);
    } else if (m.IsMarkup()) {
        NuSTMLDrawContext context = m.Context();
        int64_t sum = 0;
        used = 0;
        for (NuSTMLItem* item : m.document->items) {
            int32_t w = 0;
            // Measure returns the item's height at this width and reports the width it used
            // through w.
            sum += item->Measure(context, a, w);
            used = std::max(used, w);
        }
        h = int32_t(std::min<int64_t>(sum, INT_MAX));
    } else if (m.hasText) {
        const uint8_t flags = textLayoutFlags_;
        if (m.image == nullptr) {
            const TextSize t = LayoutIn(m.font, m.text, a - 1, flags);
            h = t.height;
            used = t.width;
        } else if (m.stacked) {
            const TextSize t = LayoutIn(m.font, m.text, a - 1, flags);
            h = m.ih + m.space + t.height;
            used = std::max(used, t.width);
        } else {
            // For width 100 with borders of 2, a is 96; an image of 16 and a gap of 4 leave 76
            // pixels, so the last column is 75.
            const TextSize t = LayoutIn(m.font, m.text, a - m.iw - m.space - 1, flags);
            h = std::max(m.ih, t.height);
            used = m.iw + t.width + m.space;
        }
    }
    if (usedWidth) *usedWidth = used + 2 * m.bx;
    return h + 2 * m.by;
}

// Tells whether a new width can change the height, without a drawer and so without measuring.
// Custom content with a paint callback counts as independent, matching its fixed size of 0.
bool NuContentData::IsWidthDependent(NuControl* control) const {
    if (flags_ & kCustomObject) return paintCallback_ == nullptr && customObject_ != nullptr && customObject_->IsWidthDependent(control);
    if (NuSTML* document = GetSTML()) return document->IsWrapping();
    if (flags_ & kHasText) return (textLayoutFlags_ & kOneLine) == 0;
    return false;
}

void NuContentData::Paint(const NuContentDataRef& handle, NuDrawer& drawer, const NuRect& rect) const {
    const Measure m(*this, handle, drawer);
    // An explicit colour is unpacked from its lowest byte upwards, with alpha in the highest.
    NuColor color = textColorIndex_ == kAllOnes ? NuColor{uint8_t(explicitTextColor_), uint8_t(explicitTextColor_ >> 8),
                                                          uint8_t(explicitTextColor_ >> 16),
                                                          uint8_t(explicitTextColor_ >> 24)}
                                                : drawer.GetStyleColor(int32_t(textColorIndex_));
    // Adding 1 before the shift keeps full opacity exact: 256 * 255 >> 8 is 255. An alpha of 0 on
    // either side still gives 0.
    color.alpha = uint8_t(((uint32_t(color.alpha) + 1) * textAlpha_) >> 8);
    const uint8_t imageAlpha = uint8_t(((uint32_t(drawer.GetStateColor().alpha) + 1) * imageAlpha_) >> 8);

    NuRect r = rect;
    if (alignment_ != kDefaultAlignment) {
        const int32_t width = rect.right - rect.left + 1;
        const int32_t height = rect.bottom - rect.top + 1;
        // The height at the full width comes first, then the width needed for that height, so the
        // narrowed box is meant to hold the same lines. Both results include the borders.
        int32_t h = GetHeightForWidth(handle, drawer, width, nullptr);
        int32_t w = GetWidthForHeight(handle, drawer, h);
        // Limits the box to the rectangle, so content that is too large starts at its edge and not
        // outside it.
        w = std::min(w, width);
        h = std::min(h, height);
        // Bit 2 aligns right, bit 1 left, neither centres; below, 8 and 4 do the same for bottom
        // and top. Left and top leave the rectangle as it is.
        if (alignment_ & 2)
            r.left = rect.right - w + 1;
        else if (!(alignment_ & 1)) {
            // A rectangle 100 wide starting at 10 with content 40 wide gives columns 40 to 79. An
            // odd spare pixel goes to the right.
            r.left = rect.left + (width - w) / 2;
            r.right = r.left + w - 1;
        }
        if (alignment_ & 8)
            r.top = rect.bottom - h + 1;
        else if (!(alignment_ & 4)) {
            r.top = rect.top + (height - h) / 2;
            r.bottom = r.top + h - 1;
        }
    }
    // Takes the borders off only after aligning, because w and h contain them.
    r = NuRect{r.left + m.bx, r.top + m.by, r.right - m.bx, r.bottom - m.by};

    NuDrawerClipGuard guard(drawer);
    // Clips to the whole rectangle and not to r, so letters that reach past their advances may
    // still show in the borders.
    guard.Narrow(rect);
    if (m.IsCustom()) {
        // The callback wins over the object; with neither, nothing is drawn.
        if (paintCallback_ != nullptr)
            paintCallback_(handle, drawer, r);
        else if (customObject_ != nullptr)
            customObject_->Paint(handle, drawer, r);
        return;
    }
    if (m.IsMarkup()) {
        // Only an explicit colour is handed to the document; for a style colour index Draw gets
        // null.
        const NuColor* documentColor = textColorIndex_ == kAllOnes ? &color : nullptr;
        m.document->Draw(drawer, r, false, m.Context().defaultFont, documentColor);
        return;
    }
    // Both start as the full field, so a part that stands alone gets all of it.
    NuRect textRect = r;
    NuRect imageRect = r;
    if (m.hasText && m.image != nullptr) {
        // The image goes right, left, below or, for any other value, above the text. In a field
        // from 0 to 99 with an image of 16 and a gap of 4, case 0 puts the image at 84 to 99 and
        // ends the text at 79.
        switch (arrangement_) {
        case 0:
            imageRect.left = r.right - m.iw + 1;
            textRect.right = r.right - m.space - m.iw;
            break;
        case 1:
            imageRect.right = r.left + m.iw - 1;
            textRect.left = r.left + m.space + m.iw;
            break;
        case 2:
            imageRect.top = r.bottom - m.ih + 1;
            textRect.bottom = r.bottom - m.space - m.ih;
            break;
        default:
            imageRect.bottom = r.top + m.ih - 1;
            textRect.top = r.top + m.space + m.ih;
            break;
        }
    }
    if (m.hasText) {
        // A text that has room for one line and is longer than its field
        // ends in an ellipsis rather than running past the field or losing
        // its words to the wrap.
        const int32_t lineHeight = m.font != nullptr ? m.font->GetLineHeight() : 0;
        // With a line height of 13, a field 25 high counts as one line and one of 26 may wrap.
        // Text with a line break keeps its lines unless the record itself asks for one line.
        const bool oneLine = (textLayoutFlags_ & kOneLine) != 0 ||
                             (textRect.bottom - textRect.top + 1 < 2 * lineHeight && m.text.FindNoCase(NuString("\n"), 0) < 0);
        const NuString shown =
            oneLine ? NuShortenTextToWidth(m.font, m.text, textRect.right - textRect.left + 1) : m.text;
        // A centred line taller than its field is centred on the field (the
        // layout would hang it from the field's top, its letters below the
        // field); the clip keeps it inside the control.
        const int32_t spare = lineHeight - (textRect.bottom - textRect.top + 1);
        // For a line of 15 in a field of 10, the field grows by 2 above and 3 below to exactly 15.
        if (oneLine && spare > 0 && (textLayoutFlags_ & kNuTextVerticalCentre) != 0) {
            textRect.top -= spare / 2;
            textRect.bottom += spare - spare / 2;
        }
        // The flags are the record's own even when the low field forced one line; the shortening
        // above is what makes the text fit that line.
        drawer.AlignedTextOut(m.font, textRect, shown, textLayoutFlags_, color, kNuColorOpAlphablend);
    }
    // Drawn after the text, so the image lies on top where the two overlap in a tight field.
    if (m.image != nullptr) PaintImage(drawer, imageRect, m.image, imagePlacement_, imageAlpha, kNuColorOpAlphablend);
}
