#pragma once

#include <cstdint>
#include <memory>

#include "core/object.h"
#include "core/shared.h"
#include "core/string.h"

class NuContentDataRef;
class NuBaseBitmap;
class NuDrawer;
class NuStringFormat;
class NuSTML;
class NuSTMLContainer;
class NuControl;
class NuXMLItem;
struct NuRect;

// An object a content carries and copies with itself: its custom content
// object and its markup document.
class NuContentObject : public NuObject {
public:
    // A new copy of the object; the caller owns it.
    virtual NuContentObject* Clone() const = 0;
    virtual void Paint(const NuContentDataRef& handle, NuDrawer& drawer, const NuRect& rect);
    virtual void GetNaturalSize(const NuContentDataRef& handle, NuDrawer& drawer, int32_t& width, int32_t& height);
    virtual int32_t GetWidthForHeight(const NuContentDataRef& handle, NuDrawer& drawer, int32_t height);
    // usedWidth may be null.
    virtual int32_t GetHeightForWidth(const NuContentDataRef& handle, NuDrawer& drawer, int32_t width,
                                      int32_t* usedWidth);
    virtual int32_t GetMinimalWidth(const NuContentDataRef& handle, NuDrawer& drawer);
    virtual int32_t GetNaturalHeight(const NuContentDataRef& handle, NuDrawer& drawer);
    virtual bool IsWidthDependent(NuControl* control);
};

// What a control, a value's display or a list, tree or menu item shows: a
// caption text (or markup), an optional image, and the look of both. Records
// live in shared blocks reached through NuContentDataRef and are copied on
// write.
class NuContentData {
public:
    // flags
    static constexpr uint16_t kHasText = 1;
    static constexpr uint16_t kHasImage = 2;
    static constexpr uint16_t kCustomObject = 4;
    static constexpr uint16_t kMarkup = 8;
    static constexpr uint16_t kOwnsCustomObject = 16;
    static constexpr uint16_t kOwnBorders = 32;

    // text layout flags
    static constexpr uint8_t kCentreLines = 1;
    static constexpr uint8_t kRightAlign = 2;
    static constexpr uint8_t kBottom = 4;
    static constexpr uint8_t kCentreVertically = 8;
    static constexpr uint8_t kOneLine = 16;

    // image kinds
    static constexpr uint32_t kImageBitmap = 0;
    static constexpr uint32_t kImageTintedBitmap = 1;
    static constexpr uint32_t kImageStdIcon = 2;
    static constexpr uint32_t kImageStdBitmap = 3;
    static constexpr uint32_t kImageProvider = 4;

    // attached kinds
    static constexpr uint32_t kAttachedNone = 0;
    static constexpr uint32_t kAttachedBorrowed = 1;
    static constexpr uint32_t kAttachedOwned = 2;

    static constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
    static constexpr uint8_t kDefaultAlignment = 5;

    // The shown text when set: called with the handle the content was reached through.
    using TextProvider = NuString (*)(const NuContentDataRef& handle);
    // Paints a custom content instead of its object.
    using PaintCallback = void (*)(const NuContentDataRef& handle, NuDrawer& drawer, const NuRect& rect);

    NuContentData();
    // Shares the text, clones an owned custom object and the markup document,
    // and shares an owned attached object (the last record holding it deletes it).
    NuContentData(const NuContentData& other);
    NuContentData& operator=(const NuContentData&) = delete;
    virtual ~NuContentData();

    // Back to the defaults; the alignment, the border values and the
    // explicit text colour stay.
    void Clear();

    // Creators of new records (count 1); the caller owns the handle.
    static NuContentDataRef CreateFromString(const NuString& text, uint8_t textLayoutFlags);
    static NuContentDataRef CreateFromFormat(const NuStringFormat& format, uint8_t textLayoutFlags);
    static NuContentDataRef CreateFromText(const char* text, uint8_t textLayoutFlags);
    static NuContentDataRef CreateFromIcon(uint32_t stdIcon, uint8_t imagePlacement);
    static NuContentDataRef CreateFromTextAndBitmap(const NuString& text, uint32_t stdBitmap, uint32_t arrangement);
    static NuContentDataRef CreateFromImage(NuBaseBitmap* image, uint8_t imagePlacement);
    // Text with a standard icon (message box and button captions).
    static NuContentDataRef CreateShared(const NuString& text, uint32_t stdIcon, uint32_t arrangement);
    // A standard bitmap alone.
    static NuContentDataRef CreateSharedImage(uint32_t stdBitmap, uint8_t imagePlacement);
    // A null text gives the empty text.
    static NuContentDataRef CreateFromTextAndImage(const char* text, NuBaseBitmap* image, uint32_t arrangement);
    static NuContentDataRef CreateFromTextAndTintedImage(const NuString& text, NuBaseBitmap* mask, uint32_t colorIndex,
                                                         uint32_t arrangement);
    // The record owns the document afterwards. Defined in the style library.
    static NuContentDataRef CreateFromSTML(NuSTML* document);

    // The operations below that read markup, identifiers or the style are
    // defined with the markup documents, in the style library.

    // Reads "stml", "text", "icon", "bitmap", "font", "alignment",
    // "borderx", "bordery" and "spacebetweentextandbitmap"; an unknown
    // alignment throws with the attributes before it applied.
    void LoadFromXml(NuXMLItem& item);
    // Clears the record and shows the document, which it owns afterwards.
    void SetSTML(NuSTML* document);
    // Clears the record and shows text parsed as markup; one line when the
    // old text layout flags asked for one line.
    void SetSTMLText(const NuString& text);
    // The markup document shown, or null.
    NuSTML* GetSTML() const noexcept;
    // The text shown: the provider's answer when there is one.
    NuString GetShownText(const NuContentDataRef& handle) const;
    // The image its kind names, or null.
    NuBaseBitmap* FindImage(const NuContentDataRef& handle, NuDrawer& drawer) const;

    // Measures; each includes the borders.
    int32_t GetNaturalHeight(const NuContentDataRef& handle, NuDrawer& drawer) const;
    int32_t GetMinimalWidth(const NuContentDataRef& handle, NuDrawer& drawer) const;
    int32_t GetWidthForHeight(const NuContentDataRef& handle, NuDrawer& drawer, int32_t height) const;
    // usedWidth (may be null) gets the width the layout used.
    int32_t GetHeightForWidth(const NuContentDataRef& handle, NuDrawer& drawer, int32_t width,
                              int32_t* usedWidth) const;
    // Paints into the inclusive rectangle, clipped to it.
    void Paint(const NuContentDataRef& handle, NuDrawer& drawer, const NuRect& rect) const;
    // Whether the height depends on the width given.
    bool IsWidthDependent(NuControl* control) const;

    // The narrowest width (to one pixel) at which the document is at most
    // maxHeight high; its natural width when no width fits. Defined with the
    // markup documents, in the style library.
    static int32_t LayoutItems(NuSTMLContainer& container, NuDrawer& drawer, int32_t maxHeight, int32_t defaultFont);

    // Sets the has-text flag, stores the text and removes the text provider.
    void SetText(const NuString& text);

    uint16_t GetFlags() const noexcept { return flags_; }
    void SetFlags(uint16_t flags) noexcept { flags_ = flags; }
    const NuString& GetText() const noexcept { return text_; }
    uint8_t GetTextLayoutFlags() const noexcept { return textLayoutFlags_; }
    void SetTextLayoutFlags(uint8_t flags) noexcept { textLayoutFlags_ = flags; }
    uint8_t GetTextAlpha() const noexcept { return textAlpha_; }
    void SetTextAlpha(uint8_t alpha) noexcept { textAlpha_ = alpha; }
    uint32_t GetTextColorIndex() const noexcept { return textColorIndex_; }
    void SetTextColorIndex(uint32_t index) noexcept { textColorIndex_ = index; }
    uint32_t GetExplicitTextColor() const noexcept { return explicitTextColor_; }
    void SetExplicitTextColor(uint32_t argb) noexcept { explicitTextColor_ = argb; }
    TextProvider GetTextProvider() const noexcept { return textProvider_; }
    void SetTextProvider(TextProvider provider) noexcept { textProvider_ = provider; }
    uint32_t GetFont() const noexcept { return font_; }
    void SetFont(uint32_t font) noexcept { font_ = font; }

    uint8_t GetImagePlacement() const noexcept { return imagePlacement_; }
    void SetImagePlacement(uint8_t placement) noexcept { imagePlacement_ = placement; }
    uint8_t GetImageAlpha() const noexcept { return imageAlpha_; }
    void SetImageAlpha(uint8_t alpha) noexcept { imageAlpha_ = alpha; }
    uint32_t GetImageColorIndex() const noexcept { return imageColorIndex_; }
    void SetImageColorIndex(uint32_t index) noexcept { imageColorIndex_ = index; }
    uint32_t GetImageKind() const noexcept { return imageKind_; }
    uint64_t GetImage() const noexcept { return image_; }
    // Sets the image kind and its bitmap pointer, standard number or provider, and flag 2.
    void SetImage(uint32_t kind, uint64_t image) noexcept;
    // A bitmap object (kind 0), a standard icon or a standard bitmap number.
    void SetImage(NuBaseBitmap* bitmap) noexcept;
    void SetStdIcon(uint32_t icon) noexcept { SetImage(kImageStdIcon, icon); }
    void SetStdBitmap(uint32_t bitmap) noexcept { SetImage(kImageStdBitmap, bitmap); }
    // Sets both border values and switches the own borders on.
    void SetBorder(int16_t x, int16_t y) noexcept {
        SetBorderValues(x, y);
        flags_ |= kOwnBorders;
    }
    // Draws image (a coverage mask for kImageTintedBitmap, in the style colour
    // of the image colour index; else a bitmap) into destination through the
    // drawer's AlignedBitBlt. Defined with the drawers, in the window library.
    void PaintImage(NuDrawer& drawer, const NuRect& destination, NuBaseBitmap* image, uint8_t flags,
                    uint8_t alpha, int32_t op) const;
    uint32_t GetArrangement() const noexcept { return arrangement_; }
    void SetArrangement(uint32_t arrangement) noexcept { arrangement_ = arrangement; }
    int32_t GetSpace() const noexcept { return space_; }
    void SetSpace(int32_t space) noexcept { space_ = space; }

    PaintCallback GetPaintCallback() const noexcept { return paintCallback_; }
    void SetPaintCallback(PaintCallback callback) noexcept { paintCallback_ = callback; }
    NuContentObject* GetCustomObject() const noexcept { return customObject_; }
    // Replaces the custom object (an owned old one is deleted) and sets flag 4,
    // and flag 16 when owned.
    void SetCustomObject(NuContentObject* object, bool owned);
    NuContentObject* GetMarkupDocument() const noexcept { return markup_; }
    // Takes ownership of the document (the old one is deleted) and sets flag 8.
    void SetMarkupDocument(NuContentObject* document);

    int16_t GetBorderX() const noexcept { return borderX_; }
    int16_t GetBorderY() const noexcept { return borderY_; }
    void SetBorderValues(int16_t x, int16_t y) noexcept { borderX_ = x; borderY_ = y; }
    uint8_t GetAlignment() const noexcept { return alignment_; }
    void SetAlignment(uint8_t alignment) noexcept { alignment_ = alignment; }

    uint32_t GetAttachedKind() const noexcept { return attachedKind_; }
    NuObject* GetAttachedObject() const noexcept { return attached_; }
    // Replaces the attached object: kind 2 when owned, else kind 1. The old
    // owned object is deleted unless another record still shares it.
    void SetAttachedObject(NuObject* object, bool owned);

private:
    void DeleteOwnedObjects() noexcept;

    uint16_t flags_ = 0;
    NuString text_;
    uint8_t textLayoutFlags_ = kCentreVertically;
    uint8_t textAlpha_ = 255;
    uint32_t textColorIndex_ = 0;
    uint32_t explicitTextColor_ = 0;
    TextProvider textProvider_ = nullptr;
    uint32_t font_ = kAllOnes;
    uint8_t imagePlacement_ = 0;
    uint8_t imageAlpha_ = 255;
    uint32_t imageColorIndex_ = 1;
    uint32_t imageKind_ = kImageBitmap;
    uint64_t image_ = 0;
    uint32_t arrangement_ = 1;
    int32_t space_ = 0;
    PaintCallback paintCallback_ = nullptr;
    NuContentObject* customObject_ = nullptr;
    NuContentObject* markup_ = nullptr;
    int16_t borderX_ = 0;
    int16_t borderY_ = 0;
    uint8_t alignment_ = kDefaultAlignment;
    uint32_t attachedKind_ = kAttachedBorrowed;
    NuObject* attached_ = nullptr;
    // Holds an owned attached object for every record that shares it.
    std::shared_ptr<NuObject> attachedOwner_;
};

// A handle to a shared content record; null means no content. Copies share
// the record (one atomic increment); writers call MakeUnique first, which
// copies a record that others hold.
class NuContentDataRef {
public:
    NuContentDataRef() noexcept = default;
    NuContentDataRef(const NuContentDataRef& other) noexcept : block_(other.block_) {
        if (block_) block_->AddReference();
    }
    NuContentDataRef(NuContentDataRef&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    NuContentDataRef& operator=(const NuContentDataRef& other) noexcept {
        if (other.block_) other.block_->AddReference();
        Block* old = block_;
        block_ = other.block_;
        Block::Release(old);
        return *this;
    }
    NuContentDataRef& operator=(NuContentDataRef&& other) noexcept {
        if (this != &other) {
            Block::Release(block_);
            block_ = other.block_;
            other.block_ = nullptr;
        }
        return *this;
    }
    ~NuContentDataRef() { Block::Release(block_); }

    // A new default record with count 1.
    static NuContentDataRef Create();
    // A mask alone, tinted with the style colour colorIndex.
    static NuContentDataRef Create(NuBaseBitmap* mask, uint32_t colorIndex, uint8_t imagePlacement);

    // Gives up this handle's reference; the handle becomes null.
    void Release() noexcept {
        Block::Release(block_);
        block_ = nullptr;
    }

    bool IsNull() const noexcept { return block_ == nullptr; }
    explicit operator bool() const noexcept { return block_ != nullptr; }
    const NuContentData* Get() const noexcept { return block_ ? &block_->GetValue() : nullptr; }
    const NuContentData& operator*() const noexcept { return block_->GetValue(); }
    const NuContentData* operator->() const noexcept { return &block_->GetValue(); }
    uint32_t GetReferenceCount() const noexcept { return block_ ? block_->GetReferenceCount() : 0; }
    bool SharesWith(const NuContentDataRef& other) const noexcept { return block_ == other.block_; }

    // The record to write: a record other handles hold is copied first, and a
    // null handle gets a new default record.
    NuContentData& MakeUnique();

private:
    using Block = NuShared<NuContentData>;

    Block* block_ = nullptr;
};
